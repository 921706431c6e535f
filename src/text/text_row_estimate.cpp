#include "text/text_row_estimate.h"

#include <algorithm>

#include "text/break_ends.h"
#include "text/text_buffer.h"

namespace {

// As many lines as the breaks' summary sums up, so that a block's bound
// reads at most two of its entries.
constexpr qsizetype kLinesPerBlock = BreakEnds::kSummaryEvery;

}  // namespace

qsizetype RowEstimate::RowsOf(qsizetype length, qsizetype chars_per_row) {
  return std::max<qsizetype>(1, (length + chars_per_row - 1) / chars_per_row);
}

// From the distance to the next line's start; a CR LF counts one unit too
// many, which an estimate can bear.
void RowEstimate::RowsOfLines(qsizetype first, qsizetype count, qsizetype* rows_of) const {
  const qsizetype lines = buffer_->LineCount();
  const qsizetype with_next = std::min(count + 1, lines - first);
  starts_.resize(size_t(with_next) + 1);
  buffer_->LineStarts(first, with_next, starts_.data());
  if (with_next == count) starts_[size_t(count)] = buffer_->Length() + 1;  // after the last line
  for (qsizetype k = 0; k < count; ++k) {
    rows_of[k] = RowsOf(starts_[size_t(k) + 1] - starts_[size_t(k)] - 1, chars_per_row_);
  }
}

// A block whose lines all fit a row, as the breaks' summary tells without
// visiting them, takes a row a line; any other is counted line by line.
qsizetype RowEstimate::AppendBlocks(qsizetype first, qsizetype count, qsizetype row,
                                    std::vector<qsizetype>& lines,
                                    std::vector<qsizetype>& rows) const {
  qsizetype rows_of[kLinesPerBlock];
  for (qsizetype done = 0; done < count; done += kLinesPerBlock) {
    const qsizetype block = std::min(kLinesPerBlock, count - done);
    lines.push_back(first + done);
    rows.push_back(row);
    const qsizetype longest = buffer_->LongestLinesBound(first + done, block);
    if (longest >= 0 && longest <= chars_per_row_) {
      row += block;
      continue;
    }
    RowsOfLines(first + done, block, rows_of);
    for (qsizetype k = 0; k < block; ++k) row += rows_of[k];
  }
  return row;
}

void RowEstimate::EstimateAll(const TextBuffer& buffer, qsizetype chars_per_row) {
  buffer_ = &buffer;
  chars_per_row_ = std::max<qsizetype>(1, chars_per_row);
  const qsizetype lines = buffer.LineCount();
  block_lines_.clear();
  block_rows_.clear();
  const qsizetype total = AppendBlocks(0, lines, 0, block_lines_, block_rows_);
  block_lines_.push_back(lines);
  block_rows_.push_back(total);
}

qsizetype RowEstimate::BlockOfLine(qsizetype line) const {
  const auto after = std::upper_bound(block_lines_.begin(), block_lines_.end() - 1, line);
  return std::max<qsizetype>(0, (after - block_lines_.begin()) - 1);
}

// Lines before the one holding `from` and after the inserted text are the
// lines they were (a break touched by the change may shift by one line, hence
// one line of slack on each side). The blocks holding the lines between are
// made anew; the blocks after them move by the lines and rows the change
// added.
void RowEstimate::Reestimate(const TextBuffer& buffer, qsizetype from, qsizetype inserted,
                             qsizetype old_line_count) {
  buffer_ = &buffer;
  const qsizetype lines = buffer.LineCount();
  const qsizetype added_lines = lines - old_line_count;
  const qsizetype first = std::max<qsizetype>(0, buffer.LineOf(from) - 1);
  const qsizetype last_new = std::min(lines - 1, buffer.LineOf(from + inserted) + 1);
  const qsizetype last_old = std::min(old_line_count - 1, last_new - added_lines);
  const qsizetype first_block = BlockOfLine(first);
  const qsizetype end_block = BlockOfLine(std::max(first, last_old)) + 1;
  const qsizetype start_line = block_lines_[size_t(first_block)];
  const qsizetype count = block_lines_[size_t(end_block)] - start_line + added_lines;
  std::vector<qsizetype> fresh_lines;
  std::vector<qsizetype> fresh_rows;
  const qsizetype end_row =
      AppendBlocks(start_line, count, block_rows_[size_t(first_block)], fresh_lines, fresh_rows);
  const qsizetype added_rows = end_row - block_rows_[size_t(end_block)];
  for (size_t i = size_t(end_block); i < block_lines_.size(); ++i) {
    block_lines_[i] += added_lines;
    block_rows_[i] += added_rows;
  }
  block_lines_.erase(block_lines_.begin() + first_block, block_lines_.begin() + end_block);
  block_lines_.insert(block_lines_.begin() + first_block, fresh_lines.begin(), fresh_lines.end());
  block_rows_.erase(block_rows_.begin() + first_block, block_rows_.begin() + end_block);
  block_rows_.insert(block_rows_.begin() + first_block, fresh_rows.begin(), fresh_rows.end());
}

qsizetype RowEstimate::FirstRowOf(qsizetype line) const {
  const qsizetype block = BlockOfLine(line);
  const qsizetype block_start = block_lines_[size_t(block)];
  qsizetype row = block_rows_[size_t(block)];
  if (line == block_start || buffer_ == nullptr) return row;
  qsizetype rows_of[kLinesPerBlock];
  RowsOfLines(block_start, line - block_start, rows_of);
  for (qsizetype k = 0; k < line - block_start; ++k) row += rows_of[k];
  return row;
}

qsizetype RowEstimate::LineAtRow(qsizetype row) const {
  const auto after = std::upper_bound(block_rows_.begin(), block_rows_.end() - 1, row);
  const qsizetype block = std::max<qsizetype>(0, (after - block_rows_.begin()) - 1);
  const qsizetype block_start = block_lines_[size_t(block)];
  const qsizetype count = block_lines_[size_t(block) + 1] - block_start;
  if (buffer_ == nullptr || count <= 1) return block_start;
  qsizetype rows_of[kLinesPerBlock];
  RowsOfLines(block_start, count, rows_of);
  qsizetype next_row = block_rows_[size_t(block)];
  for (qsizetype k = 0; k < count; ++k) {
    next_row += rows_of[k];
    if (row < next_row) return block_start + k;
  }
  return block_start + count - 1;
}
