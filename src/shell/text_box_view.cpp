#include "shell/text_box_view.h"

#include "shell/text_box_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>
#include <algorithm>

namespace {

constexpr int kMargin = 4;
// The background of a line that a message points at (a parse error's line).
constexpr QColor kMarkedLineColour(255, 228, 228);
// How far back from an estimated offset a long line's window looks for a
// blank or comma to start at, so that its first row starts like a wrapped row.
constexpr qsizetype kBreakSearch = 256;
// Selections up to this size go to the clipboard at once; larger ones only
// when a program asks for them.
constexpr qsizetype kEagerClipboard = 64 * 1024;

bool IsWordUnit(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.isSurrogate(); }

}  // namespace

// The text of a selection, made only when some program asks for it (or,
// before the box's text changes, by the box).
class LazyTextMimeData : public QMimeData {
 public:
  LazyTextMimeData(const TextBoxView* view, qsizetype from, qsizetype length)
      : view_(view), from_(from), length_(length) {}

  void MakeReal() const {
    if (view_ == nullptr) return;
    text_ = view_->buffer_.Slice(from_, length_);
    view_ = nullptr;
  }
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mime_type) const override {
    return mime_type == QLatin1String("text/plain");
  }

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override {
    if (mime_type != QLatin1String("text/plain")) return QMimeData::retrieveData(mime_type, type);
    MakeReal();
    return text_;
  }

 private:
  mutable const TextBoxView* view_;
  qsizetype from_;
  qsizetype length_;
  mutable QString text_;
};

