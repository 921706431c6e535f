#pragma once
// The menu of one tree item: its path copied in each form, its value copied
// (formatted, or a string's text), its subtree expanded or collapsed. The
// entries are one table, a line each, in the order they are shown.
#include <QMenu>

#include "tree/tree_item.h"

class Commands;

class TreeItemMenu : public QMenu {
  Q_OBJECT
 public:
  // The entries for item, each reaching its command; is_string: the item's
  // value is a string, whose text can be copied.
  TreeItemMenu(Commands& commands, TreeItem item, bool is_string, QWidget* parent = nullptr);
};
