#include "tree/visible_rows.h"

#include <algorithm>

namespace {

// Past this many single changes before a query, one pass over the shown items
// costs less than redoing each item's subtree in turn.
constexpr std::size_t kMaxPendingItems = 16;

// Sizes the vector, giving memory back when it held a much larger tree.
template <typename T>
void ResizeFreeingSlack(std::vector<T>& values, std::size_t size) {
  values.resize(size);
  if (values.capacity() > 2 * size + 1024) values.shrink_to_fit();
}

}  // namespace

void VisibleRows::Invalidate() {
  order_stale_ = true;
  pending_items_.clear();
}

void VisibleRows::InvalidateExpansion() {
  ranges_stale_ = true;
  pending_items_.clear();
}

void VisibleRows::InvalidateExpansion(TreeItem item) {
  if (order_stale_ || ranges_stale_) return;
  if (pending_items_.size() < kMaxPendingItems) {
    pending_items_.push_back(item);
    return;
  }
  InvalidateExpansion();
}

void VisibleRows::Refresh() const {
  // Items only ever come or go with a change of count, so a missed
  // notification still cannot leave positions of items that do not exist.
  if (store_.ItemCount() != ItemTotal()) order_stale_ = true;
  if (order_stale_) {
    BuildDisplayOrder();
    order_stale_ = false;
    ranges_stale_ = true;
  }
  if (ranges_stale_) {
    RebuildAllRanges();
    ranges_stale_ = false;
    pending_items_.clear();
    return;
  }
  for (const TreeItem item : pending_items_) ApplyExpansionOf(item);
  pending_items_.clear();
}

void VisibleRows::BuildDisplayOrder() const {
  const int count = store_.ItemCount();
  item_total_ = count;
  ResizeFreeingSlack(order_, 0);
  ResizeFreeingSlack(position_, 0);
  // A store that kept its items' subtree ends while they were added (on the
  // document's thread, for a Parse) spares the window's thread this pass.
  ends_from_store_ = store_.InPreorder();
  if (ends_from_store_) {
    ResizeFreeingSlack(subtree_end_, 0);
    return;
  }
  ResizeFreeingSlack(subtree_end_, static_cast<std::size_t>(count));
  if (!BuildPreorderEnds()) BuildSortedOrder();
}

bool VisibleRows::BuildPreorderEnds() const {
  // The chain of items whose subtrees are still open: a new item's parent must
  // be on it, and every item above that parent ends where the new item starts.
  const int count = ItemTotal();
  std::vector<TreeItem> open;
  for (TreeItem item = 0; item < count; ++item) {
    const TreeItem parent = store_.Parent(item);
    while (!open.empty() && open.back() != parent) {
      subtree_end_[open.back()] = item;
      open.pop_back();
    }
    if (open.empty() && parent != -1) return false;
    open.push_back(item);
  }
  for (const TreeItem item : open) subtree_end_[item] = count;
  return true;
}

void VisibleRows::BuildSortedOrder() const {
  const int count = ItemTotal();
  order_.reserve(static_cast<std::size_t>(count));
  position_.assign(static_cast<std::size_t>(count), 0);
  struct Open {
    TreeItem item;
    int next_child;
  };
  std::vector<Open> open{{-1, 0}};
  while (!open.empty()) {
    const Open top = open.back();
    if (top.next_child < store_.ChildCount(top.item)) {
      ++open.back().next_child;
      const TreeItem child = store_.Child(top.item, top.next_child);
      position_[child] = static_cast<int>(order_.size());
      order_.push_back(child);
      open.push_back({child, 0});
      continue;
    }
    if (top.item >= 0) subtree_end_[position_[top.item]] = static_cast<int>(order_.size());
    open.pop_back();
  }
}

void VisibleRows::CollectRanges(int from, int to, std::vector<HiddenRange>& out) const {
  if (store_.ExpandedByDefault()) {
    CollectRangesOfCollapsed(from, to, out);
    return;
  }
  for (int position = from; position < to;) {
    const int end = SubtreeEndAt(position);
    if (end > position + 1 && !store_.IsExpanded(ItemAt(position))) {
      out.push_back({position + 1, end});
      position = end;
    } else {
      ++position;
    }
  }
}

void VisibleRows::CollectRangesOfCollapsed(int from, int to,
                                           std::vector<HiddenRange>& out) const {
  // Only the items set apart from the default are collapsed: in position
  // order, each one with children hides its subtree unless an earlier one
  // hides it already.
  int hidden_up_to = from;
  for (const int position : PositionsNotAsDefault(from, to)) {
    if (position < hidden_up_to) continue;
    const int end = SubtreeEndAt(position);
    if (end > position + 1) {
      out.push_back({position + 1, end});
      hidden_up_to = end;
    }
  }
}

