// The row estimate of a wrapping box: rows per line from its length, the
// scroll bar's total, and the estimate after a change, which must be the one
// a fresh estimate of the changed text gives.
#include "text/text_row_estimate.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/qstring_printer.h"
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

}  // namespace