TextBoxView::TextBoxView(QWidget* parent) : QAbstractScrollArea(parent) {
  static const bool accessible_installed = (TextBoxAccessible::Install(), true);
  (void)accessible_installed;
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

TextBoxView::~TextBoxView() { ReleaseClipboardSnapshot(); }

void TextBoxView::SetWholeText(const QString& text) {
  ReleaseClipboardSnapshot();
  const QString old_text = QAccessible::isActive() ? WholeText() : QString();
  buffer_.SetText(text);
  preedit_.clear();
  marked_line_ = -1;
  caret_ = anchor_ = 0;
  EstimateAllRows();
  verticalScrollBar()->setValue(0);
  Invalidate();
  AnnounceChange(0, old_text, text);
}

void TextBoxView::SetCaretPosition(qsizetype position, bool keep_anchor) {
  caret_ = std::clamp<qsizetype>(position, 0, buffer_.Length());
  if (!keep_anchor) anchor_ = caret_;
  buffer_.CloseUndoStep();
  EnsureCaretVisible();
  RestartCaretBlink();
  AnnounceCaret();
}

void TextBoxView::MarkPlace(qsizetype position) {
  SetCaretPosition(position);
  marked_line_ = buffer_.LineOf(caret_);
  viewport()->update();
}

void TextBoxView::Select(qsizetype from, qsizetype to) {
  SetCaretPosition(from);
  SetCaretPosition(to, true);
}

QString TextBoxView::SelectedText() const {
  return buffer_.Slice(SelectionStart(), SelectionEnd() - SelectionStart());
}

// ---- Row estimates and the scroll bar ----

qsizetype TextBoxView::CharsPerRow() const {
  const int width = std::max(1, viewport()->width() - 2 * kMargin);
  return std::max(1, width / std::max(1, fontMetrics().averageCharWidth()));
}

// From the distance to the next line's start, so one look-up a line; a CR LF
// counts one unit too many, which an estimate can bear.
qsizetype TextBoxView::EstimatedRowsOf(qsizetype line, qsizetype start, qsizetype per_row,
                                       qsizetype* next_start) const {
  *next_start = line + 1 < buffer_.LineCount() ? buffer_.LineStart(line + 1) : buffer_.Length() + 1;
  return std::max<qsizetype>(1, (*next_start - start - 1 + per_row - 1) / per_row);
}

void TextBoxView::EstimateAllRows() {
  const qsizetype lines = buffer_.LineCount();
  row_starts_.assign(static_cast<size_t>(lines) + 1, 0);
  const qsizetype per_row = CharsPerRow();
  qsizetype start = 0;
  for (qsizetype line = 0; line < lines; ++line) {
    row_starts_[size_t(line) + 1] =
        row_starts_[size_t(line)] + EstimatedRowsOf(line, start, per_row, &start);
  }
  UpdateScrollBar();
}

// Lines before the one holding `from` and after the inserted text are the
// lines they were (a break touched by the edit may shift by one line, hence
// one line of slack on each side); only the lines between are estimated anew.
void TextBoxView::ReestimateAfterChange(qsizetype from, qsizetype inserted,
                                        qsizetype old_line_count) {
  const qsizetype lines = buffer_.LineCount();
  const qsizetype first = std::max<qsizetype>(0, buffer_.LineOf(from) - 1);
  const qsizetype last_new = std::min(lines - 1, buffer_.LineOf(from + inserted) + 1);
  const qsizetype last_old = last_new - (lines - old_line_count);
  std::vector<qsizetype> fresh;
  qsizetype row = row_starts_[size_t(first)];
  qsizetype start = buffer_.LineStart(first);
  const qsizetype per_row = CharsPerRow();
  for (qsizetype line = first; line <= last_new; ++line) {
    row += EstimatedRowsOf(line, start, per_row, &start);
    fresh.push_back(row);
  }
  const qsizetype shift = row - row_starts_[size_t(last_old) + 1];
  row_starts_.erase(row_starts_.begin() + first + 1, row_starts_.begin() + last_old + 2);
  row_starts_.insert(row_starts_.begin() + first + 1, fresh.begin(), fresh.end());
  for (size_t i = size_t(last_new) + 2; i < row_starts_.size(); ++i) row_starts_[i] += shift;
  UpdateScrollBar();
}

void TextBoxView::UpdateScrollBar() {
  const int page = std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
  QScrollBar* bar = verticalScrollBar();
  const qsizetype most = std::max<qsizetype>(0, EstimatedRows() - page);
  bar->setRange(0, int(std::min<qsizetype>(most, std::numeric_limits<int>::max())));
  bar->setPageStep(page);
  bar->setSingleStep(1);
  Invalidate();
}

// ---- Layout ----

// A position near `position`, not before `floor`, where a wrapped row could
// start: just after a blank or comma, else `position` itself, never inside a
// surrogate pair.
qsizetype TextBoxView::BreakOpportunityNear(qsizetype position, qsizetype floor) const {
  const qsizetype from = std::max(floor, position - kBreakSearch);
  const QString before = buffer_.Slice(from, position - from);
  for (qsizetype i = before.size(); i > 0; --i) {
    const QChar c = before[i - 1];
    if (c == u' ' || c == u',' || c == u'\t') return from + i;
  }
  return buffer_.At(position).isLowSurrogate() ? position - 1 : position;
}

// Lays out `line`; a long line only from `window_start` on, for a few
// screens' worth of rows.
TextBoxView::PlacedLayout TextBoxView::LayOut(qsizetype line, qsizetype window_start) const {
  const qsizetype line_start = buffer_.LineStart(line);
  const qsizetype line_length = buffer_.LineLength(line);
  PlacedLayout placed;
  placed.line = line;
  placed.start = line_length > kLongLine ? window_start : line_start;
  const qsizetype rows = verticalScrollBar()->pageStep() + 2;
  const qsizetype window = std::max<qsizetype>(4096, 3 * rows * CharsPerRow());
  const qsizetype length = line_length > kLongLine
                               ? std::min(window, line_start + line_length - placed.start)
                               : line_length;
  placed.layout = std::make_unique<QTextLayout>(buffer_.Slice(placed.start, length), font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(8 * fontMetrics().averageCharWidth());
  placed.layout->setTextOption(option);
  placed.layout->setCacheEnabled(true);
  if (!preedit_.isEmpty() && caret_ >= placed.start && caret_ <= placed.start + length &&
      buffer_.LineOf(caret_) == line) {
    placed.preedit_at = int(caret_ - placed.start);
    placed.layout->setPreeditArea(placed.preedit_at, preedit_);
    QTextLayout::FormatRange underline;
    underline.start = placed.preedit_at;
    underline.length = int(preedit_.size());
    underline.format.setFontUnderline(true);
    placed.layout->setFormats({underline});
  }
  const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
  placed.layout->beginLayout();
  qreal y = 0;
  for (QTextLine row = placed.layout->createLine(); row.isValid();
       row = placed.layout->createLine()) {
    row.setLineWidth(width);
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  placed.layout->endLayout();
  ++layout_count_;
  return placed;
}

// The layout holding `position`: for a long line, a window with the
// position about a third of the way in.
TextBoxView::PlacedLayout TextBoxView::LayOutAround(qsizetype position) const {
  const qsizetype line = buffer_.LineOf(position);
  const qsizetype line_start = buffer_.LineStart(line);
  const qsizetype lead = verticalScrollBar()->pageStep() * CharsPerRow();
  const qsizetype wanted = std::max(line_start, position - lead);
  return LayOut(line, wanted == line_start ? line_start : BreakOpportunityNear(wanted, line_start));
}

const std::vector<TextBoxView::PlacedLayout>& TextBoxView::Visible() const {
  if (visible_valid_) return visible_;
  visible_.clear();
  const qsizetype top_row = verticalScrollBar()->value();
  auto after = std::upper_bound(row_starts_.begin(), row_starts_.end() - 1, top_row);
  qsizetype line = std::max<qsizetype>(0, (after - row_starts_.begin()) - 1);
  const qsizetype rows_in = top_row - row_starts_[size_t(line)];
  const qsizetype line_start = buffer_.LineStart(line);
  qsizetype window_start = line_start;
  if (buffer_.LineLength(line) > kLongLine && rows_in > 0) {
    window_start = BreakOpportunityNear(line_start + rows_in * CharsPerRow(), line_start);
  }
  PlacedLayout first = LayOut(line, window_start);
  const int skipped = buffer_.LineLength(line) > kLongLine
                          ? 0
                          : int(std::min<qsizetype>(rows_in, first.layout->lineCount() - 1));
  first.top = -first.layout->lineAt(skipped).y();
  qreal bottom = first.top + first.layout->boundingRect().height();
  visible_.push_back(std::move(first));
  while (bottom < viewport()->height() && ++line < buffer_.LineCount()) {
    PlacedLayout next = LayOut(line, buffer_.LineStart(line));
    next.top = bottom;
    bottom += next.layout->boundingRect().height();
    visible_.push_back(std::move(next));
  }
  visible_valid_ = true;
  return visible_;
}

void TextBoxView::Invalidate() {
  visible_valid_ = false;
  viewport()->update();
}

// ---- Painting ----

void TextBoxView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const std::vector<PlacedLayout>& shown = Visible();
  for (const PlacedLayout& placed : shown) {
    const qsizetype end = placed.start + placed.layout->text().size();
    QList<QTextLayout::FormatRange> selections;
    const qsizetype from = std::max(SelectionStart(), placed.start);
    const qsizetype to = std::min(SelectionEnd(), end);
    if (to > from) {
      QTextLayout::FormatRange range;
      range.start = LayoutOffset(placed, from);
      range.length = LayoutOffset(placed, to) - range.start;
      range.format.setBackground(palette().brush(QPalette::Highlight));
      range.format.setForeground(palette().brush(QPalette::HighlightedText));
      selections.append(range);
    }
    const QPointF origin(kMargin, placed.top);
    if (placed.line == marked_line_) {
      const QRectF line_rect(0, placed.top, viewport()->width(),
                             placed.layout->boundingRect().height());
      painter.fillRect(line_rect, kMarkedLineColour);
    }
    placed.layout->draw(&painter, origin, selections);
    if (caret_on_ && caret_ >= placed.start && caret_ <= end && buffer_.LineOf(caret_) == placed.line) {
      placed.layout->drawCursor(&painter, origin, LayoutOffset(placed, caret_), 1);
    }
  }
  painted_lines_ = {shown.front().line, shown.back().line};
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
  viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
}

void TextBoxView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  EstimateAllRows();
}

void TextBoxView::scrollContentsBy(int /*dx*/, int /*dy*/) { Invalidate(); }

// ---- Positions on screen ----

qsizetype TextBoxView::PositionAt(QPoint point) const {
  const std::vector<PlacedLayout>& shown = Visible();
  const PlacedLayout* hit = &shown.front();
  for (const PlacedLayout& placed : shown) {
    if (point.y() >= placed.top) hit = &placed;
  }
  const qreal y = point.y() - hit->top;
  QTextLine row = hit->layout->lineAt(0);
  for (int i = 0; i < hit->layout->lineCount(); ++i) {
    if (hit->layout->lineAt(i).y() <= y) row = hit->layout->lineAt(i);
  }
  return PositionOf(*hit, row.xToCursor(point.x() - kMargin));
}

// The caret stands at its place within the composing text; other positions
// at or after the caret come behind all of it.
int TextBoxView::LayoutOffset(const PlacedLayout& placed, qsizetype position) const {
  const int offset = int(position - placed.start);
  if (placed.preedit_at < 0 || offset < placed.preedit_at) return offset;
  if (position == caret_) return offset + preedit_caret_;
  return offset > placed.preedit_at ? offset + int(preedit_.size()) : offset;
}

qsizetype TextBoxView::PositionOf(const PlacedLayout& placed, int offset) const {
  if (placed.preedit_at >= 0 && offset > placed.preedit_at) {
    offset = std::max(placed.preedit_at, offset - int(preedit_.size()));
  }
  return placed.start + offset;
}

QRect TextBoxView::PositionRect(qsizetype position) const {
  for (const PlacedLayout& placed : Visible()) {
    const qsizetype offset = position - placed.start;
    if (offset < 0 || offset > placed.layout->text().size()) continue;
    if (buffer_.LineOf(position) != placed.line) continue;
    const int in_layout = LayoutOffset(placed, position);
    const QTextLine row = placed.layout->lineForTextPosition(in_layout);
    if (!row.isValid()) continue;
    const qreal x = row.cursorToX(in_layout) + kMargin;
    return QRect(int(x), int(placed.top + row.y()), 1, int(row.height()));
  }
  return {};
}

// Scrolls so that the row of `position` is on screen, by the row estimate
// when it is far away.
void TextBoxView::EnsureVisible(qsizetype position) {
  const QRect rect = PositionRect(position);
  if (rect.isValid() && rect.top() >= 0 && rect.bottom() < viewport()->height()) return;
  const PlacedLayout around = LayOutAround(position);
  const qsizetype line_start = buffer_.LineStart(around.line);
  const QTextLine row = around.layout->lineForTextPosition(int(position - around.start));
  qsizetype caret_row = row_starts_[size_t(around.line)] + std::max(0, row.lineNumber());
  if (around.start > line_start) caret_row += (around.start - line_start) / CharsPerRow();
  QScrollBar* bar = verticalScrollBar();
  const bool above = rect.isValid() && rect.top() < 0;
  const qsizetype top = above ? caret_row : caret_row - bar->pageStep() + 1;
  bar->setValue(int(std::clamp<qsizetype>(top, 0, bar->maximum())));
  Invalidate();
}

// ---- Caret moves ----

// The position `rows` visual rows above (negative) or below `position`, at
// the same x.
qsizetype TextBoxView::RowNeighbour(qsizetype position, int rows) const {
  const PlacedLayout placed = LayOutAround(position);
  const int offset = int(position - placed.start);
  const QTextLine row = placed.layout->lineForTextPosition(offset);
  const qreal x = row.cursorToX(offset);
  const int target = row.lineNumber() + rows;
  if (target >= 0 && target < placed.layout->lineCount()) {
    return placed.start + placed.layout->lineAt(target).xToCursor(x);
  }
  const qsizetype line_start = buffer_.LineStart(placed.line);
  if (rows < 0) {
    if (placed.line == 0) return 0;
    const qsizetype previous_end = line_start - 1;
    const PlacedLayout above = LayOutAround(buffer_.LineStart(buffer_.LineOf(previous_end)) +
                                            buffer_.LineLength(buffer_.LineOf(previous_end)));
    const QTextLine last = above.layout->lineAt(above.layout->lineCount() - 1);
    return above.start + last.xToCursor(x);
  }
  if (placed.line + 1 >= buffer_.LineCount()) return buffer_.Length();
  const PlacedLayout below = LayOut(placed.line + 1, buffer_.LineStart(placed.line + 1));
  return below.start + below.layout->lineAt(0).xToCursor(x);
}

// The start or end of the visual row holding `position`.
qsizetype TextBoxView::RowEdge(qsizetype position, bool end) const {
  const PlacedLayout placed = LayOutAround(position);
  const QTextLine row = placed.layout->lineForTextPosition(int(position - placed.start));
  if (!end) return placed.start + row.textStart();
  qsizetype edge = placed.start + row.textStart() + row.textLength();
  // A wrapped row ends before the blank it wrapped at.
  const bool last_row = row.lineNumber() + 1 == placed.layout->lineCount();
  if (!last_row && edge > placed.start + row.textStart()) edge = buffer_.PreviousCharacter(edge);
  return edge;
}

bool TextBoxView::MoveCaretByKey(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  qsizetype to = caret_;
  switch (event->key()) {
    case Qt::Key_Left:
      to = HasSelection() && !shift ? SelectionStart() : buffer_.PreviousCharacter(caret_);
      break;
    case Qt::Key_Right:
      to = HasSelection() && !shift ? SelectionEnd() : buffer_.NextCharacter(caret_);
      break;
    case Qt::Key_Up:
      to = RowNeighbour(caret_, -1);
      break;
    case Qt::Key_Down:
      to = RowNeighbour(caret_, 1);
      break;
    case Qt::Key_Home:
      to = control ? 0 : RowEdge(caret_, false);
      break;
    case Qt::Key_End:
      to = control ? buffer_.Length() : RowEdge(caret_, true);
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const QPoint at = CaretRect().center();
      QScrollBar* bar = verticalScrollBar();
      const int step = event->key() == Qt::Key_PageUp ? -bar->pageStep() : bar->pageStep();
      bar->setValue(bar->value() + step);
      to = at.isNull() ? RowNeighbour(caret_, step) : PositionAt(at);
      break;
    }
    default:
      return false;
  }
  SetCaretPosition(to, shift);
  return true;
}

