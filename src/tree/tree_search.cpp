#include "tree/tree_search.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "document/engine_json_text.h"
#include "tree/index_tree_walk.h"

namespace {

template <typename Unit>
Unit LowerAscii(Unit c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Unit>(c + ('a' - 'A')) : c;
}

// Whether text holds needle, whose ASCII letters are lowered already.
template <typename Unit, typename NeedleUnit>
bool ContainsAsciiFolded(const Unit* text, std::size_t size, const NeedleUnit* needle,
                         std::size_t needle_size) {
  if (needle_size > size) return false;
  const Unit first = static_cast<Unit>(needle[0]);
  for (std::size_t at = 0; at + needle_size <= size; ++at) {
    if (LowerAscii(text[at]) != first) continue;
    std::size_t k = 1;
    while (k < needle_size && LowerAscii(text[at + k]) == static_cast<Unit>(needle[k])) ++k;
    if (k == needle_size) return true;
  }
  return false;
}

bool IsAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

constexpr int kItemsBetweenChecks = 1 << 14;

// A byte of the needle, matched as it is or, folding, as either case of an
// ASCII letter (the needle's letters are lowered).
struct NeedleByte {
  char lower;
  char upper;
  NeedleByte(char c, bool fold)
      : lower(c), upper(fold && c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c) {}
  bool Matches(char c) const { return c == lower || c == upper; }
};

// The first place at or after `from` where the text holds the needle, its
// ASCII letters matched either way when folding; npos when none. Sixteen
// places are tried at once by the needle's first and last bytes together.
std::size_t FindNeedle(std::string_view text, std::size_t from, std::string_view needle,
                       bool fold) {
  if (needle.size() > text.size()) return std::string_view::npos;
  const NeedleByte first(needle.front(), fold);
  const NeedleByte last(needle.back(), fold);
  const std::size_t span = needle.size() - 1;
  const auto matches_at = [&](std::size_t at) {
    for (std::size_t k = 0; k < needle.size(); ++k) {
      if (!NeedleByte(needle[k], fold).Matches(text[at + k])) return false;
    }
    return true;
  };
  const std::size_t end = text.size() - span;  // places a match may start at
  std::size_t at = from;
#ifdef __SSE2__
  const __m128i first_lower = _mm_set1_epi8(first.lower);
  const __m128i first_upper = _mm_set1_epi8(first.upper);
  const __m128i last_lower = _mm_set1_epi8(last.lower);
  const __m128i last_upper = _mm_set1_epi8(last.upper);
  for (; at + 16 <= end; at += 16) {
    const auto* starts = reinterpret_cast<const __m128i*>(text.data() + at);
    const auto* ends = reinterpret_cast<const __m128i*>(text.data() + at + span);
    const __m128i a = _mm_loadu_si128(starts);
    const __m128i b = _mm_loadu_si128(ends);
    const __m128i firsts =
        _mm_or_si128(_mm_cmpeq_epi8(a, first_lower), _mm_cmpeq_epi8(a, first_upper));
    const __m128i lasts =
        _mm_or_si128(_mm_cmpeq_epi8(b, last_lower), _mm_cmpeq_epi8(b, last_upper));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, lasts)));
    while (mask != 0) {
      const std::size_t hit = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (matches_at(hit)) return hit;
      mask &= mask - 1;
    }
  }
#endif
  for (; at < end; ++at) {
    if (matches_at(at)) return at;
  }
  return std::string_view::npos;
}

// The records that may match, found in the text as written rather than
// record by record: those whose stretch of text, from where the record starts
// to where the next one does, holds the needle as written (its ASCII letters
// either way when folding) or a backslash. A record's name and value body lie
// in its stretch; a body without a backslash matches only where its bytes
// hold the needle, and one with a backslash (an escape) is left to decoding.
// Where folding goes beyond ASCII every record may match.
class MatchCandidates {
 public:
  MatchCandidates(const JsonIndex& index, const TextMatcher& matcher) : index_(index) {
    if (matcher.Empty() || matcher.FoldsBeyondAscii()) return;
    filtering_ = true;
    marks_.assign(index.NodeCount() / 64 + 1, 0);
    const std::string_view text = index.Text();
    const std::string& needle = matcher.Needle();
    const bool folds = matcher.FoldsAscii();
    MarkEach([&](std::size_t from) { return FindNeedle(text, from, needle, folds); });
    MarkEach([&](std::size_t from) { return text.find('\\', from); });
  }

  bool MayMatch(IndexNodeId record) const {
    return !filtering_ || ((marks_[record >> 6] >> (record & 63)) & 1) != 0;
  }
  // The records of 64 in a row, from 64 * word, that may match, as bits.
  std::uint64_t MayMatchInWord(std::size_t word) const {
    if (!filtering_) return ~std::uint64_t{0};
    return word < marks_.size() ? marks_[word] : 0;
  }

