/*
 * Reads a file's bytes in one go and, separately, decodes UTF-8 bytes to UTF-16 text; a failed
 * read comes back as nullopt, an empty file as empty bytes.
 */
#include "text/file_text.h"

#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> ReadWholeFile(const QString& file_name) {
  if (file_name.isEmpty() || QFileInfo(file_name).isDir()) return std::nullopt;
  QFile file(file_name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // readAll cannot tell an error from an empty file; the error state can.
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

QString BytesToText(const QByteArray& bytes) {
  static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  if (!bytes.startsWith(kByteOrderMark)) return QString::fromUtf8(bytes);
  // The bytes EF BB BF 41 give two units, U+FEFF and 'A'.
  return QChar(0xFEFF) + QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
}
