// The tree and the source box as one, on the real window: a selection tints
// its item's text in the source box and scrolls it into view without moving
// the caret or the selection; Ctrl+J and the source box's menu entry select
// the item at the caret; a text changed since Parse says so.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "app/user_texts.h"
#include "main_window_fixture.h"

namespace {

class SourcePlacesGui : public MainWindowFixture {
 protected:
  // Sixty members a line each, the last holding an array: far below the
  // first screen of the source box.
  void ParseDocument() {
    QString document = QStringLiteral("{\n");
    for (int i = 0; i < 60; ++i) document += QStringLiteral("\"m%1\": %1,\n").arg(i);
    document += QStringLiteral("\"last\": [true, {\"k\": \"v\"}]\n}");
    SetSourceText(document);
    Click("按钮_解析按钮");
    ASSERT_EQ(TreeItems().ItemCount(), 64);  // m0..m59, last, [0], [1], k
  }
  QString Tinted() {
    const auto [from, to] = SourceBox()->TintedStretch();
    return SourceText().mid(from, to - from);
  }
  void PressShowInTreeKey() {
    SourceBox()->setFocus();
    QTest::keyClick(SourceBox(), Qt::Key_J, Qt::ControlModifier);
    WaitForWork();
  }
};

TEST_F(SourcePlacesGui, SelectionTintsAndScrollsToTheItemsText) {
  ParseDocument();
  SourceBox()->Select(1, 4);
  SelectItem(60);  // "last"
  EXPECT_EQ(Tinted(), QStringLiteral("\"last\": [true, {\"k\": \"v\"}]"));
  const QRect shown = SourceBox()->PositionRect(SourceBox()->TintedStretch().first);
  EXPECT_TRUE(shown.isValid() && SourceBox()->viewport()->rect().contains(shown.topLeft()))
      << "the tinted text is on screen";
  EXPECT_EQ(SourceBox()->SelectionStart(), 1);
  EXPECT_EQ(SourceBox()->SelectionEnd(), 4);
  EXPECT_EQ(DisplayText(), QStringLiteral("[true,{\"k\":\"v\"}]"));
  // Typing takes the tint away.
  SourceBox()->SetCaretPosition(0);
  SourceBox()->InsertText(u" ");
  EXPECT_EQ(SourceBox()->TintedStretch(), std::make_pair(qsizetype(0), qsizetype(0)));
}

TEST_F(SourcePlacesGui, TheKeyAndTheMenuEntrySelectTheItemAtTheCaret) {
  ParseDocument();
  SourceBox()->SetCaretPosition(SourceText().indexOf(QStringLiteral("\"k\"")) + 1);
  PressShowInTreeKey();
  const TreeItem current = TreeView()->CurrentItem();
  ASSERT_GE(current, 0);
  EXPECT_EQ(PathText(), QStringLiteral("last[1].k"));
  EXPECT_EQ(DisplayText(), QStringLiteral("\"v\""));
  EXPECT_GE(TreeView()->RowOf(current), 0) << "its ancestors are expanded";
  EXPECT_EQ(Tinted(), QStringLiteral("\"k\": \"v\""));

  SourceBox()->SetCaretPosition(SourceText().indexOf(QStringLiteral("\"m7\"")));
  std::unique_ptr<QMenu> menu(SourceBox()->CreateEditMenu());
  QAction* entry = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->objectName() == u"ShowInTree") entry = action;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
  entry->trigger();
  WaitForWork();
  EXPECT_EQ(PathText(), QStringLiteral("m7"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SourcePlacesGui, ATextChangedSinceParseSaysSo) {
  ParseDocument();
  SourceBox()->SetCaretPosition(0);
  SourceBox()->InsertText(u" ");
  SourceBox()->SetCaretPosition(SourceText().indexOf(QStringLiteral("\"m7\"")));
  PressShowInTreeKey();
  EXPECT_EQ(TreeView()->CurrentItem(), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, SourceChangedSinceParseMessage());
}

}  // namespace
