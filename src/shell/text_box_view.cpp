/*
 * Keeps the text buffer, the row estimate, the line layouts and the caret in step while the text
 * is typed, pasted, undone or set. Partial edits go through Replace, and whole texts through
 * SetWhole; StepHistory joins either path. Each path reads what it needs of the old text, changes
 * the buffer, and ends in AfterChange or AfterWholeChange, which clear the marks, redo the row
 * estimate, place the caret and tell listeners. The selection is the span between caret_ and
 * anchor_, both offsets into the buffer. Scrolling, resizing and editing all end in Invalidate,
 * after which the viewport is painted again from the layouts.
 */
#include "shell/text_box_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "shell/text_box_accessible.h"

namespace {

// The background of a line that a message points at (a parse error's line).
constexpr QColor kMarkedLineColour(255, 228, 228);
// Under the text of the tree item selected: pale enough that the selection and
// the marked line still show over it.
constexpr QColor kTintColour(255, 240, 170);

}  // namespace

TextBoxView::TextBoxView(QWidget* parent) : QAbstractScrollArea(parent) {
  // A static initialiser runs once, so the first box made installs the factory and later ones do
  // not.
  static const bool accessible_installed = (TextBoxAccessible::Install(), true);
  (void)accessible_installed;
  // A bar that came and went would change the viewport's width, and with it where lines wrap.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setAcceptDrops(true);
  EstimateAllRows();
}

TextBoxView::~TextBoxView() = default;

void TextBoxView::SetWholeText(const QString& text) { SetWholeText(SharedText::FromUtf16(text)); }

void TextBoxView::SetWholeText(const SharedText& text) { SetWhole(&TextBuffer::SetText, text); }

void TextBoxView::ReplaceWholeText(const QString& text) {
  SetWhole(&TextBuffer::ReplaceWhole, SharedText::FromUtf16(text));
}

void TextBoxView::ReplaceWholeText(const SharedText& text) {
  SetWhole(&TextBuffer::ReplaceWhole, text);
}

// SetText and ReplaceWhole differ only inside the buffer, so both share this path. The old text
// has to be read before the call, and only when a reader listens, since it means building the
// whole text as a QString.
void TextBoxView::SetWhole(void (TextBuffer::*set)(const SharedText&), const SharedText& text) {
  transfers_.BeforeChange();
  const QString old_text = QAccessible::isActive() ? WholeText() : QString();
  (buffer_.*set)(text);
  AfterWholeChange(old_text);
}

// A whole new text shows from its start, whether set, replaced, or brought
// back by an undo or a redo.
void TextBoxView::AfterWholeChange(const QString& removed) {
  ++change_count_;
  // Composing text, mark, tint and caret all refer to the old text. They are reset before the rows
  // are estimated: a caret at 500 would lie outside a new text of 20 units.
  layouts_.SetComposing(QString(), 0);
  marked_line_ = -1;
  tint_ = {0, 0};
  PlaceCaret(0, 0);
  EstimateAllRows();
  verticalScrollBar()->setValue(0);
  Invalidate();
  if (QAccessible::isActive()) AnnounceChange(0, removed, WholeText());
  NoteModification();
}

void TextBoxView::MarkUnmodified() {
  buffer_.MarkClean();
  NoteModification();
}

void TextBoxView::NoteModification() {
  // Compares with what was last told, so a second typed character emits nothing and an undo back
  // to the clean text emits false. The field is updated before the signal, so a slot that changes
  // the text again compares with the current state.
  if (IsModified() == modified_) return;
  modified_ = IsModified();
  emit modificationChanged(modified_);
}

// Neither clamps, scrolls nor announces: callers pass positions that are valid in the buffer. The
// layouts are told the caret here as well, so setting caret_ directly would leave them behind.
void TextBoxView::PlaceCaret(qsizetype caret, qsizetype anchor) {
  caret_ = caret;
  anchor_ = anchor;
  layouts_.SetCaret(caret);
}

void TextBoxView::SetCaretPosition(qsizetype position, bool keep_anchor) {
  const qsizetype caret = std::clamp<qsizetype>(position, 0, buffer_.Length());
  PlaceCaret(caret, keep_anchor ? anchor_ : caret);
  // A deliberate caret move ends the running undo step. Typing does not pass here, because
  // AfterChange uses PlaceCaret instead.
  buffer_.CloseUndoStep();
  EnsureCaretVisible();
  RestartCaretBlink();
  AnnounceCaret();
  // A move that drops the selection publishes nothing, so merely placing the caret does not touch
  // the primary selection.
  if (keep_anchor && !mouse_selecting_) PublishSelection();
}

