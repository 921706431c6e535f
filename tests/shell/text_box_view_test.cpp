// The large-text box: exact read-back after set and edits, the keys and the
// clipboard reach the buffer, and only the lines on screen are laid out.
#include "shell/text_box_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrl>
#include <functional>
#include <memory>

#include "interface_language_scope.h"
#include "support/qstring_printer.h"

namespace {

// Each test gets its own box from SetUp, but a test that loops over cases reuses that box, so a
// case must set its own text first. The members are public because the lambdas in the case tables
// reach them through a TextBoxViewTest pointer from inside the classes TEST_F derives, where
// protected access through a base pointer would not compile.
class TextBoxViewTest : public ::testing::Test {
 public:
  void SetUp() override {
    box_ = std::make_unique<TextBoxView>();
    box_->resize(652, 304);
    box_->show();
  }
  // Delivers the press straight to the box before returning, so neither keyboard focus nor the
  // event loop matters. No release follows.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(box_.get(), &press);
  }
  // Sends one press per UTF-16 unit with key code 0, so the box has to take the character from the
  // event's text. A surrogate pair would arrive as two separate presses.
  void Type(const QString& text) {
    for (QChar c : text) Key(0, Qt::NoModifier, QString(c));
  }
  // Paints the viewport now and gives the layouts that took.
  qsizetype PaintLayouts() {
    // Rendering into a pixmap paints synchronously, so the growth of the counter is the cost of
    // this one paint. Layouts made before the call are left out.
    const qsizetype before = box_->LayoutCount();
    QPixmap picture(box_->viewport()->size());
    box_->viewport()->render(&picture);
    return box_->LayoutCount() - before;
  }
  std::unique_ptr<TextBoxView> box_;
};

// A text of `lines` lines of `width` characters, breaks as given.
QString Lines(int lines, int width, const QString& line_break) {
  QString text;
  for (int i = 0; i < lines; ++i) {
    // The break goes between lines and not after the last one: 3 lines of width 2 with LF give
    // "aa\nbb\ncc". The letters start over at 'a' after 26 lines.
    if (i > 0) text += line_break;
    text += QString(width, QChar(u'a' + i % 26));
  }
  return text;
}

// A long one-line JSON-like text with blanks and commas to wrap at.
QString LongLine(qsizetype units) {
  QString text;
  text.reserve(units);
  // Whole pieces are added until the length is reached or passed, then the surplus is cut, so the
  // result has exactly the asked length and may end inside a piece. The first piece has 19 units,
  // so 25 units give it and the first 6 of the next. Equal lengths give equal texts, which lets an
  // expected value be built by a second call.
  for (int i = 0; text.size() < units; ++i)
    text += QStringLiteral("{\"n\":%1, \"v\":[1,2]},").arg(i);
  text.truncate(units);
  return text;
}

struct ReadBackCase {
  const char* label;
  QString text;
};

// Both read-back tests run over these texts: one expects them back untouched, the other with their
// breaks rewritten after an edit.
std::vector<ReadBackCase> ReadBackCases() {
  return {
      {"empty", QString()},
      {"CR LF, lone CR, lone LF", QStringLiteral("a\r\nb\rc\nd\r\n")},
      {"NUL, line separator, paragraph separator",
       QStringLiteral("a") + QChar(0) + QStringLiteral("b\u2028c\u2029d")},
      {"beyond the BMP", QStringLiteral("x\U0001F600y\U00020000")},
      {"a 1 MB line", LongLine(1 << 20)},
      {"many lines", Lines(20000, 30, QStringLiteral("\n"))},
  };
}

TEST_F(TextBoxViewTest, TextReadsBackExactlyAsSet) {
  for (const ReadBackCase& c : ReadBackCases()) {
    SCOPED_TRACE(c.label);
    box_->SetWholeText(c.text);
    // Painting comes before the read so that laying out and wrapping get their chance to disturb
    // the stored text.
    PaintLayouts();
    EXPECT_EQ(box_->WholeText(), c.text);
  }
}

