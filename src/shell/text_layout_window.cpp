/*
 * Turns the text buffer into wrapped rows on the viewport and translates between text positions,
 * layout offsets and pixels. Painting, hit tests and caret rectangles share one cached set of
 * placed lines, which Visible() builds on first use, starting from the line the row estimate gives
 * for the scroll bar's value. Moves by rows and row estimates lay out the text around their
 * position afresh, so they also work for places off screen. The cache stands until it is marked
 * stale, so a change of text, scroll position or size has to be followed by Invalidate() before
 * the next question.
 */
#include "shell/text_layout_window.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextOption>
#include <algorithm>

#include "text/text_buffer.h"
#include "text/text_row_estimate.h"

namespace {

// How far back from an estimated offset a long line's window looks for a
// blank or comma to start at, so that its first row starts like a wrapped row.
constexpr qsizetype kBreakSearch = 256;

}  // namespace

// Keeps references only, so the buffer, the estimate and the area must outlive this object.
TextLayoutWindow::TextLayoutWindow(const TextBuffer& buffer, const RowEstimate& rows,
                                   const QAbstractScrollArea& area)
    : buffer_(buffer), rows_(rows), area_(area) {}

// Composing text is laid out at the caret, so moving the caret then makes the placed lines stale.
// Without it the caret is only drawn over them, and they can stay.
void TextLayoutWindow::SetCaret(qsizetype caret) {
  caret_ = caret;
  if (!composing_.isEmpty()) visible_valid_ = false;
}

// A caret beyond the composing text is clamped to its end; an empty text takes the composing text
// out of the next layouts.
void TextLayoutWindow::SetComposing(const QString& text, int caret_in_text) {
  composing_ = text;
  composing_caret_ = std::clamp(caret_in_text, 0, int(text.size()));
  visible_valid_ = false;
}

// An estimate from the average character width: a viewport 808 wide leaves 800 between the
// margins, and at 8 a character that is 100. The lower bounds of 1 keep a tiny viewport from
// giving 0, which callers divide by.
qsizetype TextLayoutWindow::CharsPerRow() const {
  const int width = std::max(1, area_.viewport()->width() - 2 * kMargin);
  return std::max(1, width / std::max(1, area_.fontMetrics().averageCharWidth()));
}

// ---- Laying out ----

// A position near `position`, not before `floor`, where a wrapped row could
// start: just after a blank or comma, else `position` itself, never inside a
// surrogate pair.
qsizetype TextLayoutWindow::BreakOpportunityNear(qsizetype position, qsizetype floor) const {
  const qsizetype from = std::max(floor, position - kBreakSearch);
  const QString before = buffer_.Slice(from, position - from);
  // Searched backwards, so the break nearest to the position wins; i already counts the blank or
  // comma itself, so the row starts behind it.
  for (qsizetype i = before.size(); i > 0; --i) {
    const QChar c = before[i - 1];
    if (c == u' ' || c == u',' || c == u'\t') return from + i;
  }
  return buffer_.At(position).isLowSurrogate() ? position - 1 : position;
}

