/*
 * Keeps a tree's items in one numbered sequence and answers questions of place, text, image and
 * expansion from it, picking the smallest form the items allow. Items added by reference in
 * preorder stay compact: bits while the references ascend closely, else a plain array, with
 * parents, levels and rows worked out on demand. A text of its own, or a parent that is no longer
 * open, turns them into full records, and such a parent also ends the preorder bookkeeping in
 * favour of child counts and a child index. These steps go one way until the store is cleared or
 * takes over another's items. Observers hear of changes once per outermost update bracket.
 */
#include "tree/tree_store.h"

#include <algorithm>

// Returns to the state of a new store, compact and in preorder, but leaves the observers and the
// update and batch depths alone, so it may run inside a bracket. The swaps with empty vectors give
// memory back, which clear() alone need not do. The bits are replaced, not emptied, because a
// reader elsewhere may still share the old ones.
void TreeStore::ForgetItems() {
  item_count_ = 0;
  compact_ = true;
  ascending_ = std::make_shared<AscendingReferences>();
  std::vector<std::uint32_t>().swap(references_);
  std::vector<std::pair<TreeItem, NodeImage>>().swap(other_images_);
  items_.clear();
  texts_.clear();
  reference_texts_.reset();
  std::vector<int>().swap(child_counts_);
  child_starts_.clear();
  children_.clear();
  child_index_stale_ = true;
  subtree_ends_.clear();
  ends_from_references_ = true;
  last_children_.clear();
  open_ranges_.clear();
  reserved_items_ = 0;
  open_chain_.clear();
  open_child_counts_.clear();
  top_level_count_ = 0;
  child_marks_.clear();
  in_preorder_ = true;
  selection_ = -1;
  expanded_by_default_ = false;
  std::vector<TreeItem>().swap(not_as_default_);
}

// Inside an update bracket the reset is only noted; EndUpdate then reports ItemsReset in place of
// ItemsChanged, even if items were added after the clearing.
void TreeStore::Clear() {
  ForgetItems();
  if (update_depth_ > 0) {
    cleared_in_update_ = true;
    return;
  }
  for (TreeObserver* observer : observers_) observer->ItemsReset();
}

void TreeStore::BeginUpdate() { ++update_depth_; }

void TreeStore::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, and inner brackets only lower the depth.
  // With depth 2, the first call leaves 1 and tells nobody; the second reaches 0 and tells the
  // observers.
  if (update_depth_ == 0 || --update_depth_ > 0) return;
  // The note is taken and cleared before observers are called, so an update that one of them
  // starts in response begins with a clean one.
  const bool reset = cleared_in_update_;
  cleared_in_update_ = false;
  for (TreeObserver* observer : observers_) {
    if (reset) {
      observer->ItemsReset();
    } else {
      observer->ItemsChanged();
    }
  }
}

void TreeStore::TellItemsChanged() {
  if (update_depth_ > 0) return;
  for (TreeObserver* observer : observers_) observer->ItemsChanged();
}

void TreeStore::TellExpansionChanged(std::optional<TreeItem> item) {
  if (batch_depth_ > 0) return;
  for (TreeObserver* observer : observers_) observer->ExpansionChanged(item);
}

// Single changes inside a batch are not reported one by one; the end of the outermost batch
// reports them together, with nullopt standing for no particular item.
void TreeStore::EndExpansionBatch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0) return;
  TellExpansionChanged(std::nullopt);
}

