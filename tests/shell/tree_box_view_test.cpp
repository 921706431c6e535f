// The tree box: the changes of the store it observes reach the view, painting reads only the
// rows on screen, the mouse and the keys move and open items as in a native
// tree, and the current item is announced and survives what it should.
#include "shell/tree_box_view.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/view_commands.h"
#include "main_window_fixture.h"
#include "shell/node_images.h"

namespace {

// A store that writes down which items' texts are read.
class TextReadingTreeStore : public TreeStore {
 public:
  QString ItemText(TreeItem item) const override {
    texts_read.insert(item);
    return TreeStore::ItemText(item);
  }
  mutable std::set<TreeItem> texts_read;
};

class TreeBoxViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = std::make_unique<TextReadingTreeStore>();
    view_ = std::make_unique<TreeBoxView>();
    view_->resize(198, 479);
    view_->SetImages(DrawNodeImages());
    view_->SetStore(tree_.get());
    view_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    view_.reset();
    tree_.reset();
  }
  // Items 0{1{2} 3} 4{5}: 0, 1 and 4 have children.
  void AddTree() {
    const TreeItem a = tree_->AddItem(-1, QStringLiteral("a"), 4);
    const TreeItem b = tree_->AddItem(a, QStringLiteral("b"), 5);
    tree_->AddItem(b, QStringLiteral("[0]"), 1);
    tree_->AddItem(a, QStringLiteral("c"), 2);
    const TreeItem d = tree_->AddItem(-1, QStringLiteral("d"), 5);
    tree_->AddItem(d, QStringLiteral("[0]"), 6);
  }
  // count top-level items of three children each.
  void AddWideTree(int count) {
    for (int i = 0; i < count; ++i) {
      const TreeItem top = tree_->AddItem(-1, QStringLiteral("top %1").arg(i), 4);
      for (int k = 0; k < 3; ++k) tree_->AddItem(top, QStringLiteral("leaf %1.%2").arg(i).arg(k), 1);
    }
  }
  std::vector<TreeItem> ShownItems() {
    std::vector<TreeItem> items;
    for (int row = 0; row < view_->RowCount(); ++row) items.push_back(view_->ItemAtRow(row));
    return items;
  }
  void Press(QEvent::Type type, QPoint point) {
    QMouseEvent event(type, point, view_->viewport()->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_->viewport(), &event);
  }
  void Click(QPoint point) {
    Press(QEvent::MouseButtonPress, point);
    QMouseEvent release(QEvent::MouseButtonRelease, point, view_->viewport()->mapToGlobal(point),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view_->viewport(), &release);
  }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view_.get(), &press);
  }
  QImage Painted() {
    QApplication::processEvents();
    return view_->viewport()->grab().toImage();
  }
  std::unique_ptr<TextReadingTreeStore> tree_;
  std::unique_ptr<TreeBoxView> view_;
};

using Items = std::vector<TreeItem>;

TEST_F(TreeBoxViewTest, ExpandAndCollapseOfAnItemReachTheView) {
  AddTree();
  EXPECT_EQ(ShownItems(), (Items{0, 4}));
  tree_->Expand(0);
  EXPECT_EQ(ShownItems(), (Items{0, 1, 3, 4}));
  tree_->Expand(1);
  EXPECT_EQ(ShownItems(), (Items{0, 1, 2, 3, 4}));
  tree_->Collapse(1);
  EXPECT_EQ(ShownItems(), (Items{0, 1, 3, 4}));
  // An item added outside a build shows at once where it lands.
  tree_->AddItem(0, QStringLiteral("e"), 1);
  EXPECT_EQ(ShownItems(), (Items{0, 1, 3, 6, 4}));
  // Expands inside a bracketed build show once the build ends.
  tree_->BeginUpdate();
  tree_->Clear();
  AddTree();
  tree_->Expand(4);
  tree_->EndUpdate();
  EXPECT_EQ(ShownItems(), (Items{0, 4, 5}));
}

