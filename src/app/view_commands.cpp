#include "app/view_commands.h"

namespace {

void SetEveryItem(TreeBox& tree, void (TreeBox::*change)(TreeItem)) {
  tree.BeginExpansionBatch();
  const int count = tree.ItemCount();
  for (TreeItem item = 0; item < count; ++item) (tree.*change)(item);
  tree.EndExpansionBatch();
}

}  // namespace

void ExpandAllItems(TreeBox& tree) { SetEveryItem(tree, &TreeBox::Expand); }

void CollapseAllItems(TreeBox& tree) { SetEveryItem(tree, &TreeBox::Collapse); }
