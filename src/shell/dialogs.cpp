/*
 * Carries out the window's requests for messages, file names, answers and clipboard writes with
 * Qt's own dialogs and clipboard. Each call stands alone and keeps no state, and those that open a
 * box or file dialog return only once the user has closed it. Button results become the program's
 * own answers here, with anything unexpected taken as the answer that changes nothing.
 */
#include "shell/dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>

QMessageBox::Icon MessageIconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Plain:
      return QMessageBox::NoIcon;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Information:
      return QMessageBox::Information;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new kind is missing.
  return QMessageBox::NoIcon;
}

void QtDialogs::ShowMessage(const QString& text, MessageKind kind, const QString& title) {
  // No parent: the box belongs to no window, like a message box without owner.
  QMessageBox box(MessageIconOf(kind), title, text, QMessageBox::Ok);
  box.exec();
}

namespace {

// Two filters separated by ";;", shared by opening and saving. The translation context is spelled
// out because a free function has no tr() of its own.
QString JsonFileFilter() {
  return QCoreApplication::translate("QtDialogs", "JSON (*.json);;All files (*)");
}

}  // namespace

QString QtDialogs::OpenFileName(const QString& title) {
  return QFileDialog::getOpenFileName(nullptr, title, QString(), JsonFileFilter());
}

QString QtDialogs::SaveFileName(const QString& title, const QString& suggested) {
  // The suggestion goes in as the starting path, so a file name in it is filled in beforehand.
  return QFileDialog::getSaveFileName(nullptr, title, suggested, JsonFileFilter());
}

SaveChangesAnswer QtDialogs::AskSaveChanges(const QString& question) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kMainWindowCaption), question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  // Qt's own button texts are not translated here: the window's are.
  box.button(QMessageBox::Save)->setText(QCoreApplication::translate("QtDialogs", "&Save"));
  // The shortcut letter is n, since S already belongs to Save.
  box.button(QMessageBox::Discard)->setText(QCoreApplication::translate("QtDialogs", "Do&n't Save"));
  box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("QtDialogs", "Cancel"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
      return SaveChangesAnswer::Discard;
    // Cancel and any other result end here, so changes are dropped only on an explicit Discard.
    default:
      return SaveChangesAnswer::Cancel;
  }
}

bool QtDialogs::AskQuestion(const QString& text, const QString& title) {
  // No is the default: every question here is about replacing something.
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("QtDialogs", "&Yes"));
  box.button(QMessageBox::No)->setText(QCoreApplication::translate("QtDialogs", "&No"));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::SetClipboardText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  // setText returns nothing, so reading the text back is how a refused write shows up.
  return clipboard->text() == text;
}
