/*
 * Flattens a store into plain records, so that one equality check compares two whole trees and a
 * mismatch prints readably.
 */
#pragma once
// Items of a TreeStore in the order of adding, for comparing whole trees.
#include <QString>
#include <ostream>
#include <vector>

#include "tree/tree_store.h"

struct DumpedItem {
  TreeItem parent;
  QString text;
  NodeImage image;
  bool operator==(const DumpedItem&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const DumpedItem& item) {
  return os << "{parent " << item.parent << ", \"" << item.text.toStdString() << "\", picture "
            << item.image << "}";
}

// Parents are item numbers, so equal dumps also need the same order of adding.
inline std::vector<DumpedItem> Dump(const TreeStore& store) {
  std::vector<DumpedItem> items;
  items.reserve(store.ItemCount());
  for (TreeItem i = 0; i < store.ItemCount(); ++i) {
    items.push_back({store.Parent(i), store.ItemText(i), store.Image(i)});
  }
  return items;
}