TEST_F(TextBoxViewTest, AfterTypingBreaksReadAsCrLfAndWrapsAddNothing) {
  for (const ReadBackCase& c : ReadBackCases()) {
    SCOPED_TRACE(c.label);
    box_->SetWholeText(c.text);
    // Positions count UTF-16 units, so size() is the end of the text even after a CR LF or a
    // surrogate pair.
    box_->SetCaretPosition(c.text.size());
    Type(QStringLiteral("z"));
    PaintLayouts();
    QString expected = c.text + u'z';
    // CR LF must shrink to LF before lone CRs are turned into LF, or each pair would become two
    // breaks. Once every break is a single LF, the last step widens them: "a\r\nb\rc\nd\r\n" plus
    // "z" is expected as "a\r\nb\r\nc\r\nd\r\nz". U+2029 counts as a break here, while U+2028
    // stays as it is.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    expected.replace(u'\r', u'\n').replace(QChar(0x2029), u'\n');
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(box_->WholeText(), expected);
  }
}

TEST_F(TextBoxViewTest, KeysEdit) {
  struct Case {
    const char* label;
    QString set;
    // Counted in UTF-16 units of the text as set: in "a\r\nb" and in "a", surrogate pair, "b",
    // position 3 is just before the "b".
    qsizetype caret;
    std::function<void(TextBoxViewTest*)> keys;
    QString expected;
  };
  const Case cases[] = {
      {"typing", QStringLiteral("ab"), 1, [](TextBoxViewTest* t) { t->Type(QStringLiteral("xy")); },
       QStringLiteral("axyb")},
      {"Tab types a tab", QStringLiteral("ab"), 1,
       [](TextBoxViewTest* t) { t->Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); },
       QStringLiteral("a\tb")},
      {"Enter gives CR LF", QStringLiteral("ab"), 1,
       [](TextBoxViewTest* t) { t->Key(Qt::Key_Return); }, QStringLiteral("a\r\nb")},
      {"Enter deep in a long line breaks it there and nowhere else", LongLine(3000), 1999,
       [](TextBoxViewTest* t) { t->Key(Qt::Key_Return); },
       LongLine(3000).left(1999) + QStringLiteral("\r\n") + LongLine(3000).mid(1999)},
      {"Backspace takes a surrogate pair whole", QStringLiteral("a\U0001F600b"), 3,
       [](TextBoxViewTest* t) { t->Key(Qt::Key_Backspace); }, QStringLiteral("ab")},
      {"Delete takes a surrogate pair whole", QStringLiteral("a\U0001F600b"), 1,
       [](TextBoxViewTest* t) { t->Key(Qt::Key_Delete); }, QStringLiteral("ab")},
      {"Backspace takes a CR LF whole", QStringLiteral("a\r\nb"), 3,
       [](TextBoxViewTest* t) { t->Key(Qt::Key_Backspace); }, QStringLiteral("ab")},
      {"Shift+Left selects, typing replaces", QStringLiteral("abc"), 3,
       [](TextBoxViewTest* t) {
         // From the end of "abc" two steps left select "bc", which the typed "Z" then replaces.
         t->Key(Qt::Key_Left, Qt::ShiftModifier);
         t->Key(Qt::Key_Left, Qt::ShiftModifier);
         t->Type(QStringLiteral("Z"));
       },
       QStringLiteral("aZ")},
      {"Ctrl+Home then typing", QStringLiteral("a\nb"), 3,
       [](TextBoxViewTest* t) {
         t->Key(Qt::Key_Home, Qt::ControlModifier);
         t->Type(QStringLiteral("Q"));
       },
       QStringLiteral("Qa\r\nb")},
      {"Down moves to the next line", QStringLiteral("abc\ndef"), 1,
       [](TextBoxViewTest* t) {
         // The caret keeps its column: from offset 1 of "abc" it lands at offset 1 of "def", so
         // "Q" goes in after the "d". The LF that was set reads back as CR LF because the text was
         // edited.
         t->Key(Qt::Key_Down);
         t->Type(QStringLiteral("Q"));
       },
       QStringLiteral("abc\r\ndQef")},
      {"Ctrl+A then Delete", QStringLiteral("abc\ndef"), 1,
       [](TextBoxViewTest* t) {
         t->Key(Qt::Key_A, Qt::ControlModifier);
         t->Key(Qt::Key_Delete);
       },
       QString()},
      {"undo and redo", QStringLiteral("ab"), 2,
       [](TextBoxViewTest* t) {
         // The text reaches "abcd\r\ne". The first undo takes the "e" and the redo ends with the
         // line break back, so typing after Enter must be a step of its own. Whether "c" and "d"
         // share a step does not show in the result.
         t->Type(QStringLiteral("cd"));
         t->Key(Qt::Key_Return);
         t->Type(QStringLiteral("e"));
         t->Key(Qt::Key_Z, Qt::ControlModifier);
         t->Key(Qt::Key_Z, Qt::ControlModifier);
         t->Key(Qt::Key_Y, Qt::ControlModifier);
       },
       QStringLiteral("abcd\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    box_->SetWholeText(c.set);
    box_->SetCaretPosition(c.caret);
    c.keys(this);
    EXPECT_EQ(box_->WholeText(), c.expected);
  }
}

// Composing text shows at the caret, underlined, but is not text until the
// input method commits it.
TEST_F(TextBoxViewTest, InputMethodComposesAtTheCaretAndCommitsText) {
  box_->SetWholeText(QStringLiteral("ab"));
  box_->SetCaretPosition(1);
  PaintLayouts();
  // Taken before composing starts, as the mark the composing caret has to move to the right of.
  const int caret_x = box_->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();

  // The attribute puts the input method's cursor at offset 5, behind the five letters, and its
  // length of 1 keeps that cursor visible.
  QInputMethodEvent composing(QStringLiteral("zhong"),
                              {{QInputMethodEvent::Cursor, 5, 1, QVariant()}});
  QApplication::sendEvent(box_.get(), &composing);
  PaintLayouts();
  EXPECT_EQ(box_->WholeText(), QStringLiteral("ab"));
  EXPECT_GT(box_->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), caret_x);

  // The empty preedit string ends the composition, and the commit string is the text to insert.
  // Two units go in at position 1, so the caret must end at 3.
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(QStringLiteral("中文"));
  QApplication::sendEvent(box_.get(), &commit);
  PaintLayouts();
  EXPECT_EQ(box_->WholeText(), QStringLiteral("a中文b"));
  EXPECT_EQ(box_->CaretPosition(), 3);
  EXPECT_TRUE(box_->inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid());
}