void TreeStore::AddObserver(TreeObserver* observer) {
  // Null and repeated observers are passed over, so each is told once per change. The list holds
  // bare pointers and does not own them.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void TreeStore::RemoveObserver(TreeObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// Makes room in whichever form the store has now. The total is also remembered in reserved_items_,
// because a later change of form reserves by it and ContinuesBits measures the spread of
// references against it.
void TreeStore::ReserveItems(int count) {
  if (count <= 0) return;
  const auto total = static_cast<std::size_t>(ItemCount()) + static_cast<std::size_t>(count);
  reserved_items_ = total;
  if (ascending_) {
    // The bits are copied before a change when somebody else shares them, so that a reader keeps
    // an unchanging view.
    if (ascending_.use_count() > 1) ascending_ = std::make_shared<AscendingReferences>(*ascending_);
    // The references of a document's items lie below about as many records.
    ascending_->Reserve(total, total + 1);
  } else if (compact_) {
    references_.reserve(total);
  } else {
    items_.reserve(total);
  }
  if (in_preorder_ && ends_from_references_) {
    // One bit per item, 64 to a word: 1000 items need 1000 / 64 + 1 = 16 words.
    last_children_.reserve(total / 64 + 1);
  } else if (in_preorder_) {
    subtree_ends_.reserve(total);
  } else {
    // One slot more than there are items, since the top level has a child count as well.
    child_counts_.reserve(total + 1);
  }
}

// Adds a full record; text is an index into texts_ or, by reference, a reference with its row
// flag. A parent that is not an item means the top level, whose items have level 1.
TreeItem TreeStore::Append(TreeItem parent, std::uint32_t text, bool by_reference,
                           NodeImage image) {
  if (compact_) LeaveCompact();
  if (!IsItem(parent)) parent = -1;
  const TreeItem item = ItemCount();
  const std::uint32_t level = parent < 0 ? 1 : items_[parent].level + 1;
  items_.push_back(
      Item{parent, text, level, static_cast<std::uint32_t>(image), by_reference ? 1u : 0u});
  // The record and the count must both be in place before TrackPreorder. It may call
  // LeavePreorder, which sizes child_counts_ by the count and fills it from the records, the new
  // item's included.
  ++item_count_;
  child_index_stale_ = true;
  if (in_preorder_) {
    TrackPreorder(parent, item);
  } else {
    ++child_counts_[SlotOf(parent)];
    child_counts_.push_back(0);
  }
  return item;
}

// Marks every kRowsBetweenMarks-th child so that long rows of children can be entered midway. Row
// 0 needs no mark, being parent + 1, so the mark at index k - 1 is the child at row k *
// kRowsBetweenMarks.
void TreeStore::MarkChild(TreeItem parent, TreeItem child, int row) {
  if (row > 0 && row % kRowsBetweenMarks == 0) child_marks_[parent].push_back(child);
}

// Null when the parent has too few children for a mark. An entry comes into being with its first
// mark, so a list that is found is not empty and callers may use its back().
const std::vector<TreeItem>* TreeStore::ChildMarks(TreeItem parent) const {
  const auto found = child_marks_.find(parent);
  return found == child_marks_.end() ? nullptr : &found->second;
}

// Adds an item in compact form. The caller has made sure that the store is compact and that parent
// is -1 or still open; Append handles the other cases.
TreeItem TreeStore::AppendReference(TreeItem parent, std::uint32_t reference, NodeImage image) {
  std::uint32_t reference_end = 0;
  if (ends_from_references_) {
    const std::optional<std::uint32_t> nested = EndIfNested(parent, reference);
    if (nested) {
      reference_end = *nested;
    } else {
      // One range that does not nest makes ends derived from references wrong for the whole tree,
      // so the ends are written out for the items so far, before the new one counts.
      KeepEnds();
    }
  }
  const TreeItem item = ItemCount();
  if (ascending_ && !ContinuesBits(reference)) KeepReferences();
  if (ascending_) {
    // A reader on another thread holds the bits as they were.
    if (ascending_.use_count() > 1) ascending_ = std::make_shared<AscendingReferences>(*ascending_);
    ascending_->Append(Bare(reference), reference & kRowTextReference);
  } else {
    references_.push_back(reference);
  }
  ++item_count_;
  TrackPreorder(parent, item);
  // TrackPreorder has just cut open_ranges_ back along with open_chain_ and pushed the new item on
  // the chain; this push keeps the two in step, index for index.
  if (ends_from_references_) open_ranges_.push_back({Bare(reference), reference_end});
  // Only an image that differs from the one the source gives is stored. Items come in ascending
  // order, so the list is sorted by item, which CompactImage's binary search and WalkCompactItems
  // rely on.
  if (image != reference_texts_->Image(reference)) other_images_.emplace_back(item, image);
  return item;
}

// Answers the end of the reference's range if that range lies within the parent's and clear of the
// preceding sibling's, else nullopt. With a parent of 10 to 50 and a sibling of 12 to 20 (ends
// excluded), 20 to 21 fits, while 15 to 25 cuts into the sibling and 40 to 60 runs past the
// parent.
std::optional<std::uint32_t> TreeStore::EndIfNested(TreeItem parent,
                                                    std::uint32_t reference) const {
  const std::uint32_t first = Bare(reference);
  const std::uint32_t end = reference_texts_->ReferenceEnd(first);
  if (end <= first) return std::nullopt;
  // The parent is on the open chain, mostly at its end (the top level stands
  // before it); the item after it there is the sibling the new item follows.
  std::size_t at = parent < 0 ? 0 : open_chain_.size();
  while (at > 0 && open_chain_[at - 1] != parent) --at;
  if (parent >= 0) {
    const ReferenceRange& above = open_ranges_[at - 1];
    if (first <= above.first || end > above.end) return std::nullopt;
  }
  if (at < open_chain_.size()) {
    const ReferenceRange& sibling = open_ranges_[at];
    if (end > sibling.first && first < sibling.end) return std::nullopt;
  }
  return end;
}

bool TreeStore::ContinuesPreorder(TreeItem parent) const {
  // The items still open are the chain of the item added last.
  return parent == -1 || (in_preorder_ && IsOpen(parent));
}

// Records that an open item's subtree is complete. With kept ends, the end and the kLastChild flag
// share one word; otherwise the end can be derived and just the last-child bit is stored.
void TreeStore::EndSubtree(TreeItem item, TreeItem end, bool last_child) {
  if (!ends_from_references_) {
    subtree_ends_[item] = static_cast<std::uint32_t>(end) | (last_child ? kLastChild : 0u);
    return;
  }
  const auto at = static_cast<std::size_t>(item);
  if (last_child) last_children_[at / 64] |= std::uint64_t{1} << (at % 64);
}

// Closes the items the new one leaves behind and puts it on the open chain. With chain 0, 1, 2 and
// a new item 3 under 0: item 2 ends at 3 as a last child, item 1 ends at 3 with a sibling to
// follow, and 3 gets row 1 under 0. For parent -1 the whole chain is closed.
void TreeStore::TrackPreorder(TreeItem parent, TreeItem item) {
  // Every open item above the new one's parent ends where the new one starts;
  // all but the parent's child, the new item's sibling, end with their parents.
  TreeItem sibling = -1;
  while (!open_chain_.empty() && open_chain_.back() != parent) {
    if (sibling >= 0) EndSubtree(sibling, item, true);
    sibling = open_chain_.back();
    open_chain_.pop_back();
    open_child_counts_.pop_back();
    if (ends_from_references_) open_ranges_.pop_back();
  }
  // The parent was not on the chain, so its subtree had already ended and the numbers are no
  // longer in preorder. LeavePreorder counts the new item from its record, so nothing is left to
  // do here.
  if (open_chain_.empty() && parent != -1) {
    LeavePreorder();
    return;
  }
  if (sibling >= 0) EndSubtree(sibling, item, false);
  const int row = parent == -1 ? top_level_count_++ : open_child_counts_.back()++;
  MarkChild(parent, item, row);
  open_chain_.push_back(item);
  open_child_counts_.push_back(0);
  if (!ends_from_references_) {
    // A zero marks an item as still open. It cannot be mistaken for a real end, which is greater
    // than the item's own number.
    subtree_ends_.push_back(0);
  } else if (item % 64 == 0) {
    last_children_.push_back(0);
  }
}

// Bits pay off only while references lie close together, so besides continuing the order a
// reference may not run far ahead of the items. With 1000 items expected, the highest accepted is
// 1064 * 64 + 63 = 68159.
bool TreeStore::ContinuesBits(std::uint32_t reference) const {
  const std::size_t items = std::max(reserved_items_, static_cast<std::size_t>(ItemCount()));
  return ascending_->Continues(Bare(reference)) && Bare(reference) / 64 <= items + 64;
}

// Moves from bits to a plain array, one reference per item. A null ascending_ is afterwards the
// sign that references_ holds them.
void TreeStore::KeepReferences() {
  if (!ascending_) return;
  references_.reserve(std::max(reserved_items_, static_cast<std::size_t>(ItemCount())));
  references_.resize(static_cast<std::size_t>(ItemCount()));
  ascending_->ForEach([this](std::size_t item, std::uint32_t reference) {
    references_[item] = reference;
  });
  ascending_.reset();
}

template <typename Visit>
void TreeStore::ForEachReference(Visit&& visit) const {
  if (ascending_) {
    ascending_->ForEach([&visit](std::size_t item, std::uint32_t reference) {
      visit(static_cast<TreeItem>(item), reference);
    });
    return;
  }
  for (TreeItem item = 0; item < ItemCount(); ++item) visit(item, references_[item]);
}

// nullopt means either that no item has the reference or that the store no longer keeps bits and
// cannot tell.
std::optional<TreeItem> TreeStore::ItemOfReference(std::uint32_t reference) const {
  if (!ascending_) return std::nullopt;
  const std::optional<std::size_t> item = ascending_->ItemOf(Bare(reference));
  if (!item) return std::nullopt;
  return static_cast<TreeItem>(*item);
}

// The reference without its row flag, or nullopt for an item that has a text of its own.
std::optional<std::uint32_t> TreeStore::ItemReference(TreeItem item) const {
  if (!IsItem(item)) return std::nullopt;
  if (compact_) return Bare(ReferenceOf(item));
  const Item& record = items_[static_cast<std::size_t>(item)];
  if (!record.by_reference) return std::nullopt;
  return Bare(record.text);
}

TreeItem TreeStore::EndFromReferences(TreeItem item) const {
  // With references in order, the subtree is every item after this one
  // whose reference lies below the end of its range: a count of bits.
  if (ascending_) {
    const std::uint32_t first = Bare(ascending_->Reference(static_cast<std::size_t>(item)));
    const std::uint32_t end = reference_texts_->ReferenceEnd(first);
    if (end == first + 1) return item + 1;
    // The count takes in the items before this one too, so it is itself the number of the first
    // item outside. With references 3, 5, 6, 9 and a range of 5 to 8 for item 1, three lie below
    // 8, so the subtree ends at item 3.
    return static_cast<TreeItem>(ascending_->ItemsBefore(end));
  }
  // The items of the subtree come right after the item, and every item after
  // them holds a reference outside its range: the first item outside is found
  // by doubling steps, then halving.
  const std::uint32_t first = Bare(references_[item]);
  const std::uint32_t end = reference_texts_->ReferenceEnd(first);
  if (end == first + 1) return item + 1;
  const auto inside = [&](TreeItem at) { return InRange(references_[at], first, end); };
  TreeItem known_inside = item;
  TreeItem probe = item + 1;
  for (TreeItem step = 1; probe < item_count_ && inside(probe);) {
    known_inside = probe;
    // When doubling would overshoot, the step becomes the whole rest, so probe lands on
    // item_count_ and the loop ends without overflow. In a tree of 100 items where item 10 ends at
    // 16, the probes are 11, 12, 14 and 18; halving between 15 and 18 then finds 16.
    step = step > (item_count_ - item) / 2 ? item_count_ - item : 2 * step;
    probe = item + step;
  }
  TreeItem low = known_inside + 1;
  TreeItem high = std::min(probe, item_count_);
  while (low < high) {
    const TreeItem middle = low + (high - low) / 2;
    if (inside(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Writes out each subtree's end while the ranges can still be trusted to give it. Items still on
// the local chain after the pass keep 0, the sign of an open item, which agrees with open_chain_.
void TreeStore::KeepEnds() {
  if (!ends_from_references_) return;
  KeepReferences();
  // One pass with the chain of items whose ranges hold the item at hand.
  subtree_ends_.reserve(std::max(reserved_items_, static_cast<std::size_t>(ItemCount())));
  subtree_ends_.assign(static_cast<std::size_t>(ItemCount()), 0);
  std::vector<std::pair<TreeItem, std::uint32_t>> open;
  for (TreeItem item = 0; item < ItemCount(); ++item) {
    const std::uint32_t first = Bare(references_[item]);
    while (!open.empty() &&
           !InRange(first, Bare(references_[open.back().first]), open.back().second)) {
      const TreeItem ended = open.back().first;
      subtree_ends_[ended] = static_cast<std::uint32_t>(item) | (IsLastChild(ended) ? kLastChild : 0u);
      open.pop_back();
    }
    open.emplace_back(item, reference_texts_->ReferenceEnd(first));
  }
  // The switch comes after the pass because the last-child marks are read during it; from here on
  // they live in subtree_ends_.
  ends_from_references_ = false;
  std::vector<std::uint64_t>().swap(last_children_);
  std::vector<ReferenceRange>().swap(open_ranges_);
}

// Gives up everything that rests on preorder numbering and counts children per parent instead. It
// reads the parents from items_, so the store must already hold full records.
void TreeStore::LeavePreorder() {
  in_preorder_ = false;
  ends_from_references_ = false;
  std::vector<std::uint64_t>().swap(last_children_);
  std::vector<ReferenceRange>().swap(open_ranges_);
  std::vector<std::uint32_t>().swap(subtree_ends_);
  std::vector<TreeItem>().swap(open_chain_);
  std::vector<int>().swap(open_child_counts_);
  std::unordered_map<TreeItem, std::vector<TreeItem>>().swap(child_marks_);
  child_counts_.assign(static_cast<std::size_t>(ItemCount()) + 1, 0);
  for (const Item& record : items_) ++child_counts_[SlotOf(record.parent)];
}

int TreeStore::ChildCount(TreeItem parent) const {
  if (!IsItem(parent)) parent = -1;
  if (!in_preorder_) return child_counts_[SlotOf(parent)];
  return parent < 0 ? top_level_count_ : ChildCountInPreorder(parent);
}

// Counts by hopping from child to child, each hop skipping a whole subtree.
int TreeStore::ChildCountInPreorder(TreeItem parent) const {
  // An item still open is on the chain, in ascending order, with its count.
  if (IsOpen(parent)) {
    const auto open = std::lower_bound(open_chain_.begin(), open_chain_.end(), parent);
    return open_child_counts_[static_cast<std::size_t>(open - open_chain_.begin())];
  }
  // Any other: its children up to the end of its subtree, from its last mark.
  const TreeItem end = EndOf(parent);
  TreeItem child = parent + 1;
  int count = 0;
  if (const std::vector<TreeItem>* marks = ChildMarks(parent)) {
    child = marks->back();
    // The last mark stands at this row, so that many children come before it. With a spacing of
    // 10, say, 23 children leave marks at rows 10 and 20: the count starts at 20 and three hops
    // make it 23.
    count = static_cast<int>(marks->size()) * kRowsBetweenMarks;
  }
  for (; child < end; ++count) child = EndOf(child);
  return count;
}

// In preorder a first child directly follows its parent, so it is enough to ask whether the next
// item belongs to this one's subtree.
bool TreeStore::HasChildren(TreeItem item) const {
  if (!IsItem(item)) return false;
  if (!in_preorder_) return child_counts_[SlotOf(item)] > 0;
  return item + 1 < item_count_ && SubtreeHolds(item, item + 1);
}

// Answers -1 for a number that is no item and also once the store has left preorder, where a
// subtree need not be one run of items.
TreeItem TreeStore::SubtreeEnd(TreeItem item) const {
  if (!in_preorder_ || !IsItem(item)) return -1;
  return EndOf(item);
}

// A text of its own does not fit the compact form, so the first such item makes Append convert the
// whole store to records.
TreeItem TreeStore::AddItem(TreeItem parent, const QString& text, NodeImage image) {
  texts_.push_back(text);
  const TreeItem item = Append(parent, static_cast<std::uint32_t>(texts_.size() - 1), false, image);
  TellItemsChanged();
  return item;
}

TreeItem TreeStore::AddItemByReference(TreeItem parent,
                                       const std::shared_ptr<const ItemTexts>& texts,
                                       std::uint32_t reference, NodeImage image) {
  // One source per store; items from any other take their text at once.
  if (!reference_texts_) {
    reference_texts_ = texts;
    // A source that cannot tell where ranges end leaves nothing to derive subtree ends from, so
    // they are kept from its first item on.
    if (!texts->TellsReferenceEnds()) KeepEnds();
  }
  if (reference_texts_ != texts) {
    const bool row_text = reference & kRowTextReference;
    // The new item becomes the last child, so the number of children before adding is its row.
    const auto row = static_cast<quint32>(ChildCount(parent));
    return AddItem(parent, row_text ? ElementItemText(row) : texts->Text(reference), image);
  }
  if (!IsItem(parent)) parent = -1;
  const TreeItem item = compact_ && ContinuesPreorder(parent)
                            ? AppendReference(parent, reference, image)
                            : Append(parent, reference, true, image);
  TellItemsChanged();
  return item;
}

// Converts a compact store to records even for a single text. An item by reference gets a new
// entry in texts_ and lets go of its reference; one with its own text has it replaced in place.
void TreeStore::SetItemText(TreeItem item, const QString& text) {
  if (!IsItem(item)) return;
  if (compact_) LeaveCompact();
  Item& record = items_[item];
  if (record.by_reference) {
    texts_.push_back(text);
    record.text = static_cast<std::uint32_t>(texts_.size() - 1);
    record.by_reference = 0;
  } else {
    texts_[record.text] = text;
  }
  TellItemsChanged();
}

void TreeStore::Expand(TreeItem item) { SetExpanded(item, true); }

void TreeStore::Collapse(TreeItem item) { SetExpanded(item, false); }

// not_as_default_ lists the items whose state is the opposite of the default, so with a default of
// collapsed a listed item is expanded, and the other way round.
bool TreeStore::IsExpanded(TreeItem item) const {
  if (!IsItem(item)) return false;
  const bool as_default =
      !std::binary_search(not_as_default_.begin(), not_as_default_.end(), item);
  return as_default == expanded_by_default_;
}

void TreeStore::SetExpanded(TreeItem item, bool expanded) {
  if (!IsItem(item)) return;
  // Items set one by one mostly come in ascending order (a pass over every
  // item in a batch, the ancestors of an item), so this mostly appends.
  const auto at = std::lower_bound(not_as_default_.begin(), not_as_default_.end(), item);
  const bool listed = at != not_as_default_.end() && *at == item;
  // Inserting at the lower bound keeps the list sorted for the binary searches. An item set back
  // to the default leaves the list, so the list grows with the exceptions and not with the tree.
  if (expanded != expanded_by_default_ && !listed) not_as_default_.insert(at, item);
  if (expanded == expanded_by_default_ && listed) not_as_default_.erase(at);
  if (batch_depth_ == 0) TellExpansionChanged(item);
}

// Changes the default and drops the exceptions, so its cost does not depend on the number of
// items.
void TreeStore::SetAllExpanded(bool expanded) {
  expanded_by_default_ = expanded;
  std::vector<TreeItem>().swap(not_as_default_);
  TellExpansionChanged(std::nullopt);
}

int TreeStore::IndentLevel(TreeItem item) const {
  if (!IsItem(item)) return 0;
  return compact_ ? PlaceOf(item).level : static_cast<int>(items_[item].level);
}

QString TreeStore::ItemText(TreeItem item) const {
  if (!IsItem(item)) return QString();
  if (compact_) return ReferenceText(item, ReferenceOf(item));
  const Item& record = items_[item];
  return record.by_reference ? ReferenceText(item, record.text) : texts_[record.text];
}

// A row text is made from the item's row at each reading, so it costs a search for the row but no
// storage.
QString TreeStore::ReferenceText(TreeItem item, std::uint32_t reference) const {
  if (reference & kRowTextReference) return ElementItemText(static_cast<quint32>(Row(item)));
  return reference_texts_->Text(reference);
}

bool TreeStore::TextIsRow(TreeItem item) const {
  if (!IsItem(item)) return false;
  if (compact_) return ReferenceOf(item) & kRowTextReference;
  const Item& record = items_[item];
  return record.by_reference && (record.text & kRowTextReference);
}

TreeItem TreeStore::Parent(TreeItem item) const {
  if (!IsItem(item)) return -1;
  return compact_ ? PlaceOf(item).parent : items_[item].parent;
}

NodeImage TreeStore::Image(TreeItem item) const {
  if (!IsItem(item)) return 0;
  return compact_ ? CompactImage(item) : static_cast<NodeImage>(items_[item].image);
}

NodeImage TreeStore::CompactImage(TreeItem item) const {
  const auto other = std::lower_bound(
      other_images_.begin(), other_images_.end(), item,
      [](const std::pair<TreeItem, NodeImage>& kept, TreeItem value) { return kept.first < value; });
  if (other != other_images_.end() && other->first == item) return other->second;
  return reference_texts_->Image(ReferenceOf(item));
}

// Finds the child of parent whose subtree holds item, and its row. The item must lie below parent,
// since the loops go from sibling to sibling until they reach it.
ItemPlace TreeStore::ChildHolding(TreeItem parent, TreeItem item) const {
  ItemPlace child{parent + 1, 0};
  if (const std::vector<TreeItem>* marks = ChildMarks(parent)) {
    // The last mark not beyond the item is the closest start that cannot overshoot. With a spacing
    // of 10, marks 40 and 90 and item 70, the walk starts at child 40, row 10.
    const auto after = std::upper_bound(marks->begin(), marks->end(), item);
    if (after != marks->begin()) {
      child = {*(after - 1), static_cast<int>(after - marks->begin()) * kRowsBetweenMarks};
    }
  }
  if (ascending_) {
    // The end tells whether the subtree holds the item: one count per hop.
    for (TreeItem end = EndOf(child.item); end <= item; end = EndOf(child.item)) {
      child.item = end;
      ++child.row;
    }
    return child;
  }
  while (!SubtreeHolds(child.item, item)) {
    child.item = EndOf(child.item);
    ++child.row;
  }
  return child;
}

bool TreeStore::SubtreeHolds(TreeItem above, TreeItem item) const {
  if (!ends_from_references_ || ascending_) return EndOf(above) > item;
  // Without the search for the end: the item's reference in the range.
  const std::uint32_t first = Bare(references_[above]);
  return InRange(references_[item], first, reference_texts_->ReferenceEnd(first));
}

// Goes down from the top level to the item, handing on_the_way each ancestor and finally the item
// itself. Compact items store no parent, so this descent is how parent, level and row are found.
template <typename OnTheWay>
TreeStore::Place TreeStore::Descend(TreeItem item, OnTheWay&& on_the_way) const {
  // Each level's child that holds the item is a few hops from a mark: the
  // levels above the item are passed in as many steps as it is deep.
  Place place{-1, 1, 0};
  while (true) {
    const ItemPlace holder = ChildHolding(place.parent, item);
    on_the_way(holder);
    if (holder.item == item) {
      place.row = holder.row;
      return place;
    }
    place.parent = holder.item;
    ++place.level;
  }
}

TreeStore::Place TreeStore::PlaceOf(TreeItem item) const {
  return Descend(item, [](const ItemPlace&) {});
}

std::vector<ItemPlace> TreeStore::Lineage(TreeItem item) const {
  // Compact items get the whole line from one descent; records leave it to the general way of
  // TreeReader.
  if (!compact_ || !IsItem(item)) return TreeReader::Lineage(item);
  std::vector<ItemPlace> places;
  Descend(item, [&places](const ItemPlace& place) { places.push_back(place); });
  return places;
}

// Visits the items in order with place, image and reference in a single pass, which spares a
// descent per item. The row counters live on the chain, and since other_images_ is sorted by item,
// one iterator moves along with the items.
template <typename Visit>
void TreeStore::WalkCompactItems(Visit&& visit) const {
  // The chain of open items, each with its children so far; the parent of
  // each item is the last item on it whose subtree holds the item.
  // With ends found from references, an open item holds the item while the
  // item's reference lies in its range.
  struct Open {
    TreeItem item;
    int row;
    std::uint32_t first;
    std::uint32_t reference_end;
  };
  std::vector<Open> open;
  const auto holds = [this](const Open& above, TreeItem item, std::uint32_t reference) {
    if (!ends_from_references_) return EndOf(above.item) > item;
    return InRange(reference, above.first, above.reference_end);
  };
  int top_level_rows = 0;
  auto other = other_images_.begin();
  ForEachReference([&](TreeItem item, std::uint32_t reference) {
    while (!open.empty() && !holds(open.back(), item, reference)) open.pop_back();
    const TreeItem parent = open.empty() ? -1 : open.back().item;
    const int row = open.empty() ? top_level_rows++ : open.back().row++;
    NodeImage image;
    if (other != other_images_.end() && other->first == item) {
      image = (other++)->second;
    } else {
      image = reference_texts_->Image(reference);
    }
    visit(item, Place{parent, static_cast<int>(open.size()) + 1, row}, image, reference);
    const std::uint32_t first = Bare(reference);
    const std::uint32_t reference_end =
        ends_from_references_ ? reference_texts_->ReferenceEnd(first) : 0;
    // The item is pushed after its visit, so the chain's size at the visit is the number of its
    // ancestors, and its level is one more.
    open.push_back({item, 0, first, reference_end});
  });
}

// Gives each item a full record. The ends must be kept first, because the references they are
// derived from are released below.
void TreeStore::LeaveCompact() {
  KeepEnds();
  compact_ = false;
  items_.clear();
  items_.reserve(std::max(references_.capacity(), static_cast<std::size_t>(ItemCount())));
  WalkCompactItems([this](TreeItem, const Place& place, NodeImage image, std::uint32_t reference) {
    items_.push_back(Item{place.parent, reference, static_cast<std::uint32_t>(place.level),
                          static_cast<std::uint32_t>(image), 1u});
  });
  std::vector<std::uint32_t>().swap(references_);
  std::vector<std::pair<TreeItem, NodeImage>>().swap(other_images_);
}

// Lays the children of all parents end to end in children_, with child_starts_ telling where each
// parent's begin. For items 0 and 2 at the top level and 1 under 0, the counts 2, 1, 0, 0 give the
// starts 0, 2, 3, 3, 3 and the children 0, 2, 1.
void TreeStore::BuildChildIndex() const {
  child_starts_.resize(child_counts_.size() + 1);
  int start = 0;
  for (std::size_t slot = 0; slot < child_counts_.size(); ++slot) {
    child_starts_[slot] = start;
    start += child_counts_[slot];
  }
  child_starts_.back() = start;
  // Items of one parent come in the order of adding, so filling in item order
  // lists each parent's children in order.
  std::vector<int> filled(child_counts_.size(), 0);
  children_.resize(items_.size());
  for (TreeItem item = 0; item < ItemCount(); ++item) {
    const int slot = SlotOf(items_[item].parent);
    children_[child_starts_[slot] + filled[slot]++] = item;
  }
  child_index_stale_ = false;
}

TreeItem TreeStore::Child(TreeItem parent, int row) const {
  if (!IsItem(parent)) parent = -1;
  const int slot = SlotOf(parent);
  // This check must come before both lookups below, as neither tests the row itself.
  if (row < 0 || row >= ChildCount(parent)) return -1;
  if (in_preorder_) return ChildInPreorder(parent, row);
  if (child_index_stale_) BuildChildIndex();
  return children_[child_starts_[slot] + row];
}

// Starts at the closest mark at or before the row and hops the rest. With a spacing of 10, row 23
// starts at the second mark, row 20, and takes three hops.
TreeItem TreeStore::ChildInPreorder(TreeItem parent, int row) const {
  const std::vector<TreeItem>* marks = ChildMarks(parent);
  const int mark = row / kRowsBetweenMarks;
  TreeItem child = parent + 1;
  if (marks != nullptr && mark > 0) child = (*marks)[mark - 1];
  for (int passed = mark * kRowsBetweenMarks; passed < row; ++passed) child = EndOf(child);
  return child;
}

int TreeStore::RowInPreorder(TreeItem item) const {
  // A record knows its parent, so one search among the siblings is enough; a compact item has to
  // be reached from the top.
  if (compact_) return PlaceOf(item).row;
  return ChildHolding(items_[item].parent, item).row;
}

int TreeStore::Row(TreeItem item) const {
  if (!IsItem(item)) return -1;
  if (in_preorder_) return RowInPreorder(item);
  if (child_index_stale_) BuildChildIndex();
  const int slot = SlotOf(items_[item].parent);
  const auto first = children_.begin() + child_starts_[slot];
  const auto last = children_.begin() + child_starts_[slot + 1];
  // A parent's children are listed in ascending order, so the item is found by halving, and its
  // distance from the first child is its row.
  return static_cast<int>(std::lower_bound(first, last, item) - first);
}

TreeItem TreeStore::FirstChild(TreeItem parent) const {
  // Unlike Child and ChildCount, a number that is no item is not taken for the top level here.
  if (parent != -1 && !IsItem(parent)) return -1;
  if (!in_preorder_) return Child(parent, 0);
  const TreeItem first = parent + 1;
  const TreeItem end = parent < 0 ? ItemCount() : EndOf(parent);
  return first < end ? first : -1;
}

TreeItem TreeStore::NextSibling(TreeItem item) const {
  if (!IsItem(item)) return -1;
  if (!in_preorder_) return Child(items_[item].parent, Row(item) + 1);
  if (ends_from_references_) {
    // An open item ends with the items, as the last child so far.
    const TreeItem end = IsLastChild(item) ? item_count_ : EndOf(item);
    return end < item_count_ ? end : -1;
  }
  // An open item is the last child so far of its parent.
  const std::uint32_t end = subtree_ends_[item];
  return end == 0 || (end & kLastChild) ? -1 : static_cast<TreeItem>(end);
}

// The general way for a sink that cannot take over a store's insides: the items are added again
// one by one, and built is emptied only after the copying.
void TreeSink::TakeItems(TreeStore& built) {
  BeginUpdate();
  Clear();
  built.CopyItemsTo(*this);
  EndUpdate();
  built.Clear();
}

// Adds items in ascending order, so each parent is there before its children. Parent numbers are
// passed on as they are, so the sink must be empty at the start for them to match.
void TreeStore::CopyItemsTo(TreeSink& sink) const {
  sink.ReserveItems(ItemCount());
  if (compact_) {
    CopyCompactItemsTo(sink);
    return;
  }
  // A sink that takes texts at once cannot tell an item's row as it comes.
  const bool rows_told = sink.KeepsTextReferences();
  for (TreeItem item = 0; item < ItemCount(); ++item) {
    const Item& record = items_[item];
    const auto image = static_cast<NodeImage>(record.image);
    if (!record.by_reference) {
      sink.AddItem(record.parent, texts_[record.text], image);
    } else if ((record.text & kRowTextReference) && !rows_told) {
      sink.AddItem(record.parent, ReferenceText(item, record.text), image);
    } else {
      sink.AddItemByReference(record.parent, reference_texts_, record.text, image);
    }
  }
}

void TreeStore::CopyCompactItemsTo(TreeSink& sink) const {
  const bool rows_told = sink.KeepsTextReferences();
  WalkCompactItems([&](TreeItem, const Place& place, NodeImage image, std::uint32_t reference) {
    if ((reference & kRowTextReference) && !rows_told) {
      // The walk already knows the row, so the text is made from it directly instead of through
      // ReferenceText, which would search for the row again.
      sink.AddItem(place.parent, ElementItemText(static_cast<quint32>(place.row)), image);
    } else {
      sink.AddItemByReference(place.parent, reference_texts_, reference, image);
    }
  });
}

// Adds up capacities, not sizes, since reserved room takes memory too. For texts_ this counts the
// QString objects, not their characters.
std::size_t TreeStore::MemoryBytes() const {
  std::size_t marks = 0;
  for (const auto& [parent, children] : child_marks_) marks += children.capacity() * sizeof(TreeItem);
  return (ascending_ ? ascending_->MemoryBytes() : 0) +
         references_.capacity() * sizeof(std::uint32_t) +
         other_images_.capacity() * sizeof(std::pair<TreeItem, NodeImage>) +
         items_.capacity() * sizeof(Item) + texts_.capacity() * sizeof(QString) +
         child_counts_.capacity() * sizeof(int) + child_starts_.capacity() * sizeof(int) +
         children_.capacity() * sizeof(TreeItem) +
         subtree_ends_.capacity() * sizeof(std::uint32_t) +
         last_children_.capacity() * sizeof(std::uint64_t) +
         open_ranges_.capacity() * sizeof(ReferenceRange) + marks;
}

bool TreeStore::TakeAscendingItems(AscendingItems&& items) {
  // Accepts items only into an empty, compact store that has no text source yet. The test comes
  // before anything is moved, so after false the caller still has its items.
  if (ItemCount() != 0 || reference_texts_ || !compact_ || !in_preorder_) return false;
  // The count is read before the references are moved away in the next line.
  item_count_ = static_cast<int>(items.references.Count());
  ascending_ = std::make_shared<AscendingReferences>(std::move(items.references));
  reference_texts_ = std::move(items.texts);
  // Ends are derived from ranges from here on, so the texts handed over must tell reference ends,
  // and the open chain, its child counts and its ranges must match index for index, as
  // AppendReference would have left them.
  ends_from_references_ = true;
  last_children_ = std::move(items.last_children);
  open_chain_ = std::move(items.open_chain);
  open_child_counts_ = std::move(items.open_child_counts);
  open_ranges_ = std::move(items.open_ranges);
  top_level_count_ = items.top_level_count;
  child_marks_ = std::move(items.child_marks);
  other_images_ = std::move(items.other_images);
  reserved_items_ = items.reserved_items;
  child_index_stale_ = true;
  TellItemsChanged();
  return true;
}

// Takes over the other store's items by swapping, without touching them one by one. Clear comes
// first, so built receives an empty state, and its note makes the bracket report one reset.
// Observers, depths and selection stay with their own store.
void TreeStore::TakeItems(TreeStore& built) {
  BeginUpdate();
  Clear();
  std::swap(item_count_, built.item_count_);
  std::swap(compact_, built.compact_);
  std::swap(ascending_, built.ascending_);
  std::swap(references_, built.references_);
  std::swap(other_images_, built.other_images_);
  std::swap(items_, built.items_);
  std::swap(texts_, built.texts_);
  std::swap(reference_texts_, built.reference_texts_);
  std::swap(child_counts_, built.child_counts_);
  std::swap(subtree_ends_, built.subtree_ends_);
  std::swap(ends_from_references_, built.ends_from_references_);
  std::swap(last_children_, built.last_children_);
  std::swap(open_ranges_, built.open_ranges_);
  std::swap(reserved_items_, built.reserved_items_);
  std::swap(open_chain_, built.open_chain_);
  std::swap(open_child_counts_, built.open_child_counts_);
  std::swap(top_level_count_, built.top_level_count_);
  std::swap(child_marks_, built.child_marks_);
  std::swap(in_preorder_, built.in_preorder_);
  std::swap(expanded_by_default_, built.expanded_by_default_);
  std::swap(not_as_default_, built.not_as_default_);
  // The child index is not swapped, so it has to be built anew from the new records when it is
  // next needed.
  child_index_stale_ = true;
  EndUpdate();
  built.Clear();
}
