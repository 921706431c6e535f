// What a Linux text box does with the mouse beyond clicks: the selection goes
// out as the primary selection (lazily: a stretch, never its text), a middle
// click pastes the primary selection where it clicks, and selected text
// dragged within the box moves (Ctrl: is copied), as one undo step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <memory>

#include "support/qstring_printer.h"
#include "shell/lazy_text_mime_data.h"
#include "shell/text_box_view.h"

namespace {

class TextBoxPrimaryAndDragTest : public ::testing::Test {
 public:
  void SetUp() override {
    box_ = std::make_unique<TextBoxView>();
    box_->resize(652, 304);
    box_->show();
    box_->SetPrimarySelection({[this](QMimeData* data) {
                                 published_.reset(data);
                                 ++publishes_;
                               },
                               [this] { return primary_text_; }});
  }
  void SetText(const QString& text) {
    box_->SetWholeText(text);
    QPixmap picture(box_->viewport()->size());
    box_->viewport()->render(&picture);
  }
  // A viewport point on the caret's place before `position`.
  QPoint At(qsizetype position) const {
    return box_->PositionRect(position).topLeft() + QPoint(0, 2);
  }
  void Mouse(QEvent::Type type, qsizetype position, Qt::MouseButton button,
             Qt::MouseButtons buttons) {
    const QPoint at = At(position);
    QMouseEvent event(type, at, box_->viewport()->mapToGlobal(at), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(box_->viewport(), &event);
  }
  // Drops the box's own selection, as its drag carries it, at `position`;
  // with `read_on_the_way`, another program read the drag's text first.
  bool DropSelection(qsizetype position, Qt::KeyboardModifiers modifiers,
                     bool read_on_the_way = false) {
    std::unique_ptr<QMimeData> data(box_->CreateDragData());
    if (read_on_the_way) {
      EXPECT_EQ(data->text(), box_->SelectedText());
    }
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Qt hands a drop only to the widget that took the drag's entering.
    QDragEnterEvent enter(At(position), actions, data.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(box_->viewport(), &enter);
    QDropEvent drop(At(position), actions, data.get(), Qt::LeftButton,
                    modifiers);
    QApplication::sendEvent(box_->viewport(), &drop);
    return drop.isAccepted();
  }
  QString PublishedText() const { return published_ ? published_->text() : QString(); }

  std::unique_ptr<TextBoxView> box_;
  std::unique_ptr<QMimeData> published_;
  int publishes_ = 0;
  QString primary_text_;
};

TEST_F(TextBoxPrimaryAndDragTest, SelectingByKeysPublishesTheSelection) {
  SetText(QStringLiteral("one two three"));
  box_->SetCaretPosition(4);
  QKeyEvent shift_right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
  for (int i = 0; i < 3; ++i) QApplication::sendEvent(box_.get(), &shift_right);
  EXPECT_EQ(PublishedText(), QStringLiteral("two"));
  box_->SelectAll();
  EXPECT_EQ(PublishedText(), QStringLiteral("one two three"));
}

// While the button is down only the caret moves; the selection goes out once,
// when the button is let go, and as a stretch of the buffer, not a copy.
TEST_F(TextBoxPrimaryAndDragTest, SelectingByMousePublishesOnceOnRelease) {
  SetText(QStringLiteral("alpha beta gamma"));
  Mouse(QEvent::MouseButtonPress, 6, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, 8, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, 10, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(publishes_, 0);
  Mouse(QEvent::MouseButtonRelease, 10, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(publishes_, 1);
  const auto* lazy = dynamic_cast<const LazyTextMimeData*>(published_.get());
  ASSERT_NE(lazy, nullptr);
  EXPECT_TRUE(lazy->IsLazyOf(&box_->Buffer()));
  EXPECT_EQ(PublishedText(), QStringLiteral("beta"));
}

// A change of the text ends the selection: a small primary selection keeps
// its text, a large one is given up rather than copied on the keystroke.
TEST_F(TextBoxPrimaryAndDragTest, APrimarySelectionOutlivesAChangeWhenSmall) {
  struct Case {
    const char* label;
    qsizetype length;
    bool kept;
  };
  const Case cases[] = {{"small", 100, true}, {"large", 3 << 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString text(c.length, u'x');
    SetText(text);
    box_->SelectAll();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    QApplication::sendEvent(box_.get(), &key);
    EXPECT_EQ(box_->WholeText(), QStringLiteral("y"));
    EXPECT_EQ(PublishedText(), c.kept ? text : QString());
  }
}

TEST_F(TextBoxPrimaryAndDragTest, MiddleClickPastesThePrimarySelectionWhereItClicks) {
  SetText(QStringLiteral("alpha beta"));
  box_->SetCaretPosition(0);
  primary_text_ = QStringLiteral("[x]");
  Mouse(QEvent::MouseButtonPress, 5, Qt::MiddleButton, Qt::MiddleButton);
  EXPECT_EQ(box_->WholeText(), QStringLiteral("alpha[x] beta"));
  EXPECT_EQ(box_->CaretPosition(), 8);
}

// A press inside the selection may start a drag; let go unmoved, it places
// the caret as any click does.
TEST_F(TextBoxPrimaryAndDragTest, AClickInsideTheSelectionPlacesTheCaretOnRelease) {
  SetText(QStringLiteral("alpha beta gamma"));
  box_->Select(6, 10);
  Mouse(QEvent::MouseButtonPress, 8, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(box_->SelectedText(), QStringLiteral("beta"));
  Mouse(QEvent::MouseButtonRelease, 8, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(box_->HasSelection());
  EXPECT_EQ(box_->CaretPosition(), 8);
}

TEST_F(TextBoxPrimaryAndDragTest, DraggingTheSelectionMovesOrCopiesItAsOneUndoStep) {
  struct Case {
    const char* label;
    qsizetype drop_at;
    Qt::KeyboardModifiers modifiers;
    bool read_on_the_way;
    QString expected;
    qsizetype caret;
  };
  // "beta " is selected in "alpha beta gamma\ndelta".
  const Case cases[] = {
      {"move back", 0, Qt::NoModifier, false, QStringLiteral("beta alpha gamma\r\ndelta"), 5},
      {"move on, to another line", 17, Qt::NoModifier, false,
       QStringLiteral("alpha gamma\r\nbeta delta"), 17},
      {"move to the end, read on the way", 22, Qt::NoModifier, true,
       QStringLiteral("alpha gamma\r\ndeltabeta "), 22},
      {"copy with Ctrl", 16, Qt::ControlModifier, false,
       QStringLiteral("alpha beta gammabeta \r\ndelta"), 21},
  };
  const QString text = QStringLiteral("alpha beta gamma\ndelta");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetText(text);
    box_->Select(6, 11);
    EXPECT_TRUE(DropSelection(c.drop_at, c.modifiers, c.read_on_the_way));
    EXPECT_EQ(box_->WholeText(), c.expected);
    EXPECT_EQ(box_->CaretPosition(), c.caret);
    box_->Undo();
    EXPECT_EQ(box_->WholeText(), QStringLiteral("alpha beta gamma\r\ndelta"));
    box_->Redo();
    EXPECT_EQ(box_->WholeText(), c.expected);
  }
}

TEST_F(TextBoxPrimaryAndDragTest, ADropOntoTheSelectionItselfDoesNothing) {
  const QString text = QStringLiteral("alpha beta gamma");
  for (const qsizetype at : {6, 8, 11}) {
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
      SCOPED_TRACE(at);
      SetText(text);
      box_->Select(6, 11);
      EXPECT_FALSE(DropSelection(at, modifiers));
      EXPECT_EQ(box_->WholeText(), text);
      EXPECT_EQ(box_->SelectedText(), QStringLiteral("beta "));
      EXPECT_FALSE(box_->Buffer().CanUndo());
    }
  }
}

}  // namespace
