#pragma once
// The commands that put a new text into the source box: 按钮_清空J, the two
// sample buttons 按钮1 and 按钮2, a file dropped on the box or given at start,
// and a file picked with Ctrl+O. None of them parses: the tree stays as it is.
// A file read becomes the window's file (SourceFile); another program's change
// of it is offered for reloading when the window is next active.
#include <QString>
#include <deque>
#include <optional>

#include "app/save_commands.h"
#include "app/source_file.h"
#include "app/toolkit.h"
#include "app/user_texts.h"

class SourceCommands {
 public:
  // file and save belong to the same window.
  SourceCommands(Toolkit& toolkit, SourceFile& file, SaveCommands& save);

  // 按钮_清空J: empties the source box.
  void Clear();
  // 按钮1 and 按钮2: the built-in sample documents.
  void LoadSample1();
  void LoadSample2();
  // Got file of 拖放对象1, a file opened with Ctrl+O, or the one the tool was
  // started with: its bytes become the source text, after the user was asked
  // about edits that would be lost. A file that cannot be read leaves the
  // text as it was and names the file in a message box.
  void LoadFile(const QString& file_name);
  // Ctrl+O: the file dialog, then the file the user picked; nothing when the
  // dialog is cancelled.
  void OpenFile();

  // A text pasted or dropped into the empty source box.
  void PastedIntoEmpty();

  // When the window becomes active, and when the file's folder changes while
  // it is: a file changed by another program is offered for reloading (the
  // question says when edits would be lost), a file deleted is told.
  void CheckFileOnDisk();

  // True while a file is being read, or saved before one is read: another
  // file then waits its turn.
  bool ReadingFile() const;

  // A file's text as read on the long-work thread.
  struct FileRead {
    std::optional<SharedText> text;
    FileShape shape;
    FileStamp stamp;
    // Another program shortened or wrote the file while it was read: no text.
    bool changed_while_read = false;
  };

 private:
  // Reads the file on the long-work thread; ShowFile follows.
  void StartReading(const QString& file_name);
  void ShowFile(const QString& file_name, const FileRead& read);
  // A text from no file that replaced the box's whole text is not an edit.
  void FreshTextFromNoFile();
  void OfferReload();

  Toolkit& toolkit_;
  SourceFile& file_;
  SaveCommands& save_;
  std::deque<QString> waiting_files_;
  // Set while a save the user chose runs before a file is read.
  bool opening_after_save_ = false;
  bool checking_disk_ = false;
};
