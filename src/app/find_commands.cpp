/*
 * Finds the tree items that match a text and moves the selection among them. Find steps through
 * the list in matches_ when that was counted for the same text, case and tree; otherwise a long
 * part looks for the nearest match, and ShowFound selects it and starts the count of the rest
 * beside it. Until that count ends, matches_ is there with counted false and no items.
 * stop_counting_ is the flag the window's side shares with the running count.
 */
#include "app/find_commands.h"

#include <algorithm>
#include <utility>

#include "tree/viewed_document.h"

bool FindCommands::SameSearch(const QString& text, bool case_sensitive) const {
  return matches_ && matches_->tree == tree_.ShownTree() && matches_->search.text == text &&
         matches_->search.case_sensitive == case_sensitive;
}

// Still true while the count runs: items is empty until then, and Step would take that for no
// match. SameSearch goes first because it also makes sure matches_ holds a value.
bool FindCommands::NeedsSearch(const QString& text, bool case_sensitive) const {
  if (text.isEmpty()) return false;
  return !SameSearch(text, case_sensitive) || !matches_->counted;
}

void FindCommands::Find(const QString& text, bool forward, bool case_sensitive, bool value_unread) {
  if (text.isEmpty()) {
    StopCount();
    matches_.reset();
    toolkit_.ShowFindCount(0, 0);
    return;
  }
  if (!NeedsSearch(text, case_sensitive)) {
    Step(forward, value_unread);
    return;
  }
  // While the matches of this text are still counted, only the step is looked for.
  const bool counting = SameSearch(text, case_sensitive);
  const TreeSearchText search{text, case_sensitive};
  const int tree = tree_.ShownTree();
  const StepSpans spans = SpansOfStep(toolkit_.Tree(), toolkit_.Tree().CurrentSelection(), forward);
  // Filled by run on the document's thread and read by finish on the window's thread once run has
  // returned, so it needs no lock.
  auto found = std::make_shared<Found>();
  toolkit_.Work().Start(LongWork{
      FindTitle(),
      [found, search, tree, spans, counting](ViewedDocument& document, WorkProgress& progress) {
        // Leaves by_index false, which sends ShowFound to the item names instead.
        if (!document.IndexNamesItemsOf(tree)) return;
        const std::optional<TreeItem> match =
            SearchIndexTreeStep(document.Index(), search, spans, [&progress](int permille) {
              progress.Report(permille);
              return !progress.Cancelled();
            });
        if (!match) return;  // cancelled: its result is dropped
        found->by_index = true;
        // A negative item means both spans were searched without a match; match then stays empty
        // while by_index is set.
        if (*match >= 0) found->match = *match;
        // Handed over only when no count runs for this search; a null index keeps ShowFound from
        // starting a second one.
        if (*match >= 0 && !counting) found->index = document.SharedIndex();
      },
      [this, found, search, tree, forward, value_unread] {
        ShowFound(*found, search, tree, forward, value_unread);
      }});
}

void FindCommands::ShowFound(const Found& found, const TreeSearchText& search, int tree,
                             bool forward, bool value_unread) {
  if (!found.by_index) {
    // A tree the engine built, or one whose text the document no longer
    // holds, has only its item texts at hand: names are found, values not.
    StopCount();
    matches_ = Matches{search, tree, SearchItemNames(toolkit_.Tree(), search), true};
    Step(forward, value_unread);
    return;
  }
  if (!found.match) {
    // Both spans together are the whole tree: nothing matches anywhere.
    StopCount();
    matches_ = Matches{search, tree, {}, true};
    toolkit_.ShowFindCount(0, 0);
    return;
  }
  SelectMatch(*found.match, value_unread);
  if (!found.index) return;  // the count runs already
  // Set before StartCounting, which takes the search text from matches_.
  matches_ = Matches{search, tree, {}, false};
  toolkit_.ShowFindCount(0, -1);
  StartCounting(found.index);
}

void FindCommands::SelectMatch(TreeItem match, bool value_unread) {
  if (match != toolkit_.Tree().CurrentSelection()) {
    toolkit_.SelectTreeItem(match);
  } else if (value_unread) {
    tree_.ShowSelectedNode();
  }
}

void FindCommands::StartCounting(std::shared_ptr<const JsonIndex> index) {
  StopCount();
  // Each count gets a flag of its own, so starting a new count cannot clear the stop already given
  // to an older one.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  stop_counting_ = stop;
  auto counted = std::make_shared<std::optional<std::vector<TreeItem>>>();
  const TreeSearchText search = matches_->search;
  // A tree whose references are bits names the item of each record that may
  // match at once; any other is walked item by item, in two halves.
  std::shared_ptr<const AscendingReferences> items = toolkit_.Tree().SharedReferences();
  HalvesOfTree halves;
  if (!items) halves = HalvesOf(toolkit_.Tree());
  toolkit_.Work().RunBeside(
      [index = std::move(index), items = std::move(items), search, halves, stop, counted] {
        const auto going_on = [&stop](int) { return !*stop; };
        *counted = items ? SearchIndexTreeByReferences(*index, *items, search, going_on)
                         : SearchIndexTreeInHalves(*index, search, halves, going_on);
      },
      [this, stop, counted] {
        // The work may have finished just before it was told to stop, so the flag is looked at
        // again before its list is taken.
        if (*stop || !*counted || !matches_) return;
        stop_counting_.reset();
        matches_->items = std::move(**counted);
        matches_->counted = true;
        const std::vector<TreeItem>& items = matches_->items;
        const auto at =
            std::lower_bound(items.begin(), items.end(), toolkit_.Tree().CurrentSelection());
        const bool on_match = at != items.end() && *at == toolkit_.Tree().CurrentSelection();
        // With matches 3, 8 and 12, a selection on 8 shows 2 of 3; a selection on 9, which is no
        // match, shows 0 of 3.
        toolkit_.ShowFindCount(on_match ? static_cast<int>(at - items.begin()) + 1 : 0,
                               static_cast<int>(items.size()));
      });
}

void FindCommands::StopCounting() {
  StopCount();
  // An uncounted entry must go: left behind, it would make the next Find believe a count still
  // runs, and none would be started.
  if (matches_ && !matches_->counted) matches_.reset();
}

void FindCommands::StopCount() {
  if (stop_counting_) *stop_counting_ = true;
  stop_counting_.reset();
}

void FindCommands::Step(bool forward, bool value_unread) {
  const std::vector<TreeItem>& items = matches_->items;
  if (items.empty()) {
    toolkit_.ShowFindCount(0, 0);
    return;
  }
  const TreeItem current = toolkit_.Tree().CurrentSelection();
  std::vector<TreeItem>::const_iterator at;
  // With matches 3, 8 and 12, forward from 8 gives 12 and from 12 wraps to 3; backward from 8
  // gives 3 and from 3 wraps to 12.
  if (forward) {
    at = std::upper_bound(items.begin(), items.end(), current);
    if (at == items.end()) at = items.begin();
  } else {
    at = std::lower_bound(items.begin(), items.end(), current);
    at = at == items.begin() ? items.end() - 1 : at - 1;
  }
  toolkit_.ShowFindCount(static_cast<int>(at - items.begin()) + 1, static_cast<int>(items.size()));
  SelectMatch(*at, value_unread);
}