std::vector<int> VisibleRows::PositionsNotAsDefault(int from, int to) const {
  const std::vector<TreeItem>& items = store_.ItemsNotAsDefault();
  std::vector<int> positions;
  if (order_.empty()) {
    // Items are positions, and the list is ascending already.
    positions.assign(std::lower_bound(items.begin(), items.end(), from),
                     std::lower_bound(items.begin(), items.end(), to));
    return positions;
  }
  for (const TreeItem item : items) {
    const int position = PositionOf(item);
    if (position >= from && position < to) positions.push_back(position);
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

void VisibleRows::UpdateHiddenCounts(std::size_t from) const {
  hidden_before_.resize(ranges_.size() + 1);
  for (std::size_t k = from; k < ranges_.size(); ++k) {
    hidden_before_[k + 1] = hidden_before_[k] + (ranges_[k].end - ranges_[k].first);
  }
}

void VisibleRows::RebuildAllRanges() const {
  ranges_.clear();
  CollectRanges(0, ItemTotal(), ranges_);
  if (ranges_.capacity() > 2 * ranges_.size() + 1024) ranges_.shrink_to_fit();
  UpdateHiddenCounts(0);
  if (hidden_before_.capacity() > 2 * hidden_before_.size() + 1024) hidden_before_.shrink_to_fit();
}

std::size_t VisibleRows::RangesStartingBy(int position) const {
  const auto after = std::upper_bound(
      ranges_.begin(), ranges_.end(), position,
      [](int value, const HiddenRange& range) { return value < range.first; });
  return static_cast<std::size_t>(after - ranges_.begin());
}

void VisibleRows::ApplyExpansionOf(TreeItem item) const {
  // Only the ranges inside the item's own subtree can change, and only when
  // the item itself shows; a hidden item's flag waits for its ancestors.
  if (item < 0 || item >= ItemTotal()) return;
  const int position = PositionOf(item);
  if (RowAtPosition(position) < 0) return;
  const int end = SubtreeEndAt(position);
  std::vector<HiddenRange> inside;
  CollectRanges(position, end, inside);
  const std::size_t first = RangesStartingBy(position);
  const std::size_t last = RangesStartingBy(end - 1);
  const auto at = ranges_.begin() + static_cast<std::ptrdiff_t>(first);
  ranges_.erase(at, ranges_.begin() + static_cast<std::ptrdiff_t>(last));
  ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(first), inside.begin(),
                 inside.end());
  UpdateHiddenCounts(first);
}

int VisibleRows::RowCount() const {
  Refresh();
  return ItemTotal() - hidden_before_.back();
}

TreeItem VisibleRows::ItemAtRow(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  // Range k lies before the row when the first row after it, first minus the
  // positions hidden up to it, is at or above the row.
  std::size_t low = 0;
  std::size_t high = ranges_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (ranges_[middle].first - hidden_before_[middle] <= row) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return ItemAt(row + hidden_before_[low]);
}

int VisibleRows::RowOf(TreeItem item) const {
  Refresh();
  if (item < 0 || item >= ItemTotal()) return -1;
  return RowAtPosition(PositionOf(item));
}

int VisibleRows::RowAtPosition(int position) const {
  const std::size_t k = RangesStartingBy(position);
  if (k > 0 && position < ranges_[k - 1].end) return -1;
  return position - hidden_before_[k];
}

TreeItem VisibleRows::NextShown(TreeItem item) const {
  const int row = RowOf(item);
  return row < 0 ? -1 : ItemAtRow(row + 1);
}

TreeItem VisibleRows::PreviousShown(TreeItem item) const {
  const int row = RowOf(item);
  return row <= 0 ? -1 : ItemAtRow(row - 1);
}

TreeItem VisibleRows::NearestShown(TreeItem item) const {
  if (!store_.IsItem(item)) return -1;
  if (RowOf(item) >= 0) return item;
  // The ancestors in one walk, nearest first.
  const std::vector<ItemPlace> lineage = store_.Lineage(item);
  for (auto above = lineage.rbegin(); above != lineage.rend(); ++above) {
    if (RowOf(above->item) >= 0) return above->item;
  }
  return -1;
}

bool VisibleRows::InPreorder() const {
  Refresh();
  return order_.empty();
}

std::size_t VisibleRows::MemoryBytes() const {
  return subtree_end_.capacity() * sizeof(int) + order_.capacity() * sizeof(TreeItem) +
         position_.capacity() * sizeof(int) + ranges_.capacity() * sizeof(HiddenRange) +
         hidden_before_.capacity() * sizeof(int) + pending_items_.capacity() * sizeof(TreeItem) +
         sizeof(*this);
}