TEST_F(TreeBoxViewTest, RebuildShowsTheNewItemsFromTheTop) {
  AddWideTree(100);
  view_->SelectItem(399);
  ASSERT_GT(view_->FirstRow(), 0);
  tree_->BeginUpdate();
  tree_->Clear();
  tree_->BeginUpdate();  // nested brackets count
  AddWideTree(20);
  tree_->EndUpdate();
  tree_->EndUpdate();
  EXPECT_EQ(view_->RowCount(), 20);
  EXPECT_EQ(view_->FirstRow(), 0);
  EXPECT_EQ(view_->CurrentItem(), -1);
  EXPECT_EQ(view_->accessibleDescription(), QString());
  // The scroll range follows the rows once the events are handled.
  QApplication::processEvents();
  EXPECT_EQ(view_->verticalScrollBar()->maximum(), std::max(0, 20 - view_->RowsPerPage()));
}

class Numbers : public ItemTexts {
 public:
  QString Text(std::uint32_t reference) const override { return QString::number(reference); }
};

// Items built elsewhere, texts by reference, replace the shown ones in one go.
TEST_F(TreeBoxViewTest, TakingOverABuiltStoreShowsItsItemsFromTheTop) {
  AddWideTree(100);
  view_->SelectItem(399);
  const auto numbers = std::make_shared<Numbers>();
  TreeStore built;
  for (std::uint32_t i = 0; i < 50; ++i) {
    const TreeItem top = built.AddItemByReference(-1, numbers, i, 4);
    built.AddItemByReference(top, numbers, 1000 + i, 1);
  }
  tree_->TakeItems(built);
  EXPECT_EQ(view_->RowCount(), 50);
  EXPECT_EQ(view_->FirstRow(), 0);
  EXPECT_EQ(view_->CurrentItem(), -1);
  // One added by reference outside a build shows at once.
  tree_->Expand(98);
  QApplication::processEvents();
  tree_->AddItemByReference(98, numbers, 7, 1);
  EXPECT_EQ(view_->ItemAtRow(view_->RowCount() - 1), 100);
  QApplication::processEvents();
  EXPECT_EQ(view_->verticalScrollBar()->maximum(), view_->RowCount() - view_->RowsPerPage());
  view_->SelectItem(100);
  EXPECT_EQ(view_->accessibleDescription(), QStringLiteral("7"));
}

TEST_F(TreeBoxViewTest, PaintingReadsOnlyTheRowsOnScreen) {
  AddWideTree(1000);
  for (TreeItem item = 0; item < tree_->ItemCount(); item += 4) tree_->Expand(item);
  QApplication::processEvents();
  view_->verticalScrollBar()->setValue(2000);
  tree_->texts_read.clear();
  const QImage painted = Painted();
  // The rows on screen, the last perhaps in part.
  const int first = view_->FirstRow();
  const int rows = (view_->viewport()->height() - 1) / view_->RowHeight() + 1;
  std::set<TreeItem> on_screen;
  for (int row = first; row < first + rows; ++row) on_screen.insert(view_->ItemAtRow(row));
  EXPECT_EQ(first, 2000);
  EXPECT_EQ(tree_->texts_read, on_screen);

  // Each row shows the picture of its item: colours are one per picture.
  const TreeItem top = view_->ItemAtRow(first + 4);  // a top-level item, picture 4
  ASSERT_EQ(tree_->Image(top), 4);
  const QRect row = view_->RowRect(top);
  bool picture_drawn = false;
  for (int y = row.top(); y <= row.bottom(); ++y) {
    for (int x = row.left(); x < row.left() + 30; ++x) {
      picture_drawn = picture_drawn || painted.pixelColor(x, y) == NodePictures()[4].colour;
    }
  }
  EXPECT_TRUE(picture_drawn);
}

