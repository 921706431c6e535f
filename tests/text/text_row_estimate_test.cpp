// The row estimate of a wrapping box: rows per line from its length, the
// scroll bar's total, and the estimate after a change, which must be the one
// a fresh estimate of the changed text gives.
#include "text/text_row_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/qstring_printer.h"
#include "text/shared_text.h"
#include "text/text_buffer.h"

namespace {

constexpr qsizetype kPerRow = 10;

// The first row of every line, then the total.
std::vector<qsizetype> Rows(const RowEstimate& estimate, const TextBuffer& buffer) {
  std::vector<qsizetype> rows;
  for (qsizetype line = 0; line < buffer.LineCount(); ++line) {
    rows.push_back(estimate.FirstRowOf(line));
  }
  rows.push_back(estimate.TotalRows());
  return rows;
}

TEST(RowEstimate, EveryLineTakesItsLengthOverTheRowWidthAndAtLeastOneRow) {
  struct Case {
    const char* label;
    QString text;
    std::vector<qsizetype> rows;
  };
  const Case cases[] = {
      {"empty text", QString(), {0, 1}},
      {"short line", QStringLiteral("abc"), {0, 1}},
      {"a full row", QString(kPerRow, u'x'), {0, 1}},
      {"one unit over", QString(kPerRow + 1, u'x'), {0, 2}},
      {"long line", QString(35, u'x'), {0, 4}},
      {"empty lines", QStringLiteral("\n\n"), {0, 1, 2, 3}},
      {"short, long, empty", QStringLiteral("ab\n") + QString(25, u'x') + u'\n', {0, 1, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(c.text);
    RowEstimate estimate;
    estimate.EstimateAll(buffer, kPerRow);
    EXPECT_EQ(Rows(estimate, buffer), c.rows);
  }
}

TEST(RowEstimate, LineAtRowFindsTheLineARowFallsIn) {
  TextBuffer buffer;
  buffer.SetText(QStringLiteral("ab\n") + QString(25, u'x') + QStringLiteral("\ncd"));
  RowEstimate estimate;
  estimate.EstimateAll(buffer, kPerRow);
  const qsizetype lines[] = {0, 1, 1, 1, 2, 2};
  for (qsizetype row = 0; row < 6; ++row) EXPECT_EQ(estimate.LineAtRow(row), lines[row]) << row;
}

TEST(RowEstimate, ReestimateAfterAChangeMatchesAFreshEstimate) {
  const QString start = QStringLiteral("one\n") + QString(42, u'l') + QStringLiteral("\r\n\nend ") +
                        QString(17, u'e') + QStringLiteral("\rlast");
  struct Change {
    const char* label;
    qsizetype from;
    qsizetype length;
    QString text;
  };
  const Change changes[] = {
      {"insert lines", 2, 0, QStringLiteral("a\nb\n") + QString(30, u'n')},
      {"remove lines", 1, 50, QString()},
      {"join two lines", 3, 1, QString()},
      {"split a long line", 20, 0, QStringLiteral("\n")},
      {"between CR and LF", 47, 0, QStringLiteral("x")},
      {"at the end", start.size(), 0, QStringLiteral("\n\n") + QString(12, u'z')},
      {"everything", 0, start.size(), QStringLiteral("q")},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(start);
    RowEstimate estimate;
    estimate.EstimateAll(buffer, kPerRow);
    const qsizetype old_lines = buffer.LineCount();
    buffer.Replace(c.from, c.length, c.text);
    estimate.Reestimate(buffer, c.from, c.text.size(), old_lines);
    RowEstimate fresh;
    fresh.EstimateAll(buffer, kPerRow);
    EXPECT_EQ(Rows(estimate, buffer), Rows(fresh, buffer));
  }
}

// Hundreds of lines, of lengths that wrap to one, two or more rows, so that
// the estimate's blocks of lines and their edges are crossed.
QString ManyLines() {
  QString text;
  for (int line = 0; line < 300; ++line) {
    if (line > 0) text += (line % 7 == 0) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    text += QString((line * 13) % 37, QChar(u'a' + line % 26));
  }
  return text;
}

// What the estimate must give, line by line from LineStart: the first row of
// every line, then the total.
std::vector<qsizetype> ExpectedRows(const TextBuffer& buffer) {
  std::vector<qsizetype> rows{0};
  for (qsizetype line = 0; line < buffer.LineCount(); ++line) {
    const qsizetype next = line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1)
                                                         : buffer.Length() + 1;
    rows.push_back(rows.back() + RowEstimate::RowsOf(next - buffer.LineStart(line) - 1, kPerRow));
  }
  return rows;
}

void ExpectEstimateOf(const RowEstimate& estimate, const TextBuffer& buffer) {
  const std::vector<qsizetype> expected = ExpectedRows(buffer);
  ASSERT_EQ(Rows(estimate, buffer), expected);
  for (qsizetype line = 0; line < buffer.LineCount(); ++line) {
    for (qsizetype row = expected[size_t(line)]; row < expected[size_t(line) + 1]; ++row) {
      ASSERT_EQ(estimate.LineAtRow(row), line) << "row " << row;
    }
  }
  EXPECT_EQ(estimate.LineAtRow(expected.back() + 5), buffer.LineCount() - 1);
}

// A block of short lines is estimated from the breaks' summary without
// visiting its lines; it must come out as line by line, whether the original
// is held as UTF-16 or as UTF-8, as set or edited into pieces, at every edge
// of a row's width.
TEST(RowEstimate, BlocksPassedOverComeOutAsLineByLine) {
  const auto lines_of = [](const std::function<QString(int)>& line, const char* brk) {
    QString text;
    for (int n = 0; n < 200; ++n) text += line(n) + QString::fromLatin1(brk);
    return text + QStringLiteral("last");
  };
  struct Case {
    const char* label;
    QString text;
  };
  const Case cases[] = {
      {"short lines", lines_of([](int n) { return QString(n % 5, u's'); }, "\n")},
      {"one long line in a middle block",
       lines_of([](int n) { return QString(n == 100 ? 45 : 3, u'x'); }, "\n")},
      {"lines as wide as a row", lines_of([](int) { return QString(kPerRow, u'w'); }, "\n")},
      {"a row's width with CR LF", lines_of([](int) { return QString(kPerRow, u'c'); }, "\r\n")},
      {"one under a row's width with CR LF",
       lines_of([](int) { return QString(kPerRow - 1, u'c'); }, "\r\n")},
      {"non-BMP characters", lines_of([](int) { return QStringLiteral("\U0001F600\U0001F600"); }, "\n")},
      {"ending in a break", lines_of([](int) { return QStringLiteral("ab"); }, "\n") + u'\n'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(utf8 ? "held as UTF-8" : "held as UTF-16");
      TextBuffer buffer;
      if (utf8) {
        buffer.SetText(SharedText::FromFileBytes(c.text.toUtf8()));
      } else {
        buffer.SetText(c.text);
      }
      RowEstimate estimate;
      estimate.EstimateAll(buffer, kPerRow);
      ExpectEstimateOf(estimate, buffer);
      // Typed lines among the original's, long and short, near a block's edge.
      buffer.Replace(buffer.LineStart(63) + 1, 0, QStringLiteral("ab\ncd") + QString(25, u'y'));
      buffer.Replace(buffer.LineStart(150), 0, QStringLiteral("\n\nq\n"));
      estimate.EstimateAll(buffer, kPerRow);
      ExpectEstimateOf(estimate, buffer);
    }
  }
}

TEST(RowEstimate, ManyLinesAcrossBlocksAndChangesAtTheirEdges) {
  const QString start = ManyLines();
  TextBuffer probe;
  probe.SetText(start);
  struct Change {
    const char* label;
    qsizetype from_line;
    qsizetype length;
    QString text;
  };
  const Change changes[] = {
      {"none", 0, 0, QString()},
      {"type in a line", 10, 0, QStringLiteral("xyz")},
      {"break the last line of a block", 63, 0, QStringLiteral("\n")},
      {"join across a block's edge", 64, 1, QString()},
      {"insert hundreds of lines", 100, 0, QString(250, u'\n')},
      {"remove lines across blocks", 30, 2000, QString()},
      {"paste a long line", 128, 0, QString(500, u'p')},
      {"replace everything", 0, start.size(), QStringLiteral("a\nb")},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(start);
    RowEstimate estimate;
    estimate.EstimateAll(buffer, kPerRow);
    ExpectEstimateOf(estimate, buffer);
    const qsizetype from = probe.LineStart(c.from_line);
    const qsizetype length = std::min(c.length, buffer.Length() - from);
    const qsizetype old_lines = buffer.LineCount();
    buffer.Replace(from, length, c.text);
    estimate.Reestimate(buffer, from, c.text.size(), old_lines);
    ExpectEstimateOf(estimate, buffer);
  }
}

}  // namespace
