#pragma once
// The first of the deepest items of a tree, for benchmarks that select it.
#include <vector>

#include "tree/tree_reader.h"

// Along the subtree ends in one pass when the tree keeps them (a store that
// derives levels would walk down from the top for each item), else by level.
inline TreeItem DeepestItem(const TreeReader& tree) {
  TreeItem deepest = 0;
  if (!tree.InPreorder()) {
    for (TreeItem i = 0; i < tree.ItemCount(); ++i) {
      if (tree.IndentLevel(i) > tree.IndentLevel(deepest)) deepest = i;
    }
    return deepest;
  }
  std::vector<TreeItem> open;  // the item and its ancestors
  std::size_t deepest_level = 0;
  for (TreeItem i = 0; i < tree.ItemCount(); ++i) {
    while (!open.empty() && tree.SubtreeEnd(open.back()) <= i) open.pop_back();
    open.push_back(i);
    if (open.size() > deepest_level) {
      deepest_level = open.size();
      deepest = i;
    }
  }
  return deepest;
}