void TextBoxView::MarkPlace(qsizetype position) {
  SetCaretPosition(position);
  // Read from the clamped caret, so a position past the end marks the last line.
  marked_line_ = buffer_.LineOf(caret_);
  viewport()->update();
}

void TextBoxView::Tint(qsizetype from, qsizetype to) {
  // An empty or reversed stretch is stored as {0, 0}, the single form of no tint.
  tint_ = to > from ? std::pair(from, to) : std::pair<qsizetype, qsizetype>(0, 0);
  if (to > from) EnsureVisible(from);
  viewport()->update();
}

// The first move drops the old selection and sets the anchor at from; the second stretches to the
// caret at to. The view therefore ends at to, and from may be the larger of the two.
void TextBoxView::Select(qsizetype from, qsizetype to) {
  SetCaretPosition(from);
  SetCaretPosition(to, true);
}

QString TextBoxView::SelectedText() const {
  return buffer_.Slice(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TextBoxView::SetPrimarySelection(PrimarySelection primary) {
  transfers_.SetPrimarySelection(std::move(primary));
}

void TextBoxView::PublishSelection() {
  if (HasSelection()) transfers_.PublishPrimary(Selection());
}

// ---- Row estimates, the scroll bar and what is on screen ----

void TextBoxView::EstimateAllRows() {
  rows_.EstimateAll(buffer_, layouts_.CharsPerRow());
  UpdateScrollBar();
}

void TextBoxView::UpdateScrollBar() {
  // The bar's value is the estimated row at the top, so its range ends one page before the last
  // row: a viewport of 600 pixels with 20 pixel lines has a page of 30, and 1000 rows give the
  // range 0 to 970. The inner bound avoids dividing by zero, and the outer keeps a page of at
  // least one row.
  const int page = std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
  QScrollBar* bar = verticalScrollBar();
  const qsizetype most = std::max<qsizetype>(0, EstimatedRows() - page);
  // QScrollBar counts in int, so larger row counts are capped.
  bar->setRange(0, int(std::min<qsizetype>(most, std::numeric_limits<int>::max())));
  bar->setPageStep(page);
  bar->setSingleStep(1);
  Invalidate();
}

void TextBoxView::Invalidate() {
  layouts_.Invalidate();
  viewport()->update();
}

// Scrolls so that the row of `position` is on screen, by the row estimate
// when it is far away.
void TextBoxView::EnsureVisible(qsizetype position) {
  const QRect rect = PositionRect(position);
  // A row that is already wholly in view must not scroll, or the text would jump at each key.
  if (rect.isValid() && rect.top() >= 0 && rect.bottom() < viewport()->height()) return;
  const qsizetype row = layouts_.EstimatedRowOf(position);
  QScrollBar* bar = verticalScrollBar();
  const bool above = rect.isValid() && rect.top() < 0;
  // A row cut off at the top becomes the first row. Anything else, including a place with no
  // rectangle, becomes the last row of the page: row 500 with a page of 30 puts row 471 on top.
  const qsizetype top = above ? row : row - bar->pageStep() + 1;
  bar->setValue(int(std::clamp<qsizetype>(top, 0, bar->maximum())));
  Invalidate();
}

void TextBoxView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The width decides how many characters fit in a row, so the estimate of every line may change.
  EstimateAllRows();
}

void TextBoxView::scrollContentsBy(int /*dx*/, int /*dy*/) { Invalidate(); }

// ---- Painting and the caret's blinking ----

void TextBoxView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const QPalette colours = palette();
  TextLayoutWindow::Look look;
  look.selection_start = SelectionStart();
  look.selection_end = SelectionEnd();
  look.caret_on = caret_on_;
  look.drop_at = drop_at_;
  look.marked_line = marked_line_;
  look.marked_line_colour = kMarkedLineColour;
  look.tint_start = tint_.first;
  look.tint_end = tint_.second;
  look.tint_colour = kTintColour;
  // Only a pointer is passed, so the local palette has to live until Paint returns.
  look.palette = &colours;
  painted_lines_ = layouts_.Paint(&painter, look);
}

void TextBoxView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartCaretBlink();
}

void TextBoxView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartCaretBlink();
}

void TextBoxView::RestartCaretBlink() {
  caret_on_ = hasFocus();
  // The flash time covers a full on and off cycle, so 1000 ms toggles the caret every 500 ms. At
  // zero or less blinking is switched off and the caret stays lit.
  const int flash = QApplication::cursorFlashTime();
  if (caret_on_ && flash > 0)
    caret_blink_.start(flash / 2, this);
  else
    caret_blink_.stop();
  viewport()->update();
}

void TextBoxView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != caret_blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
  caret_on_ = !caret_on_;
  // Repaints just the caret's rectangle, a pixel wider on both sides, instead of the whole
  // viewport at each blink.
  viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
}

