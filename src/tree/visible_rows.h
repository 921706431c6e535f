#pragma once
// The rows a tree box shows: every item whose ancestors are all expanded, in
// display order (each parent followed by its children in the order of adding,
// each child followed by its own subtree). A hidden item keeps its own flag; it
// shows again as it was once its ancestors open.
//
// It holds a few bytes per item, so a hundred million items stay affordable:
// the end of each item's subtree in display order, and the ranges that shown
// collapsed items hide, with the hidden count before each. A row maps to its
// item by binary search over those ranges; opening or closing one item redoes
// only the ranges inside its own subtree. When the store expands items by
// default, the ranges come from the few items it collapses, so the rows after
// Expand all cost no pass over the items.
//
// Items added in preorder (each item's parent on the chain of the item added
// just before it, as a document walk adds them) are already in display order;
// any other order is sorted into display order once, at a cost of two more
// numbers per item.
#include <cstddef>
#include <vector>

#include "tree/tree_store.h"

class VisibleRows {
 public:
  explicit VisibleRows(const TreeStore& store) : store_(store) {}

  // Anything may have changed: items added, the store cleared, any flags.
  // Recomputed on the next query.
  void Invalidate();
  // Only expanded flags changed, any number of them: the shown items are
  // gone over once on the next query, the order of items is kept.
  void InvalidateExpansion();
  // Only the expanded flag of this item may have changed. A few such changes
  // are applied one by one; many fall back to one pass over the shown items.
  void InvalidateExpansion(TreeItem item);

  int RowCount() const;
  // -1 outside 0 .. RowCount() - 1.
  TreeItem ItemAtRow(int row) const;
  // -1 for an item that does not show or is no item.
  int RowOf(TreeItem item) const;
  bool IsShown(TreeItem item) const { return RowOf(item) >= 0; }
  // The item on the row below or above; -1 past either end or for an item
  // that does not show.
  TreeItem NextShown(TreeItem item) const;
  TreeItem PreviousShown(TreeItem item) const;
  bool HasChildren(TreeItem item) const { return store_.HasChildren(item); }
  TreeItem FirstChild(TreeItem item) const { return store_.Child(item, 0); }
  // The item itself when it shows, else its nearest ancestor that does.
  TreeItem NearestShown(TreeItem item) const;

  // True while the items are kept in the order of adding.
  bool InPreorder() const;
  // Bytes held for the rows, capacity included.
  std::size_t MemoryBytes() const;

 private:
  // Positions hidden by one shown collapsed item: first .. end - 1, its subtree.
  struct HiddenRange {
    int first;
    int end;
  };

  void Refresh() const;
  void BuildDisplayOrder() const;
  bool BuildPreorderEnds() const;
  void BuildSortedOrder() const;
  void RebuildAllRanges() const;
  void ApplyExpansionOf(TreeItem item) const;
  // Appends the ranges the flags hide among positions from .. to - 1, which
  // must all show when their own ancestors in that span are expanded.
  void CollectRanges(int from, int to, std::vector<HiddenRange>& out) const;
  // The same when items are expanded by default: a pass over the few items
  // collapsed, never over the shown ones.
  void CollectRangesOfCollapsed(int from, int to, std::vector<HiddenRange>& out) const;
  // Positions from .. to - 1 of the items whose flag is not the default, ascending.
  std::vector<int> PositionsNotAsDefault(int from, int to) const;
  void UpdateHiddenCounts(std::size_t from) const;
  // The number of hidden ranges that start at or before the position.
  std::size_t RangesStartingBy(int position) const;
  // -1 for a hidden position; no refresh, so usable while ranges are redone.
  int RowAtPosition(int position) const;

  TreeItem ItemAt(int position) const { return order_.empty() ? position : order_[position]; }
  int PositionOf(TreeItem item) const { return position_.empty() ? item : position_[item]; }
  int ItemTotal() const { return item_total_; }
  int SubtreeEndAt(int position) const {
    return ends_from_store_ ? store_.SubtreeEnd(position) : subtree_end_[position];
  }

  const TreeStore& store_;

  mutable bool order_stale_ = true;
  mutable bool ranges_stale_ = true;
  mutable std::vector<TreeItem> pending_items_;

  // Per display position: one past the last position of its subtree.
  mutable std::vector<int> subtree_end_;  // unless the store keeps them
  mutable bool ends_from_store_ = false;
  mutable int item_total_ = 0;
  // Only when items were not added in preorder: position -> item and back.
  mutable std::vector<TreeItem> order_;
  mutable std::vector<int> position_;

  // Ranges in position order, and hidden_before_[k] the positions hidden by
  // ranges 0 .. k - 1 (one more entry than ranges).
  mutable std::vector<HiddenRange> ranges_;
  mutable std::vector<int> hidden_before_{0};
};
