#pragma once
// What a TextBoxView has laid out: the lines on screen, each placed on the
// viewport, and of a very long line only a window around what is shown. It
// answers the questions that need a layout (where a position shows, which
// position is at a point, the rows above and below) and paints what it placed.
// The row estimate tells which line stands at the scrolled-to row; the lines
// from there on are laid out exactly.
#include <QAbstractScrollArea>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class RowEstimate;
class TextBuffer;

class TextLayoutWindow {
 public:
  // Lines longer than this are laid out only in a window around what is shown.
  static constexpr qsizetype kLongLine = 64 * 1024;
  // Between the viewport's edges and the text.
  static constexpr int kMargin = 4;

  // One laid-out line, or a window of a long one, placed on the viewport.
  struct Placed {
    qsizetype line = 0;
    qsizetype start = 0;  // text position of the layout's first unit
    std::unique_ptr<QTextLayout> layout;
    qreal top = 0;  // viewport y of the layout's origin
    int preedit_at = -1;  // where the composing text shows in it, if it does
  };

  // What a paint shows besides the text.
  struct Look {
    qsizetype selection_start = 0;
    qsizetype selection_end = 0;
    bool caret_on = false;
    qsizetype drop_at = -1;  // where a drag over the box would drop, shown as a caret
    qsizetype marked_line = -1;
    QColor marked_line_colour;
    // A stretch tinted under the text, [tint_start, tint_end); the selection
    // paints over it.
    qsizetype tint_start = 0;
    qsizetype tint_end = 0;
    QColor tint_colour;
    const QPalette* palette = nullptr;
  };

  // Reads the font, the viewport's size and the scroll bar of `area`.
  TextLayoutWindow(const TextBuffer& buffer, const RowEstimate& rows,
                   const QAbstractScrollArea& area);

  // The caret, where the input method's composing text shows.
  void SetCaret(qsizetype caret);
  // The input method's text while it is being composed, not yet in the text,
  // and the caret's place within it.
  void SetComposing(const QString& text, int caret_in_text);
  // Forgets what was placed: the text, the scroll position or the size changed.
  void Invalidate() { visible_valid_ = false; }

  // The characters that fit in a row at the viewport's width.
  qsizetype CharsPerRow() const;
  // Text layouts made so far (painting, caret moves, hit tests).
  qsizetype LayoutCount() const { return layout_count_; }

  // The caret's rectangle for a caret at `position`, in viewport pixels; an
  // empty one when that position is not on screen.
  QRect PositionRect(qsizetype position) const;
  // The text position nearest a viewport point.
  qsizetype PositionAt(QPoint point) const;
  // The estimated row that shows `position` (see RowEstimate).
  qsizetype EstimatedRowOf(qsizetype position) const;
  // The position `rows` visual rows above (negative) or below `position`, at
  // the same x.
  qsizetype RowNeighbour(qsizetype position, int rows) const;
  // The start or end of the visual row holding `position`.
  qsizetype RowEdge(qsizetype position, bool end) const;

  // Paints the lines on screen; gives the first and last line it showed.
  std::pair<qsizetype, qsizetype> Paint(QPainter* painter, const Look& look) const;

 private:
  qsizetype BreakOpportunityNear(qsizetype position, qsizetype floor) const;
  Placed LayOut(qsizetype line, qsizetype window_start) const;
  Placed LayOutAround(qsizetype position) const;
  void ShowComposing(Placed* placed, qsizetype length) const;
  void BreakIntoRows(QTextLayout* layout) const;
  const std::vector<Placed>& Visible() const;
  Placed FirstOnScreen() const;
  // Whether `position` shows in `placed`.
  bool Holds(const Placed& placed, qsizetype position) const;
  // A layout counts the composing text among its offsets.
  int LayoutOffset(const Placed& placed, qsizetype position) const;
  qsizetype PositionOf(const Placed& placed, int offset) const;

  const TextBuffer& buffer_;
  const RowEstimate& rows_;
  const QAbstractScrollArea& area_;
  qsizetype caret_ = 0;
  QString composing_;
  int composing_caret_ = 0;
  mutable qsizetype layout_count_ = 0;
  mutable std::vector<Placed> visible_;
  mutable bool visible_valid_ = false;
};