// ---- Editing ----

void TextBoxView::Replace(qsizetype from, qsizetype length, QStringView text) {
  transfers_.BeforeChange();
  // The removed text and the old line count can only be read before the buffer changes; Reestimate
  // needs that count beside the new one.
  const QString removed = QAccessible::isActive() ? buffer_.Slice(from, length) : QString();
  const qsizetype old_lines = buffer_.LineCount();
  buffer_.Replace(from, length, text);
  AfterChange(from, text.size(), old_lines, removed);
}

void TextBoxView::Undo() { StepHistory(&TextBuffer::Undo); }

void TextBoxView::Redo() { StepHistory(&TextBuffer::Redo); }

// What an undo took out is gone from the buffer; the reader gets what came in.
void TextBoxView::StepHistory(std::optional<TextChange> (TextBuffer::*step)()) {
  transfers_.BeforeChange();
  const qsizetype old_lines = buffer_.LineCount();
  const std::optional<TextChange> change = (buffer_.*step)();
  // With nothing to undo or redo the caret, the marks and the change count stay as they are.
  if (!change) return;
  if (change->whole)
    AfterWholeChange(QString());
  else
    AfterChange(change->from, change->inserted, old_lines, QString());
}

void TextBoxView::AfterChange(qsizetype from, qsizetype inserted, qsizetype old_line_count,
                              const QString& removed) {
  ++change_count_;
  marked_line_ = -1;
  tint_ = {0, 0};
  // The rows and the scroll range come before the caret is scrolled to, because EnsureVisible uses
  // both. The caret ends behind what came in, without a selection: 5 units inserted at 10 leave it
  // at 15, and a deletion leaves it at from.
  rows_.Reestimate(buffer_, from, inserted, old_line_count);
  UpdateScrollBar();
  PlaceCaret(from + inserted, from + inserted);
  EnsureCaretVisible();
  Invalidate();
  RestartCaretBlink();
  if (QAccessible::isActive()) AnnounceChange(from, removed, buffer_.Slice(from, inserted));
  AnnounceCaret();
  NoteModification();
}

// Tells assistive technology what changed; nothing is made when none listens.
void TextBoxView::AnnounceChange(qsizetype from, const QString& removed, const QString& inserted) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextUpdateEvent event(this, int(from), removed, inserted);
  QAccessible::updateAccessibility(&event);
}

void TextBoxView::AnnounceCaret() {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent caret(this, int(caret_));
  QAccessible::updateAccessibility(&caret);
  // Sent for an empty selection too, with equal ends, so that a reader learns when a selection has
  // gone.
  QAccessibleTextSelectionEvent selection(this, int(SelectionStart()), int(SelectionEnd()));
  QAccessible::updateAccessibility(&selection);
}

// Without a selection the length is 0 and this inserts at the caret; with an empty text it deletes
// the selection.
void TextBoxView::InsertText(QStringView text) {
  Replace(SelectionStart(), SelectionEnd() - SelectionStart(), text);
}

void TextBoxView::Copy() const {
  // The cast is there because copying is const for the text but not for transfers_. An empty
  // selection leaves the clipboard alone.
  if (HasSelection()) const_cast<TextTransfers&>(transfers_).Copy(Selection());
}

void TextBoxView::Cut() {
  if (!HasSelection()) return;
  Copy();
  InsertText({});
}

void TextBoxView::Paste() { PasteText(QGuiApplication::clipboard()->text()); }

void TextBoxView::PasteText(const QString& text) {
  if (text.isEmpty()) return;
  // Has to be asked before the insertion; the signal follows it, so slots see the pasted text.
  const bool was_empty = buffer_.Length() == 0;
  InsertText(text);
  if (was_empty) emit pastedIntoEmpty();
}

// ---- Keys ----

bool TextBoxView::MoveCaretByKey(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  qsizetype to = caret_;
  switch (event->key()) {
    case Qt::Key_Left:
      // Without Shift an arrow key closes the selection at its edge instead of moving on: with [3,
      // 8) selected, Left gives 3 and Right gives 8.
      to = HasSelection() && !shift ? SelectionStart() : buffer_.PreviousCharacter(caret_);
      break;
    case Qt::Key_Right:
      to = HasSelection() && !shift ? SelectionEnd() : buffer_.NextCharacter(caret_);
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      to = layouts_.RowNeighbour(caret_, event->key() == Qt::Key_Up ? -1 : 1);
      break;
    case Qt::Key_Home:
      to = control ? 0 : layouts_.RowEdge(caret_, false);
      break;
    case Qt::Key_End:
      to = control ? buffer_.Length() : layouts_.RowEdge(caret_, true);
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // The caret keeps its place on screen: its point is taken before the scroll and looked up
      // again after it. A null point means that the caret was not in view, and it then moves by a
      // page of rows instead.
      const QPoint at = CaretRect().center();
      QScrollBar* bar = verticalScrollBar();
      const int step = event->key() == Qt::Key_PageUp ? -bar->pageStep() : bar->pageStep();
      bar->setValue(bar->value() + step);
      to = at.isNull() ? layouts_.RowNeighbour(caret_, step) : PositionAt(at);
      break;
    }
    default:
      return false;
  }
  SetCaretPosition(to, shift);
  return true;
}

