// The tree box: the store's changes reach the view, a bracketed build resets
// the model once, Expand/Collapse of an item reach the view, and an expansion
// batch ends in the state item by item would.
#include "shell/tree_view_box.h"

#include <gtest/gtest.h>

#include <QTreeView>
#include <memory>
#include <vector>

#include "app/view_commands.h"
#include "main_window_fixture.h"
#include "shell/node_images.h"

namespace {

class TreeViewBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = std::make_unique<QTreeView>();
    view_->resize(198, 479);
    tree_ = std::make_unique<ShellTreeBox>(*view_, DrawNodeImages());
    view_->show();
  }
  void TearDown() override {
    tree_.reset();
    view_.reset();
  }
  QModelIndex Index(TreeItem item) { return tree_->Model().IndexOf(item); }
  // Items 0{1{2} 3} 4{5}: 0, 1 and 4 have children.
  void AddTree() {
    const TreeItem a = tree_->AddItem(-1, QStringLiteral("a"), 4);
    const TreeItem b = tree_->AddItem(a, QStringLiteral("b"), 5);
    tree_->AddItem(b, QStringLiteral("[0]"), 1);
    tree_->AddItem(a, QStringLiteral("c"), 2);
    const TreeItem d = tree_->AddItem(-1, QStringLiteral("d"), 5);
    tree_->AddItem(d, QStringLiteral("[0]"), 6);
  }
  std::unique_ptr<QTreeView> view_;
  std::unique_ptr<ShellTreeBox> tree_;
};

TEST_F(TreeViewBoxTest, ModelShowsTheStoresItemsTextsAndPictures) {
  AddTree();
  const QAbstractItemModel& model = tree_->Model();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.rowCount(Index(0)), 2);
  EXPECT_EQ(model.rowCount(Index(2)), 0);
  EXPECT_EQ(model.index(1, 0, Index(0)), Index(3));
  EXPECT_EQ(model.parent(Index(2)), Index(1));
  EXPECT_FALSE(model.parent(Index(4)).isValid());
  EXPECT_EQ(model.data(Index(3)).toString(), QStringLiteral("c"));
  const QPixmap picture = model.data(Index(5), Qt::DecorationRole).value<QPixmap>();
  EXPECT_EQ(picture.toImage(), tree_->Model().Images()[6].toImage());
  tree_->SetItemText(3, QStringLiteral("renamed"));
  EXPECT_EQ(model.data(Index(3)).toString(), QStringLiteral("renamed"));
  EXPECT_FALSE(Index(-1).isValid());
  EXPECT_FALSE(Index(6).isValid());
}

TEST_F(TreeViewBoxTest, BracketedBuildResetsTheModelOnceAndAnnouncesNoSingleItem) {
  int resets = 0;
  std::vector<std::pair<QModelIndex, int>> inserts;  // parent, first row
  QObject::connect(&tree_->Model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  QObject::connect(&tree_->Model(), &QAbstractItemModel::rowsInserted,
                   [&inserts](const QModelIndex& parent, int first, int) {
                     inserts.emplace_back(parent, first);
                   });
  tree_->BeginUpdate();
  tree_->Clear();
  AddTree();
  tree_->BeginUpdate();  // nested brackets count
  tree_->AddItem(-1, QStringLiteral("e"), 0);
  tree_->EndUpdate();
  EXPECT_EQ(resets, 0);
  tree_->EndUpdate();
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(inserts.empty());
  EXPECT_EQ(tree_->Model().rowCount(), 3);
  // Outside a bracket each item is announced where it lands.
  tree_->AddItem(4, QStringLiteral("[1]"), 2);
  ASSERT_EQ(inserts.size(), 1u);
  EXPECT_EQ(inserts[0].first, Index(4));
  EXPECT_EQ(inserts[0].second, 1);
  EXPECT_EQ(tree_->Model().rowCount(Index(4)), 2);
}

TEST_F(TreeViewBoxTest, ExpandAndCollapseOfAnItemReachTheView) {
  AddTree();
  tree_->Expand(0);
  tree_->Expand(1);
  EXPECT_TRUE(view_->isExpanded(Index(0)));
  EXPECT_TRUE(view_->isExpanded(Index(1)));
  EXPECT_FALSE(view_->isExpanded(Index(4)));
  tree_->Collapse(1);
  EXPECT_FALSE(view_->isExpanded(Index(1)));
  EXPECT_FALSE(tree_->IsExpanded(1));
  // The user's own click on an expander is known to the store too.
  view_->expand(Index(4));
  EXPECT_TRUE(tree_->IsExpanded(4));
  // Expands inside a bracketed build show once the build ends.
  tree_->BeginUpdate();
  tree_->Clear();
  AddTree();
  tree_->Expand(4);
  tree_->EndUpdate();
  EXPECT_TRUE(view_->isExpanded(Index(4)));
  EXPECT_FALSE(view_->isExpanded(Index(0)));
}

TEST_F(TreeViewBoxTest, ExpansionBatchEndsInTheSameStateAsItemByItem) {
  // Each case: the items expanded (then collapsed) inside the batch.
  struct Case {
    const char* label;
    std::vector<TreeItem> expand;
    std::vector<TreeItem> collapse;
  };
  const Case cases[] = {
      {"all", {0, 1, 2, 3, 4, 5}, {}},
      {"none after all", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
      {"some", {1, 4}, {}},
      {"child of a collapsed parent", {0, 1}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The reference: a plain view, expanded item by item.
    tree_->Clear();
    AddTree();
    for (TreeItem item : c.expand) tree_->Expand(item);
    for (TreeItem item : c.collapse) tree_->Collapse(item);
    std::vector<bool> expected;
    for (TreeItem item = 0; item < 6; ++item) expected.push_back(view_->isExpanded(Index(item)));

    tree_->Clear();
    AddTree();
    tree_->BeginExpansionBatch();
    for (TreeItem item : c.expand) tree_->Expand(item);
    for (TreeItem item : c.collapse) tree_->Collapse(item);
    EXPECT_FALSE(view_->isExpanded(Index(0))) << "the view waits for the batch to end";
    tree_->EndExpansionBatch();
    for (TreeItem item = 0; item < 6; ++item) {
      EXPECT_EQ(view_->isExpanded(Index(item)), expected[item]) << item;
    }
  }
}

TEST_F(TreeViewBoxTest, CurrentItemSurvivesARebuildAndCollapseAll) {
  AddTree();
  tree_->SetCurrentSelection(5);
  view_->setCurrentIndex(Index(5));
  tree_->BeginUpdate();
  tree_->EndUpdate();
  EXPECT_EQ(view_->currentIndex(), Index(5));
  tree_->BeginExpansionBatch();
  CollapseAllItems(*tree_);
  tree_->EndExpansionBatch();
  EXPECT_EQ(view_->currentIndex(), Index(5));
  EXPECT_EQ(tree_->CurrentSelection(), 5);
}

using TreeSelectionTest = MainWindowFixture;

TEST_F(TreeSelectionTest, ChangingTheCurrentItemSetsTheSelection) {
  TreeItems().AddItem(-1, QStringLiteral("a"), 4);
  TreeItems().AddItem(0, QStringLiteral("b"), 1);
  SelectItem(1);
  EXPECT_EQ(TreeItems().CurrentSelection(), 1);
  // By keyboard: Up moves the current item to the parent.
  TreeView()->setFocus();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(TreeView(), &up);
  EXPECT_EQ(TreeItems().CurrentSelection(), 0);
  // Clearing the tree leaves no selection.
  TreeItems().Clear();
  EXPECT_EQ(TreeItems().CurrentSelection(), -1);
}

}  // namespace
