#include "text/text_row_estimate.h"

#include <algorithm>

#include "text/text_buffer.h"

qsizetype RowEstimate::RowsOf(qsizetype length, qsizetype chars_per_row) {
  return std::max<qsizetype>(1, (length + chars_per_row - 1) / chars_per_row);
}

// From the distance to the next line's start, so one look-up a line; a CR LF
// counts one unit too many, which an estimate can bear. `start` is the line's
// start and becomes the next line's.
qsizetype RowEstimate::RowsOfLine(const TextBuffer& buffer, qsizetype line,
                                  qsizetype* start) const {
  const qsizetype next_start =
      line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : buffer.Length() + 1;
  const qsizetype rows = RowsOf(next_start - *start - 1, chars_per_row_);
  *start = next_start;
  return rows;
}

void RowEstimate::EstimateAll(const TextBuffer& buffer, qsizetype chars_per_row) {
  chars_per_row_ = std::max<qsizetype>(1, chars_per_row);
  const qsizetype lines = buffer.LineCount();
  row_starts_.assign(size_t(lines) + 1, 0);
  qsizetype start = 0;
  for (qsizetype line = 0; line < lines; ++line) {
    row_starts_[size_t(line) + 1] = row_starts_[size_t(line)] + RowsOfLine(buffer, line, &start);
  }
}

// Lines before the one holding `from` and after the inserted text are the
// lines they were (a break touched by the change may shift by one line, hence
// one line of slack on each side); only the lines between are estimated anew.
void RowEstimate::Reestimate(const TextBuffer& buffer, qsizetype from, qsizetype inserted,
                             qsizetype old_line_count) {
  const qsizetype lines = buffer.LineCount();
  const qsizetype first = std::max<qsizetype>(0, buffer.LineOf(from) - 1);
  const qsizetype last_new = std::min(lines - 1, buffer.LineOf(from + inserted) + 1);
  const qsizetype last_old = last_new - (lines - old_line_count);
  std::vector<qsizetype> fresh;
  qsizetype row = row_starts_[size_t(first)];
  qsizetype start = buffer.LineStart(first);
  for (qsizetype line = first; line <= last_new; ++line) {
    row += RowsOfLine(buffer, line, &start);
    fresh.push_back(row);
  }
  const qsizetype shift = row - row_starts_[size_t(last_old) + 1];
  row_starts_.erase(row_starts_.begin() + first + 1, row_starts_.begin() + last_old + 2);
  row_starts_.insert(row_starts_.begin() + first + 1, fresh.begin(), fresh.end());
  for (size_t i = size_t(last_new) + 2; i < row_starts_.size(); ++i) row_starts_[i] += shift;
}

qsizetype RowEstimate::LineAtRow(qsizetype row) const {
  const auto after = std::upper_bound(row_starts_.begin(), row_starts_.end() - 1, row);
  return std::max<qsizetype>(0, (after - row_starts_.begin()) - 1);
}
