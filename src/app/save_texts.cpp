/*
 * Supplies the wording for saving, reloading and a file that vanished from disk. The functions
 * share no state: each returns a fixed text or fills in what the caller passes. File paths get the
 * platform's separators, while the save-before questions insert their name as given.
 */
#include "app/save_texts.h"

#include <QDir>

// SaveCommands::Saving compares the running work's title with this text, so no other long work may
// use the same title.
QString SaveTitle() { return QStringLiteral("Saving"); }

QString SaveAsTitle() { return QStringLiteral("Save As"); }

QString SaveFailedTitle() { return QStringLiteral("Save failed"); }

QString SaveFailedMessage(const QString& file_name, const QString& reason) {
  // Both values go in through one arg call, so a "%2" inside the file name is not replaced by the
  // reason.
  return QStringLiteral("The file could not be saved:\r\n%1\r\n%2\r\nThe text in the window is unchanged.")
      .arg(QDir::toNativeSeparators(file_name), reason);
}

QString NotUtf8Question(const QString& file_name) {
  return QStringLiteral("The file %1 holds bytes that are not UTF-8; saving writes them as "
                        "replacement characters. Save anyway?")
      .arg(QDir::toNativeSeparators(file_name));
}

// Worded to fit mid-sentence: "Save the changes to the source text before closing?"
QString UntitledName() { return QStringLiteral("the source text"); }

QString SaveBeforeClosingQuestion(const QString& name) {
  return QStringLiteral("Save the changes to %1 before closing?").arg(name);
}

QString SaveBeforeOpeningQuestion(const QString& name) {
  return QStringLiteral("Save the changes to %1 before opening another file?").arg(name);
}

QString ReloadQuestion(const QString& file_name) {
  return QStringLiteral("The file %1 was changed by another program. Reload it?")
      .arg(QDir::toNativeSeparators(file_name));
}

QString ReloadLosingEditsQuestion(const QString& file_name) {
  // OfferReload reads the file without a further question, so this text alone warns about the
  // edits.
  return QStringLiteral("The file %1 was changed by another program. Reload it? The edits in "
                        "the window would be lost.")
      .arg(QDir::toNativeSeparators(file_name));
}

QString FileDeletedMessage(const QString& file_name) {
  return QStringLiteral("The file %1 was deleted or moved by another program. The text stays in "
                        "the window; saving writes the file again.")
      .arg(QDir::toNativeSeparators(file_name));
}
