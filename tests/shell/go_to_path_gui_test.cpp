// Enter in the path box 输出框 reaches the go-to command: the tree's current
// item and the display box follow the typed path, and a path of no item tints
// the box, with a tooltip, until its text changes.
#include <QTest>

#include "main_window_fixture.h"
#include "support/worked_documents.h"
#include "tree/selection_path.h"

namespace {

class GoToPathGui : public MainWindowFixture {
 protected:
  void ParseDocument() {
    SetSourceText(kWorkedDocument);
    Click("按钮_解析按钮");
    ASSERT_GT(TreeItems().ItemCount(), 0);
  }
  // Types the path over the box's text and presses Enter there.
  void TypeAndEnter(const QString& path) {
    PathBox()->setFocus();
    PathBox()->selectAll();
    QTest::keyClicks(PathBox(), path);
    QTest::keyClick(PathBox(), Qt::Key_Return);
    WaitForWork();
  }
};

TEST_F(GoToPathGui, EnterSelectsTheItemOfTheTypedPath) {
  ParseDocument();
  TypeAndEnter(QStringLiteral("['d'].g[1]"));
  const TreeItem current = TreeView()->CurrentItem();
  ASSERT_GE(current, 0);
  EXPECT_EQ(SelectedItemPath(TreeItems()), QStringLiteral("d.g[1]"));
  EXPECT_GE(TreeView()->RowOf(current), 0) << "its ancestors are expanded";
  EXPECT_EQ(PathText(), QStringLiteral("d.g[1]"));
  EXPECT_EQ(DisplayText(), QStringLiteral("\"x\""));
  EXPECT_FALSE(PathBox()->Marked());
}

// A deep item below many others, reached by its path: the tree scrolls down
// and across until its whole row and the start of its text show.
TEST_F(GoToPathGui, EnterScrollsADeepItemFullyIntoView) {
  QString document = QStringLiteral("{");
  for (int i = 0; i < 60; ++i) document += QStringLiteral("\"m%1\": %1, ").arg(i);
  QString path = QStringLiteral("deep");
  QString closing;
  document += QStringLiteral("\"deep\": ");
  for (int level = 1; level <= 20; ++level) {
    document += QStringLiteral("{\"level_%1_of_the_chain\": ").arg(level);
    path += QStringLiteral(".level_%1_of_the_chain").arg(level);
    closing += u'}';
  }
  document += QStringLiteral("true") + closing + u'}';
  SetSourceText(document);
  Click("按钮_解析按钮");
  TypeAndEnter(path);
  QApplication::processEvents();
  const TreeItem current = TreeView()->CurrentItem();
  ASSERT_EQ(SelectedItemPath(TreeItems()), path);
  const QRect viewport = TreeView()->viewport()->rect();
  const QRect row = TreeView()->RowRect(current);
  ASSERT_FALSE(row.isEmpty());
  EXPECT_GE(row.top(), 0);
  EXPECT_LE(row.bottom(), viewport.bottom());
  const QRect text = TreeView()->TextRect(current);
  EXPECT_GE(text.left(), 0);
  EXPECT_LE(text.left() + 20, viewport.right());
}

TEST_F(GoToPathGui, APathOfNoItemTintsTheBoxUntilItsTextChanges) {
  ParseDocument();
  SelectItem(0);
  const QColor ground = PathBox()->palette().color(QPalette::Base);
  TypeAndEnter(QStringLiteral("d.g[9]"));
  EXPECT_EQ(TreeView()->CurrentItem(), 0);
  EXPECT_EQ(DisplayText(), QStringLiteral("1"));
  EXPECT_EQ(PathText(), QStringLiteral("d.g[9]"));
  EXPECT_TRUE(PathBox()->Marked());
  EXPECT_NE(PathBox()->palette().color(QPalette::Base), ground);
  EXPECT_EQ(PathBox()->palette().color(QPalette::Base).red(), 255);
  EXPECT_EQ(PathBox()->toolTip(), QStringLiteral("找不到“g[9]”"));
  EXPECT_EQ(PathBox()->selectedText(), QStringLiteral("g[9]"));

  QTest::keyClick(PathBox(), Qt::Key_End);
  EXPECT_TRUE(PathBox()->Marked()) << "moving the caret changes no text";
  QTest::keyClick(PathBox(), Qt::Key_Backspace);
  EXPECT_FALSE(PathBox()->Marked());
  EXPECT_EQ(PathBox()->palette().color(QPalette::Base), ground);
  EXPECT_EQ(PathBox()->toolTip(), QString());
}

TEST_F(GoToPathGui, WithNoTreeEnterOnlyMarksTheBox) {
  TypeAndEnter(QStringLiteral("a"));
  EXPECT_EQ(TreeItems().ItemCount(), 0);
  EXPECT_TRUE(PathBox()->Marked());
  EXPECT_EQ(PathBox()->toolTip(), QStringLiteral("找不到“a”"));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
