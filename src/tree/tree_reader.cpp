#include "tree/tree_reader.h"

#include <algorithm>

// Children come after their parent, and a parent's children in the order of
// adding, so one pass forward from the parent (from the item) finds them.
TreeItem TreeReader::FirstChild(TreeItem parent) const {
  const int count = ItemCount();
  for (TreeItem item = parent + 1; item < count; ++item) {
    if (Parent(item) == parent) return item;
  }
  return -1;
}

TreeItem TreeReader::NextSibling(TreeItem item) const {
  if (item < 0) return -1;
  const TreeItem parent = Parent(item);
  const int count = ItemCount();
  for (TreeItem next = item + 1; next < count; ++next) {
    if (Parent(next) == parent) return next;
  }
  return -1;
}

std::vector<ItemPlace> TreeReader::Lineage(TreeItem item) const {
  std::vector<ItemPlace> places;
  if (item < 0 || item >= ItemCount()) return places;
  for (; item >= 0; item = Parent(item)) places.push_back({item, Row(item)});
  std::reverse(places.begin(), places.end());
  return places;
}