TEST_F(TreeBoxViewTest, CurrentRowIsHighlighted) {
  AddTree();
  view_->SelectItem(4);
  const QImage painted = Painted();
  const QPalette::ColorGroup group = view_->hasFocus() ? QPalette::Active : QPalette::Inactive;
  const QColor highlight = view_->palette().color(group, QPalette::Highlight);
  auto highlighted_pixels = [&](TreeItem item) {
    const QRect row = view_->RowRect(item);
    int count = 0;
    for (int x = row.left(); x < row.right(); ++x) count += painted.pixelColor(x, row.center().y()) == highlight;
    return count;
  };
  EXPECT_GT(highlighted_pixels(4), 5);
  EXPECT_EQ(highlighted_pixels(0), 0);
}

TEST_F(TreeBoxViewTest, WideRowsWidenTheHorizontalRange) {
  tree_->AddItem(-1, QString(200, QLatin1Char('w')), 2);
  Painted();
  EXPECT_GT(view_->horizontalScrollBar()->maximum(), 0);
}

TEST_F(TreeBoxViewTest, MouseOpensWithTheExpanderAndChoosesWithTheRow) {
  AddTree();
  QSignalSpy changes(view_.get(), &TreeBoxView::CurrentItemChanged);
  // The expander toggles the item and leaves the current item alone.
  Click(view_->ExpanderRect(0).center());
  EXPECT_TRUE(tree_->IsExpanded(0));
  EXPECT_EQ(ShownItems(), (Items{0, 1, 3, 4}));
  EXPECT_EQ(changes.count(), 0);
  // A leaf has no expander: its row is chosen wherever it is clicked.
  EXPECT_TRUE(view_->ExpanderRect(3).isEmpty());
  Click(view_->RowRect(3).center());
  EXPECT_EQ(view_->CurrentItem(), 3);
  EXPECT_EQ(tree_->CurrentSelection(), 3);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<TreeItem>(), 3);
  Click(view_->RowRect(3).center());  // the same item again: no change
  EXPECT_EQ(changes.count(), 1);
  // A double click on a row toggles it; the click before it chose it.
  Click(view_->RowRect(1).center());
  Press(QEvent::MouseButtonDblClick, view_->RowRect(1).center());
  EXPECT_TRUE(tree_->IsExpanded(1));
  EXPECT_EQ(view_->CurrentItem(), 1);
  Click(view_->ExpanderRect(0).center());
  EXPECT_EQ(ShownItems(), (Items{0, 4}));
  // Below the last row nothing happens.
  Click(QPoint(50, view_->viewport()->height() - 2));
  EXPECT_EQ(view_->CurrentItem(), 1);
  EXPECT_EQ(changes.count(), 2);
}

TEST_F(TreeBoxViewTest, WheelScrollsByRows) {
  AddWideTree(100);
  QApplication::processEvents();
  const QPoint inside(50, 50);
  QWheelEvent wheel(inside, view_->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_->viewport(), &wheel);
  EXPECT_EQ(view_->FirstRow(), QApplication::wheelScrollLines());
}

