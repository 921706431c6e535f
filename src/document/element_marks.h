#pragma once
// Elements of long arrays found by their position in a few hops. The index
// reaches an element by hopping over every sibling before it, which on an
// array of millions of records costs a pass over most of the document for one
// selection. Marks keep every so many elements of such an array: a walk that
// goes over the elements anyway (building the tree) leaves them as it passes,
// and an array no walk marked is marked the first time an element of it is
// asked for. After that an element is at most kElementsBetweenMarks - 1 hops
// from a mark.
//
// The marks belong to one index; whoever rebuilds the index clears them.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "document/json_index.h"

class ElementMarks {
 public:
  static constexpr std::uint32_t kElementsBetweenMarks = 256;

  // Told of the elements of arrays in order as a depth-first walk meets them
  // (it may stop part way, and go over an object's members in any order):
  // the element at position, whose array is element - 1 for the first one.
  void Pass(const JsonIndex& index, IndexNodeId element, std::uint32_t position);

  // index.Element(array, position), in a few hops.
  std::optional<IndexNodeId> Element(const JsonIndex& index, IndexNodeId array,
                                     std::uint32_t position);

  void Clear();
  // The arrays marked so far, and how many times a lookup found an array
  // with marks missing and went over its elements itself.
  std::size_t MarkedArrays() const { return marks_.size(); }
  int MarkedOnLookup() const { return marked_on_lookup_; }

 private:
  // marks[k] is the element at position (k + 1) * kElementsBetweenMarks.
  using Marks = std::vector<IndexNodeId>;
  // Marks the rest of the array, from its last mark on.
  void Complete(const JsonIndex& index, IndexNodeId array, Marks& marks);

  // Leaves the long arrays that hold the node on the walk's chain.
  void CloseArraysBefore(const JsonIndex& index, IndexNodeId node);

  std::unordered_map<IndexNodeId, Marks> marks_;
  // The long arrays the walk is inside, outermost first.
  std::vector<IndexNodeId> open_arrays_;
  int marked_on_lookup_ = 0;
};
