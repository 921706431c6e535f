/*
 * Turns each message the commands show into a ready string: a fixed English literal is looked up
 * through QCoreApplication::translate, and values such as a file name, a line number or a size are
 * put into its numbered markers afterwards. Where no installed translation has the text, the
 * English literal itself comes back. The functions keep no state and do not call each other, so
 * they can be used in any order. The literal is also the lookup key, so rewording one here needs
 * the same change in its .ts entry.
 */
#include "app/user_texts.h"

#include <QCoreApplication>
#include <QDir>

#include "app/text_commands.h"

// Every text is looked up under the one context "UserTexts", written out at
// each call so that lupdate finds it.

QString ParseTitle() { return QCoreApplication::translate("UserTexts", "Parsing"); }

QString ShowValueTitle() {
  return QCoreApplication::translate("UserTexts", "Reading the selected value");
}

QString FormatTitle() { return QCoreApplication::translate("UserTexts", "Formatting"); }

QString CompressTitle() { return QCoreApplication::translate("UserTexts", "Compressing"); }

QString ReadFileTitle() { return QCoreApplication::translate("UserTexts", "Reading the file"); }

QString FindTitle() { return QCoreApplication::translate("UserTexts", "Finding"); }

// running_title is inserted after the lookup, since the key is the literal with %1 still in it. It
// arrives already translated when it comes from one of the title functions here, as "Parsing"
// does.
QString BusyMessage(const QString& running_title) {
  return QCoreApplication::translate(
             "UserTexts", "%1 is in progress. Try again once it has finished or been cancelled.")
      .arg(running_title);
}

QString ParseFailedTitle() { return QCoreApplication::translate("UserTexts", "Parse failed"); }

QString NoSourceMessage() {
  return QCoreApplication::translate("UserTexts", "Parse failed: there is no source text.");
}

QString InvalidJsonMessage(int line, int column) {
  return QCoreApplication::translate("UserTexts",
                                     "Parse failed: the source text is not valid JSON. The error "
                                     "is at line %1, column %2.")
      .arg(line)
      .arg(column);
}

QString ShowInTreeTitle() { return QCoreApplication::translate("UserTexts", "Show in tree"); }

QString CopyAsWrittenTitle() { return QCoreApplication::translate("UserTexts", "Copy as written"); }

QString AsWrittenNotKnownMessage() {
  return QCoreApplication::translate("UserTexts",
                                     "The source text changed since Parse, so the value as it was "
                                     "written is no longer known. Parse it again to copy it.");
}

QString SourceChangedSinceParseMessage() {
  return QCoreApplication::translate(
      "UserTexts", "The source text changed since Parse. Parse it again to find its places in the tree.");
}

QString NoItemAtCaretMessage() {
  return QCoreApplication::translate("UserTexts", "No item of the tree stands at the caret.");
}

QString NoPlacesInTextMessage() {
  return QCoreApplication::translate(
      "UserTexts", "Where the items stand in this text is not known: only the script engine reads it.");
}

QString NothingParsedMessage() {
  return QCoreApplication::translate("UserTexts", "Parse the data first.");
}

QString CopyFailedTitle() {
  return QCoreApplication::translate("UserTexts", "Copying the code failed");
}

QString CopiedTitle() { return QCoreApplication::translate("UserTexts", "Code copied"); }

QString FormatFailedTitle() { return QCoreApplication::translate("UserTexts", "Format failed"); }

// Shifting right by 20 divides by 1048576 and drops the rest, so both sizes are whole units
// rounded down: 1610612736 bytes show as 1536. A length just above the limit can therefore show
// the same number as the limit.
QString FormatTooLargeMessage(std::uint64_t formatted_length) {
  return QCoreApplication::translate("UserTexts",
                                     "The formatted text would be too large (about %1 MB, the "
                                     "limit is %2 MB). The source box is unchanged.")
      .arg(formatted_length >> 20)
      .arg(kLargestFormattedText >> 20);
}

