/*
 * Lets assistive technology read and edit a TextBoxView by turning each request into calls on the
 * box, so the adapter keeps no text or caret of its own. Install registers a factory, which Qt
 * calls with a class name and an object and which answers with an adapter or null. Requests for
 * the text around an offset work on a bounded slice of the buffer instead of the whole text. Edits
 * select their range and then insert over it, which is the path that typing takes too.
 */
#include "shell/text_box_accessible.h"

#include <algorithm>
#include <limits>

#include "shell/text_box_view.h"

namespace {

// The whole text goes out as the accessible value only up to this size; a
// reader asks larger texts by ranges.
constexpr qsizetype kWholeValueLimit = 1 << 20;
// Words, sentences and lines around an offset are looked for within this many
// units on either side, so that a 100 MB line is never read whole.
constexpr int kBoundarySearch = 4096;

// Qt's accessibility offsets are int while the box counts in qsizetype, so a position past
// 2147483647 is reported as that maximum instead of wrapping round.
int ClampToInt(qsizetype value) {
  return int(std::min<qsizetype>(value, std::numeric_limits<int>::max()));
}

// A stretch of the box's text, for Qt's boundary rules, which read the text
// they work on whole.
class TextWindow : public QAccessibleTextInterface {
 public:
  explicit TextWindow(QString text) : text_(std::move(text)) {}
  // Only text and characterCount carry data: the inherited textBeforeOffset, textAtOffset and
  // textAfterOffset work from these two. The other overrides exist because the interface declares
  // them pure virtual.
  QString text(int start, int end) const override { return text_.mid(start, end - start); }
  int characterCount() const override { return int(text_.size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = *end = 0;
    return {};
  }

 private:
  QString text_;
};

enum class Side { Before, At, After };

// Asks Qt's boundary rules inside the slice and shifts the answer back to the whole text. For
// offset 10000 in a long text the slice is [5904, 14096) and the offset within it 4096; a word
// found at 4090 to 4100 is returned as 9994 to 10004. A line or sentence that reaches beyond the
// slice is cut at its edge.
QString TextAround(const TextBoxView& box, int offset, QAccessible::TextBoundaryType boundary,
                   Side side, int* start_offset, int* end_offset) {
  const qsizetype length = box.Buffer().Length();
  const qsizetype from = std::max<qsizetype>(0, offset - kBoundarySearch);
  const qsizetype to = std::min<qsizetype>(length, qsizetype(offset) + kBoundarySearch);
  const TextWindow window(box.Buffer().Slice(from, to - from));
  const int in_window = int(offset - from);
  QString found;
  switch (side) {
    case Side::Before:
      found = window.textBeforeOffset(in_window, boundary, start_offset, end_offset);
      break;
    case Side::At:
      found = window.textAtOffset(in_window, boundary, start_offset, end_offset);
      break;
    case Side::After:
      found = window.textAfterOffset(in_window, boundary, start_offset, end_offset);
      break;
  }
  // Qt reports -1 when it finds nothing; that value has to pass through unshifted.
  if (*start_offset >= 0) *start_offset += int(from);
  if (*end_offset >= 0) *end_offset += int(from);
  return found;
}

// Qt tries the names of an object's class and its base classes in turn, so a class derived from
// TextBoxView gets this adapter too. Null lets Qt go on looking; an adapter returned belongs to
// Qt.
QAccessibleInterface* MakeTextBoxAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("TextBoxView")) return nullptr;
  auto* box = qobject_cast<TextBoxView*>(object);
  return box != nullptr ? new TextBoxAccessible(box) : nullptr;
}

}  // namespace

