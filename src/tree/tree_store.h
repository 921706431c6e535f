#pragma once
// A flat store of tree items: one record per item, in the order of adding, with
// its parent, text and picture. It holds a million items comfortably, serves as
// the tree box in tests, and is what the shell's tree view model reads.
#include <QString>
#include <vector>

#include "tree/tree_box.h"

class TreeStore : public TreeBox {
 public:
  void Clear() override;
  TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) override;
  void SetItemText(TreeItem item, const QString& text) override;
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  void Expand(TreeItem item) override;
  void Collapse(TreeItem item) override;
  int IndentLevel(TreeItem item) const override;
  QString ItemText(TreeItem item) const override;
  TreeItem Parent(TreeItem item) const override;
  TreeItem CurrentSelection() const override { return selection_; }
  void ReserveItems(int count) override;

  void SetCurrentSelection(TreeItem item) { selection_ = IsItem(item) ? item : -1; }
  bool IsItem(TreeItem item) const { return item >= 0 && item < ItemCount(); }
  bool IsExpanded(TreeItem item) const;
  NodeImage Image(TreeItem item) const;
  // Children of parent (-1: the top level), in the order of adding.
  int ChildCount(TreeItem parent) const;
  TreeItem Child(TreeItem parent, int row) const;
  // Position of the item among its parent's children.
  int Row(TreeItem item) const;

 private:
  struct Item {
    TreeItem parent;
    int row;
    int level;
    NodeImage image;
    bool expanded;
  };
  // Slot 0 holds the top level, slot i + 1 the children of item i.
  int SlotOf(TreeItem parent) const { return IsItem(parent) ? parent + 1 : 0; }
  void BuildChildIndex() const;

  std::vector<Item> items_;
  std::vector<QString> texts_;
  std::vector<int> child_counts_{0};  // per slot
  // Children of every slot in one array, slot by slot, built on first use after
  // a change: adding stays a few appends however many items a parent gets.
  mutable std::vector<int> child_starts_;
  mutable std::vector<TreeItem> children_;
  mutable bool child_index_stale_ = true;
  TreeItem selection_ = -1;
};
