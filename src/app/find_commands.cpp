#include "app/find_commands.h"

#include <algorithm>
#include <memory>

#include "tree/viewed_document.h"

bool FindCommands::NeedsSearch(const QString& text, bool case_sensitive) const {
  if (text.isEmpty()) return false;
  return !matches_ || matches_->tree != tree_.ShownTree() || matches_->search.text != text ||
         matches_->search.case_sensitive != case_sensitive;
}

void FindCommands::Find(const QString& text, bool forward, bool case_sensitive, bool value_unread) {
  if (text.isEmpty()) {
    matches_.reset();
    toolkit_.ShowFindCount(0, 0);
    return;
  }
  if (!NeedsSearch(text, case_sensitive)) {
    Step(forward, value_unread);
    return;
  }
  // Empty when the index does not name the shown tree's items, or when cancelled.
  auto found = std::make_shared<std::optional<std::vector<TreeItem>>>();
  const TreeSearchText search{text, case_sensitive};
  const int tree = tree_.ShownTree();
  toolkit_.Work().Start(
      LongWork{FindTitle(),
               [found, search, tree](ViewedDocument& document, WorkProgress& progress) {
                 if (!document.IndexNamesItemsOf(tree)) return;
                 *found = SearchIndexTree(document.Index(), search, [&progress](int permille) {
                   progress.Report(permille);
                   return !progress.Cancelled();
                 });
               },
               [this, found, search, tree, forward, value_unread] {
                 // A tree the engine built, or one whose text the document no longer
                 // holds, has only its item texts at hand: names are found, values not.
                 if (!*found) *found = SearchItemNames(toolkit_.Tree(), search);
                 matches_ = Matches{search, tree, std::move(**found)};
                 Step(forward, value_unread);
               }});
}

void FindCommands::Step(bool forward, bool value_unread) {
  const std::vector<TreeItem>& items = matches_->items;
  if (items.empty()) {
    toolkit_.ShowFindCount(0, 0);
    return;
  }
  const TreeItem current = toolkit_.Tree().CurrentSelection();
  std::vector<TreeItem>::const_iterator at;
  if (forward) {
    at = std::upper_bound(items.begin(), items.end(), current);
    if (at == items.end()) at = items.begin();
  } else {
    at = std::lower_bound(items.begin(), items.end(), current);
    at = at == items.begin() ? items.end() - 1 : at - 1;
  }
  toolkit_.ShowFindCount(static_cast<int>(at - items.begin()) + 1, static_cast<int>(items.size()));
  if (*at == current) {
    if (value_unread) tree_.ShowSelectedNode();
    return;
  }
  toolkit_.SelectTreeItem(*at);
}
