// The rows of a tree box against a brute-force reference: every item whose
// ancestors are all expanded, in display order, for random trees added in
// preorder and in any order, after whole changes (item by item, or every item
// at once) and after a few single flips.
#include "tree/visible_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Display order by walking the children lists; an item shows when every
// ancestor is expanded.
void AppendShown(const TreeStore& store, TreeItem parent, std::vector<TreeItem>& rows) {
  for (int i = 0; i < store.ChildCount(parent); ++i) {
    const TreeItem child = store.Child(parent, i);
    rows.push_back(child);
    if (store.IsExpanded(child)) AppendShown(store, child, rows);
  }
}

std::vector<TreeItem> ReferenceRows(const TreeStore& store) {
  std::vector<TreeItem> rows;
  AppendShown(store, -1, rows);
  return rows;
}

void ExpectRowsMatch(const TreeStore& store, const VisibleRows& rows) {
  const std::vector<TreeItem> expected = ReferenceRows(store);
  ASSERT_EQ(rows.RowCount(), static_cast<int>(expected.size()));
  std::vector<int> row_of(static_cast<std::size_t>(store.ItemCount()), -1);
  for (std::size_t row = 0; row < expected.size(); ++row) {
    ASSERT_EQ(rows.ItemAtRow(static_cast<int>(row)), expected[row]) << "row " << row;
    row_of[expected[row]] = static_cast<int>(row);
  }
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    ASSERT_EQ(rows.RowOf(item), row_of[item]) << "item " << item;
    const int row = row_of[item];
    const TreeItem next = row >= 0 && row + 1 < static_cast<int>(expected.size()) ? expected[row + 1] : -1;
    const TreeItem previous = row > 0 ? expected[row - 1] : -1;
    ASSERT_EQ(rows.NextShown(item), next) << "item " << item;
    ASSERT_EQ(rows.PreviousShown(item), previous) << "item " << item;
  }
  EXPECT_EQ(rows.ItemAtRow(-1), -1);
  EXPECT_EQ(rows.ItemAtRow(static_cast<int>(expected.size())), -1);
  EXPECT_EQ(rows.RowOf(store.ItemCount()), -1);
}

// Preorder: each item's parent is on the chain of the item before it, as a
// document walk adds them. Otherwise any earlier item can be the parent, so
// children of one parent interleave with other subtrees.
void AddRandomTree(TreeStore& store, int count, bool preorder, std::mt19937& random) {
  for (int i = 0; i < count; ++i) {
    TreeItem parent = -1;
    if (i > 0 && preorder) {
      std::vector<TreeItem> chain;
      for (TreeItem a = i - 1; a >= 0; a = store.Parent(a)) chain.push_back(a);
      const int pick = static_cast<int>(random() % (chain.size() + 1));
      parent = pick < static_cast<int>(chain.size()) ? chain[pick] : -1;
    } else if (i > 0) {
      parent = static_cast<TreeItem>(random() % (i + 1)) - 1;
    }
    store.AddItem(parent, QStringLiteral("x"), 0);
  }
}

void SetFlag(TreeStore& store, TreeItem item, bool expanded) {
  if (expanded) {
    store.Expand(item);
  } else {
    store.Collapse(item);
  }
}