// Backspace and Delete: the selection, else one character (a surrogate pair
// or a CR LF whole).
void TextBoxView::DeleteCharacter(bool backwards) {
  // Backspace at the start and Delete at the end match no branch, so they leave the text and its
  // history untouched.
  if (HasSelection()) {
    InsertText({});
  } else if (backwards && caret_ > 0) {
    const qsizetype from = buffer_.PreviousCharacter(caret_);
    Replace(from, caret_ - from, {});
  } else if (!backwards && caret_ < buffer_.Length()) {
    Replace(caret_, buffer_.NextCharacter(caret_) - caret_, {});
  }
}

// The key sequences are tested before the plain keys, since a platform may bind Shift+Delete to
// Cut and the test for Delete ignores modifiers. True means the key is used up, even if the
// command had nothing to do.
bool TextBoxView::EditByKey(QKeyEvent* event) {
  if (event == QKeySequence::Copy)
    Copy();
  else if (event == QKeySequence::Cut)
    Cut();
  else if (event == QKeySequence::Paste)
    Paste();
  else if (event == QKeySequence::Undo)
    Undo();
  else if (event == QKeySequence::Redo)
    Redo();
  else if (event == QKeySequence::SelectAll)
    SelectAll();
  else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    InsertText(u"\r\n");
  else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
    DeleteCharacter(event->key() == Qt::Key_Backspace);
  else
    return false;
  return true;
}

void TextBoxView::keyPressEvent(QKeyEvent* event) {
  if (EditByKey(event) || MoveCaretByKey(event)) {
    event->accept();
    return;
  }
  const QString text = event->text();
  // A character outside the basic plane arrives as two surrogates, and isPrint on the first half
  // alone would refuse it.
  const bool printable =
      !text.isEmpty() && (text[0].isPrint() || text[0] == u'\t' || text[0].isSurrogate());
  if (printable && !(event->modifiers() & Qt::ControlModifier)) {
    InsertText(text);
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// ---- The input method ----

void TextBoxView::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    // The replacement range counts from the caret: with the caret at 10, a start of -2 and a
    // length of 2 select [8, 10), which the committed text then replaces. An existing selection
    // takes precedence and is replaced instead.
    if (event->replacementLength() > 0 && !HasSelection()) {
      const qsizetype from = std::max<qsizetype>(0, caret_ + event->replacementStart());
      Select(from, from + event->replacementLength());
    }
    InsertText(event->commitString());
  }
  // Composing over a selection deletes it at once. The composing text itself goes to the layouts
  // only and enters the buffer when it is committed.
  if (!event->preeditString().isEmpty() && HasSelection()) InsertText({});
  const QString composing = event->preeditString();
  // The caret stands behind the composing text unless the input method names another place in it.
  // An empty text clears what was being composed.
  int composing_caret = int(composing.size());
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) composing_caret = attribute.start;
  }
  layouts_.SetComposing(composing, composing_caret);
  Invalidate();
  event->accept();
}

QVariant TextBoxView::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The surrounding text is the caret's line alone, so positions count from that line's start:
  // caret 120 in a line starting at 100 is reported as 20.
  const qsizetype line = buffer_.LineOf(caret_);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // The caret's rectangle is in viewport pixels, while the query is answered in those of the
      // widget.
      return CaretRect().translated(viewport()->pos());
    case Qt::ImCursorPosition:
      return int(caret_ - buffer_.LineStart(line));
    case Qt::ImAnchorPosition:
      return int(anchor_ - buffer_.LineStart(line));
    case Qt::ImSurroundingText:
      // Input methods may ask often, so a very long line is withheld instead of copied each time;
      // the selection below has the same limit.
      if (buffer_.LineLength(line) > kLongLine) return QString();
      return buffer_.Slice(buffer_.LineStart(line), buffer_.LineLength(line));
    case Qt::ImCurrentSelection:
      return HasSelection() && SelectionEnd() - SelectionStart() <= kLongLine ? SelectedText()
                                                                              : QString();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}
