#pragma once
// The window toolkit as the commands see it: the three edit boxes, the tree box,
// message boxes and questions, the clipboard, the file dialogs and the window's
// title. The shell implements it over Qt widgets; tests implement it in memory
// and observe every message box, question, clipboard write and file dialog.
#include <QString>

#include "app/long_work.h"
#include "text/shared_text.h"
#include "tree/tree_store.h"

enum class EditBox {
  Source,   // 编辑框_源码框
  Path,     // 输出框
  Display,  // 显示框
};

// What a message box says by its icon: nothing, a warning, or information.
enum class MessageKind { Plain, Warning, Information };

// The answer to "save the changes?" before the text is closed or replaced.
enum class SaveChangesAnswer { Save, Discard, Cancel };

// The window's caption, which is also the title of the tool's own message boxes.
inline constexpr char kMainWindowCaption[] = "Jelvaro";

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // The whole text of a box, read and replaced whole. The source box takes
  // the text as fresh, with no undo history and unmodified: a file opened.
  virtual QString Text(EditBox box) const = 0;
  virtual void SetText(EditBox box, const QString& text) = 0;
  // The source box's whole text as Text reads it, shared in the form the box
  // holds it: a file's UTF-8 bytes stay bytes until the first edit.
  virtual SharedText SourceText() const { return SharedText::FromUtf16(Text(EditBox::Source)); }
  // The source box takes a file's text as SetText does, keeping its form.
  virtual void SetSourceText(const SharedText& text) { SetText(EditBox::Source, text.ToUtf16()); }
  // The display box takes a value's text as SetText does, held as it comes.
  virtual void SetDisplayText(const SharedText& text) { SetText(EditBox::Display, text.ToUtf16()); }
  // The source box's whole text replaced by a command (Format, Compress,
  // Clear, a sample) as one step that the box's undo takes back.
  virtual void ReplaceSourceText(const QString& text) = 0;
  // The same for a text shared as it is held: a command's UTF-8 result stays
  // bytes, as a file's text does, unless the box cannot keep that form.
  virtual void ReplaceSourceText(const SharedText& text) { ReplaceSourceText(text.ToUtf16()); }
  // Whether the source text differs from the one last set whole or marked
  // unmodified; the box tells every change of it (Commands::SourceModificationChanged).
  virtual bool SourceModified() const = 0;
  // Takes the source text as it is now for the unmodified one.
  virtual void MarkSourceUnmodified() = 0;
  // A count that grows with every change of the source text, so that a
  // command can tell whether the text changed while its long part ran.
  virtual quint64 SourceChangeCount() const = 0;

  // The tree box's items, with their expanded flags and the current item; the
  // box shows them as they change.
  virtual TreeStore& Tree() = 0;
  // Makes the item the tree box's current one as a user's click does: its
  // ancestors expand, it comes into view, and the selection event follows
  // when it was not the current item already.
  virtual void SelectTreeItem(TreeItem item) = 0;
  // Marks the path box as holding a path that names no item: note tells the
  // user why, and [begin, end) is the stretch of its text that failed. The
  // mark stays until the box's text changes or ClearPathMark.
  virtual void MarkPath(qsizetype begin, qsizetype end, const QString& note) = 0;
  virtual void ClearPathMark() = 0;

  // Tells the find bar which match is current (1-based) of how many; 0 of 0
  // when the text finds nothing; a total below 0 while the matches are still
  // counted. A toolkit with no find bar ignores it.
  virtual void ShowFindCount(int /*current*/, int /*total*/) {}

  // Points at a place in the source box's text (a UTF-16 offset): the caret
  // goes there and its line stands out until the text changes.
  virtual void MarkSourcePlace(qsizetype offset) = 0;
  // Tints the source box's units [from, to) and scrolls the box to show
  // their start; the caret, the selection and the clipboard stay as they
  // are. An empty stretch takes the tint away. The tint goes when the text
  // changes.
  virtual void TintSource(qsizetype from, qsizetype to) = 0;
  // The caret's position in the source box's text (a UTF-16 offset).
  virtual qsizetype SourceCaret() const = 0;

  // Shows a message box with no owner window; its result is never used.
  virtual void MessageBox(const QString& text, MessageKind kind, const QString& title) = 0;
  // True when the clipboard took the text.
  virtual bool SetClipboardText(const QString& text) = 0;
  // The file the user picks to open; empty when the dialog was cancelled.
  virtual QString OpenFileName(const QString& title) = 0;
  // The file the user names to save to, starting from suggested (a path or
  // empty); empty when the dialog was cancelled.
  virtual QString SaveFileName(const QString& title, const QString& suggested) = 0;
  // Asks Save, Discard or Cancel; question names what would be lost.
  virtual SaveChangesAnswer AskSaveChanges(const QString& question) = 0;
  // Asks a question that has a yes or no answer; true for yes.
  virtual bool AskQuestion(const QString& text, const QString& title) = 0;

  // Shows which file the window holds (its full path; empty for none) and
  // whether the text differs from it.
  virtual void ShowOpenFile(const QString& file_name, bool modified) = 0;
  // Whether the window is the active one, the one the user works in.
  virtual bool WindowActive() const = 0;
  // Closes the window, which asks Commands::MayClose again.
  virtual void CloseWindow() = 0;

  // Where the long parts of commands run, away from the window's thread.
  virtual LongWorkRunner& Work() = 0;
};
