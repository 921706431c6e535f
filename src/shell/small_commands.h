#pragma once
// The window's small commands that need no widget of their own.
#include <QByteArray>
#include <QString>
#include <optional>

#include "tree/tree_box.h"

// Expand all / Collapse all: the item count is read once, then items 0 .. n-1
// are expanded (collapsed) in index order.
void ExpandAllItems(TreeBox& tree);
void CollapseAllItems(TreeBox& tree);

// The whole file as bytes; nothing when it cannot be read (missing, no
// permission, a folder, a read error).
std::optional<QByteArray> ReadWholeFile(const QString& file_name);

// The text of the message box shown when a dropped file cannot be read.
QString UnreadableFileMessage(const QString& file_name);
