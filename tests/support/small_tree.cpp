/*
 * Adds five items, each child after its parent, because a child's AddItem needs the number its
 * parent's call returned.
 */
#include "support/small_tree.h"

#include <QString>

void AddSmallTree(TreeSink& tree) {
  const TreeItem a = tree.AddItem(-1, QStringLiteral("a"), 4);
  const TreeItem b = tree.AddItem(a, QStringLiteral("b"), 4);
  tree.AddItem(b, QStringLiteral("c"), 1);
  const TreeItem d = tree.AddItem(-1, QStringLiteral("d"), 5);
  tree.AddItem(d, QStringLiteral("[0]"), 2);
}
