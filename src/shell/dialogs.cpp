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

namespace {

QString JsonFileFilter() { return QStringLiteral("JSON (*.json);;所有文件 (*)"); }

}  // namespace

QString QtDialogs::OpenFileName(const QString& title) {
  return QFileDialog::getOpenFileName(nullptr, title, QString(), JsonFileFilter());
}

QString QtDialogs::SaveFileName(const QString& title, const QString& suggested) {
  return QFileDialog::getSaveFileName(nullptr, title, suggested, JsonFileFilter());
}

SaveChangesAnswer QtDialogs::AskSaveChanges(const QString& question) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kMainWindowCaption), question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
      return SaveChangesAnswer::Discard;
    default:
      return SaveChangesAnswer::Cancel;
  }
}

bool QtDialogs::AskQuestion(const QString& text, const QString& title) {
  // No is the default: every question here is about replacing something.
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::SetClipboardText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}
