// The find bar over the tree box reaches the find command: Ctrl+F opens it,
// Enter and F3 step forward, Shift+Enter and Shift+F3 back, the count shows,
// and Esc closes it with the focus back in the tree.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "main_window_fixture.h"
#include "shell/find_bar.h"
#include "support/worked_documents.h"
#include "tree/selection_path.h"

namespace {

// Drives the find bar with simulated keys and clicks in a real window and checks the tree's
// current item, the count label and the boxes that follow the selection. Each test starts from a
// freshly parsed kFindDocument, so the item numbers in the expectations depend on that document's
// contents and order. Searches go through Key, or a click followed by WaitForWork, because a
// step's results must have landed before they are read.
class FindBarGui : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    SetSourceText(kFindDocument);
    Click("按钮_解析按钮");
    // A fatal failure here makes GoogleTest skip the test body, so no test searches an empty tree.
    ASSERT_GT(TreeItems().ItemCount(), 0);
  }
  FindBar* Bar() { return Window().Finder(); }
  void Key(QWidget* where, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(where, key, modifiers);
    WaitForWork();
  }
  void OpenAndType(const QString& text) {
    Key(TreeView(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Bar()->Line(), text);
  }
  QString Count() { return Bar()->CountLabel()->text(); }
};

TEST_F(FindBarGui, CtrlFOpensTheBarWithItsTextSelected) {
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(Bar()->parentWidget(), TreeView());
  // An empty line would have no selected text to check, so it gets some before the bar opens.
  Bar()->Line()->setText(QStringLiteral("old"));
  Key(SourceBox(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Bar()->Line());
  EXPECT_EQ(Bar()->Line()->selectedText(), QStringLiteral("old"));
  EXPECT_EQ(Bar()->width(), TreeView()->width());
  // Both rectangles are in the tree view's coordinates, since the bar is its child. QRect's bottom
  // is top + height - 1, so strictly greater means no shared pixel row.
  EXPECT_GT(TreeView()->viewport()->geometry().top(), Bar()->geometry().bottom())
      << "no row lies under the bar";
}

TEST_F(FindBarGui, EnterAndF3StepThroughTheMatchesAsClicksWould) {
  OpenAndType(QStringLiteral("cat"));
  Key(Bar()->Line(), Qt::Key_Return);
  EXPECT_EQ(TreeView()->CurrentItem(), 4);
  EXPECT_EQ(Count(), QStringLiteral("1 / 3"));
  EXPECT_EQ(PathText(), QStringLiteral("b[1].c"));
  EXPECT_EQ(DisplayText(), QStringLiteral("\"cat\""));
  EXPECT_GE(TreeView()->RowOf(4), 0) << "its ancestors are expanded";

  // The matches are items 4, 5 and 7. Stepping back from 4 wraps to 7, and the F3 below wraps
  // forward from 7 to 4.
  Key(Bar()->Line(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(TreeView()->CurrentItem(), 7);
  EXPECT_EQ(Count(), QStringLiteral("3 / 3"));
  EXPECT_EQ(DisplayText(), QStringLiteral("\"scat\""));

  // F3 from elsewhere in the window.
  Key(SourceBox(), Qt::Key_F3);
  EXPECT_EQ(TreeView()->CurrentItem(), 4);
  Key(TreeView(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(TreeView()->CurrentItem(), 7);
  EXPECT_EQ(Count(), QStringLiteral("3 / 3"));

  QTest::mouseClick(Bar()->PreviousButton(), Qt::LeftButton);
  WaitForWork();
  EXPECT_EQ(TreeView()->CurrentItem(), 5);
  EXPECT_EQ(PathText(), QStringLiteral("Cat"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FindBarGui, CaseToggleNarrowsTheMatches) {
  OpenAndType(QStringLiteral("Cat"));
  // Without the case match, the first hit would be item 4 of three; with it only item 5 is left.
  QTest::mouseClick(Bar()->CaseButton(), Qt::LeftButton);
  QTest::mouseClick(Bar()->NextButton(), Qt::LeftButton);
  WaitForWork();
  EXPECT_EQ(TreeView()->CurrentItem(), 5);
  EXPECT_EQ(Count(), QStringLiteral("1 / 1"));
}

TEST_F(FindBarGui, NoMatchShowsItAndChangesNothing) {
  // Gives the path and display boxes a known selection to keep when the search fails.
  SelectItem(1);
  const QString path = PathText();
  const QString display = DisplayText();
  OpenAndType(QStringLiteral("zzz"));
  Key(Bar()->Line(), Qt::Key_Return);
  EXPECT_EQ(Count(), QStringLiteral("无匹配"));
  EXPECT_EQ(TreeView()->CurrentItem(), 1);
  EXPECT_EQ(PathText(), path);
  EXPECT_EQ(DisplayText(), display);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FindBarGui, EscClosesTheBarWithTheFocusBackInTheTree) {
  OpenAndType(QStringLiteral("cat"));
  Key(Bar()->Line(), Qt::Key_Escape);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), TreeView());
  // A hidden widget keeps its size, so the closed bar's height still serves as the limit.
  EXPECT_LT(TreeView()->viewport()->geometry().top(), Bar()->height()) << "the rows move back up";
  // The text stays for F3.
  Key(TreeView(), Qt::Key_F3);
  EXPECT_EQ(TreeView()->CurrentItem(), 4);
}

}  // namespace
