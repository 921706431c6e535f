#pragma once
// The window's small commands that need no widget of their own.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "tree/tree_box.h"

// Expand all / Collapse all: the item count is read once, then items 0 .. n-1
// are expanded (collapsed) in index order.
void ExpandAllItems(TreeBox& tree);
void CollapseAllItems(TreeBox& tree);

// The whole file as bytes; nothing when it cannot be read (missing, no
// permission, a folder, a read error).
std::optional<QByteArray> ReadWholeFile(const QString& file_name);

// A file's bytes as the source box's text, undecoded beyond UTF-8: a leading
// byte-order mark stays in the text (QString::fromUtf8 alone would drop it).
QString BytesToText(const QByteArray& bytes);

// The text of the message box shown when a dropped file cannot be read.
QString UnreadableFileMessage(const QString& file_name);

// Format refuses to build a text larger than this (UTF-8 bytes): a box cannot
// hold it, and building it could exhaust memory.
inline constexpr std::uint64_t kLargestFormattedText = std::uint64_t{1} << 30;

// The text of the message box shown when Format's result would be too large.
QString FormatTooLargeMessage(std::uint64_t formatted_length);
