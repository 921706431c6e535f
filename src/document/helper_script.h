#pragma once
// The script every new host receives once, before anything else runs in it: the
// four get__ functions the document operations call by name, then json2.js, then
// the two Object.prototype methods.
#include <QString>

const QString& HelperScript();

// The statement that sets up a primed host's globals: the root as an empty
// object, str_Code (U+2400) and str_reg (a global regular expression on it).
QString PrimingStatement(const QString& rootName);