// ---- Editing ----

void TextBoxView::Replace(qsizetype from, qsizetype length, QStringView text) {
  ReleaseClipboardSnapshot();
  const QString removed = QAccessible::isActive() ? buffer_.Slice(from, length) : QString();
  const qsizetype old_lines = buffer_.LineCount();
  buffer_.Replace(from, length, text);
  marked_line_ = -1;
  ReestimateAfterChange(from, text.size(), old_lines);
  caret_ = anchor_ = from + text.size();
  EnsureCaretVisible();
  Invalidate();
  RestartCaretBlink();
  AnnounceChange(from, removed, text.toString());
  AnnounceCaret();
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
  QAccessibleTextSelectionEvent selection(this, int(SelectionStart()), int(SelectionEnd()));
  QAccessible::updateAccessibility(&selection);
}

void TextBoxView::InsertText(QStringView text) {
  Replace(SelectionStart(), SelectionEnd() - SelectionStart(), text);
}

void TextBoxView::Copy() const {
  if (!HasSelection()) return;
  auto* mime = new LazyTextMimeData(this, SelectionStart(), SelectionEnd() - SelectionStart());
  if (SelectionEnd() - SelectionStart() <= kEagerClipboard) mime->MakeReal();
  const_cast<TextBoxView*>(this)->ReleaseClipboardSnapshot();
  const_cast<TextBoxView*>(this)->clipboard_snapshot_ = mime;
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TextBoxView::Cut() {
  if (!HasSelection()) return;
  Copy();
  InsertText({});
}

void TextBoxView::Paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) InsertText(text);
}