// The right-click menu offers what applies, and its entries edit the box.
TEST_F(TextBoxViewTest, EditMenuOffersWhatAppliesAndEdits) {
  // The entries are named by their English texts.
  const InterfaceLanguageScope english(InterfaceLanguage::English);
  // A new menu is built for each call, because the enabled entries are to reflect the box at that
  // moment. The caller owns the menu. The '&' marking a shortcut letter is removed so that names
  // compare plainly, and the list keeps menu order, so the order is checked too.
  const auto entries = [this] {
    std::unique_ptr<QMenu> menu(box_->CreateEditMenu());
    QStringList enabled;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator() && action->isEnabled()) enabled << action->text().remove(u'&');
    }
    return enabled;
  };
  // A name that matches no entry, or a disabled entry, does nothing here; the failure then shows
  // in the expectation that follows the call.
  const auto trigger = [this](const QString& name) {
    std::unique_ptr<QMenu> menu(box_->CreateEditMenu());
    for (QAction* action : menu->actions()) {
      if (action->text().remove(u'&') == name) action->trigger();
    }
  };
  // The clipboard needs text before the menu is first built, since Paste is expected among the
  // enabled entries from the start.
  QApplication::clipboard()->setText(QStringLiteral("P"));
  box_->SetWholeText(QStringLiteral("abc"));
  EXPECT_EQ(entries(), QStringList({"Paste", "Select All"}));
  trigger(QStringLiteral("Select All"));
  EXPECT_EQ(entries(), QStringList({"Cut", "Copy", "Paste", "Delete", "Select All"}));
  trigger(QStringLiteral("Paste"));
  EXPECT_EQ(box_->WholeText(), QStringLiteral("P"));
  EXPECT_EQ(entries(), QStringList({"Undo", "Paste", "Select All"}));
  trigger(QStringLiteral("Undo"));
  EXPECT_EQ(box_->WholeText(), QStringLiteral("abc"));
  // The arguments are two positions, not a start and a length: 1 and 2 select just the "b".
  box_->Select(1, 2);
  trigger(QStringLiteral("Delete"));
  EXPECT_EQ(box_->WholeText(), QStringLiteral("ac"));
}