TextBoxAccessible::TextBoxAccessible(TextBoxView* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

void TextBoxAccessible::Install() { QAccessible::installFactory(MakeTextBoxAccessible); }

// The cast holds because the constructor accepts nothing but a TextBoxView.
TextBoxView* TextBoxAccessible::Box() const { return static_cast<TextBoxView*>(widget()); }

// Each base is cast to its own type before it becomes a void pointer: with several base classes
// their addresses differ, and Qt casts the pointer straight back to the interface it asked for.
void* TextBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextBoxAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString TextBoxAccessible::text(QAccessible::Text kind) const {
  if (kind != QAccessible::Value) return QAccessibleWidget::text(kind);
  // Past the limit the value is empty, not shortened.
  return Box()->Buffer().Length() <= kWholeValueLimit ? Box()->WholeText() : QString();
}

void TextBoxAccessible::selection(int selection_index, int* start_offset, int* end_offset) const {
  *start_offset = *end_offset = 0;
  // The box has at most one selection, index 0; any other index reads as the empty range 0, 0.
  if (selection_index != 0 || !Box()->HasSelection()) return;
  *start_offset = ClampToInt(Box()->SelectionStart());
  *end_offset = ClampToInt(Box()->SelectionEnd());
}

int TextBoxAccessible::selectionCount() const { return Box()->HasSelection() ? 1 : 0; }

// With room for one selection only, adding one replaces the present one.
void TextBoxAccessible::addSelection(int start_offset, int end_offset) {
  setSelection(0, start_offset, end_offset);
}

void TextBoxAccessible::removeSelection(int selection_index) {
  // Placing the caret where it already stands, without keeping the anchor, drops the selection and
  // moves nothing.
  if (selection_index == 0) Box()->SetCaretPosition(Box()->CaretPosition());
}

void TextBoxAccessible::setSelection(int selection_index, int start_offset, int end_offset) {
  if (selection_index == 0) Box()->Select(start_offset, end_offset);
}

int TextBoxAccessible::cursorPosition() const { return ClampToInt(Box()->CaretPosition()); }

void TextBoxAccessible::setCursorPosition(int position) { Box()->SetCaretPosition(position); }

QString TextBoxAccessible::text(int start_offset, int end_offset) const {
  // Widened before the subtraction, so that the difference cannot overflow int.
  return Box()->Buffer().Slice(start_offset, qsizetype(end_offset) - start_offset);
}

QString TextBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                            int* start_offset, int* end_offset) const {
  return TextAround(*Box(), offset, boundary, Side::Before, start_offset, end_offset);
}

QString TextBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                           int* start_offset, int* end_offset) const {
  return TextAround(*Box(), offset, boundary, Side::After, start_offset, end_offset);
}

QString TextBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                        int* start_offset, int* end_offset) const {
  return TextAround(*Box(), offset, boundary, Side::At, start_offset, end_offset);
}

int TextBoxAccessible::characterCount() const { return ClampToInt(Box()->Buffer().Length()); }

// In screen pixels; empty for a character not on screen.
QRect TextBoxAccessible::characterRect(int offset) const {
  const QRect at = Box()->PositionRect(offset);
  if (!at.isValid()) return {};
  // PositionRect gives caret rectangles, so a character's width is the distance to the next caret
  // place: carets at 40 and 48 make it 8. When the next place is on another row or off screen the
  // width is 1, and the lower bound of 1 also covers a next place to the left.
  const QRect after = Box()->PositionRect(Box()->Buffer().NextCharacter(offset));
  const int width = after.isValid() && after.top() == at.top() ? after.left() - at.left() : 1;
  QRect rect(at.topLeft(), QSize(std::max(1, width), at.height()));
  rect.moveTopLeft(Box()->viewport()->mapToGlobal(rect.topLeft()));
  return rect;
}

int TextBoxAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint in_viewport = Box()->viewport()->mapFromGlobal(point);
  // PositionAt answers with the nearest position, so points outside the viewport must be turned
  // away first.
  if (!Box()->viewport()->rect().contains(in_viewport)) return -1;
  return ClampToInt(Box()->PositionAt(in_viewport));
}

void TextBoxAccessible::scrollToSubstring(int start_index, int /*end_index*/) {
  Box()->EnsureVisible(start_index);
}

QString TextBoxAccessible::attributes(int offset, int* start_offset, int* end_offset) const {
  // One style for the whole text.
  *start_offset = 0;
  *end_offset = characterCount();
  (void)offset;
  return {};
}

void TextBoxAccessible::deleteText(int start_offset, int end_offset) {
  replaceText(start_offset, end_offset, QString());
}

void TextBoxAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

// InsertText replaces the selection, so an empty range inserts and an empty text deletes;
// insertText and deleteText rely on this. Select clamps both offsets to the text.
void TextBoxAccessible::replaceText(int start_offset, int end_offset, const QString& text) {
  Box()->Select(start_offset, end_offset);
  Box()->InsertText(text);
}
