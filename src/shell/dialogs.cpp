#include "shell/dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>

QMessageBox::Icon MessageIconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Plain:
      return QMessageBox::NoIcon;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Information:
      return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

void QtDialogs::ShowMessage(const QString& text, MessageKind kind, const QString& title) {
  // No parent: the box belongs to no window, like a message box without owner.
  QMessageBox box(MessageIconOf(kind), title, text, QMessageBox::Ok);
  box.exec();
}

QString QtDialogs::OpenFileName(const QString& title) {
  return QFileDialog::getOpenFileName(
      nullptr, title, QString(),
      QCoreApplication::translate("QtDialogs", "JSON (*.json);;All files (*)"));
}

bool QtDialogs::SetClipboardText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}
