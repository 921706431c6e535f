#pragma once
// The window's small commands that need no widget of their own.
#include <QString>
#include <cstdint>

#include "text/file_text.h"
#include "tree/tree_box.h"

// Expand all / Collapse all: the item count is read once, then items 0 .. n-1
// are expanded (collapsed) in index order.
void ExpandAllItems(TreeBox& tree);
void CollapseAllItems(TreeBox& tree);

// The text of the message box shown when a dropped file cannot be read.
QString UnreadableFileMessage(const QString& file_name);

// Format refuses to build a text larger than this (UTF-8 bytes): a box cannot
// hold it, and building it could exhaust memory.
inline constexpr std::uint64_t kLargestFormattedText = std::uint64_t{1} << 30;

// The text of the message box shown when Format's result would be too large.
QString FormatTooLargeMessage(std::uint64_t formatted_length);
