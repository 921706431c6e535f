#include "tree/tree_store.h"

void TreeStore::Clear() {
  items_.clear();
  texts_.clear();
  child_counts_.assign(1, 0);
  child_starts_.clear();
  children_.clear();
  child_index_stale_ = true;
  selection_ = -1;
}

void TreeStore::ReserveItems(int count) {
  if (count <= 0) return;
  const auto total = items_.size() + static_cast<std::size_t>(count);
  items_.reserve(total);
  texts_.reserve(total);
  child_counts_.reserve(total + 1);
}

TreeItem TreeStore::AddItem(TreeItem parent, const QString& text, NodeImage image) {
  if (!IsItem(parent)) parent = -1;
  const TreeItem item = ItemCount();
  const int level = parent < 0 ? 1 : items_[parent].level + 1;
  int& siblings = child_counts_[SlotOf(parent)];
  items_.push_back(Item{parent, siblings, level, image, false});
  ++siblings;
  texts_.push_back(text);
  child_counts_.push_back(0);
  child_index_stale_ = true;
  return item;
}

void TreeStore::SetItemText(TreeItem item, const QString& text) {
  if (IsItem(item)) texts_[item] = text;
}

void TreeStore::Expand(TreeItem item) {
  if (IsItem(item)) items_[item].expanded = true;
}

void TreeStore::Collapse(TreeItem item) {
  if (IsItem(item)) items_[item].expanded = false;
}

bool TreeStore::IsExpanded(TreeItem item) const { return IsItem(item) && items_[item].expanded; }

int TreeStore::IndentLevel(TreeItem item) const { return IsItem(item) ? items_[item].level : 0; }

QString TreeStore::ItemText(TreeItem item) const { return IsItem(item) ? texts_[item] : QString(); }

TreeItem TreeStore::Parent(TreeItem item) const { return IsItem(item) ? items_[item].parent : -1; }

NodeImage TreeStore::Image(TreeItem item) const { return IsItem(item) ? items_[item].image : 0; }

int TreeStore::ChildCount(TreeItem parent) const { return child_counts_[SlotOf(parent)]; }

void TreeStore::BuildChildIndex() const {
  child_starts_.resize(child_counts_.size());
  int start = 0;
  for (std::size_t slot = 0; slot < child_counts_.size(); ++slot) {
    child_starts_[slot] = start;
    start += child_counts_[slot];
  }
  children_.resize(items_.size());
  for (TreeItem item = 0; item < ItemCount(); ++item) {
    const Item& record = items_[item];
    children_[child_starts_[SlotOf(record.parent)] + record.row] = item;
  }
  child_index_stale_ = false;
}

TreeItem TreeStore::Child(TreeItem parent, int row) const {
  const int slot = SlotOf(parent);
  if (row < 0 || row >= child_counts_[slot]) return -1;
  if (child_index_stale_) BuildChildIndex();
  return children_[child_starts_[slot] + row];
}

int TreeStore::Row(TreeItem item) const { return IsItem(item) ? items_[item].row : -1; }
