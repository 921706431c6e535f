#pragma once
// A validating scanner that finds where a text stops being JSON, accepting what
// the engine's JSON.parse accepts (its quirks included: a number may begin or
// end with its decimal point, must stay inside the double range, and containers
// nest at most kMaxJsonNesting deep). The engine itself reports no position.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "document/cancel_token.h"
#include "document/script_error_info.h"

inline constexpr int kMaxJsonNesting = 1024;

// What is wrong where a text stops being JSON. Each has one message text (see
// JsonSyntaxText); the comments show its arguments.
enum class JsonSyntaxCode {
  NoValue,                 // the text is empty or blank
  AfterValue,              // %1: what follows the whole value
  EndInContainer,          // %1: the closer the open container wants
  CommaOrCloserExpected,   // %1: what stands there, %2: the closer wanted
  MemberNameExpected,      // %1: what stands there
  ColonExpected,           // %1: what stands there
  EndBeforeValue,          // the text ends where a value should start
  TooDeep,                 // %1: the deepest nesting taken
  ValueExpected,           // %1: what stands there
  UnknownWord,             // %1: the literal its first letter begins
  UnclosedString,          // the text ends inside a string
  ControlCharacter,        // %1: the character, as U+XXXX
  BadUnicodeEscape,        // a backslash-u escape without four hex digits
  BadEscape,               // %1: the character after the backslash
  DigitsExpected,          // a number without digits
  LeadingZero,             // a number's integer part starts with 0
  ExponentDigitsExpected,  // an exponent without digits
  NumberOutOfRange,        // beyond the double range, or a nonzero number that reads as 0
};

struct JsonSyntaxError {
  bool found = false;
  qsizetype offset = 0;  // index into the text, in UTF-16 units
  JsonSyntaxCode code = JsonSyntaxCode::NoValue;
  QStringList arguments;  // the code's %1 and %2, as they are shown
};

// A scan whose token is cancelled stops within some thousands of values and
// finds nothing.
JsonSyntaxError FindJsonSyntaxError(QStringView text, const CancelToken* cancel = nullptr);

// A code's message text in English, with %1 and %2 for its arguments.
const char* JsonSyntaxText(JsonSyntaxCode code);
// What is wrong, for people: the code's text translated (in the context
// "JsonSyntax") with the error's arguments in place.
QString JsonSyntaxMessage(const JsonSyntaxError& error);

struct TextPosition {
  int line = 1;    // 1-based; LF, CR and CR LF each end a line
  int column = 1;  // 1-based, in characters (a surrogate pair is one)
};

TextPosition PositionInText(QStringView text, qsizetype offset);
// The first offset that PositionInText puts at `position`. A column past its
// line's end gives the end of that line; a line past the text's last gives
// the text's end.
qsizetype OffsetInText(QStringView text, TextPosition position);

// What a load of the text reports for the error the scanner found: Number 1,
// Source "SyntaxError", what is wrong, its line and column, and the text of
// that line (cut to a readable length).
ScriptErrorInfo SyntaxErrorInfo(QStringView text, const JsonSyntaxError& error);