 private:
  // Marks the record of each place `next` finds, going on from the next
  // record's start: more places in a record marked tell nothing more.
  template <typename Next>
  void MarkEach(Next next) {
    const auto count = static_cast<IndexNodeId>(index_.NodeCount());
    IndexNodeId after = 0;  // the first record starting after the last place
    for (std::size_t at = next(0); at != std::string_view::npos;) {
      after = FirstStartingAfter(at, after, count);
      if (after > 0) Mark(after - 1);
      if (after == count) return;
      at = next(index_.Node(after).at);
    }
  }

  // The first record from `low` on that starts after `at`, or `count`. The
  // places come in order and mostly near one another: the search gallops
  // from the last one, reading records close by first.
  IndexNodeId FirstStartingAfter(std::size_t at, IndexNodeId low, IndexNodeId count) const {
    IndexNodeId step = 1;
    IndexNodeId high = low;
    while (high < count && index_.Node(high).at <= at) {
      low = high + 1;
      high = count - high > step ? high + step : count;
      step *= 2;
    }
    while (low < high) {
      const IndexNodeId mid = low + (high - low) / 2;
      if (index_.Node(mid).at <= at) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

  void Mark(IndexNodeId record) { marks_[record >> 6] |= std::uint64_t{1} << (record & 63); }

  const JsonIndex& index_;
  bool filtering_ = false;
  std::vector<std::uint64_t> marks_;
};

// Whether a leaf's value holds the needle; a container never does.
bool ValueMatches(const JsonIndex& index, const TextMatcher& matcher, IndexNodeId value) {
  switch (index.Kind(value)) {
    case kKindString:
      return matcher.MatchesBody(index.ValueBody(value), index.ValueEscaped(value));
    case kKindNumber:
    case kKindBoolean:
    case kKindNull:
      return matcher.MatchesBody(index.ValueBody(value), false);
    default:
      return false;
  }
}

// Whether the item of a record matches: a member by its name or its value, an
// element by its value alone.
bool ItemMatches(const JsonIndex& index, const TextMatcher& matcher, IndexNodeId record,
                 bool element) {
  if (!element && matcher.MatchesBody(index.NameBody(record), index.NameEscaped(record))) {
    return true;
  }
  return ValueMatches(index, matcher, record);
}

// The walk's visitor: counts items as the builder adds them and keeps those
// of the span that match. Until it reaches the span's first item it only
// counts rows down the first item's ancestors, passing over every subtree
// before them.
class IndexSearch {
 public:
  IndexSearch(const JsonIndex& index, const TextMatcher& matcher,
              const MatchCandidates* candidates, const SearchSpan& span, std::size_t most,
              const SearchGoingOn& going_on)
      : index_(index),
        matcher_(matcher),
        candidates_(candidates),
        span_(span),
        most_(most),
        going_on_(going_on) {}

  const QString& TopLevelName(IndexNodeId member) {
    top_name_ = index_.NameText(member);
    return top_name_;
  }
  TreeItem Member(TreeItem, IndexNodeId member, NodeImage) {
    if (const std::optional<TreeItem> passed = Seek()) return *passed;
    return Add(MayMatch(member) && ItemMatches(index_, matcher_, member, false));
  }
  TreeItem Element(TreeItem, std::uint32_t, IndexNodeId element, NodeImage) {
    if (const std::optional<TreeItem> passed = Seek()) return *passed;
    return Add(MayMatch(element) && ItemMatches(index_, matcher_, element, true));
  }
  bool Stopped() const { return cancelled_ || next_ >= span_.end || found.size() >= most_; }
  bool Cancelled() const { return cancelled_; }

  std::vector<TreeItem> found;

 private:
  // While the first item is not reached, every item the walk meets is a child
  // of the ancestor reached last: one before the next ancestor is passed over
  // with its subtree, an ancestor is walked into but not searched. Nothing
  // once the first item is reached: it and all after it are searched.
  std::optional<TreeItem> Seek() {
    const std::vector<SearchSpan::Step>& steps = span_.first_and_ancestors;
    if (depth_ >= steps.size()) return std::nullopt;
    if (row_++ < steps[depth_].row) return kSkipSubtree;
    next_ = steps[depth_].item;
    row_ = 0;
    if (++depth_ == steps.size()) return std::nullopt;
    return next_++;
  }

  bool MayMatch(IndexNodeId record) const {
    return candidates_ == nullptr || candidates_->MayMatch(record);
  }

  TreeItem Add(bool match) {
    const TreeItem item = next_++;
    // The walk goes into an item's subtree before it asks whether to stop.
    if (match && item < span_.end && found.size() < most_) found.push_back(item);
    if (next_ % kItemsBetweenChecks == 0 && going_on_) {
      const auto total = std::max<std::size_t>(index_.NodeCount(), 1);
      cancelled_ =
          !going_on_(static_cast<int>(std::size_t{1000} * static_cast<std::size_t>(next_) / total));
    }
    return item;
  }

  const JsonIndex& index_;
  const TextMatcher& matcher_;
  const MatchCandidates* candidates_;  // none: every record is checked
  const SearchSpan& span_;
  const std::size_t most_;
  const SearchGoingOn& going_on_;
  QString top_name_;
  TreeItem next_ = 0;
  std::size_t depth_ = 0;  // ancestors of the first item reached
  int row_ = 0;            // children of the ancestor reached last met so far
  bool cancelled_ = false;
};

// The span's matches; with candidates, only records among them are checked.
std::optional<std::vector<TreeItem>> SearchSpanOf(const JsonIndex& index,
                                                  const TextMatcher& matcher,
                                                  const MatchCandidates* candidates,
                                                  const SearchSpan& span, std::size_t most,
                                                  const SearchGoingOn& going_on) {
  if (matcher.Empty() || span.end <= 0 || most == 0) return std::vector<TreeItem>();
  IndexSearch visitor(index, matcher, candidates, span, most, going_on);
  IndexTreeWalk<IndexSearch>(index, visitor).Run();
  if (visitor.Cancelled()) return std::nullopt;
  return std::move(visitor.found);
}

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// The matches among the items whose references lie in words first .. end - 1
// of the bits: the records that are items and may match, each checked as the
// walk checks it, its item the count of items before it.
std::optional<std::vector<TreeItem>> SearchReferenceWords(const JsonIndex& index,
                                                          const AscendingReferences& items,
                                                          const TextMatcher& matcher,
                                                          const MatchCandidates& candidates,
                                                          std::size_t first, std::size_t end,
                                                          const SearchGoingOn& going_on) {
  constexpr std::size_t kWordsBetweenChecks = 1 << 12;
  const std::vector<std::uint64_t>& words = items.Words();
  std::vector<TreeItem> found;
  std::size_t before = items.ItemsBefore(static_cast<std::uint32_t>(first * 64));
  for (std::size_t word = first; word < end; ++word) {
    if ((word - first) % kWordsBetweenChecks == kWordsBetweenChecks - 1 && going_on &&
        !going_on(static_cast<int>(std::size_t{1000} * word / std::max<std::size_t>(words.size(), 1)))) {
      return std::nullopt;
    }
    const std::uint64_t bits = words[word];
    for (std::uint64_t hits = bits & candidates.MayMatchInWord(word); hits != 0; hits &= hits - 1) {
      const auto bit = static_cast<unsigned>(__builtin_ctzll(hits));
      const std::size_t item =
          before + AscendingReferences::Ones(bits & ((std::uint64_t{1} << bit) - 1));
      const auto record = static_cast<IndexNodeId>(word * 64 + bit);
      if (ItemMatches(index, matcher, record, items.RowText(item))) {
        found.push_back(static_cast<TreeItem>(item));
      }
    }
    before += AscendingReferences::Ones(bits);
  }
  return found;
}

}  // namespace

TextMatcher::TextMatcher(const TreeSearchText& search) : needle_text_(search.text) {
  if (search.case_sensitive) {
    mode_ = Mode::Exact;
  } else {
    mode_ = IsAscii(search.text) ? Mode::AsciiFold : Mode::UnicodeFold;
  }
  needle_ = search.text.toStdString();
  if (mode_ == Mode::AsciiFold) {
    for (char& c : needle_) c = LowerAscii(c);
  }
}

bool TextMatcher::MatchesUtf8(std::string_view text) const {
  if (mode_ == Mode::Exact) return text.find(needle_) != std::string_view::npos;
  return ContainsAsciiFolded(text.data(), text.size(), needle_.data(), needle_.size());
}

bool TextMatcher::MatchesBody(std::string_view body, bool escaped) const {
  if (needle_.empty()) return false;
  if (mode_ == Mode::UnicodeFold) {
    return Matches(escaped ? DecodeJsonString(body)
                           : QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())));
  }
  if (escaped) return Matches(DecodeJsonString(body));
  return MatchesUtf8(body);
}

