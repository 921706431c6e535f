// The line-break scans against the plain loop, on texts whose breaks sit where
// vector blocks join, and the compact list of break positions beyond 32 bits.
#include "text/line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/qstring_printer.h"

namespace {

using Scan = void (*)(QStringView, qsizetype, BreakEnds*);

// Copies the scan's break ends into a plain vector, so that a whole result can be compared and
// printed at once.
std::vector<qsizetype> Ends(Scan scan, QStringView text, qsizetype offset) {
  BreakEnds ends;
  scan(text, offset, &ends);
  std::vector<qsizetype> all;
  for (qsizetype i = 0; i < ends.Size(); ++i) all.push_back(ends.At(i));
  return all;
}

std::vector<std::pair<const char*, Scan>> VectorScans() {
  std::vector<std::pair<const char*, Scan>> scans = {{"sse2", jelvaro::line_break_scan::Sse2},
                                                     {"public", AppendLineBreakEnds}};
  // The AVX2 scan joins only where it is available, since its instructions would stop the program
  // on a processor without them.
  if (jelvaro::line_break_scan::Avx2Available()) scans.emplace_back("avx2", jelvaro::line_break_scan::Avx2);
  return scans;
}

TEST(LineBreakScanTest, PlainLoopFindsEachKindOfBreakOnce) {
  struct Case {
    const char* label;
    QString text;
    std::vector<qsizetype> ends;
  };
  // An end is the index just past its break: in the second text the breaks at units 1-2, 4 and 6
  // give 3, 5 and 7.
  const Case cases[] = {
      {"none", QStringLiteral("abc\u2028d\u0085\v\f"), {}},
      {"CR LF once, lone CR, lone LF", QStringLiteral("a\r\nb\rc\nd"), {3, 5, 7}},
      {"CR CR LF is two breaks", QStringLiteral("\r\r\n"), {1, 3}},
      {"LF CR is two breaks", QStringLiteral("\n\r"), {1, 2}},
      {"paragraph separator and frame marks", QStringLiteral("a\u2029b\uFDD0c\uFDD1"), {2, 4, 6}},
      {"a CR at the very end", QStringLiteral("ab\r"), {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Ends(jelvaro::line_break_scan::Scalar, c.text, 0), c.ends);
  }
}

// Every break kind at every offset around the 16- and 32-unit block edges, a
// CR LF split by a block edge included, and random texts dense with breaks.
TEST(LineBreakScanTest, VectorScansMatchThePlainLoop) {
  // The last three are near misses that must not count: a neighbour of the frame marks, the line
  // separator, and one unit made of the CR and LF bytes.
  const char16_t kinds[] = {u'\r', u'\n', 0x2029, 0xFDD0, 0xFDD1, 0xFDD2, 0x2028, 0x0D0A};
  std::vector<QString> texts;
  for (qsizetype at = 0; at < 70; ++at) {
    for (char16_t kind : kinds) {
      QString text(100, u'x');
      text[at] = QChar(kind);
      texts.push_back(text);
      // After a CR this LF completes one break, after other kinds it is its own. With the CR at 15
      // the pair straddles the 16-unit edge.
      text[at + 1] = QChar(u'\n');
      texts.push_back(text);
    }
  }
  // The fixed seed gives the same texts on each run; lengths of 0 to 199 include texts shorter
  // than a block.
  std::mt19937 random(7);
  for (int n = 0; n < 300; ++n) {
    QString text(static_cast<qsizetype>(random() % 200), u'a');
    for (QChar& c : text) c = QChar(random() % 3 == 0 ? kinds[random() % 8] : u'a');
    texts.push_back(text);
  }
  for (const auto& [name, scan] : VectorScans()) {
    SCOPED_TRACE(name);
    for (const QString& text : texts) {
      ASSERT_EQ(Ends(scan, text, 1000), Ends(jelvaro::line_break_scan::Scalar, text, 1000))
          << testing::PrintToString(text);
    }
  }
}

TEST(BreakEndsTest, PositionsBeyondThirtyTwoBitsKeepTheirHighPart) {
  const qsizetype g = qsizetype{1} << 32;
  // High parts 0, 1 and 3 occur, but 2 is skipped, so lookups also meet a high part without
  // positions.
  const std::vector<qsizetype> positions = {5, g - 1, g, g + 7, 3 * g + 2, 3 * g + 9};
  BreakEnds ends;
  for (qsizetype p : positions) ends.Append(p);
  for (size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(ends.At(static_cast<qsizetype>(i)), positions[i]);
    EXPECT_TRUE(ends.Contains(positions[i]));
  }
  // The count includes the position itself: 4 gives 0 but 5 gives 1. For 2 * g + 100 it is 4, all
  // the positions under the lower high parts.
  const std::pair<qsizetype, qsizetype> counts[] = {
      {4, 0}, {5, 1}, {g - 2, 1}, {g, 3}, {g + 6, 3}, {2 * g + 100, 4}, {3 * g + 2, 5}, {4 * g, 6}};
  for (const auto& [position, count] : counts) {
    EXPECT_EQ(ends.CountUpTo(position), count) << position;
  }
  // Both share their low 32 bits with a stored position, 5 and g + 7, so comparing low halves
  // alone would wrongly find them.
  EXPECT_FALSE(ends.Contains(g + 5));
  EXPECT_FALSE(ends.Contains(7));
}

}  // namespace
