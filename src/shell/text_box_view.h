#pragma once
// A multi-line text box for texts of any size, over a TextBuffer. Only the
// lines on screen are laid out; a very long line is laid out only around the
// part on screen. Lines wrap at the box's width; a wrap is display only and
// never reaches the text read back or the clipboard.
//
// The vertical scroll bar counts estimated rows: every line is taken to need
// its length divided by the characters that fit in a row (at least one). Lines
// on screen are laid out exactly; the estimate only places the scroll bar.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "text/text_buffer.h"

class LazyTextMimeData;

class TextBoxView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Lines longer than this are laid out only in a window around what is shown.
  static constexpr qsizetype kLongLine = 64 * 1024;

  explicit TextBoxView(QWidget* parent = nullptr);
  ~TextBoxView() override;

  void SetWholeText(const QString& text);
  // The text as read back (see TextBuffer::Text).
  QString WholeText() const { return buffer_.Text(); }
  const TextBuffer& Buffer() const { return buffer_; }

  qsizetype CaretPosition() const { return caret_; }
  // Moves the caret; with keep_anchor the selection stretches to it.
  void SetCaretPosition(qsizetype position, bool keep_anchor = false);
  void Select(qsizetype from, qsizetype to);
  qsizetype SelectionStart() const { return std::min(caret_, anchor_); }
  qsizetype SelectionEnd() const { return std::max(caret_, anchor_); }
  bool HasSelection() const { return caret_ != anchor_; }
  QString SelectedText() const;

  // Puts the caret at `position`, scrolled into view, and makes its line
  // stand out until the text changes.
  void MarkPlace(qsizetype position);
  // The line that stands out; -1 for none.
  qsizetype MarkedLine() const { return marked_line_; }

  // The edit commands, as the keys give them.
  void InsertText(QStringView text);
  void Copy() const;
  void Cut();
  void Paste();
  void Undo();
  void Redo();
  void SelectAll() { Select(0, buffer_.Length()); }

  // Text layouts made so far (painting, caret moves, hit tests).
  qsizetype LayoutCount() const { return layout_count_; }
  // The rows the scroll bar counts for the whole text.
  qsizetype EstimatedRows() const { return row_starts_.back(); }
  // The logical lines that the last paint showed, first and last.
  std::pair<qsizetype, qsizetype> PaintedLines() const { return painted_lines_; }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // The caret's rectangle for a caret at `position`, in viewport pixels; an
  // empty one when that position is not on screen.
  QRect PositionRect(qsizetype position) const;
  // The text position nearest a viewport point.
  qsizetype PositionAt(QPoint point) const;
  // Scrolls so that `position` is on screen; the caret stays.
  void EnsureVisible(qsizetype position);

  // The menu a right click opens: undo, redo, cut, copy, paste, delete and
  // select all, each enabled when it would do something. The caller owns it.
  QMenu* CreateEditMenu();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  // Tab types a tab, as in a classic multi-line edit box, not a focus move.
  bool focusNextPrevChild(bool /*next*/) override { return false; }
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // One laid-out line, or a window of a long one, placed on the viewport.
  struct PlacedLayout {
    qsizetype line = 0;
    qsizetype start = 0;  // text position of the layout's first unit
    std::unique_ptr<QTextLayout> layout;
    qreal top = 0;  // viewport y of the layout's origin
    int preedit_at = -1;  // where the input method's text shows in it, if it does
  };

  qsizetype CharsPerRow() const;
  // The rows of `line`, which starts at `start`; gives the next line's start.
  qsizetype EstimatedRowsOf(qsizetype line, qsizetype start, qsizetype per_row,
                            qsizetype* next_start) const;
  void EstimateAllRows();
  void ReestimateAfterChange(qsizetype from, qsizetype inserted, qsizetype old_line_count);
  void UpdateScrollBar();

  qsizetype BreakOpportunityNear(qsizetype position, qsizetype floor) const;
  PlacedLayout LayOut(qsizetype line, qsizetype window_start) const;
  PlacedLayout LayOutAround(qsizetype position) const;
  const std::vector<PlacedLayout>& Visible() const;
  void Invalidate();

  // A layout counts the input method's composing text among its offsets.
  int LayoutOffset(const PlacedLayout& placed, qsizetype position) const;
  qsizetype PositionOf(const PlacedLayout& placed, int offset) const;
  QRect CaretRect() const { return PositionRect(caret_); }
  void EnsureCaretVisible() { EnsureVisible(caret_); }
  qsizetype RowNeighbour(qsizetype position, int rows) const;
  qsizetype RowEdge(qsizetype position, bool end) const;
  bool MoveCaretByKey(QKeyEvent* event);
  bool EditByKey(QKeyEvent* event);
  void SelectWordAt(qsizetype position);

  void Replace(qsizetype from, qsizetype length, QStringView text);
  void AfterUndoOrRedo(const std::optional<TextChange>& change, qsizetype old_line_count);
  void ReleaseClipboardSnapshot();
  void AnnounceChange(qsizetype from, const QString& removed, const QString& inserted);
  void AnnounceCaret();
  // Shows the caret now and restarts its blinking (or stops it without focus).
  void RestartCaretBlink();

  TextBuffer buffer_;
  std::vector<qsizetype> row_starts_{0, 1};  // estimated first row per line, then the total
  qsizetype caret_ = 0;
  qsizetype anchor_ = 0;
  mutable qsizetype layout_count_ = 0;
  std::pair<qsizetype, qsizetype> painted_lines_{0, 0};
  mutable std::vector<PlacedLayout> visible_;
  mutable bool visible_valid_ = false;
  // The clipboard's lazy text, made real before the text changes.
  QPointer<LazyTextMimeData> clipboard_snapshot_;
  // The input method's text while it is being composed, shown at the caret
  // but not yet in the text, and the caret's place within it.
  QString preedit_;
  int preedit_caret_ = 0;
  qsizetype marked_line_ = -1;
  QBasicTimer caret_blink_;
  bool caret_on_ = false;
  friend class LazyTextMimeData;
};
