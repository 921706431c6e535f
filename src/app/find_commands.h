#pragma once
// Ctrl+F: the items of the tree whose name or value holds a text, visited one
// after another. A long part finds the match next to the current item first,
// walking only the items from there on, and selects it; all the matches are
// then counted beside the document's thread, and the bar shows the count when
// it is known. Stepping on with the same text uses that list at once.
#include <QString>
#include <atomic>
#include <memory>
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
  ~FindCommands() { StopCount(); }
  FindCommands(const FindCommands&) = delete;
  FindCommands& operator=(const FindCommands&) = delete;

  // Selects the next (forward) or previous match after or before the current
  // item, wrapping around, and tells the toolkit the count. value_unread: the
  // current item's value was being read and that read was dropped, so it is
  // shown anew if the match is the current item.
  void Find(const QString& text, bool forward, bool case_sensitive, bool value_unread);
  // True when Find of this text needs a long part first.
  bool NeedsSearch(const QString& text, bool case_sensitive) const;
  // Stops a count of matches that runs; the next Find searches anew.
  void StopCounting();

 private:
  struct Matches {
    TreeSearchText search;
    int tree = 0;
    std::vector<TreeItem> items;  // ascending
    bool counted = false;         // items holds every match; until then they are counted
  };
  // What the long part found.
  struct Found {
    bool by_index = false;               // the index names the shown tree's items
    std::optional<TreeItem> match;       // the one to select; none when nothing matches
    std::shared_ptr<const JsonIndex> index;  // to count the matches on
  };
  bool SameSearch(const QString& text, bool case_sensitive) const;
  void ShowFound(const Found& found, const TreeSearchText& search, int tree, bool forward,
                 bool value_unread);
  void SelectMatch(TreeItem match, bool value_unread);
  void StartCounting(std::shared_ptr<const JsonIndex> index);
  // Tells the count that runs, if any, to stop; what it found is never told.
  void StopCount();
  void Step(bool forward, bool value_unread);

  Toolkit& toolkit_;
  TreeCommands& tree_;
  std::optional<Matches> matches_;
  // Set to stop the count that runs, if any.
  std::shared_ptr<std::atomic<bool>> stop_counting_;
};
