#pragma once
// The rows a wrapping text box is taken to need, line by line, without laying
// anything out: every line needs its length divided by the characters that
// fit in a row, rounded up, and at least one row. A box lays out exactly only
// the lines on screen; this estimate places its scroll bar and tells which
// line stands at a scrolled-to row.
//
// A formatted gigabyte has tens of millions of lines, so the estimate keeps
// rows per block of lines, not per line: each block's first line and first
// row. Inside a block, rows are counted again from the lines' starts when
// asked, which costs at most a block's lines. For example, with blocks of
// 64 lines, lines 0..63 wrapping to 70 rows and the next block starting
// there, block_lines_ = {0, 64, ..., line count} and block_rows_ =
// {0, 70, ..., total rows}; the first row of line 66 is 70 plus the rows of
// lines 64 and 65.
#include <QtGlobal>
#include <vector>

class TextBuffer;

class RowEstimate {
 public:
  // The rows of a line of `length` units at `chars_per_row` a row.
  static qsizetype RowsOf(qsizetype length, qsizetype chars_per_row);

  // Estimates every line of `buffer` anew, at `chars_per_row` a row. The
  // estimate reads `buffer` later too, so it must outlive the estimate's use.
  void EstimateAll(const TextBuffer& buffer, qsizetype chars_per_row);
  // After `buffer` changed at `from`, where `inserted` units now stand; it had
  // `old_line_count` lines before. Gives what EstimateAll would, estimating
  // only the blocks of lines the change touched.
  void Reestimate(const TextBuffer& buffer, qsizetype from, qsizetype inserted,
                  qsizetype old_line_count);

  qsizetype CharsPerRow() const { return chars_per_row_; }
  // The rows of the whole text: what the scroll bar counts.
  qsizetype TotalRows() const { return block_rows_.back(); }
  // The estimated row where `line` starts.
  qsizetype FirstRowOf(qsizetype line) const;
  // The line that the estimated `row` falls in (the last line past the end).
  qsizetype LineAtRow(qsizetype row) const;

 private:
  // Fresh blocks for lines first .. first + count - 1, whose first row is
  // `row`, appended to the two lists; gives the row after them.
  qsizetype AppendBlocks(qsizetype first, qsizetype count, qsizetype row,
                         std::vector<qsizetype>& lines, std::vector<qsizetype>& rows) const;
  // The rows of lines first .. first + count - 1, each into rows_of.
  void RowsOfLines(qsizetype first, qsizetype count, qsizetype* rows_of) const;
  qsizetype BlockOfLine(qsizetype line) const;

  const TextBuffer* buffer_ = nullptr;
  std::vector<qsizetype> block_lines_{0, 1};  // first line per block, then the line count
  std::vector<qsizetype> block_rows_{0, 1};   // first row per block, then the total
  qsizetype chars_per_row_ = 1;
  // A block's line starts, read in one go.
  mutable std::vector<qsizetype> starts_;
};