TEST_F(TreeBoxViewTest, KeysMoveAndOpenLikeANativeTree) {
  struct Case {
    const char* label;
    Items expanded;
    TreeItem start;
    int key;
    TreeItem current;
    Items shown;
  };
  const Case cases[] = {
      {"down skips a collapsed subtree", {}, 0, Qt::Key_Down, 4, {0, 4}},
      {"down enters an open one", {0}, 0, Qt::Key_Down, 1, {0, 1, 3, 4}},
      {"down at the end stays", {}, 4, Qt::Key_Down, 4, {0, 4}},
      {"up", {0}, 4, Qt::Key_Up, 3, {0, 1, 3, 4}},
      {"up at the top stays", {}, 0, Qt::Key_Up, 0, {0, 4}},
      {"right opens", {}, 0, Qt::Key_Right, 0, {0, 1, 3, 4}},
      {"right on an open item goes to its first child", {0}, 0, Qt::Key_Right, 1, {0, 1, 3, 4}},
      {"right on a leaf stays", {0}, 3, Qt::Key_Right, 3, {0, 1, 3, 4}},
      {"left closes", {0, 1}, 1, Qt::Key_Left, 1, {0, 1, 3, 4}},
      {"left on a closed item goes to its parent", {0}, 1, Qt::Key_Left, 0, {0, 1, 3, 4}},
      {"left on a closed top item stays", {}, 4, Qt::Key_Left, 4, {0, 4}},
      {"plus opens", {}, 4, Qt::Key_Plus, 4, {0, 4, 5}},
      {"minus closes", {0}, 0, Qt::Key_Minus, 0, {0, 4}},
      {"home", {0, 1}, 3, Qt::Key_Home, 0, {0, 1, 2, 3, 4}},
      {"end", {0, 4}, 1, Qt::Key_End, 5, {0, 1, 3, 4, 5}},
      {"a hidden current moves from its shown ancestor", {1}, 2, Qt::Key_Down, 4, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tree_->Clear();
    AddTree();
    view_->SelectItem(c.start);
    for (TreeItem item = 0; item < tree_->ItemCount(); ++item) tree_->Collapse(item);
    for (const TreeItem item : c.expanded) tree_->Expand(item);
    QSignalSpy changes(view_.get(), &TreeBoxView::CurrentItemChanged);
    Key(c.key);
    EXPECT_EQ(view_->CurrentItem(), c.current);
    EXPECT_EQ(changes.count(), c.current == c.start ? 0 : 1);
    EXPECT_EQ(ShownItems(), c.shown);
  }
}

TEST_F(TreeBoxViewTest, PageKeysMoveByAScreenAndKeepTheCurrentRowInView) {
  AddWideTree(200);
  Key(Qt::Key_Down);  // with nothing current, the first row
  EXPECT_EQ(view_->CurrentItem(), 0);
  const int page = view_->RowsPerPage();
  Key(Qt::Key_PageDown);
  EXPECT_EQ(view_->RowOf(view_->CurrentItem()), page);
  EXPECT_FALSE(view_->RowRect(view_->CurrentItem()).isEmpty());
  Key(Qt::Key_End);
  EXPECT_EQ(view_->RowOf(view_->CurrentItem()), 199);
  EXPECT_EQ(view_->FirstRow(), 200 - page);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(view_->RowOf(view_->CurrentItem()), 199 - page);
  Key(Qt::Key_Home);
  EXPECT_EQ(view_->FirstRow(), 0);
}

TEST_F(TreeBoxViewTest, SelectItemOpensItsAncestorsScrollsToItAndAnnouncesIt) {
  AddWideTree(300);
  QSignalSpy changes(view_.get(), &TreeBoxView::CurrentItemChanged);
  const TreeItem leaf = 4 * 250 + 3;  // the third leaf of top 250
  view_->SelectItem(leaf);
  EXPECT_TRUE(tree_->IsExpanded(tree_->Parent(leaf)));
  EXPECT_EQ(view_->CurrentItem(), leaf);
  EXPECT_FALSE(view_->RowRect(leaf).isEmpty()) << "on screen";
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<TreeItem>(), leaf);
  EXPECT_EQ(view_->accessibleDescription(), QStringLiteral("leaf 250.2"));
  view_->SelectItem(leaf);
  EXPECT_EQ(changes.count(), 1);
  tree_->SetItemText(leaf, QStringLiteral("renamed"));
  EXPECT_EQ(view_->accessibleDescription(), QStringLiteral("renamed"));
}