bool TextMatcher::Matches(const QString& text) const {
  if (needle_.empty()) return false;
  switch (mode_) {
    case Mode::Exact:
      return text.contains(needle_text_, Qt::CaseSensitive);
    case Mode::AsciiFold:
      return ContainsAsciiFolded(text.utf16(), static_cast<std::size_t>(text.size()),
                                 needle_.data(), needle_.size());
    case Mode::UnicodeFold:
      break;
  }
  return text.contains(needle_text_, Qt::CaseInsensitive);
}

// Every match is looked for: the records that may match are found in the
// text first, and only those are checked.
std::optional<std::vector<TreeItem>> SearchIndexTree(const JsonIndex& index,
                                                     const TreeSearchText& search,
                                                     const SearchGoingOn& going_on) {
  const SearchSpan whole{{}, std::numeric_limits<TreeItem>::max()};
  const TextMatcher matcher(search);
  const MatchCandidates candidates(index, matcher);
  return SearchSpanOf(index, matcher, &candidates, whole, kAll, going_on);
}

SearchSpan SpanOfItems(const TreeReader& tree, TreeItem first, TreeItem end) {
  SearchSpan span;
  span.end = std::min(end, tree.ItemCount());
  if (first <= 0 || first >= span.end) {
    if (first >= span.end) span.end = 0;
    return span;
  }
  span.first_and_ancestors = tree.Lineage(first);
  return span;
}

