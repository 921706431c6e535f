#pragma once
// Files as the tool reads them: whole, as bytes, and those bytes as the source
// text without any decoding beyond UTF-8.
#include <QByteArray>
#include <QString>
#include <optional>

// The whole file as bytes; nothing when it cannot be read (missing, no
// permission, a folder, a read error).
std::optional<QByteArray> ReadWholeFile(const QString& file_name);

// A file's bytes as the source box's text, undecoded beyond UTF-8: a leading
// byte-order mark stays in the text (QString::fromUtf8 alone would drop it).
QString BytesToText(const QByteArray& bytes);
