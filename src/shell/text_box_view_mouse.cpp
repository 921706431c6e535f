// TextBoxView and the mouse: clicks place the caret and select, a middle
// click pastes the primary selection, the right button opens the edit menu,
// and selected text is dragged out or to another place in the box.
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "shell/text_box_view.h"

namespace {

// How far around a double-clicked place a word is looked for.
constexpr qsizetype kWordSearch = 256;

bool IsWordUnit(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.isSurrogate(); }

// A text from another place: drops of files are left to the window.
bool IsTextDrop(const QMimeData* data) { return data->hasText() && !data->hasUrls(); }

}  // namespace

// ---- Clicks ----

void TextBoxView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::MiddleButton) {
    const QString text = transfers_.PrimaryText();
    if (text.isEmpty()) return;
    SetCaretPosition(PositionAt(at));
    PasteText(text);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const qsizetype position = PositionAt(at);
  if (!shift && HasSelection() && position >= SelectionStart() && position <= SelectionEnd()) {
    drag_press_ = at;  // the caret moves on release, unless this becomes a drag
    return;
  }
  mouse_selecting_ = true;
  SetCaretPosition(position, shift);
}

void TextBoxView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  if (drag_press_) {
    if ((at - *drag_press_).manhattanLength() >= QApplication::startDragDistance()) StartDrag();
    return;
  }
  SetCaretPosition(PositionAt(at), true);
}

void TextBoxView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (drag_press_) SetCaretPosition(PositionAt(*drag_press_));
  drag_press_.reset();
  if (mouse_selecting_) {
    mouse_selecting_ = false;
    PublishSelection();
  }
}

void TextBoxView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drag_press_.reset();
  mouse_selecting_ = false;
  SelectWordAt(PositionAt(event->position().toPoint()));
}

void TextBoxView::SelectWordAt(qsizetype position) {
  const qsizetype from = std::max<qsizetype>(0, position - kWordSearch);
  const QString around = buffer_.Slice(from, 2 * kWordSearch);
  qsizetype start = position - from;
  qsizetype end = start;
  while (start > 0 && IsWordUnit(around[start - 1])) --start;
  while (end < around.size() && IsWordUnit(around[end])) ++end;
  if (start == end && end < around.size()) end = buffer_.NextCharacter(from + end) - from;
  Select(from + start, from + end);
}

// ---- The edit menu ----

QMenu* TextBoxView::CreateEditMenu() {
  auto* menu = new QMenu(this);
  const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled,
                       auto command) {
    QAction* action = menu->addAction(text, this, command);
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
  const bool has_text = buffer_.Length() > 0;
  add(tr("&Undo"), QKeySequence::Undo, buffer_.CanUndo(), &TextBoxView::Undo);
  add(tr("&Redo"), QKeySequence::Redo, buffer_.CanRedo(), &TextBoxView::Redo);
  menu->addSeparator();
  add(tr("Cu&t"), QKeySequence::Cut, HasSelection(), &TextBoxView::Cut);
  add(tr("&Copy"), QKeySequence::Copy, HasSelection(), [this] { Copy(); });
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  add(tr("&Paste"), QKeySequence::Paste, clipboard != nullptr && clipboard->hasText(),
      &TextBoxView::Paste);
  add(tr("Delete"), QKeySequence::Delete, HasSelection(), [this] { InsertText({}); });
  menu->addSeparator();
  add(tr("Select All"), QKeySequence::SelectAll, has_text, [this] { SelectAll(); });
  if (!menu_actions_.isEmpty()) {
    menu->addSeparator();
    menu->addActions(menu_actions_);
  }
  return menu;
}

void TextBoxView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateEditMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());  // not exec: no nested event loop
}

// ---- Drags out of the box ----

QMimeData* TextBoxView::CreateDragData() { return transfers_.DragData(Selection()); }

// A move to another box or program takes the text out of this one, as the
// classic box did; a drop on this box has moved it already.
void TextBoxView::StartDrag() {
  drag_press_.reset();
  const TextStretch dragged = Selection();
  auto* drag = new QDrag(this);
  drag->setMimeData(CreateDragData());
  const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  const bool dropped_here = drag->target() == viewport();
  if (done == Qt::MoveAction && !dropped_here && transfers_.DragTextUnchanged()) {
    Replace(dragged.from, dragged.length, {});
  }
}

// ---- Drops: texts only; files go to the window's drop target ----

void TextBoxView::dragEnterEvent(QDragEnterEvent* event) {
  if (IsTextDrop(event->mimeData())) event->acceptProposedAction();
}

void TextBoxView::dragMoveEvent(QDragMoveEvent* event) {
  if (!IsTextDrop(event->mimeData())) return;
  ShowDropPlace(event->position().toPoint());
  event->acceptProposedAction();
}

void TextBoxView::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
  drop_at_ = -1;
  viewport()->update();
}

// A caret where the text would drop; near the top or bottom edge the box
// scrolls a row, so that a drop can go beyond what is on screen.
void TextBoxView::ShowDropPlace(QPoint at) {
  const int edge = fontMetrics().lineSpacing();
  QScrollBar* bar = verticalScrollBar();
  if (at.y() < edge)
    bar->setValue(bar->value() - 1);
  else if (at.y() > viewport()->height() - edge)
    bar->setValue(bar->value() + 1);
  drop_at_ = PositionAt(at);
  viewport()->update();
}

void TextBoxView::dropEvent(QDropEvent* event) {
  drop_at_ = -1;
  viewport()->update();
  if (!IsTextDrop(event->mimeData())) return;
  const qsizetype at = PositionAt(event->position().toPoint());
  if (const std::optional<TextStretch> own = transfers_.OwnStretch(event->mimeData())) {
    const bool copy = event->modifiers() & Qt::ControlModifier;
    if (at >= own->from && at <= own->End()) return;  // onto itself: nothing to do
    transfers_.DragLandedHere();
    DropOwnText(*own, at, copy);
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    return;
  }
  SetCaretPosition(at);
  PasteText(event->mimeData()->text());
  event->acceptProposedAction();
}

void TextBoxView::DropOwnText(TextStretch dragged, qsizetype at, bool copy) {
  if (!copy) return MoveText(dragged, at);
  SetCaretPosition(at);
  InsertText(buffer_.Slice(dragged.from, dragged.length));
}

// One change over the stretch from the text to its new place, so that one
// undo takes the move back; the caret ends behind the moved text.
void TextBoxView::MoveText(TextStretch moved, qsizetype to) {
  const bool forward = to > moved.End();
  const qsizetype from = forward ? moved.from : to;
  const qsizetype end = forward ? to : moved.End();
  const QString text = buffer_.Slice(moved.from, moved.length);
  const QString passed =
      forward ? buffer_.Slice(moved.End(), to - moved.End()) : buffer_.Slice(to, moved.from - to);
  Replace(from, end - from, forward ? passed + text : text + passed);
  if (!forward) SetCaretPosition(to + moved.length);
}