// A whole replacement is one step of the box's undo, by the keys and by the
// menu; the text it took away comes back as it read back, shown from its
// start with its rows estimated anew.
TEST_F(TextBoxViewTest, AWholeReplacementIsUndoneAndRedoneAsOneStep) {
  // Lone CRs make the check strict: an ordinary edit would make them read back as CR LF, so
  // equality with the original after undo shows that the old text returned unit for unit.
  const QString original = Lines(3000, 90, QStringLiteral("\r"));
  box_->SetWholeText(original);
  const qsizetype original_rows = box_->EstimatedRows();
  // Moves the caret off 0, so that the later checks for 0 prove a reset and not a caret that never
  // moved.
  box_->SetCaretPosition(original.size());
  box_->ReplaceWholeText(QStringLiteral("[]"));
  EXPECT_EQ(box_->WholeText(), QStringLiteral("[]"));
  EXPECT_EQ(box_->CaretPosition(), 0);

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box_->WholeText(), original);
  EXPECT_EQ(box_->EstimatedRows(), original_rows);
  EXPECT_EQ(box_->CaretPosition(), 0);
  EXPECT_EQ(box_->verticalScrollBar()->value(), 0);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(box_->WholeText(), QStringLiteral("[]"));
  EXPECT_EQ(box_->EstimatedRows(), 1);

  // The menu's entries are named by their English texts.
  const InterfaceLanguageScope english(InterfaceLanguage::English);
  // The redo above left "[]" in the box, so the menu's Undo has the same replacement to take back
  // a second time.
  std::unique_ptr<QMenu> menu(box_->CreateEditMenu());
  for (QAction* action : menu->actions()) {
    if (action->text().remove(u'&') == QStringLiteral("Undo")) action->trigger();
  }
  EXPECT_EQ(box_->WholeText(), original);
}

// The box tells when its text comes to differ from the one unmodified (set
// whole or marked), and when it stops differing.
TEST_F(TextBoxViewTest, ModificationIsToldAsItChanges) {
  QSignalSpy told(box_.get(), &TextBoxView::modificationChanged);
  // The signal's bool argument is compared as text; "none" tells a signal that never came from one
  // that said false.
  const auto last_told = [&told] { return told.empty() ? QStringLiteral("none") : told.back()[0].toString(); };
  const struct {
    const char* label;
    std::function<void(TextBoxViewTest*)> step;
    bool modified;
    // The count runs on across the steps, each adding exactly one. Typing "ab" is two key presses
    // but one signal, as the second press does not change the state. After the mark is set at
    // "[]", undo leads away from the marked text and so reports modified, and redo returns to it.
    int told;  // signals so far
  } steps[] = {
      {"typing", [](TextBoxViewTest* t) { t->Type(QStringLiteral("ab")); }, true, 1},
      {"undo", [](TextBoxViewTest* t) { t->Key(Qt::Key_Z, Qt::ControlModifier); }, false, 2},
      {"whole replacement", [](TextBoxViewTest* t) { t->box_->ReplaceWholeText(QStringLiteral("[]")); }, true, 3},
      {"marked unmodified", [](TextBoxViewTest* t) { t->box_->MarkUnmodified(); }, false, 4},
      {"its undo", [](TextBoxViewTest* t) { t->box_->Undo(); }, true, 5},
      {"its redo", [](TextBoxViewTest* t) { t->box_->Redo(); }, false, 6},
      {"typing again", [](TextBoxViewTest* t) { t->Type(QStringLiteral("c")); }, true, 7},
      {"a new text", [](TextBoxViewTest* t) { t->box_->SetWholeText(QStringLiteral("{}")); }, false, 8},
  };
  // The spy is already listening, yet the first step expects a count of 1, so setting a text in a
  // box that is already unmodified must send no signal.
  box_->SetWholeText(QStringLiteral("{}"));
  EXPECT_FALSE(box_->IsModified());
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    s.step(this);
    EXPECT_EQ(box_->IsModified(), s.modified);
    EXPECT_EQ(told.size(), s.told);
    EXPECT_EQ(last_told(), s.modified ? QStringLiteral("true") : QStringLiteral("false"));
  }
  // The last step set a new text, which has to drop the undo history along with the modified
  // state.
  EXPECT_FALSE(box_->Buffer().CanUndo());
}

