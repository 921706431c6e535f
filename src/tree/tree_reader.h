#pragma once
// Reading a tree's items and walking among them: what the selection path, the
// way back from a typed path and find ask of a tree.
#include <QString>
#include <vector>

#include "tree/tree_item.h"

// An item and its position among its parent's children.
struct ItemPlace {
  TreeItem item;
  int row;
};

class TreeReader {
 public:
  virtual ~TreeReader() = default;

  // Items are 0 .. ItemCount() - 1.
  virtual int ItemCount() const = 0;
  virtual QString ItemText(TreeItem item) const = 0;
  // -1 for a top-level item.
  virtual TreeItem Parent(TreeItem item) const = 0;
  // 1 for a top-level item, one more per level below.
  virtual int IndentLevel(TreeItem item) const = 0;
  virtual NodeImage Image(TreeItem item) const = 0;

  // The children of parent (-1: the top level), one after another: the first
  // child, then the child after item among its parent's; -1 when there is
  // none. Here by a pass over the items; a tree that knows where subtrees end
  // answers at once.
  virtual TreeItem FirstChild(TreeItem parent) const;
  virtual TreeItem NextSibling(TreeItem item) const;
  // Children of parent (-1: the top level), in the order of adding.
  virtual int ChildCount(TreeItem parent) const = 0;
  virtual TreeItem Child(TreeItem parent, int row) const = 0;
  // Position of the item among its parent's children.
  virtual int Row(TreeItem item) const = 0;
  // The item and its ancestors, top-level first, each with its row; empty for
  // no item. Here by Parent and Row; a tree that derives parents by walking
  // down from the top level finds them all in one walk.
  virtual std::vector<ItemPlace> Lineage(TreeItem item) const;
  // Whether the item's text is its row, "[row]", as an array element's: a
  // pass over many items that skips such texts need not make them.
  virtual bool TextIsRow(TreeItem /*item*/) const { return false; }

  // True while every item was added below an item on the chain of the one
  // added just before it, as a walk of a document adds them: each item's
  // subtree is then the items right after it, up to SubtreeEnd.
  virtual bool InPreorder() const { return false; }
  // One past the item's last descendant; -1 where the ends are not known.
  virtual TreeItem SubtreeEnd(TreeItem /*item*/) const { return -1; }
};