// Lays out `line`; a long line only from `window_start` on, for a few
// screens' worth of rows.
TextLayoutWindow::Placed TextLayoutWindow::LayOut(qsizetype line, qsizetype window_start) const {
  const qsizetype line_start = buffer_.LineStart(line);
  const qsizetype line_length = buffer_.LineLength(line);
  Placed placed;
  placed.line = line;
  // Up to kLongLine units the whole line is laid out and window_start is ignored.
  placed.start = line_length > kLongLine ? window_start : line_start;
  const qsizetype rows = area_.verticalScrollBar()->pageStep() + 2;
  // With a page step of 40 and 100 characters a row this is 3 * 42 * 100 = 12600 units; a small
  // viewport still gets 4096.
  const qsizetype window = std::max<qsizetype>(4096, 3 * rows * CharsPerRow());
  const qsizetype length = line_length > kLongLine
                               ? std::min(window, line_start + line_length - placed.start)
                               : line_length;
  placed.layout = std::make_unique<QTextLayout>(buffer_.Slice(placed.start, length), area_.font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(8 * area_.fontMetrics().averageCharWidth());
  placed.layout->setTextOption(option);
  placed.layout->setCacheEnabled(true);
  // The composing text takes up room in the rows, so it must be in the layout before the rows are
  // broken.
  ShowComposing(&placed, length);
  BreakIntoRows(placed.layout.get());
  ++layout_count_;
  return placed;
}

// The composing text shows underlined at the caret, when the caret is in
// the `length` units laid out.
void TextLayoutWindow::ShowComposing(Placed* placed, qsizetype length) const {
  // The place right behind the last unit counts as inside, so that composing at the end of a line
  // shows; LineOf settles which line such a caret belongs to.
  if (composing_.isEmpty() || caret_ < placed->start || caret_ > placed->start + length ||
      buffer_.LineOf(caret_) != placed->line) {
    return;
  }
  placed->preedit_at = int(caret_ - placed->start);
  placed->layout->setPreeditArea(placed->preedit_at, composing_);
  QTextLayout::FormatRange underline;
  underline.start = placed->preedit_at;
  underline.length = int(composing_.size());
  underline.format.setFontUnderline(true);
  placed->layout->setFormats({underline});
}

// QTextLayout leaves placing the rows to its user, so each row gets the summed heights of those
// before it as its y. Even an empty text yields one row, so lineAt(0) can be used on every layout
// made here.
void TextLayoutWindow::BreakIntoRows(QTextLayout* layout) const {
  const qreal width = std::max(1, area_.viewport()->width() - 2 * kMargin);
  layout->beginLayout();
  qreal y = 0;
  for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
    row.setLineWidth(width);
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout->endLayout();
}

// The layout holding `position`: for a long line, a window with the
// position about a third of the way in.
TextLayoutWindow::Placed TextLayoutWindow::LayOutAround(qsizetype position) const {
  const qsizetype line = buffer_.LineOf(position);
  const qsizetype line_start = buffer_.LineStart(line);
  // One page of characters goes before the position. With 40 rows of 100 that is 4000 of a
  // 12600-unit window, which leaves room for rows on both sides.
  const qsizetype lead = area_.verticalScrollBar()->pageStep() * CharsPerRow();
  const qsizetype wanted = std::max(line_start, position - lead);
  return LayOut(line, wanted == line_start ? line_start : BreakOpportunityNear(wanted, line_start));
}

// The line at the scrolled-to row, its first row shown at the top.
TextLayoutWindow::Placed TextLayoutWindow::FirstOnScreen() const {
  const qsizetype top_row = area_.verticalScrollBar()->value();
  const qsizetype line = rows_.LineAtRow(top_row);
  const qsizetype rows_in = top_row - rows_.FirstRowOf(line);
  const qsizetype line_start = buffer_.LineStart(line);
  const bool long_line = buffer_.LineLength(line) > kLongLine;
  qsizetype window_start = line_start;
  // Rows scrolled past in a long line are turned into characters instead of being laid out: 700
  // rows at 100 each start the window near unit 70000 of the line.
  if (long_line && rows_in > 0) {
    window_start = BreakOpportunityNear(line_start + rows_in * CharsPerRow(), line_start);
  }
  Placed first = LayOut(line, window_start);
  // The estimate may count more rows than the layout really has, so the skip stops at the last
  // row. A skip of 2 rows, each 20 high, gives a top of -40 and puts the third row at the
  // viewport's top edge.
  const int skipped =
      long_line ? 0 : int(std::min<qsizetype>(rows_in, first.layout->lineCount() - 1));
  first.top = -first.layout->lineAt(skipped).y();
  return first;
}

// The result holds at least one line, even when the viewport has no height, and callers rely on
// that for front() and back(). The reference is good until the next rebuild.
const std::vector<TextLayoutWindow::Placed>& TextLayoutWindow::Visible() const {
  if (visible_valid_) return visible_;
  visible_.clear();
  Placed first = FirstOnScreen();
  qsizetype line = first.line;
  qreal bottom = first.top + first.layout->boundingRect().height();
  visible_.push_back(std::move(first));
  // Tops are stacked from the real layout heights, not the estimate, so lines neither overlap nor
  // leave gaps.
  while (bottom < area_.viewport()->height() && ++line < buffer_.LineCount()) {
    Placed next = LayOut(line, buffer_.LineStart(line));
    next.top = bottom;
    bottom += next.layout->boundingRect().height();
    visible_.push_back(std::move(next));
  }
  visible_valid_ = true;
  return visible_;
}

// ---- Positions ----

// The caret stands at its place within the composing text; other positions
// at or after the caret come behind all of it.
int TextLayoutWindow::LayoutOffset(const Placed& placed, qsizetype position) const {
  // With 3 composing units at layout offset 10, offset 9 stays 9, the caret's own position becomes
  // 10 plus its place in the composing text, and 11 becomes 14.
  const int offset = int(position - placed.start);
  if (placed.preedit_at < 0 || offset < placed.preedit_at) return offset;
  if (position == caret_) return offset + composing_caret_;
  return offset > placed.preedit_at ? offset + int(composing_.size()) : offset;
}

// The way back from LayoutOffset: with 3 composing units at 10, offset 14 gives 11, while 11 to 13
// all give 10, since composing text has no positions of its own in the buffer.
qsizetype TextLayoutWindow::PositionOf(const Placed& placed, int offset) const {
  if (placed.preedit_at >= 0 && offset > placed.preedit_at) {
    offset = std::max(placed.preedit_at, offset - int(composing_.size()));
  }
  return placed.start + offset;
}

// The layout's text() leaves out the composing text, so the bounds here are in buffer units.
bool TextLayoutWindow::Holds(const Placed& placed, qsizetype position) const {
  const qsizetype offset = position - placed.start;
  return offset >= 0 && offset <= placed.layout->text().size() &&
         buffer_.LineOf(position) == placed.line;
}

// A position in a placed line but on a row scrolled off still gets a rectangle, with its y outside
// the viewport.
QRect TextLayoutWindow::PositionRect(qsizetype position) const {
  for (const Placed& placed : Visible()) {
    if (!Holds(placed, position)) continue;
    const int in_layout = LayoutOffset(placed, position);
    const QTextLine row = placed.layout->lineForTextPosition(in_layout);
    if (!row.isValid()) continue;
    const qreal x = row.cursorToX(in_layout) + kMargin;
    return QRect(int(x), int(placed.top + row.y()), 1, int(row.height()));
  }
  return {};
}

qsizetype TextLayoutWindow::PositionAt(QPoint point) const {
  const std::vector<Placed>& shown = Visible();
  // The last line starting at or above the point is taken, so a point above everything goes to the
  // first line and one below everything to the last. The rows within the line are chosen the same
  // way.
  const Placed* hit = &shown.front();
  for (const Placed& placed : shown) {
    if (point.y() >= placed.top) hit = &placed;
  }
  const qreal y = point.y() - hit->top;
  QTextLine row = hit->layout->lineAt(0);
  for (int i = 0; i < hit->layout->lineCount(); ++i) {
    if (hit->layout->lineAt(i).y() <= y) row = hit->layout->lineAt(i);
  }
  return PositionOf(*hit, row.xToCursor(point.x() - kMargin));
}

qsizetype TextLayoutWindow::EstimatedRowOf(qsizetype position) const {
  const Placed around = LayOutAround(position);
  const qsizetype line_start = buffer_.LineStart(around.line);
  const QTextLine row = around.layout->lineForTextPosition(int(position - around.start));
  qsizetype estimated = rows_.FirstRowOf(around.line) + std::max(0, row.lineNumber());
  // Rows before a long line's window are counted by characters, the reverse of what FirstOnScreen
  // does: a window starting 66000 units in adds 660 rows at 100 a row.
  if (around.start > line_start) estimated += (around.start - line_start) / CharsPerRow();
  return estimated;
}

qsizetype TextLayoutWindow::RowNeighbour(qsizetype position, int rows) const {
  const Placed placed = LayOutAround(position);
  const int offset = int(position - placed.start);
  const QTextLine row = placed.layout->lineForTextPosition(offset);
  // The x comes from the given position on each call; no column is remembered from one move to the
  // next.
  const qreal x = row.cursorToX(offset);
  const int target = row.lineNumber() + rows;
  if (target >= 0 && target < placed.layout->lineCount()) {
    return placed.start + placed.layout->lineAt(target).xToCursor(x);
  }
  const qsizetype line_start = buffer_.LineStart(placed.line);
  if (rows < 0) {
    if (placed.line == 0) return 0;
    const qsizetype previous_line = buffer_.LineOf(line_start - 1);
    // Laid out around the line's end, so that even for a long line the window reaches its last
    // row.
    const Placed above =
        LayOutAround(buffer_.LineStart(previous_line) + buffer_.LineLength(previous_line));
    const QTextLine last = above.layout->lineAt(above.layout->lineCount() - 1);
    return above.start + last.xToCursor(x);
  }
  if (placed.line + 1 >= buffer_.LineCount()) return buffer_.Length();
  const Placed below = LayOut(placed.line + 1, buffer_.LineStart(placed.line + 1));
  return below.start + below.layout->lineAt(0).xToCursor(x);
}

qsizetype TextLayoutWindow::RowEdge(qsizetype position, bool end) const {
  const Placed placed = LayOutAround(position);
  const QTextLine row = placed.layout->lineForTextPosition(int(position - placed.start));
  if (!end) return placed.start + row.textStart();
  qsizetype edge = placed.start + row.textStart() + row.textLength();
  // A wrapped row ends before the blank it wrapped at.
  const bool last_row = row.lineNumber() + 1 == placed.layout->lineCount();
  // The end of a wrapped row is the same position as the start of the next one, where a caret
  // would show. If a row holds units 0 to 9, its edge 10 is stepped back to 9; the last row keeps
  // its true end.
  if (!last_row && edge > placed.start + row.textStart()) edge = buffer_.PreviousCharacter(edge);
  return edge;
}

// ---- Painting ----

std::pair<qsizetype, qsizetype> TextLayoutWindow::Paint(QPainter* painter,
                                                        const Look& look) const {
  const std::vector<Placed>& shown = Visible();
  for (const Placed& placed : shown) {
    const qsizetype end = placed.start + placed.layout->text().size();
    QList<QTextLayout::FormatRange> selections;
    // The stretch is cut to what this layout holds, and nothing is added when they do not meet.
    // Both ends go through LayoutOffset, so a stretch running across the composing text covers
    // that too.
    const qsizetype tint_from = std::max(look.tint_start, placed.start);
    const qsizetype tint_to = std::min(look.tint_end, end);
    if (tint_to > tint_from) {
      QTextLayout::FormatRange range;
      range.start = LayoutOffset(placed, tint_from);
      range.length = LayoutOffset(placed, tint_to) - range.start;
      range.format.setBackground(look.tint_colour);
      selections.append(range);
    }
    const qsizetype from = std::max(look.selection_start, placed.start);
    const qsizetype to = std::min(look.selection_end, end);
    if (to > from) {
      QTextLayout::FormatRange range;
      range.start = LayoutOffset(placed, from);
      range.length = LayoutOffset(placed, to) - range.start;
      // The palette is read only here, so a Look with a selection on screen must carry one.
      range.format.setBackground(look.palette->brush(QPalette::Highlight));
      range.format.setForeground(look.palette->brush(QPalette::HighlightedText));
      selections.append(range);
    }
    const QPointF origin(kMargin, placed.top);
    if (placed.line == look.marked_line) {
      const QRectF line_rect(0, placed.top, area_.viewport()->width(),
                             placed.layout->boundingRect().height());
      // Filled before the text is drawn, or it would cover it; it spans the full viewport width,
      // margins included.
      painter->fillRect(line_rect, look.marked_line_colour);
    }
    placed.layout->draw(painter, origin, selections);
    if (look.caret_on && Holds(placed, caret_)) {
      placed.layout->drawCursor(painter, origin, LayoutOffset(placed, caret_), 1);
    }
    if (look.drop_at >= 0 && Holds(placed, look.drop_at)) {
      placed.layout->drawCursor(painter, origin, LayoutOffset(placed, look.drop_at), 1);
    }
  }
  return {shown.front().line, shown.back().line};
}
