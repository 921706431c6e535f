#pragma once
// The commands that put a new text into the source box: 按钮_清空J, the two
// sample buttons 按钮1 and 按钮2, a file dropped on the box or given at start,
// and a file picked with Ctrl+O. None of them parses: the tree stays as it is.
#include <QString>
#include <deque>
#include <optional>

#include "app/toolkit.h"
#include "app/user_texts.h"

class SourceCommands {
 public:
  explicit SourceCommands(Toolkit& toolkit) : toolkit_(toolkit) {}

  // 按钮_清空J: empties the source box.
  void Clear();
  // 按钮1 and 按钮2: the built-in sample documents.
  void LoadSample1();
  void LoadSample2();
  // Got file of 拖放对象1, a file opened with Ctrl+O, or the one the tool was
  // started with: its bytes become the source text. A file that cannot be read
  // leaves the text as it was and names the file in a message box.
  void LoadFile(const QString& file_name);
  // Ctrl+O: the file dialog, then the file the user picked; nothing when the
  // dialog is cancelled.
  void OpenFile();

  // True while a file is being read: another file then waits its turn.
  bool ReadingFile() const;

 private:
  // Reads the file on the long-work thread; ShowFile follows.
  void StartReading(const QString& file_name);
  void ShowFile(const QString& file_name, const std::optional<QString>& text);

  Toolkit& toolkit_;
  std::deque<QString> waiting_files_;
};