// Copy and cut of a large wrapped selection give exactly the selected units,
// also when the box changes before the clipboard is read.
TEST_F(TextBoxViewTest, CopyAndPasteOfALargeWrappedSelectionIsExact) {
  // The inner break is CR LF because a pasted text reads its breaks back in that form; another
  // kind would make the final comparison fail.
  const QString text = LongLine(3 << 20) + QStringLiteral("\r\n") + LongLine(1000);
  box_->SetWholeText(text);
  box_->Select(100, text.size() - 100);
  PaintLayouts();
  box_->Copy();
  // The selection leaves out 100 units at each end, hence a length of size minus 200.
  const QString selected = text.mid(100, text.size() - 200);
  Type(QStringLiteral("x"));  // the box changes before anyone reads the clipboard
  EXPECT_EQ(QApplication::clipboard()->text(), selected);

  box_->SetWholeText(QString());
  box_->Paste();
  EXPECT_EQ(box_->WholeText(), selected);
}

TEST_F(TextBoxViewTest, CutTakesTheSelectionOut) {
  box_->SetWholeText(QStringLiteral("one two three"));
  // The end position is exclusive: units 4 to 7 are "two ", with the blank, so a single blank
  // remains between the other words.
  box_->Select(4, 8);
  box_->Cut();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two "));
  EXPECT_EQ(box_->WholeText(), QStringLiteral("one three"));
}

// A 10 MB line paints a window of itself at the top and at the end.
TEST_F(TextBoxViewTest, ALongLinePaintsOnlyAWindowAtTopAndEnd) {
  const QString text = LongLine(10 << 20);
  box_->SetWholeText(text);
  // The whole text is one line of 10,485,760 units, so one layout is the least a paint can take.
  // Exact read-back below shows that painting a window of the line loses none of it.
  EXPECT_EQ(PaintLayouts(), 1);
  box_->verticalScrollBar()->setValue(box_->verticalScrollBar()->maximum());
  EXPECT_EQ(PaintLayouts(), 1);
  box_->SetCaretPosition(text.size());
  Type(QStringLiteral("!"));
  PaintLayouts();
  EXPECT_EQ(box_->WholeText(), text + u'!');
  EXPECT_TRUE(box_->inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid());
}

TEST_F(TextBoxViewTest, ManyLinesPaintOnlyTheLinesOnScreen) {
  box_->SetWholeText(Lines(200000, 20, QStringLiteral("\r\n")));
  // The bound is loose so that it does not hang on the font: lines at least 8 pixels high fit at
  // most 38 times into the box's 304 pixels.
  EXPECT_LT(PaintLayouts(), 40);
  box_->verticalScrollBar()->setValue(box_->verticalScrollBar()->maximum());
  EXPECT_LT(PaintLayouts(), 40);
  // Lines count from 0 and the second value is the last painted line itself, so 200000 lines end
  // at 199999.
  EXPECT_EQ(box_->PaintedLines().second, 199999);
  Key(Qt::Key_Home, Qt::ControlModifier);
  // The painted range belongs to the latest paint, so the box has to be painted again after the
  // caret has moved.
  PaintLayouts();
  EXPECT_EQ(box_->PaintedLines().first, 0);
}

