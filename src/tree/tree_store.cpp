#include "tree/tree_store.h"

void TreeStore::Clear() {
  items_.clear();
  texts_.clear();
  children_.clear();
  top_level_.clear();
  selection_ = -1;
}

TreeItem TreeStore::AddItem(TreeItem parent, const QString& text, NodeImage image) {
  if (!IsItem(parent)) parent = -1;
  const TreeItem item = ItemCount();
  std::vector<TreeItem>& siblings = parent < 0 ? top_level_ : children_[parent];
  const int level = parent < 0 ? 1 : items_[parent].level + 1;
  items_.push_back(Item{parent, static_cast<int>(siblings.size()), level, image, false});
  texts_.push_back(text);
  children_.emplace_back();
  // children_ may have grown: take the siblings list again.
  (parent < 0 ? top_level_ : children_[parent]).push_back(item);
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

const std::vector<TreeItem>& TreeStore::ChildrenOf(TreeItem parent) const {
  return IsItem(parent) ? children_[parent] : top_level_;
}

int TreeStore::ChildCount(TreeItem parent) const {
  return static_cast<int>(ChildrenOf(parent).size());
}

TreeItem TreeStore::Child(TreeItem parent, int row) const {
  const std::vector<TreeItem>& list = ChildrenOf(parent);
  return row >= 0 && row < static_cast<int>(list.size()) ? list[row] : -1;
}

int TreeStore::Row(TreeItem item) const { return IsItem(item) ? items_[item].row : -1; }