std::optional<std::vector<TreeItem>> SearchIndexTreeSpan(const JsonIndex& index,
                                                         const TreeSearchText& search,
                                                         const SearchSpan& span, std::size_t most,
                                                         const SearchGoingOn& going_on) {
  return SearchSpanOf(index, TextMatcher(search), nullptr, span, most, going_on);
}

HalvesOfTree HalvesOf(const TreeReader& tree) {
  const int count = tree.ItemCount();
  return {SpanOfItems(tree, 0, count / 2), SpanOfItems(tree, count / 2, count)};
}

std::optional<std::vector<TreeItem>> SearchIndexTreeInHalves(const JsonIndex& index,
                                                             const TreeSearchText& search,
                                                             const HalvesOfTree& halves,
                                                             const SearchGoingOn& going_on) {
  const TextMatcher matcher(search);
  const MatchCandidates candidates(index, matcher);
  std::optional<std::vector<TreeItem>> second;
  std::thread beside([&] {
    second = SearchSpanOf(index, matcher, &candidates, halves.second, kAll, going_on);
  });
  std::optional<std::vector<TreeItem>> first =
      SearchSpanOf(index, matcher, &candidates, halves.first, kAll, going_on);
  beside.join();
  if (!first || !second) return std::nullopt;
  first->insert(first->end(), second->begin(), second->end());
  return first;
}

StepSpans SpansOfStep(const TreeReader& tree, TreeItem from, bool forward) {
  const int count = tree.ItemCount();
  if (forward) return {SpanOfItems(tree, from + 1, count), SpanOfItems(tree, 0, from + 1), true};
  return {SpanOfItems(tree, 0, from), SpanOfItems(tree, std::max(from, 0), count), false};
}

std::optional<TreeItem> SearchIndexTreeStep(const JsonIndex& index, const TreeSearchText& search,
                                            const StepSpans& spans,
                                            const SearchGoingOn& going_on) {
  const std::size_t most = spans.forward ? 1 : std::numeric_limits<std::size_t>::max();
  for (const SearchSpan* span : {&spans.near, &spans.far}) {
    const std::optional<std::vector<TreeItem>> found =
        SearchIndexTreeSpan(index, search, *span, most, going_on);
    if (!found) return std::nullopt;
    if (!found->empty()) return spans.forward ? found->front() : found->back();
  }
  return -1;
}

std::vector<TreeItem> SearchItemNames(const TreeReader& box, const TreeSearchText& search) {
  const TextMatcher matcher(search);
  std::vector<TreeItem> found;
  const int count = box.ItemCount();
  for (TreeItem item = 0; item < count; ++item) {
    if (box.TextIsRow(item)) continue;
    const QString text = box.ItemText(item);
    if (!IsElementItemText(text) && matcher.Matches(text)) found.push_back(item);
  }
  return found;
}

std::optional<std::vector<TreeItem>> SearchIndexTreeByReferences(const JsonIndex& index,
                                                                 const AscendingReferences& items,
                                                                 const TreeSearchText& search,
                                                                 const SearchGoingOn& going_on) {
  const TextMatcher matcher(search);
  if (matcher.Empty()) return std::vector<TreeItem>();
  const MatchCandidates candidates(index, matcher);
  const std::size_t words = items.Words().size();
  const std::size_t middle = words / 2;
  std::optional<std::vector<TreeItem>> second;
  std::thread beside([&] {
    second = SearchReferenceWords(index, items, matcher, candidates, middle, words, going_on);
  });
  std::optional<std::vector<TreeItem>> first =
      SearchReferenceWords(index, items, matcher, candidates, 0, middle, going_on);
  beside.join();
  if (!first || !second) return std::nullopt;
  first->insert(first->end(), second->begin(), second->end());
  return first;
}
