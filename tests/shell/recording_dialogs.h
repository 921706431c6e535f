#pragma once
// Dialogs for tests: every message box, file dialog and clipboard write is
// recorded, and nothing is ever shown, so no test can block on a modal box.
#include <QString>
#include <vector>

#include "shell/dialogs.h"

struct RecordedMessage {
  QString text;
  MessageKind kind = MessageKind::Plain;
  QString title;
};

class RecordingDialogs : public Dialogs {
 public:
  void ShowMessage(const QString& text, MessageKind kind, const QString& title) override {
    messages.push_back(RecordedMessage{text, kind, title});
  }
  bool SetClipboardText(const QString& text) override {
    clipboard_calls.push_back(text);
    if (clipboard_takes_text) clipboard = text;
    return clipboard_takes_text;
  }

  QString OpenFileName(const QString& title) override {
    open_dialog_titles.push_back(title);
    return file_to_open;
  }

  std::vector<RecordedMessage> messages;
  // The file the file dialog gives (empty: the user cancels it), and the
  // title of every file dialog shown.
  QString file_to_open;
  std::vector<QString> open_dialog_titles;
  // Every text offered to the clipboard, in order, taken or not.
  std::vector<QString> clipboard_calls;
  // What the clipboard holds now.
  QString clipboard;
  // Set to false to play a clipboard that refuses the text.
  bool clipboard_takes_text = true;
};
