#pragma once
// The positions just past each line break of one text, ascending, at four
// bytes each: a 100 MB text of millions of lines keeps its line index in a
// few tens of MB. A text of more than 2^32 code units still works: the high
// part of a position is found from the list of indices where it steps up
// (empty for every text of less than 8 GB).
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <vector>

class BreakEnds {
 public:
  // Positions are summed up per block of this many: the longest step to a
  // position from the one before it (from 0 for the first), so that a reader
  // of millions of lines can pass over whole blocks of short ones.
  static constexpr qsizetype kSummaryEvery = 64;

  qsizetype Size() const { return static_cast<qsizetype>(low_.size()); }

  qsizetype At(qsizetype index) const {
    const auto low = static_cast<qsizetype>(low_[static_cast<size_t>(index)]);
    if (high_steps_.empty()) return low;
    return low | (HighPartAt(index) << 32);
  }

  // Positions must come in ascending order.
  void Append(qsizetype end) {
    while ((end >> 32) > static_cast<qsizetype>(high_steps_.size())) high_steps_.push_back(Size());
    const auto step = static_cast<uint32_t>(std::min<qsizetype>(end - last_, UINT32_MAX));
    if (Size() % kSummaryEvery == 0) {
      longest_steps_.push_back(step);
    } else {
      longest_steps_.back() = std::max(longest_steps_.back(), step);
    }
    last_ = end;
    low_.push_back(static_cast<uint32_t>(end));
  }

  // The longest step among positions [block * kSummaryEvery, (block + 1) *
  // kSummaryEvery), saturated at 2^32 - 1.
  qsizetype LongestStepIn(qsizetype block) const {
    return longest_steps_[static_cast<size_t>(block)];
  }

  // How many positions are at most `position`.
  qsizetype CountUpTo(qsizetype position) const { return CountUpTo(position, 0, Size()); }

  // The same, looking only at indices [lo, hi): for a caller that knows
  // every position before lo to be at most `position` and every one from hi
  // on to be beyond it.
  qsizetype CountUpTo(qsizetype position, qsizetype lo, qsizetype hi) const {
    if (position < 0) return 0;
    const qsizetype high = position >> 32;
    const qsizetype first = std::clamp(SegmentStart(high), lo, hi);
    const qsizetype last = std::clamp(SegmentStart(high + 1), lo, hi);
    const auto begin = low_.begin() + first;
    const auto found =
        std::upper_bound(begin, low_.begin() + last, static_cast<uint32_t>(position));
    return first + (found - begin);
  }

  bool Contains(qsizetype position) const {
    const qsizetype count = CountUpTo(position);
    return count > 0 && At(count - 1) == position;
  }

  void Clear() {
    low_.clear();
    low_.shrink_to_fit();
    high_steps_.clear();
    longest_steps_.clear();
    longest_steps_.shrink_to_fit();
    last_ = 0;
  }

  // Memory for `count` positions in all, for a caller that knows about how
  // many will come.
  void Reserve(qsizetype count) {
    low_.reserve(static_cast<size_t>(count));
    longest_steps_.reserve(static_cast<size_t>(count / kSummaryEvery + 1));
  }

  // A list that is complete gives back what its growth left over.
  void ShrinkToFit() {
    low_.shrink_to_fit();
    longest_steps_.shrink_to_fit();
  }

  qsizetype MemoryBytes() const {
    return static_cast<qsizetype>((low_.capacity() + longest_steps_.capacity()) * sizeof(uint32_t) +
                                  high_steps_.capacity() * sizeof(qsizetype));
  }

 private:
  qsizetype HighPartAt(qsizetype index) const {
    return std::upper_bound(high_steps_.begin(), high_steps_.end(), index) - high_steps_.begin();
  }

  // The index of the first position whose high part is at least `high`.
  qsizetype SegmentStart(qsizetype high) const {
    if (high <= 0) return 0;
    if (high > static_cast<qsizetype>(high_steps_.size())) return Size();
    return high_steps_[static_cast<size_t>(high - 1)];
  }

  std::vector<uint32_t> low_;
  std::vector<uint32_t> longest_steps_;  // one per kSummaryEvery positions
  qsizetype last_ = 0;                   // the last position appended
  // high_steps_[h] is the index of the first position at or beyond (h + 1) << 32.
  std::vector<qsizetype> high_steps_;
};
