#pragma once
// A validating scanner that finds where a text stops being JSON, accepting what
// the engine's JSON.parse accepts (its quirks included: a number may begin or
// end with its decimal point, must stay inside the double range, and containers
// nest at most kMaxJsonNesting deep). The engine itself reports no position.
#include <QString>
#include <QStringView>

#include "document/script_error_info.h"

inline constexpr int kMaxJsonNesting = 1024;

struct JsonSyntaxError {
  bool found = false;
  qsizetype offset = 0;  // index into the text, in UTF-16 units
  QString message;       // what is wrong there
};

JsonSyntaxError FindJsonSyntaxError(QStringView text);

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
