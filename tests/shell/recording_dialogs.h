#pragma once
// Dialogs for tests: every message box and clipboard write is recorded, and
// nothing is ever shown, so no test can block on a modal box.
#include <QString>
#include <vector>

#include "shell/dialogs.h"

struct RecordedMessage {
  QString text;
  int flags = 0;
  QString title;
};

class RecordingDialogs : public Dialogs {
 public:
  void ShowMessage(const QString& text, int flags, const QString& title) override {
    messages.push_back(RecordedMessage{text, flags, title});
  }
  bool SetClipboardText(const QString& text) override {
    clipboard_calls.push_back(text);
    if (clipboard_takes_text) clipboard = text;
    return clipboard_takes_text;
  }

  std::vector<RecordedMessage> messages;
  // Every text offered to the clipboard, in order, taken or not.
  std::vector<QString> clipboard_calls;
  // What the clipboard holds now.
  QString clipboard;
  // Set to false to play a clipboard that refuses the text.
  bool clipboard_takes_text = true;
};
