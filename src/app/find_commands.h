#pragma once
// Ctrl+F: the items of the tree whose name or value holds a text, visited one
// after another. The first time for a text (or once the tree changed) a long
// part finds them all; stepping on with the same text uses that list at once.
#include <QString>
#include <optional>
#include <vector>

#include "app/toolkit.h"
#include "app/tree_commands.h"
#include "app/user_texts.h"
#include "tree/tree_search.h"

class FindCommands {
 public:
  // tree tells which tree the box shows; both must outlive the commands.
  FindCommands(Toolkit& toolkit, TreeCommands& tree) : toolkit_(toolkit), tree_(tree) {}

  // Selects the next (forward) or previous match after or before the current
  // item, wrapping around, and tells the toolkit the count. value_unread: the
  // current item's value was being read and that read was dropped, so it is
  // shown anew if the match is the current item.
  void Find(const QString& text, bool forward, bool case_sensitive, bool value_unread);
  // True when Find of this text needs a long part first.
  bool NeedsSearch(const QString& text, bool case_sensitive) const;

 private:
  struct Matches {
    TreeSearchText search;
    int tree = 0;
    std::vector<TreeItem> items;  // ascending
  };
  void Step(bool forward, bool value_unread);

  Toolkit& toolkit_;
  TreeCommands& tree_;
  std::optional<Matches> matches_;
};
