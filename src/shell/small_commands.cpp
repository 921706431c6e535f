#include "shell/small_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void ExpandAllItems(TreeBox& tree) {
  const int count = tree.ItemCount();
  for (TreeItem item = 0; item < count; ++item) tree.Expand(item);
}

void CollapseAllItems(TreeBox& tree) {
  const int count = tree.ItemCount();
  for (TreeItem item = 0; item < count; ++item) tree.Collapse(item);
}

std::optional<QByteArray> ReadWholeFile(const QString& file_name) {
  if (file_name.isEmpty() || QFileInfo(file_name).isDir()) return std::nullopt;
  QFile file(file_name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // readAll cannot tell an error from an empty file; the error state can.
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

QString UnreadableFileMessage(const QString& file_name) {
  return QStringLiteral("无法读取文件，源码框未改动：\r\n") + QDir::toNativeSeparators(file_name);
}

QString BytesToText(const QByteArray& bytes) {
  static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  if (!bytes.startsWith(kByteOrderMark)) return QString::fromUtf8(bytes);
  return QChar(0xFEFF) + QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
}

QString FormatTooLargeMessage(std::uint64_t formatted_length) {
  const std::uint64_t megabytes = formatted_length >> 20;
  return QStringLiteral("格式化后的文本过大（约 %1 MB，上限 %2 MB），源码框未改动。")
      .arg(megabytes)
      .arg(kLargestFormattedText >> 20);
}
