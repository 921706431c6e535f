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
  const std::vector<TreeItem>& ChildrenOf(TreeItem parent) const;

  std::vector<Item> items_;
  std::vector<QString> texts_;
  std::vector<std::vector<TreeItem>> children_;  // per item
  std::vector<TreeItem> top_level_;
  TreeItem selection_ = -1;
};
