#pragma once
// Message boxes and questions, the file dialogs and the clipboard, the places where the window
// reaches out of itself. The window gets them through this interface so that
// tests can put a recorder in their place: a modal box would stop an
// unattended test run.
#include <QMessageBox>
#include <QString>

#include "app/toolkit.h"

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box with no owner window, its icon telling its kind. Its result
  // is never used.
  virtual void ShowMessage(const QString& text, MessageKind kind, const QString& title) = 0;
  // True when the clipboard took the text.
  virtual bool SetClipboardText(const QString& text) = 0;
  // The file the user picks to open; empty when the dialog was cancelled.
  virtual QString OpenFileName(const QString& title) = 0;
  // The file the user names to save to, starting from suggested; empty when
  // the dialog was cancelled.
  virtual QString SaveFileName(const QString& title, const QString& suggested) = 0;
  // Save, Discard or Cancel, with the question that names what would be lost.
  virtual SaveChangesAnswer AskSaveChanges(const QString& question) = 0;
  // Yes or No; true for Yes.
  virtual bool AskQuestion(const QString& text, const QString& title) = 0;
};

// The icon of a message box of the kind.
QMessageBox::Icon MessageIconOf(MessageKind kind);

// The real thing: QMessageBox and the application clipboard.
class QtDialogs : public Dialogs {
 public:
  void ShowMessage(const QString& text, MessageKind kind, const QString& title) override;
  bool SetClipboardText(const QString& text) override;
  QString OpenFileName(const QString& title) override;
  QString SaveFileName(const QString& title, const QString& suggested) override;
  SaveChangesAnswer AskSaveChanges(const QString& question) override;
  bool AskQuestion(const QString& text, const QString& title) override;
};
