#pragma once
// The text of a multi-line text box, for texts of any size: a piece table
// over the text as it was set and the text added since, with a line index and
// undo. Positions and lengths count UTF-16 code units.
//
// Reading back (Text()) follows the edit box the window has always had:
// - A text set whole reads back exactly as it was set, unit for unit (CR LF,
//   lone CR, lone LF, NUL, U+2028, U+2029, characters beyond the BMP and lone
//   surrogates as they are), until the first edit.
// - After any edit, even one undone again, every line break reads as CR LF;
//   everything else reads as it is.
// - Line breaks are what the box's document takes for paragraph ends when it
//   is given a plain text: CR LF, CR, LF, U+2029, U+FDD0 and U+FDD1; CR LF is
//   one break. U+2028 is not a break. Which units form a break is settled
//   when they come in (see piece_texts.h): a CR and an LF brought together by
//   an edit, or split apart by one, stay or become two breaks, so after an
//   edit they read back as two CR LFs, as in that box. An undo puts back the
//   breaks as they were.
//
// A line is the text between two breaks, without them; a text with n breaks
// has n + 1 lines. A position between the CR and the LF of one break belongs
// to the line the break ends.
//
// A whole replacement (ReplaceWhole) is a text set whole as well: it reads
// back exactly as given until its first edit. It is one undo step, and its
// undo puts back the text before it as it was, reading back as it did and
// with the steps before it still there to undo.
//
// Undo steps: every Replace is a step of its own, except typing. A Replace
// that inserts one character (one code unit, or a surrogate pair) that is not
// a line break, at the end of what the last step inserted, joins that step
// when that step was typing too and nothing came between (no undo, no redo,
// no CloseUndoStep). A typed character may start a step by replacing a
// selection; later ones must insert only.
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

#include "text/piece_texts.h"
#include "text/piece_tree.h"
#include "text/shared_text.h"

// What an undo or a redo changed: at `from`, `removed` units made way for
// `inserted` units.
struct TextChange {
  qsizetype from = 0;
  qsizetype removed = 0;
  qsizetype inserted = 0;
  // The whole text was replaced (a whole replacement undone or redone).
  bool whole = false;
};

class TextBuffer {
 public:
  TextBuffer();
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // Keeps `text` (shared, not copied), builds its line index, forgets the
  // edits and the undo history: a fresh text, as a file opened, and clean.
  void SetText(const SharedText& text);
  void SetText(const QString& text) { SetText(SharedText::FromUtf16(text)); }
  // Keeps `text` as SetText does, as one undo step. The text before it is
  // kept for the undo by moving it into the step, never copied.
  void ReplaceWhole(const SharedText& text);
  void ReplaceWhole(const QString& text) { ReplaceWhole(SharedText::FromUtf16(text)); }

  qsizetype Length() const { return content_->tree.Length(); }
  // The unit at `position`; a null QChar outside the text.
  QChar At(qsizetype position) const;
  // The units of [from, from + length) as they are (line breaks in whatever
  // form they came), clipped to the text.
  QString Slice(qsizetype from, qsizetype length) const;
  // The whole text as the box reads it back (see above).
  QString Text() const;
  // The same text held as cheaply as it can be handed on: until the first
  // edit the text as set, shared (UTF-8 bytes stay bytes); after it the
  // pieces, copied (see EditedText), for another thread to read back. Costs
  // time in the number of pieces, not in the length of the text; asked again
  // with no change between, it gives the same snapshot.
  SharedText Snapshot() const;
  // Whether the text has been changed since it was set whole (SetText,
  // ReplaceWhole, or an undo or redo back to a text so set); then Text()
  // writes every line break as CR LF.
  bool Edited() const { return content_->edited; }

  qsizetype LineCount() const { return content_->tree.BreakCount() + 1; }
  qsizetype LineStart(qsizetype line) const;
  // The starts of lines first .. first + count - 1 (all inside the text),
  // into out: one look-up per piece the lines cross rather than per line, for
  // a reader of millions of lines.
  void LineStarts(qsizetype first, qsizetype count, qsizetype* out) const;
  // At least the longest of lines first .. first + count - 1, counting one
  // unit of its break, where their breaks lie in one piece: found from the
  // breaks' summary without visiting the lines. -1 where it cannot tell
  // (the first line, the last, or lines across pieces).
  qsizetype LongestLinesBound(qsizetype first, qsizetype count) const;
  // Without the line's break.
  qsizetype LineLength(qsizetype line) const;
  qsizetype LineOf(qsizetype position) const;

  // The one edit: the units [from, from + length) give way to `text`. An
  // insertion has length 0, a deletion an empty text. Clipped to the text.
  void Replace(qsizetype from, qsizetype length, QStringView text);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::optional<TextChange> Undo();
  std::optional<TextChange> Redo();
  // The next typed character starts a step of its own (say, after the caret
  // was moved).
  void CloseUndoStep() { typing_open_ = false; }

  // The clean point, as the text stands in its file: marked when a file is
  // loaded or saved (SetText marks it too). The buffer is clean while undo
  // and redo have brought it back to that point; an edit made after undoing
  // past the point makes it unreachable until marked again.
  void MarkClean();
  bool IsClean() const { return clean_index_ == static_cast<qsizetype>(undo_.size()); }

  // Where the caret goes from `position` one character on or back: over a
  // surrogate pair and over a CR LF break as one.
  qsizetype NextCharacter(qsizetype position) const;
  qsizetype PreviousCharacter(qsizetype position) const;

  // Bytes held beyond the text as set whole: line index, added text, pieces,
  // undo steps (with the whole texts that whole replacements keep).
  qsizetype MemoryBytes() const;
  qsizetype PieceCount() const { return content_->tree.PieceCount(); }

 private:
  // A text as set whole and every edit to it: the step of a whole
  // replacement holds the other one, so an undo or a redo swaps them.
  struct Content {
    PieceTexts texts;
    PieceTree tree{texts};
    bool edited = false;
  };

  struct UndoStep {
    qsizetype from = 0;
    qsizetype removed_length = 0;
    qsizetype inserted_length = 0;
    std::vector<Piece> removed;
    std::vector<Piece> inserted;
    PieceTree::Cuts cuts;
    // Set for a whole replacement: the content it is not showing.
    std::unique_ptr<Content> whole;
  };

  void PushStep(UndoStep step);
  TextChange UndoPieces(const UndoStep& step);
  TextChange RedoPieces(const UndoStep& step);
  void AfterHistoryStep();
  static qsizetype ContentBytes(const Content& content);
  static TextChange SwapWhole(std::unique_ptr<Content>& content, UndoStep& step);
  bool ContinuesTyping(qsizetype from, qsizetype length, QStringView text) const;
  void ContinueTyping(qsizetype from, QStringView text);
  qsizetype BreakLengthBefore(qsizetype line_end, qsizetype line_start) const;
  char16_t* WriteWithCrLf(const Piece& piece, char16_t* out) const;

  std::unique_ptr<Content> content_;
  // The last snapshot of an edited text, while the text is as it was then.
  mutable SharedText snapshot_;
  bool typing_open_ = false;
  std::vector<UndoStep> undo_;
  std::vector<UndoStep> redo_;
  // The number of undo steps at the clean point; -1 when it cannot be reached.
  qsizetype clean_index_ = 0;
};
