/*
 * Finds an element of a long array by hopping from a stored mark instead of from the first child.
 * Pass fills marks_ during a walk, with open_arrays_ telling it which array an element belongs to;
 * Element reads the same marks and has Complete add missing ones first. Both append in position
 * order, so either can continue what the other began.
 */
#include "document/element_marks.h"

void ElementMarks::Pass(const JsonIndex& index, IndexNodeId element, std::uint32_t position) {
  if (position == 0) {
    const IndexNodeId array = element - 1;
    if (index.ChildCount(array) <= kElementsBetweenMarks) return;
    CloseArraysBefore(index, array);
    open_arrays_.push_back(array);
    return;
  }
  if (position % kElementsBetweenMarks != 0) return;
  // Arrays met inside earlier elements are left by now; the innermost one
  // still open holds this element.
  CloseArraysBefore(index, element);
  if (open_arrays_.empty()) return;
  Marks& marks = marks_[open_arrays_.back()];
  // Only in order: a walk told again from the start adds nothing twice.
  if (marks.size() + 1 == position / kElementsBetweenMarks) marks.push_back(element);
}

void ElementMarks::CloseArraysBefore(const JsonIndex& index, IndexNodeId node) {
  while (!open_arrays_.empty()) {
    const IndexNodeId array = open_arrays_.back();
    // An array does not hold its own id, so a walk restarted at an open array drops it here before
    // Pass pushes it again.
    if (array < node && node < index.SubtreeEnd(array)) return;
    open_arrays_.pop_back();
  }
}

std::optional<IndexNodeId> ElementMarks::Element(const JsonIndex& index, IndexNodeId array,
                                                 std::uint32_t position) {
  if (index.Kind(array) != kKindArray || position >= index.ChildCount(array)) {
    return std::nullopt;
  }
  const std::uint32_t count = index.ChildCount(array);
  // Short arrays, and arrays of leaves (one record per element), need no marks.
  const bool leaves_only = index.SubtreeEnd(array) - JsonIndex::FirstChild(array) == count;
  if (count <= kElementsBetweenMarks || leaves_only) return index.Element(array, position);
  Marks& marks = marks_[array];
  // Position 0 needs no mark: 257 elements call for one, 513 for two.
  if (marks.size() < (count - 1) / kElementsBetweenMarks) Complete(index, array, marks);
  const std::uint32_t mark = position / kElementsBetweenMarks;
  // Position 600 gives mark 2, so the hops start at marks[1], the element at 512, and number 88.
  IndexNodeId element = mark == 0 ? JsonIndex::FirstChild(array) : marks[mark - 1];
  for (std::uint32_t i = mark * kElementsBetweenMarks; i < position; ++i) {
    element = index.NextSibling(element);
  }
  return element;
}

void ElementMarks::Complete(const JsonIndex& index, IndexNodeId array, Marks& marks) {
  // With two marks this resumes at 512, the last mark itself, which the size test below keeps from
  // being added twice.
  std::uint32_t position = static_cast<std::uint32_t>(marks.size()) * kElementsBetweenMarks;
  ++marked_on_lookup_;
  IndexNodeId element = marks.empty() ? JsonIndex::FirstChild(array) : marks.back();
  const IndexNodeId end = index.SubtreeEnd(array);
  for (; element < end; element = index.NextSibling(element), ++position) {
    if (position != 0 && position % kElementsBetweenMarks == 0 &&
        marks.size() < position / kElementsBetweenMarks) {
      marks.push_back(element);
    }
  }
}

void ElementMarks::Clear() {
  marks_.clear();
  open_arrays_.clear();
  marked_on_lookup_ = 0;
}