// The path stands on a line of its own. toNativeSeparators changes only how it is shown: on
// Windows C:/data/a.json reads C:\data\a.json, elsewhere it stays as it is.
QString UnreadableFileMessage(const QString& file_name) {
  return QCoreApplication::translate("UserTexts",
                                     "Cannot read the file. The source box is unchanged:\r\n%1")
      .arg(QDir::toNativeSeparators(file_name));
}

QString FileChangedWhileReadMessage(const QString& file_name) {
  return QCoreApplication::translate("UserTexts",
                                     "The file changed while it was read. The source box is "
                                     "unchanged; open the file again to read it as it is now:\r\n%1")
      .arg(QDir::toNativeSeparators(file_name));
}

QString OpenFileTitle() { return QCoreApplication::translate("UserTexts", "Open JSON File"); }

QString SaveTitle() { return QCoreApplication::translate("UserTexts", "Saving"); }

QString SaveAsTitle() { return QCoreApplication::translate("UserTexts", "Save As"); }

QString SaveFailedTitle() { return QCoreApplication::translate("UserTexts", "Save failed"); }

// One arg call with both strings fills both markers in a single pass. With two chained calls, a
// file named a%2.json would have its own %2 replaced by the reason.
QString SaveFailedMessage(const QString& file_name, const QString& reason) {
  return QCoreApplication::translate(
             "UserTexts", "Cannot save the file. The text in the window is unchanged:\r\n%1\r\n%2")
      .arg(QDir::toNativeSeparators(file_name), reason);
}

QString NotUtf8Question(const QString& file_name) {
  return QCoreApplication::translate("UserTexts",
                                     "The file %1 holds bytes that are not UTF-8; saving writes "
                                     "them as replacement characters. Save anyway?")
      .arg(QDir::toNativeSeparators(file_name));
}

// The name goes in as given, without toNativeSeparators, because this takes the bare file name and
// not a path.
QString SaveFileBeforeClosingQuestion(const QString& file_name) {
  return QCoreApplication::translate("UserTexts", "Save the changes to %1 before closing?")
      .arg(file_name);
}

QString SaveFileBeforeOpeningQuestion(const QString& file_name) {
  return QCoreApplication::translate("UserTexts",
                                     "Save the changes to %1 before opening another file?")
      .arg(file_name);
}

QString SaveTextBeforeClosingQuestion() {
  return QCoreApplication::translate("UserTexts",
                                     "The source text is in no file. Save it before closing?");
}

QString SaveTextBeforeOpeningQuestion() {
  return QCoreApplication::translate(
      "UserTexts", "The source text is in no file. Save it before opening another file?");
}

QString ReloadQuestion(const QString& file_name) {
  return QCoreApplication::translate("UserTexts",
                                     "The file %1 was changed by another program. Reload it?")
      .arg(QDir::toNativeSeparators(file_name));
}

// A whole text of its own rather than ReloadQuestion with a sentence added, so the lookup finds
// both sentences as one entry.
QString ReloadLosingEditsQuestion(const QString& file_name) {
  return QCoreApplication::translate("UserTexts",
                                     "The file %1 was changed by another program. Reload it? The "
                                     "edits in the window would be lost.")
      .arg(QDir::toNativeSeparators(file_name));
}

QString FileDeletedMessage(const QString& file_name) {
  return QCoreApplication::translate("UserTexts",
                                     "The file %1 was deleted or moved by another program. The "
                                     "text stays in the window; saving writes the file again.")
      .arg(QDir::toNativeSeparators(file_name));
}

// The curly quotes are outside ASCII and translate reads the literal as UTF-8, so this file has to
// stay in that encoding. PathMissNote hands in a stretch already cut to tooltip length.
QString NotAPathNote(const QString& stretch) {
  return QCoreApplication::translate("UserTexts", "Not a valid path: cannot read from “%1” on")
      .arg(stretch);
}

QString NoSuchItemNote(const QString& stretch) {
  return QCoreApplication::translate("UserTexts", "“%1” not found").arg(stretch);
}