void TextBoxView::Undo() {
  ReleaseClipboardSnapshot();
  const qsizetype old_lines = buffer_.LineCount();
  AfterUndoOrRedo(buffer_.Undo(), old_lines);
}

void TextBoxView::Redo() {
  ReleaseClipboardSnapshot();
  const qsizetype old_lines = buffer_.LineCount();
  AfterUndoOrRedo(buffer_.Redo(), old_lines);
}

void TextBoxView::AfterUndoOrRedo(const std::optional<TextChange>& change,
                                  qsizetype old_line_count) {
  if (!change) return;
  marked_line_ = -1;
  ReestimateAfterChange(change->from, change->inserted, old_line_count);
  caret_ = anchor_ = change->from + change->inserted;
  EnsureCaretVisible();
  Invalidate();
  // What an undo took out is gone from the buffer; the reader gets what came in.
  if (QAccessible::isActive()) {
    AnnounceChange(change->from, QString(), buffer_.Slice(change->from, change->inserted));
  }
  AnnounceCaret();
}

// The clipboard may still hold a lazy text of ours: it takes its text now,
// while the buffer still has it.
void TextBoxView::ReleaseClipboardSnapshot() {
  if (clipboard_snapshot_) clipboard_snapshot_->MakeReal();
  clipboard_snapshot_.clear();
}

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
  else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    InsertText(u"\r\n");
  } else if (event->key() == Qt::Key_Backspace) {
    if (HasSelection())
      InsertText({});
    else if (caret_ > 0) {
      const qsizetype from = buffer_.PreviousCharacter(caret_);
      Replace(from, caret_ - from, {});
    }
  } else if (event->key() == Qt::Key_Delete) {
    if (HasSelection())
      InsertText({});
    else if (caret_ < buffer_.Length())
      Replace(caret_, buffer_.NextCharacter(caret_) - caret_, {});
  } else {
    return false;
  }
  return true;
}

