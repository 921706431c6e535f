// Expand all and Collapse all: what they ask of the tree box, in which order.
#include "app/view_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_toolkit.h"
#include "support/small_tree.h"
#include "tree/tree_store.h"

namespace {

// A store that writes down every call, to see what a command asks of it.
class RecordingTreeStore : public TreeStore {
 public:
  // Still answers with the real count, since the commands' loop bound depends on it; the call is
  // logged first.
  int ItemCount() const override {
    calls.push_back("count");
    return TreeStore::ItemCount();
  }
  // The four overrides below only log and don't forward to TreeStore, so the log is all a test can
  // check here, not expansion state.
  void Expand(TreeItem item) override { calls.push_back("expand " + std::to_string(item)); }
  void Collapse(TreeItem item) override { calls.push_back("collapse " + std::to_string(item)); }
  void BeginExpansionBatch() override { calls.push_back("begin batch"); }
  void EndExpansionBatch() override { calls.push_back("end batch"); }
  // Mutable because ItemCount() is const and still has to log.
  mutable std::vector<std::string> calls;
};

TEST(ExpandAllItemsTest, ReadsTheCountOnceThenVisitsItemsInIndexOrderInOneBatch) {
  for (const int n : {0, 1, 4}) {
    SCOPED_TRACE(n);
    RecordingTreeStore tree;
    // Item 0 is the root and later items are its children, so n = 4 gives one parent with three
    // children.
    for (int i = 0; i < n; ++i) tree.AddItem(i == 0 ? -1 : 0, QStringLiteral("x"), 0);
    for (const bool expand : {true, false}) {
      // Drops what the setup or the previous pass logged, so the comparison sees one command only.
      tree.calls.clear();
      // The whole log must match: n = 1 expanding gives begin batch, count, expand 0, end batch; n
      // = 0 still opens and closes the batch.
      std::vector<std::string> expected = {"begin batch", "count"};
      for (int i = 0; i < n; ++i) {
        expected.push_back((expand ? "expand " : "collapse ") + std::to_string(i));
      }
      expected.push_back("end batch");
      if (expand) {
        ExpandAllItems(tree);
      } else {
        CollapseAllItems(tree);
      }
      EXPECT_EQ(tree.calls, expected);
    }
  }
}

TEST(ViewCommands, ExpandAllAndCollapseAllSetEveryItemAndNothingElse) {
  FakeToolkit toolkit;
  ViewCommands commands(toolkit);
  AddSmallTree(toolkit.tree);
  toolkit.tree.SetCurrentSelection(2);
  toolkit.Source() = QStringLiteral("{}");
  // The third pass expands a tree that was just collapsed.
  for (const bool expand : {true, false, true}) {
    if (expand) {
      commands.ExpandAll();
    } else {
      commands.CollapseAll();
    }
    // An emptied tree would pass this loop unchecked; the count of 5 below rules that out.
    for (TreeItem item = 0; item < toolkit.tree.ItemCount(); ++item) {
      EXPECT_EQ(toolkit.tree.IsExpanded(item), expand) << item;
    }
  }
  // The tree keeps its items and its current item; the boxes are untouched.
  EXPECT_EQ(toolkit.tree.ItemCount(), 5);
  EXPECT_EQ(toolkit.tree.CurrentSelection(), 2);
  EXPECT_EQ(toolkit.Source(), QStringLiteral("{}"));
  EXPECT_EQ(toolkit.tree.clears, 0);
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST(ViewCommands, OnAnEmptyTreeTheyDoNothing) {
  FakeToolkit toolkit;
  ViewCommands commands(toolkit);
  commands.ExpandAll();
  commands.CollapseAll();
  EXPECT_EQ(toolkit.tree.ItemCount(), 0);
  EXPECT_TRUE(toolkit.messages.empty());
}

}  // namespace
