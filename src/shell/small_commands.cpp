/*
 * Walks a tree box's items by index to open or shut them, and builds the texts of two message
 * boxes saying that the source box was left unchanged.
 */
#include "shell/small_commands.h"

#include <QDir>

void ExpandAllItems(TreeBox& tree) {
  const int count = tree.ItemCount();
  for (TreeItem item = 0; item < count; ++item) tree.Expand(item);
}

void CollapseAllItems(TreeBox& tree) {
  const int count = tree.ItemCount();
  for (TreeItem item = 0; item < count; ++item) tree.Collapse(item);
}

QString UnreadableFileMessage(const QString& file_name) {
  return QStringLiteral("无法读取文件，源码框未改动：\r\n") + QDir::toNativeSeparators(file_name);
}

QString FormatTooLargeMessage(std::uint64_t formatted_length) {
  // Whole megabytes, rounded down: 1610612736 bytes shift to 1536, shown beside the limit's 1024.
  const std::uint64_t megabytes = formatted_length >> 20;
  return QStringLiteral("格式化后的文本过大（约 %1 MB，上限 %2 MB），源码框未改动。")
      .arg(megabytes)
      .arg(kLargestFormattedText >> 20);
}
