#pragma once
// 按钮_展开 and 按钮_收缩: every item of the tree box expanded or collapsed.
#include "app/toolkit.h"
#include "tree/tree_box.h"

// The item count is read once, then items 0 .. n-1 are expanded (collapsed) in
// index order, the whole pass inside one expansion batch.
void ExpandAllItems(TreeBox& tree);
void CollapseAllItems(TreeBox& tree);

class ViewCommands {
 public:
  explicit ViewCommands(Toolkit& toolkit) : toolkit_(toolkit) {}

  void ExpandAll() { ExpandAllItems(toolkit_.Tree()); }
  void CollapseAll() { CollapseAllItems(toolkit_.Tree()); }

 private:
  Toolkit& toolkit_;
};
