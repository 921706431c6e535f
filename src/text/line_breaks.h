#pragma once
// Where the lines of a text end, the way a text box's document takes a plain
// text: CR LF, CR, LF, U+2029 (paragraph separator) and U+FDD0 / U+FDD1 (the
// document's frame marks, which it also turns into paragraph breaks) each end
// a line; CR LF counts once. U+2028 (line separator) does not end a line, and
// neither do NEL, VT or FF.
#include <QStringView>

#include "text/break_ends.h"

constexpr bool IsLineBreakUnit(char16_t unit) {
  return unit == u'\n' || unit == u'\r' || unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1;
}

// Appends, for each line break of `text`, offset plus the position just past
// it. Only `text` is looked at: a CR at its end is a break of its own even if
// an LF follows elsewhere.
void AppendLineBreakEnds(QStringView text, qsizetype offset, BreakEnds* ends);

// The same for each instruction set, for tests that hold them against each
// other. The AVX2 one may only be called when Avx2Available().
namespace jelvaro::line_break_scan {
void Scalar(QStringView text, qsizetype offset, BreakEnds* ends);
void Sse2(QStringView text, qsizetype offset, BreakEnds* ends);
void Avx2(QStringView text, qsizetype offset, BreakEnds* ends);
bool Avx2Available();
}  // namespace jelvaro::line_break_scan