TEST(VisibleRows, RandomTreesMatchTheReferenceThroughWholeAndSingleChanges) {
  struct Case {
    const char* label;
    bool preorder;
    int items;
  };
  const Case cases[] = {
      {"preorder, small", true, 12},
      {"preorder, larger", true, 150},
      {"any order, small", false, 12},
      {"any order, larger", false, 150},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << c.label << ", seed " << seed);
      std::mt19937 random(seed);
      TreeStore store;
      AddRandomTree(store, c.items, c.preorder, random);
      VisibleRows rows(store);
      // A small tree of any order may happen to come in preorder.
      if (c.preorder || c.items > 100) {
        EXPECT_EQ(rows.InPreorder(), c.preorder);
      }
      // Whole changes: each item expanded with a chance that varies per round.
      for (int round = 0; round < 4; ++round) {
        const unsigned percent = round * 33;
        for (TreeItem item = 0; item < store.ItemCount(); ++item) {
          SetFlag(store, item, random() % 100 < percent);
        }
        // Flags alone changed: the order of items may be kept.
        if (round % 2 == 0) {
          rows.Invalidate();
        } else {
          rows.InvalidateExpansion();
        }
        ExpectRowsMatch(store, rows);
      }
      // Single flips between queries, up to more than are applied one by one:
      // from the flags above, then from every item collapsed and expanded at once.
      for (const int start : {0, 1, 2}) {
        if (start > 0) {
          store.SetAllExpanded(start == 2);
          rows.InvalidateExpansion();
          ExpectRowsMatch(store, rows);
        }
        for (const int flips : {1, 1, 2, 3, 1, 5, 17, 40, 1}) {
          for (int k = 0; k < flips; ++k) {
            const TreeItem item = static_cast<TreeItem>(random() % store.ItemCount());
            SetFlag(store, item, !store.IsExpanded(item));
            rows.InvalidateExpansion(item);
          }
          ExpectRowsMatch(store, rows);
        }
      }
    }
  }
}

TEST(VisibleRows, OrderOfAddingIsKnown) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, QStringLiteral("a"), 0);
  store.AddItem(a, QStringLiteral("a0"), 0);
  store.AddItem(-1, QStringLiteral("b"), 0);
  VisibleRows rows(store);
  EXPECT_TRUE(rows.InPreorder());
  store.AddItem(a, QStringLiteral("a1"), 0);  // a's subtree is no longer contiguous
  rows.Invalidate();
  EXPECT_FALSE(rows.InPreorder());
  store.Expand(a);
  rows.InvalidateExpansion(a);
  EXPECT_EQ(rows.RowCount(), 4);
  EXPECT_EQ(rows.ItemAtRow(2), 3);
  EXPECT_EQ(rows.ItemAtRow(3), 2);
}

// Items 0{1{2{3}}} 4: a hidden item keeps its flag and shows as it was once
// its ancestors open again.
TEST(VisibleRows, HiddenItemsKeepTheirFlags) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, QStringLiteral("a"), 0);
  const TreeItem b = store.AddItem(a, QStringLiteral("b"), 0);
  const TreeItem c = store.AddItem(b, QStringLiteral("c"), 0);
  store.AddItem(c, QStringLiteral("d"), 0);
  const TreeItem e = store.AddItem(-1, QStringLiteral("e"), 0);
  store.Expand(b);
  VisibleRows rows(store);
  EXPECT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.RowOf(c), -1);
  EXPECT_EQ(rows.NearestShown(c), a);
  store.Expand(c);  // under a collapsed a: nothing shows yet
  rows.InvalidateExpansion(c);
  EXPECT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.RowOf(e), 1);
  store.Expand(a);
  rows.InvalidateExpansion(a);
  EXPECT_EQ(rows.RowCount(), 5);
  EXPECT_EQ(rows.NearestShown(c), c);
  store.Collapse(a);
  rows.InvalidateExpansion(a);
  EXPECT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.NextShown(a), e);
  EXPECT_EQ(rows.NextShown(e), -1);
  EXPECT_EQ(rows.PreviousShown(a), -1);
}

TEST(VisibleRows, ClearLeavesNoRowsAndANewTreeShowsFromScratch) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, QStringLiteral("a"), 0);
  store.AddItem(a, QStringLiteral("b"), 0);
  store.Expand(a);
  VisibleRows rows(store);
  ASSERT_EQ(rows.RowCount(), 2);
  store.Clear();
  rows.Invalidate();
  EXPECT_EQ(rows.RowCount(), 0);
  EXPECT_EQ(rows.ItemAtRow(0), -1);
  EXPECT_EQ(rows.RowOf(0), -1);
  EXPECT_EQ(rows.NearestShown(0), -1);
  // The same count of items again, under another shape and flags.
  store.AddItem(-1, QStringLiteral("c"), 0);
  store.AddItem(-1, QStringLiteral("d"), 0);
  rows.Invalidate();
  ExpectRowsMatch(store, rows);
  EXPECT_EQ(rows.RowCount(), 2);
}

}  // namespace
