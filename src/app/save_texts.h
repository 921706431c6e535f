#pragma once
// The texts a person reads about saving, reloading and the file on disk.
#include <QString>

// The long part that writes the file.
QString SaveTitle();
// The title of the Save As dialog.
QString SaveAsTitle();
QString SaveFailedTitle();
QString SaveFailedMessage(const QString& file_name, const QString& reason);
// The file's bytes were not all UTF-8: saving writes the replacement characters.
QString NotUtf8Question(const QString& file_name);
// What a text from no file is called in a question.
QString UntitledName();
// Before the window closes, or before another file replaces the text.
QString SaveBeforeClosingQuestion(const QString& name);
QString SaveBeforeOpeningQuestion(const QString& name);
// The file was changed or deleted by another program.
QString ReloadQuestion(const QString& file_name);
QString ReloadLosingEditsQuestion(const QString& file_name);
QString FileDeletedMessage(const QString& file_name);
