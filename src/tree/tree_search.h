#pragma once
// Find over the tree: the items whose member name, or whose scalar value,
// holds a text. Member names are compared decoded; an element ("[j]") only by
// its value. A value is a leaf's: a string's decoded content, a number, true,
// false or null as written. A container never matches by its value.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/json_index.h"
#include "tree/ascending_references.h"
#include "tree/tree_reader.h"

struct TreeSearchText {
  QString text;
  bool case_sensitive = false;
};

// Whether a text holds the needle. Without case, a needle of ASCII only folds
// ASCII letters, so bodies are compared as their UTF-8 bytes; a needle beyond
// ASCII folds as QString does, on decoded texts.
class TextMatcher {
 public:
  explicit TextMatcher(const TreeSearchText& search);

  bool Empty() const { return needle_.empty(); }
  // A string body as written between its quotes (escaped: holds a backslash),
  // or a number or literal as written.
  bool MatchesBody(std::string_view body, bool escaped) const;
  bool Matches(const QString& text) const;

  // A needle beyond ASCII without case folds as QString does, which no
  // comparison of bytes as written can foresee.
  bool FoldsBeyondAscii() const { return mode_ == Mode::UnicodeFold; }
  bool FoldsAscii() const { return mode_ == Mode::AsciiFold; }
  // UTF-8; ASCII letters lowered when folding.
  const std::string& Needle() const { return needle_; }

 private:
  enum class Mode { Exact, AsciiFold, UnicodeFold };
  bool MatchesUtf8(std::string_view text) const;

  Mode mode_;
  QString needle_text_;
  std::string needle_;  // UTF-8; ASCII letters lowered when folding
};

// Called every so many items with how far the search has come, in
// thousandths; false stops the search.
using SearchGoingOn = std::function<bool(int permille)>;

// The matching items, ascending, of the tree that BuildTreeFromIndex builds
// from this index (only where IndexBuildsTree is true). nullopt when stopped.
std::optional<std::vector<TreeItem>> SearchIndexTree(const JsonIndex& index,
                                                     const TreeSearchText& search,
                                                     const SearchGoingOn& going_on);

// A stretch of a tree's items, first .. end - 1, as a search over the index
// reaches its first item: down the rows of its ancestors, passing over every
// subtree before it without walking it.
struct SearchSpan {
  using Step = ItemPlace;
  std::vector<Step> first_and_ancestors;  // top-level first; empty: from item 0
  TreeItem end = 0;
};
// The span of the tree's items first .. end - 1 (clipped to the tree).
SearchSpan SpanOfItems(const TreeReader& tree, TreeItem first, TreeItem end);

// The first `most` matching items of the span, ascending, of the tree that
// BuildTreeFromIndex builds from this index. nullopt when stopped.
std::optional<std::vector<TreeItem>> SearchIndexTreeSpan(const JsonIndex& index,
                                                         const TreeSearchText& search,
                                                         const SearchSpan& span, std::size_t most,
                                                         const SearchGoingOn& going_on);

// Every match of the tree, as SearchIndexTree finds them, with its items cut
// into halves at `middle` and each half walked on a thread of its own: the
// spans of the two halves, made from the tree beforehand, since the walk
// needs only the index. going_on is asked from both threads.
struct HalvesOfTree {
  SearchSpan first;
  SearchSpan second;
};
HalvesOfTree HalvesOf(const TreeReader& tree);
std::optional<std::vector<TreeItem>> SearchIndexTreeInHalves(const JsonIndex& index,
                                                             const TreeSearchText& search,
                                                             const HalvesOfTree& halves,
                                                             const SearchGoingOn& going_on);

// Every match of the tree, as SearchIndexTree finds them, where the store of
// the tree built from this index keeps its references as bits (`items`): the
// records that may match and are items are checked, and no other item is
// visited. The bits are cut into halves, each searched on a thread of its
// own; going_on is asked from both threads.
std::optional<std::vector<TreeItem>> SearchIndexTreeByReferences(const JsonIndex& index,
                                                                 const AscendingReferences& items,
                                                                 const TreeSearchText& search,
                                                                 const SearchGoingOn& going_on);

// The spans a step of find from an item (-1: none) searches, in turn: the
// items after it (forward) or before it, then, wrapping round, the others.
struct StepSpans {
  SearchSpan near;
  SearchSpan far;
  bool forward = true;
};
StepSpans SpansOfStep(const TreeReader& tree, TreeItem from, bool forward);
// The match such a step goes to: the first match of the near span (forward)
// or its last, else the first (the last) of the far span. -1 when nothing
// matches; nullopt when stopped. Forward, it walks only up to that match.
std::optional<TreeItem> SearchIndexTreeStep(const JsonIndex& index, const TreeSearchText& search,
                                            const StepSpans& spans,
                                            const SearchGoingOn& going_on);

// Where the tree came from the engine, only the item texts are at hand: the
// items whose text holds the needle, leaving out element texts "[j]".
std::vector<TreeItem> SearchItemNames(const TreeReader& box, const TreeSearchText& search);
