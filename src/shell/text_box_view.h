#pragma once
// A multi-line text box for texts of any size, over a TextBuffer. Only the
// lines on screen are laid out (TextLayoutWindow); a very long line is laid
// out only around the part on screen. Lines wrap at the box's width; a wrap is
// display only and never reaches the text read back or the clipboard.
//
// The vertical scroll bar counts estimated rows (RowEstimate): every line is
// taken to need its length divided by the characters that fit in a row (at
// least one). Lines on screen are laid out exactly; the estimate only places
// the scroll bar.
//
// As a Linux text box does, a selection becomes the primary selection and a
// middle click pastes it; selected text can be dragged to another place (Ctrl:
// copied) or out to another program.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <optional>

#include "shell/text_layout_window.h"
#include "shell/text_transfers.h"
#include "text/text_buffer.h"
#include "text/text_row_estimate.h"

class QAction;
class QMenu;

class TextBoxView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Lines longer than this are laid out only in a window around what is shown.
  static constexpr qsizetype kLongLine = TextLayoutWindow::kLongLine;

  explicit TextBoxView(QWidget* parent = nullptr);
  ~TextBoxView() override;

  // A fresh text with no undo history, unmodified: a file opened.
  void SetWholeText(const QString& text);
  // The same for a text shared as it is held (a file's UTF-8 bytes).
  void SetWholeText(const SharedText& text);
  // The whole text replaced by a command (Format, Clear, ...), as one step
  // that Undo takes back.
  void ReplaceWholeText(const QString& text);
  // The same for a text shared as it is held (a command's UTF-8 result).
  void ReplaceWholeText(const SharedText& text);
  // The text as read back (see TextBuffer::Text).
  QString WholeText() const { return buffer_.Text(); }
  // The same text shared as the buffer holds it (TextBuffer::Snapshot).
  SharedText WholeTextShared() const { return buffer_.Snapshot(); }
  const TextBuffer& Buffer() const { return buffer_; }

  // Whether the text differs from the one last set whole by SetWholeText or
  // marked unmodified (the text as its file holds it); undo and redo back to
  // that text make it unmodified again.
  bool IsModified() const { return !buffer_.IsClean(); }
  // Takes the text as it is now for the unmodified one (a file saved).
  void MarkUnmodified();
  // Grows with every change of the text, typed or set.
  quint64 ChangeCount() const { return change_count_; }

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

  // Tints [from, to) under the text and scrolls to show from; the caret and
  // the selection stay. An empty stretch takes the tint away; so does any
  // change of the text.
  void Tint(qsizetype from, qsizetype to);
  std::pair<qsizetype, qsizetype> TintedStretch() const { return tint_; }

  // The edit commands, as the keys give them.
  void InsertText(QStringView text);
  void Copy() const;
  void Cut();
  void Paste();
  // Text from another place (the clipboard, the primary selection, a drop)
  // typed in at the caret; pastedIntoEmpty follows when the box was empty.
  void PasteText(const QString& text);
  void Undo();
  void Redo();
  void SelectAll() { Select(0, buffer_.Length()); }

  // Where selections go as the primary selection and where a middle click
  // takes text from; the system's primary selection unless set.
  void SetPrimarySelection(PrimarySelection primary);
  // The selection as a drag carries it; the caller owns it. Dropped back on
  // this box it moves (Ctrl: copies) the selection.
  QMimeData* CreateDragData();

  // Text layouts made so far (painting, caret moves, hit tests).
  qsizetype LayoutCount() const { return layouts_.LayoutCount(); }
  // The rows the scroll bar counts for the whole text.
  qsizetype EstimatedRows() const { return rows_.TotalRows(); }
  // The logical lines that the last paint showed, first and last.
  std::pair<qsizetype, qsizetype> PaintedLines() const { return painted_lines_; }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // The caret's rectangle for a caret at `position`, in viewport pixels; an
  // empty one when that position is not on screen.
  QRect PositionRect(qsizetype position) const { return layouts_.PositionRect(position); }
  // The text position nearest a viewport point.
  qsizetype PositionAt(QPoint point) const { return layouts_.PositionAt(point); }
  // Scrolls so that `position` is on screen; the caret stays.
  void EnsureVisible(qsizetype position);

  // The menu a right click opens: undo, redo, cut, copy, paste, delete and
  // select all, each enabled when it would do something. The caller owns it.
  QMenu* CreateEditMenu();
  // Further entries the menu shows after the edit commands (the window's own
  // commands on the box's text); the box does not own them.
  void AddMenuAction(QAction* action) { menu_actions_.append(action); }

 signals:
  // Whenever IsModified() changes.
  void modificationChanged(bool modified);
  // A paste or a drop of text from another place filled the empty box.
  void pastedIntoEmpty();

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
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void EstimateAllRows();
  void UpdateScrollBar();
  void Invalidate();
  void PlaceCaret(qsizetype caret, qsizetype anchor);
  QRect CaretRect() const { return PositionRect(caret_); }
  void EnsureCaretVisible() { EnsureVisible(caret_); }
  TextStretch Selection() const { return {SelectionStart(), SelectionEnd() - SelectionStart()}; }

  bool MoveCaretByKey(QKeyEvent* event);
  bool EditByKey(QKeyEvent* event);
  void DeleteCharacter(bool backwards);
  void SelectWordAt(qsizetype position);
  void PublishSelection();

  void Replace(qsizetype from, qsizetype length, QStringView text);
  void StepHistory(std::optional<TextChange> (TextBuffer::*step)());
  void SetWhole(void (TextBuffer::*set)(const SharedText&), const SharedText& text);
  // The tail of every change of the whole text; `removed` only for a reader.
  void AfterWholeChange(const QString& removed);
  void NoteModification();
  // The one tail of every change: [from, from + inserted) is what came in.
  void AfterChange(qsizetype from, qsizetype inserted, qsizetype old_line_count,
                   const QString& removed);
  void AnnounceChange(qsizetype from, const QString& removed, const QString& inserted);
  void AnnounceCaret();
  // Shows the caret now and restarts its blinking (or stops it without focus).
  void RestartCaretBlink();

  void StartDrag();
  void ShowDropPlace(QPoint at);
  void DropOwnText(TextStretch dragged, qsizetype at, bool copy);
  void MoveText(TextStretch moved, qsizetype to);

  TextBuffer buffer_;
  RowEstimate rows_;
  TextLayoutWindow layouts_{buffer_, rows_, *this};
  TextTransfers transfers_{buffer_};
  qsizetype caret_ = 0;
  qsizetype anchor_ = 0;
  std::pair<qsizetype, qsizetype> painted_lines_{0, 0};
  qsizetype marked_line_ = -1;
  QList<QAction*> menu_actions_;
  std::pair<qsizetype, qsizetype> tint_{0, 0};
  QBasicTimer caret_blink_;
  bool caret_on_ = false;
  // A left press inside the selection, which may become a drag.
  std::optional<QPoint> drag_press_;
  // The left button selects; the selection goes out when it is let go.
  bool mouse_selecting_ = false;
  // Where a text dragged over the box would drop; -1 for none.
  qsizetype drop_at_ = -1;
  // What modificationChanged last told.
  bool modified_ = false;
  quint64 change_count_ = 0;
};
