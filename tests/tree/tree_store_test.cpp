#include "tree/tree_store.h"

#include <gtest/gtest.h>

namespace {

// Children of one parent are interleaved with their own descendants in the
// order of adding; the store must still list each parent's children in order.
TEST(TreeStore, ListsChildrenInOrderOfAddingAcrossInterleavedDescendants) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, "a", 4);
  const TreeItem a0 = store.AddItem(a, "[0]", 5);
  const TreeItem a00 = store.AddItem(a0, "x", 1);
  const TreeItem a1 = store.AddItem(a, "[1]", 2);
  const TreeItem b = store.AddItem(-1, "b", 6);
  // Reading before the last additions must not freeze the children lists.
  EXPECT_EQ(store.Child(a, 1), a1);
  const TreeItem a2 = store.AddItem(a, "[2]", 3);
  const TreeItem a01 = store.AddItem(a0, "y", 1);

  EXPECT_EQ(store.ItemCount(), 7);
  EXPECT_EQ(store.ChildCount(-1), 2);
  EXPECT_EQ(store.Child(-1, 0), a);
  EXPECT_EQ(store.Child(-1, 1), b);
  EXPECT_EQ(store.ChildCount(a), 3);
  EXPECT_EQ(store.Child(a, 0), a0);
  EXPECT_EQ(store.Child(a, 1), a1);
  EXPECT_EQ(store.Child(a, 2), a2);
  EXPECT_EQ(store.Child(a0, 1), a01);
  EXPECT_EQ(store.Child(a, 3), -1);
  EXPECT_EQ(store.Child(a, -1), -1);
  EXPECT_EQ(store.Row(a2), 2);
  EXPECT_EQ(store.Row(b), 1);
  EXPECT_EQ(store.Parent(a00), a0);
  EXPECT_EQ(store.Parent(a), -1);
  EXPECT_EQ(store.IndentLevel(a00), 3);
  EXPECT_EQ(store.IndentLevel(b), 1);
  EXPECT_EQ(store.Image(a2), 3);
  EXPECT_EQ(store.ItemText(a01), "y");
}

TEST(TreeStore, ClearForgetsItemsSelectionAndChildren) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, "a", 4);
  store.AddItem(a, "b", 1);
  store.SetCurrentSelection(a);
  store.Expand(a);
  store.Clear();
  EXPECT_EQ(store.ItemCount(), 0);
  EXPECT_EQ(store.ChildCount(-1), 0);
  EXPECT_EQ(store.CurrentSelection(), -1);
  const TreeItem again = store.AddItem(-1, "c", 2);
  EXPECT_EQ(again, 0);
  EXPECT_FALSE(store.IsExpanded(again));
  EXPECT_EQ(store.ChildCount(again), 0);
  EXPECT_EQ(store.Child(-1, 0), again);
}

TEST(TreeStore, UnknownItemsAreHarmless) {
  TreeStore store;
  store.AddItem(-1, "a", 1);
  // An unknown parent adds at the top level, as -1 does.
  EXPECT_EQ(store.Parent(store.AddItem(42, "b", 2)), -1);
  store.SetCurrentSelection(7);
  EXPECT_EQ(store.CurrentSelection(), -1);
  store.Expand(99);
  store.SetItemText(-3, "x");
  EXPECT_EQ(store.ItemText(99), "");
  EXPECT_EQ(store.IndentLevel(-1), 0);
  EXPECT_EQ(store.Row(5), -1);
}

}  // namespace
