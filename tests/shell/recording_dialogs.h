#pragma once
// Dialogs for tests: every message box, question, file dialog and clipboard
// write is recorded and answered as the test says, and nothing is ever shown,
// so no test can block on a modal box.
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

  QString SaveFileName(const QString& title, const QString& suggested) override {
    save_dialogs.push_back({title, suggested});
    return file_to_save;
  }
  SaveChangesAnswer AskSaveChanges(const QString& question) override {
    save_questions.push_back(question);
    return save_changes_answer;
  }
  bool AskQuestion(const QString& text, const QString& title) override {
    questions.push_back(RecordedMessage{text, MessageKind::Plain, title});
    return question_answer;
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
  // The Save As dialog: the title and suggested name of each, and the name
  // it gives (empty: the user cancels it).
  std::vector<std::pair<QString, QString>> save_dialogs;
  QString file_to_save;
  // Every "save the changes?" and its answer: by default the user lets the
  // edits go, so a test's window closes as it always did.
  std::vector<QString> save_questions;
  SaveChangesAnswer save_changes_answer = SaveChangesAnswer::Discard;
  // Every yes-or-no question and its answer.
  std::vector<RecordedMessage> questions;
  bool question_answer = false;
};
