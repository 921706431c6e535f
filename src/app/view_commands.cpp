/*
 * Expands or collapses a tree item by item, and leads from a typed path to the tree item it names.
 * GoToPath looks the path up, then either marks the failed stretch with the note from PathMissNote
 * or clears the mark and selects the item.
 */
#include "app/view_commands.h"

#include "app/user_texts.h"
#include "tree/path_forms.h"

namespace {

void SetEveryItem(TreeStore& tree, void (TreeStore::*change)(TreeItem)) {
  tree.BeginExpansionBatch();
  const int count = tree.ItemCount();
  for (TreeItem item = 0; item < count; ++item) (tree.*change)(item);
  tree.EndExpansionBatch();
}

// A tooltip stays a line: a long stretch (a pasted text that is no path) is
// cut, never inside a surrogate pair.
QString Shortened(QStringView stretch) {
  constexpr qsizetype kLongest = 60;
  if (stretch.size() <= kLongest) return stretch.toString();
  qsizetype kept = kLongest;
  // If the 60th unit (index 59) is a high surrogate, its other half at index 60 would be cut off,
  // so only 59 units are kept.
  if (stretch[kept - 1].isHighSurrogate()) --kept;
  return stretch.left(kept).toString() + QStringLiteral("…");
}

}  // namespace

void ExpandAllItems(TreeStore& tree) { SetEveryItem(tree, &TreeStore::Expand); }

void CollapseAllItems(TreeStore& tree) { SetEveryItem(tree, &TreeStore::Collapse); }

QString PathMissNote(QStringView path, const PathItemLookup& lookup) {
  const QString stretch = Shortened(path.sliced(lookup.begin, lookup.end - lookup.begin));
  if (lookup.miss == PathMiss::NotAPath) {
    return NotAPathNote(stretch);
  }
  return NoSuchItemNote(stretch);
}

ViewCommands::GoTo ViewCommands::GoToPath() {
  const QString path = toolkit_.Text(EditBox::Path);
  TreeStore& tree = toolkit_.Tree();
  const PathItemLookup lookup = FindPathItemInAnyForm(tree, path);
  if (lookup.item < 0) {
    toolkit_.MarkPath(lookup.begin, lookup.end, PathMissNote(path, lookup));
    return GoTo::Missed;
  }
  // Cleared before the comparison below, so a mark left by an earlier miss also goes when the item
  // is already selected.
  toolkit_.ClearPathMark();
  if (lookup.item == tree.CurrentSelection()) return GoTo::AlreadySelected;
  toolkit_.SelectTreeItem(lookup.item);
  return GoTo::Selected;
}
