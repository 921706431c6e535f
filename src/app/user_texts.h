#pragma once
// Every text the commands show a person: the titles of their long parts (which
// the progress dialog and the busy message show), message boxes and their
// titles, questions, the file dialogs' titles and the path box's notes. Each is an English
// source text looked up in the installed translation when it is asked for, so
// none may be kept in a static made before the translation is installed (see
// interface_language.h). translations/jelvaro_zh_CN.ts holds their Chinese.
//
// The window's own controls (button captions and tips, the find bar, the
// progress dialog, the edit menu, the file dialog's filter) carry their texts
// with tr() in the shell's widget that shows them; the .ts lists those too.
#include <QString>
#include <cstdint>

// The titles of the long parts.
QString ParseTitle();
QString ShowValueTitle();
QString FormatTitle();
QString CompressTitle();
QString ReadFileTitle();
QString FindTitle();

// A command given while a long part runs.
QString BusyMessage(const QString& running_title);

// Parse.
QString ParseFailedTitle();
QString NoSourceMessage();
QString InvalidJsonMessage(int line, int column);

// Show in tree: the source text changed since Parse, no item holds the caret,
// or the items' places in the text are not known (only the engine read it).
QString ShowInTreeTitle();
QString SourceChangedSinceParseMessage();
QString CopyAsWrittenTitle();
QString AsWrittenNotKnownMessage();
QString NoItemAtCaretMessage();
QString NoPlacesInTextMessage();

// Generate.
QString NothingParsedMessage();
QString CopyFailedTitle();
QString CopiedTitle();

// Format's result would be too large (formatted_length: its UTF-8 bytes).
QString FormatFailedTitle();
QString FormatTooLargeMessage(std::uint64_t formatted_length);

// Reading a file.
QString UnreadableFileMessage(const QString& file_name);
QString FileChangedWhileReadMessage(const QString& file_name);
QString OpenFileTitle();

// Saving: the long part, the Save As dialog's title, a failure (the file and
// the system's reason), and bytes that are not UTF-8 about to be replaced.
QString SaveTitle();
QString SaveAsTitle();
QString SaveFailedTitle();
QString SaveFailedMessage(const QString& file_name, const QString& reason);
QString NotUtf8Question(const QString& file_name);

// Edits that closing or opening another file would lose: of a file (its name
// alone), or of a text that came from no file.
QString SaveFileBeforeClosingQuestion(const QString& file_name);
QString SaveFileBeforeOpeningQuestion(const QString& file_name);
QString SaveTextBeforeClosingQuestion();
QString SaveTextBeforeOpeningQuestion();

// The window's file changed or deleted by another program.
QString ReloadQuestion(const QString& file_name);
QString ReloadLosingEditsQuestion(const QString& file_name);
QString FileDeletedMessage(const QString& file_name);

// The path box's mark: the stretch of the typed path that failed.
QString NotAPathNote(const QString& stretch);
QString NoSuchItemNote(const QString& stretch);