// A narrow tree scrolled away from its deep items: an item made current, by
// SelectItem (a path, find) or by a key, shows its whole row above the
// horizontal scroll bar and the start of its text, however deep it lies.
TEST_F(TreeBoxViewTest, CurrentItemScrollsFullyIntoViewWithTheStartOfItsText) {
  // Room for ten rows and two pixels: a horizontal scroll bar that comes
  // later covers most of the last row.
  view_->resize(120, 200);
  QApplication::processEvents();
  const int frame = view_->height() - view_->viewport()->height();
  view_->resize(120, frame + 10 * view_->RowHeight() + 2);
  AddWideTree(100);
  TreeItem deep = -1;
  for (int level = 0; level < 25; ++level) {
    deep = tree_->AddItem(deep, QStringLiteral("level %1 of a long chain").arg(level), 4);
  }
  const TreeItem deep_parent = tree_->Parent(deep);
  QApplication::processEvents();
  view_->verticalScrollBar()->setValue(0);
  Painted();
  ASSERT_FALSE(view_->horizontalScrollBar()->isVisible()) << "the top rows fit";
  struct Step {
    const char* label;
    std::function<void()> select;
    TreeItem current;
  };
  const Step steps[] = {
      {"select a deep item", [&] { view_->SelectItem(deep); }, deep},
      {"up to its parent", [&] { Key(Qt::Key_Up); }, deep_parent},
      {"back to the top", [&] { view_->SelectItem(0); }, 0},
      {"again, from the top", [&] { view_->SelectItem(deep); }, deep},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.select();
    Painted();
    QApplication::processEvents();  // the scroll bars follow the rows painted
    ASSERT_EQ(view_->CurrentItem(), step.current);
    const QRect viewport = view_->viewport()->rect();
    const QRect row = view_->RowRect(step.current);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_GE(row.top(), 0);
    EXPECT_LE(row.bottom(), viewport.bottom()) << "the whole row above the scroll bar";
    const QRect text = view_->TextRect(step.current);
    EXPECT_GE(text.left(), 0);
    EXPECT_LE(text.left() + 20, viewport.right()) << "the start of the text on screen";
  }
  EXPECT_TRUE(view_->horizontalScrollBar()->isVisible());
  EXPECT_GT(view_->horizontalScrollBar()->value(), 0);
}

TEST_F(TreeBoxViewTest, ExpansionBatchEndsInTheSameStateAsItemByItem) {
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
    // The reference: expanded item by item.
    tree_->Clear();
    AddTree();
    for (TreeItem item : c.expand) tree_->Expand(item);
    for (TreeItem item : c.collapse) tree_->Collapse(item);
    const Items expected = ShownItems();

    tree_->Clear();
    AddTree();
    EXPECT_EQ(ShownItems(), (Items{0, 4}));
    tree_->BeginExpansionBatch();
    for (TreeItem item : c.expand) tree_->Expand(item);
    for (TreeItem item : c.collapse) tree_->Collapse(item);
    tree_->EndExpansionBatch();
    EXPECT_EQ(ShownItems(), expected);
  }
}

TEST_F(TreeBoxViewTest, CurrentItemSurvivesARebuildAndCollapseAllButNotAClear) {
  AddTree();
  view_->SelectItem(5);
  tree_->BeginUpdate();
  tree_->EndUpdate();
  EXPECT_EQ(view_->CurrentItem(), 5);
  tree_->BeginExpansionBatch();
  CollapseAllItems(*tree_);
  tree_->EndExpansionBatch();
  EXPECT_EQ(view_->CurrentItem(), 5);
  EXPECT_EQ(tree_->CurrentSelection(), 5);
  EXPECT_EQ(view_->RowOf(5), -1);  // kept, not shown
  ExpandAllItems(*tree_);
  EXPECT_EQ(view_->RowOf(5), 5);
  tree_->Clear();
  EXPECT_EQ(view_->CurrentItem(), -1);
  EXPECT_EQ(view_->RowCount(), 0);
}

using TreeSelectionTest = MainWindowFixture;

TEST_F(TreeSelectionTest, ChangingTheCurrentItemSetsTheSelection) {
  TreeItems().AddItem(-1, QStringLiteral("a"), 4);
  TreeItems().AddItem(0, QStringLiteral("b"), 1);
  SelectItem(1);
  EXPECT_EQ(TreeItems().CurrentSelection(), 1);
  EXPECT_EQ(PathText(), QStringLiteral("a.b"));
  // By keyboard: Up moves the current item to the parent.
  TreeView()->setFocus();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(TreeView(), &up);
  EXPECT_EQ(TreeItems().CurrentSelection(), 0);
  EXPECT_EQ(PathText(), QStringLiteral("a"));
  // Clearing the tree leaves no selection.
  TreeItems().Clear();
  EXPECT_EQ(TreeItems().CurrentSelection(), -1);
  EXPECT_EQ(TreeView()->CurrentItem(), -1);
}

}  // namespace
