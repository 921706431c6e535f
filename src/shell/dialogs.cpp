#include "shell/dialogs.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

QMessageBox::Icon MessageIconOfFlags(int flags) {
  switch (flags & 0xF0) {
    case 16:
      return QMessageBox::Critical;
    case 32:
      return QMessageBox::Question;
    case 48:
      return QMessageBox::Warning;
    case 64:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

void QtDialogs::ShowMessage(const QString& text, int flags, const QString& title) {
  // No parent: the box belongs to no window, like a message box without owner.
  QMessageBox box(MessageIconOfFlags(flags), title, text, QMessageBox::Ok);
  box.exec();
}

QString QtDialogs::OpenFileName(const QString& title) {
  return QFileDialog::getOpenFileName(nullptr, title, QString(),
                                      QStringLiteral("JSON (*.json);;所有文件 (*)"));
}

bool QtDialogs::SetClipboardText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}
