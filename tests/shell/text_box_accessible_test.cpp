// Assistive technology reads and edits the large-text box through Qt's text
// interfaces, with offsets into the whole text.
#include "shell/text_box_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPixmap>
#include <memory>

#include "shell/text_box_view.h"
#include "support/qstring_printer.h"

namespace {

// Each test gets a fresh box and reaches it through the interface Qt finds for the widget, as
// assistive technology does.
class TextBoxAccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_ = std::make_unique<TextBoxView>();
    box_->resize(400, 200);
    box_->show();
  }
  // Qt caches and owns the interface, so callers must not delete it.
  QAccessibleInterface* Interface() { return QAccessible::queryAccessibleInterface(box_.get()); }
  QAccessibleTextInterface* Text() { return Interface()->textInterface(); }
  // Runs the viewport's painting at once, without waiting for the event loop; the picture itself
  // is thrown away.
  void Paint() {
    QPixmap picture(box_->viewport()->size());
    box_->viewport()->render(&picture);
  }
  std::unique_ptr<TextBoxView> box_;
};

TEST_F(TextBoxAccessibleTest, IsAnEditableMultiLineText) {
  QAccessibleInterface* accessible = Interface();
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_TRUE(accessible->state().editable);
  EXPECT_TRUE(accessible->state().multiLine);
  EXPECT_NE(accessible->textInterface(), nullptr);
  EXPECT_NE(accessible->editableTextInterface(), nullptr);

  box_->SetWholeText(QStringLiteral("small"));
  EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("small"));
  // 2 << 20 is 2,097,152 characters; for a text this long Value comes back empty although the box
  // is not.
  box_->SetWholeText(QString(2 << 20, u'x'));  // read by ranges only
  EXPECT_EQ(accessible->text(QAccessible::Value), QString());
}

TEST_F(TextBoxAccessibleTest, ReadsRangesCaretAndSelectionInTextUnits) {
  const QString text = QStringLiteral("a\r\nb\U0001F600c\u2028d");
  box_->SetWholeText(text);
  QAccessibleTextInterface* reader = Text();
  EXPECT_EQ(reader->characterCount(), text.size());
  // The end offset is exclusive. CR and LF count one each and the emoji two, as a surrogate pair,
  // so 1 to 7 covers CR, LF, b, the emoji and c.
  EXPECT_EQ(reader->text(1, 7), text.mid(1, 6));

  reader->setSelection(0, 3, 6);
  EXPECT_EQ(box_->SelectedText(), text.mid(3, 3));
  // Started at -1, which no real selection gives, so offsets left unset would fail the comparison.
  int start = -1;
  int end = -1;
  reader->selection(0, &start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(3, 6));
  EXPECT_EQ(reader->selectionCount(), 1);
  reader->removeSelection(0);
  EXPECT_EQ(reader->selectionCount(), 0);

  reader->setCursorPosition(4);
  EXPECT_EQ(box_->CaretPosition(), 4);
  EXPECT_EQ(reader->cursorPosition(), 4);
}

// A word deep in a 1 MB line comes back with offsets into the whole text.
TEST_F(TextBoxAccessibleTest, FindsTheWordAroundAnOffsetInALongLine) {
  const int deep = 700000;
  const QString text = QString(deep, u'x') + QStringLiteral(" needle ") + QString(400000, u'y');
  box_->SetWholeText(text);
  int start = -1;
  int end = -1;
  // The space sits at 700000 and "needle" fills 700001 to 700006, so the offset asked for is
  // inside the word and the exclusive end is 700007.
  EXPECT_EQ(Text()->textAtOffset(deep + 3, QAccessible::WordBoundary, &start, &end),
            QStringLiteral("needle"));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(deep + 1, deep + 7));
  EXPECT_EQ(Text()->textAtOffset(5, QAccessible::CharBoundary, &start, &end), QStringLiteral("x"));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(5, 6));
}

TEST_F(TextBoxAccessibleTest, CharacterGeometryMatchesTheScreen) {
  box_->SetWholeText(QStringLiteral("alpha beta\r\ngamma"));
  Paint();
  // "alpha beta" fills 0 to 9, CR and LF are 10 and 11, and "g" is 12.
  const QRect rect = Text()->characterRect(13);  // the 'a' after "g"
  ASSERT_TRUE(rect.isValid());
  // One pixel in from the left edge and halfway down, the point lies within the character itself.
  EXPECT_EQ(Text()->offsetAtPoint(rect.topLeft() + QPoint(1, rect.height() / 2)), 13);
  // A point outside the viewport belongs to no character.
  EXPECT_EQ(Text()->offsetAtPoint(box_->viewport()->mapToGlobal(QPoint(-50, -50))), -1);
}

TEST_F(TextBoxAccessibleTest, EditsGoThroughTheBox) {
  box_->SetWholeText(QStringLiteral("one two"));
  QAccessibleEditableTextInterface* editor = Interface()->editableTextInterface();
  // Each edit uses offsets into the text the one before left: "one, two", then "one, 2", then "ne,
  // 2".
  editor->insertText(3, QStringLiteral(","));
  editor->replaceText(5, 8, QStringLiteral("2"));
  editor->deleteText(0, 1);
  EXPECT_EQ(box_->WholeText(), QStringLiteral("ne, 2"));
  // One undo takes back the deletion alone, so it did not merge with the replacement before it.
  box_->Undo();
  EXPECT_EQ(box_->WholeText(), QStringLiteral("one, 2"));
}

}  // namespace