TEST_F(TextBoxViewTest, MouseClickPlacesTheCaretAndDoubleClickSelectsAWord) {
  box_->SetWholeText(QStringLiteral("alpha beta gamma"));
  PaintLayouts();
  // "beta" covers units 6 to 9, so in a fixed-pitch font seven widths of 'a' reach past its first
  // letter.
  const QPoint inside_beta(4 + 7 * box_->fontMetrics().horizontalAdvance(u'a'), 5);
  QMouseEvent click(QEvent::MouseButtonDblClick, inside_beta,
                    box_->viewport()->mapToGlobal(inside_beta), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(box_->viewport(), &click);
  EXPECT_EQ(box_->SelectedText(), QStringLiteral("beta"));
}

// A marked place brings its line on screen with the caret on it; the line
// stays marked until the text changes, however it changes.
TEST_F(TextBoxViewTest, AMarkedLineStaysMarkedUntilTheTextChanges) {
  const QString text = Lines(50000, 20, QStringLiteral("\r\n"));
  const struct {
    const char* label;
    std::function<void(TextBoxViewTest*)> change;
  } changes[] = {
      {"typing", [](TextBoxViewTest* t) { t->Type(QStringLiteral("x")); }},
      {"a new text", [](TextBoxViewTest* t) { t->box_->SetWholeText(QStringLiteral("{}")); }},
      {"a whole replacement",
       [](TextBoxViewTest* t) { t->box_->ReplaceWholeText(QStringLiteral("{}")); }},
      {"an undo", [](TextBoxViewTest* t) { t->box_->Undo(); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.label);
    box_->SetWholeText(text);
    box_->SetCaretPosition(0);
    Type(QStringLiteral("y"));  // something to undo
    const qsizetype place = box_->Buffer().LineStart(40000) + 7;
    box_->MarkPlace(place);
    PaintLayouts();
    EXPECT_EQ(box_->CaretPosition(), place);
    EXPECT_EQ(box_->MarkedLine(), 40000);
    EXPECT_LE(box_->PaintedLines().first, 40000);
    EXPECT_GE(box_->PaintedLines().second, 40000);
    box_->SetCaretPosition(place + 1);  // moving the caret is no change
    EXPECT_EQ(box_->MarkedLine(), 40000);
    c.change(this);
    // -1 stands for no marked line.
    EXPECT_EQ(box_->MarkedLine(), -1);
  }
}

// Dropped text goes in; dropped files are left to the window's drop target.
TEST_F(TextBoxViewTest, DropsTakeTextsButNotFiles) {
  struct Case {
    const char* label;
    bool with_file;
    QString expected;
  };
  const Case cases[] = {
      {"a text", false, QStringLiteral("dropped\r\nabc")},
      {"a file", true, QStringLiteral("abc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    box_->SetWholeText(QStringLiteral("abc"));
    PaintLayouts();
    QMimeData mime;
    // Both cases carry the same text, so it is the file URL alone that must make the box refuse
    // the drop.
    mime.setText(QStringLiteral("dropped\r\n"));
    if (c.with_file) mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.json"))});
    // A drag enter comes before the drop, as in a real drag. The point lies near the top left
    // corner, so the text is expected in front of "abc".
    QDragEnterEvent enter(QPoint(1, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box_->viewport(), &enter);
    QDropEvent drop(QPointF(1, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box_->viewport(), &drop);
    EXPECT_EQ(box_->WholeText(), c.expected);
    EXPECT_EQ(drop.isAccepted(), !c.with_file);
  }
}

}  // namespace
