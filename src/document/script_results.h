#pragma once
// How a script result is taken as a truth value, a text or a number. The host's
// Eval calls and the document's native calls share these, so that a value reached
// either way converts the same. A failed evaluation arrives as undefined, which
// converts to the failure value of each kind: false, an empty text, 0.
#include <QJSValue>
#include <QString>
#include <cstdint>

// Arrays nested this deep or less convert to text and number safely: the
// engine's Array.prototype.join recurses on the native stack without a guard
// (about 12 000 levels overflow it), so deeper ones are refused before it runs.
inline constexpr int kMaxArrayNestingForText = 1024;

// False when value is an array with arrays nested inside it deeper than limit.
bool ArrayNestingWithin(const QJSValue& value, int limit = kMaxArrayNestingForText);

bool ResultTruth(const QJSValue& value);
// undefined and null give the empty text; everything else the engine's text form
// (an array nested too deep gives the empty text).
QString ResultText(const QJSValue& value);
// The engine's number conversion; a value that is not a number (NaN), and an
// array nested too deep, give 0.
double ResultNumber(const QJSValue& value);
// A number truncated toward zero into the 32-bit range (NaN gives 0).
std::int32_t TruncateToInt32(double value);
