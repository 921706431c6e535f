#pragma once
// The rows a wrapping text box is taken to need, line by line, without laying
// anything out: every line needs its length divided by the characters that
// fit in a row, rounded up, and at least one row. A box lays out exactly only
// the lines on screen; this estimate places its scroll bar and tells which
// line stands at a scrolled-to row.
#include <QtGlobal>
#include <vector>

class TextBuffer;

class RowEstimate {
 public:
  // The rows of a line of `length` units at `chars_per_row` a row.
  static qsizetype RowsOf(qsizetype length, qsizetype chars_per_row);

  // Estimates every line of `buffer` anew, at `chars_per_row` a row.
  void EstimateAll(const TextBuffer& buffer, qsizetype chars_per_row);
  // After `buffer` changed at `from`, where `inserted` units now stand; it had
  // `old_line_count` lines before. Gives what EstimateAll would, estimating
  // only the lines the change touched.
  void Reestimate(const TextBuffer& buffer, qsizetype from, qsizetype inserted,
                  qsizetype old_line_count);

  qsizetype CharsPerRow() const { return chars_per_row_; }
  // The rows of the whole text: what the scroll bar counts.
  qsizetype TotalRows() const { return row_starts_.back(); }
  // The estimated row where `line` starts.
  qsizetype FirstRowOf(qsizetype line) const { return row_starts_[size_t(line)]; }
  // The line that the estimated `row` falls in (the last line past the end).
  qsizetype LineAtRow(qsizetype row) const;

 private:
  qsizetype RowsOfLine(const TextBuffer& buffer, qsizetype line, qsizetype* start) const;

  std::vector<qsizetype> row_starts_{0, 1};  // first row per line, then the total
  qsizetype chars_per_row_ = 1;
};
