#pragma once
// How a script result is taken as a truth value, a text or a number. The host's
// Eval calls and the document's native calls share these, so that a value reached
// either way converts the same. A failed evaluation arrives as undefined, which
// converts to the failure value of each kind: false, an empty text, 0.
#include <QJSValue>
#include <QString>
#include <cstdint>

bool ResultTruth(const QJSValue& value);
// undefined and null give the empty text; everything else the engine's text form.
QString ResultText(const QJSValue& value);
// The engine's number conversion; a value that is not a number (NaN) gives 0.
double ResultNumber(const QJSValue& value);
// A number truncated toward zero into the 32-bit range (NaN gives 0).
std::int32_t TruncateToInt32(double value);