void TextBoxView::keyPressEvent(QKeyEvent* event) {
  if (EditByKey(event) || MoveCaretByKey(event)) {
    event->accept();
    return;
  }
  const QString text = event->text();
  const bool printable =
      !text.isEmpty() && (text[0].isPrint() || text[0] == u'\t' || text[0].isSurrogate());
  if (printable && !(event->modifiers() & Qt::ControlModifier)) {
    InsertText(text);
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TextBoxView::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    if (event->replacementLength() > 0 && !HasSelection()) {
      const qsizetype from = std::max<qsizetype>(0, caret_ + event->replacementStart());
      Select(from, from + event->replacementLength());
    }
    InsertText(event->commitString());
  }
  if (!event->preeditString().isEmpty() && HasSelection()) InsertText({});
  preedit_ = event->preeditString();
  preedit_caret_ = int(preedit_.size());
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      preedit_caret_ = std::clamp(attribute.start, 0, int(preedit_.size()));
    }
  }
  Invalidate();
  event->accept();
}

QVariant TextBoxView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return CaretRect().translated(viewport()->pos());
    case Qt::ImCursorPosition:
      return int(caret_ - buffer_.LineStart(buffer_.LineOf(caret_)));
    case Qt::ImAnchorPosition:
      return int(anchor_ - buffer_.LineStart(buffer_.LineOf(caret_)));
    case Qt::ImSurroundingText: {
      const qsizetype line = buffer_.LineOf(caret_);
      if (buffer_.LineLength(line) > kLongLine) return QString();
      return buffer_.Slice(buffer_.LineStart(line), buffer_.LineLength(line));
    }
    case Qt::ImCurrentSelection:
      return HasSelection() && SelectionEnd() - SelectionStart() <= kLongLine ? SelectedText()
                                                                              : QString();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- Mouse ----

void TextBoxView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetCaretPosition(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TextBoxView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  SetCaretPosition(PositionAt(event->position().toPoint()), true);
}

void TextBoxView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SelectWordAt(PositionAt(event->position().toPoint()));
}

void TextBoxView::SelectWordAt(qsizetype position) {
  const qsizetype from = std::max<qsizetype>(0, position - kBreakSearch);
  const QString around = buffer_.Slice(from, 2 * kBreakSearch);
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
  return menu;
}

void TextBoxView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateEditMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());  // not exec: no nested event loop
}

// ---- Drops: texts only; files go to the window's drop target ----

void TextBoxView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText() && !event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TextBoxView::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText() || event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
}

void TextBoxView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText() || event->mimeData()->hasUrls()) return;
  SetCaretPosition(PositionAt(event->position().toPoint()));
  InsertText(event->mimeData()->text());
  event->acceptProposedAction();
}
