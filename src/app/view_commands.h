#pragma once
// 按钮_展开 and 按钮_收缩: every item of the tree box expanded or collapsed;
// Enter in 输出框: the item of the path typed there selected.
#include <QString>

#include "app/toolkit.h"
#include "tree/path_items.h"
#include "tree/tree_store.h"

// Every item expanded (collapsed) one by one: the item count is read once,
// then items 0 .. n-1 are set in index order, the whole pass inside one
// expansion batch. The commands reach the same end state at once with
// TreeStore::SetAllExpanded, whatever the number of items.
void ExpandAllItems(TreeStore& tree);
void CollapseAllItems(TreeStore& tree);

class ViewCommands {
 public:
  explicit ViewCommands(Toolkit& toolkit) : toolkit_(toolkit) {}

  void ExpandAll() { toolkit_.Tree().SetAllExpanded(true); }
  void CollapseAll() { toolkit_.Tree().SetAllExpanded(false); }

  enum class GoTo {
    Selected,         // another item became current; its selection event follows
    AlreadySelected,  // the path names the current item: no event follows
    Missed,           // no item: the path box is marked, nothing else changes
  };
  // Selects the item that the path in 输出框 names: in the path box's own
  // form, or else as JSONPath, JSON Pointer or jq (FindPathItemInAnyForm).
  GoTo GoToPath();

 private:
  Toolkit& toolkit_;
};

// What the path box's mark tells the user about the stretch of path that failed.
QString PathMissNote(QStringView path, const PathItemLookup& lookup);
