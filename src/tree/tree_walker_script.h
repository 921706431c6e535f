#pragma once
// The few script functions the tree builder calls on values it cannot judge
// natively, compiled once per build in the document's own engine.
#include <QString>

// A function expression call that gives an object of functions, each the very
// expression the document's query would evaluate, applied to a value instead of
// a path:
//   step(c, key)  c[key], for a value that is not an object (a string's
//                 characters and members come from its prototype)
//   classText(v)  Object.prototype.toString.call(v), the text GetKind reads
//                 the kind from (JsonKindOfClassText)
//   names(v)      get__name_All(v) split at CR LF as GetMemberNames splits it
//   json(v)       JSON.stringify(v) with the backslash placeholder restored, or
//                 "" where the evaluation would fail, as 取通用属性(path, true)
//   plain()       true when Object.prototype enumerates nothing but functions
//                 and has no prototype, so that for a plain object for-in lists
//                 exactly its own enumerable members
const QString& TreeWalkerScript();
