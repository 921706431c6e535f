#pragma once
// Two stores compared by every question a reader asks of every item.
#include <gtest/gtest.h>

#include <unordered_map>
#include <vector>

#include "support/qstring_printer.h"
#include "tree/tree_store.h"

// Each item's next sibling as any reader finds it, the next item with the
// same parent, for all items in one pass over their parents: asking the
// reader item by item passes over the rest of the tree for every last child.
inline std::vector<TreeItem> NextSiblingsByParents(const TreeStore& store) {
  std::vector<TreeItem> next(static_cast<std::size_t>(store.ItemCount()), -1);
  std::unordered_map<TreeItem, TreeItem> last_child_seen;
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    const auto [seen, first] = last_child_seen.try_emplace(store.Parent(item), item);
    if (!first) {
      next[static_cast<std::size_t>(seen->second)] = item;
      seen->second = item;
    }
  }
  return next;
}

// Every question a reader asks of every item, answered by both stores.
inline void ExpectSameReadings(const TreeStore& actual, const TreeStore& expected) {
  ASSERT_EQ(actual.ItemCount(), expected.ItemCount());
  ASSERT_EQ(actual.InPreorder(), expected.InPreorder());
  EXPECT_EQ(actual.ChildCount(-1), expected.ChildCount(-1));
  EXPECT_EQ(actual.FirstChild(-1), expected.FirstChild(-1));
  const std::vector<TreeItem> next_siblings = NextSiblingsByParents(expected);
  for (TreeItem item = 0; item < expected.ItemCount(); ++item) {
    SCOPED_TRACE(testing::Message() << "item " << item);
    ASSERT_EQ(actual.Parent(item), expected.Parent(item));
    ASSERT_EQ(actual.IndentLevel(item), expected.IndentLevel(item));
    ASSERT_EQ(actual.Row(item), expected.Row(item));
    ASSERT_EQ(actual.Image(item), expected.Image(item));
    ASSERT_EQ(actual.ItemText(item), expected.ItemText(item));
    ASSERT_EQ(actual.ChildCount(item), expected.ChildCount(item));
    ASSERT_EQ(actual.HasChildren(item), expected.HasChildren(item));
    ASSERT_EQ(actual.SubtreeEnd(item), expected.SubtreeEnd(item));
    ASSERT_EQ(actual.FirstChild(item), expected.FirstChild(item));
    // The next sibling by a pass over the parents, as any reader finds it.
    ASSERT_EQ(actual.NextSibling(item), next_siblings[static_cast<std::size_t>(item)]);
    ASSERT_EQ(actual.Child(actual.Parent(item), actual.Row(item)), item);
    const std::vector<ItemPlace> lineage = actual.Lineage(item);
    const std::vector<ItemPlace> expected_lineage = expected.Lineage(item);
    ASSERT_EQ(lineage.size(), expected_lineage.size());
    for (std::size_t k = 0; k < lineage.size(); ++k) {
      ASSERT_EQ(lineage[k].item, expected_lineage[k].item) << k;
      ASSERT_EQ(lineage[k].row, expected_lineage[k].row) << k;
    }
  }
}

