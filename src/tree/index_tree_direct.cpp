// The tree of index_tree_walk.h written from the records in their order.
// The walk lists an object's members in record order unless the engine orders
// them otherwise, and lists either every child of a container or none, so its
// items are the records of the listed containers' children, ascending: a
// pass down the records with the chain of listed containers holding the
// record at hand meets them in the walk's order, and jumps over the records
// of a value whose children are not listed.
#include <bit>
#include <climits>
#include <vector>

#include "tree/index_item_texts.h"
#include "tree/index_tree_builder.h"
#include "tree/index_tree_walk.h"
#include "tree/tree_store.h"

namespace {

// How the walk lists a container's children, by the way it met the container.
enum class Listing : std::uint8_t {
  kNone,             // not at all
  kTopLevel,         // the root's members
  kMembers,          // an object lists its members, an array its elements
  kMembersOfMember,  // an object lists its members, an array nothing
  kElements,         // elements: an object lists its members, an array nothing
};

// How a child listed by `parent` lists its own children.
Listing ChildListing(Listing parent, JsonKind kind) {
  const bool object = kind == kKindObject;
  if (parent == Listing::kMembers) {
    return object ? Listing::kMembersOfMember : kind == kKindArray ? Listing::kElements : Listing::kNone;
  }
  return object ? Listing::kMembers : Listing::kNone;
}

class DirectPass {
 public:
  enum class Outcome { Built, NotSure, Cancelled };

  // Marks are told of the elements as the walk tells them, as the pass meets
  // them: telling them again, should the walk run after all, adds nothing.
  DirectPass(const JsonIndex& index, const CancelToken* cancel, ElementMarks* marks)
      : index_(index), cancel_(cancel), marks_(marks) {}

  Outcome Run() {
    const std::size_t records = index_.NodeCount();
    if (records >= kRowTextReference) return Outcome::NotSure;  // past what a reference names
    if (index_.Kind(JsonIndex::kRoot) != kKindObject) return Outcome::Built;
    if (InEngineOrder(JsonIndex::kRoot)) return Outcome::NotSure;
    if (OnlyNameEmpty(JsonIndex::kRoot)) return Outcome::Built;
    words_.assign(records / 64 + 1, 0);
    // The items' bits grow a word at a time within room for every record:
    // the room past the last item is never written, so never takes memory.
    row_texts_.reserve(records / 64 + 1);
    last_children_.reserve(records / 64 + 1);
    open_.push_back({JsonIndex::kRoot, static_cast<IndexNodeId>(records), Listing::kTopLevel, -1, 0});
    for (IndexNodeId id = 1; id < records;) {
      while (id >= open_.back().end) open_.pop_back();
      id = open_.back().listing == Listing::kTopLevel ? AddTopLevel(id) : AddChildren(id);
      if (unsure_) return Outcome::NotSure;
      if (cancelled_) return Outcome::Cancelled;
    }
    return Outcome::Built;
  }

  std::size_t Count() const { return count_; }

  TreeStore::AscendingItems Take(std::shared_ptr<const ItemTexts> texts) {
    TreeStore::AscendingItems items;
    items.texts = std::move(texts);
    last_record_ = LastRecord();
    CloseOpenChain(items);
    words_.resize(last_record_ / 64 + 1);
    const std::size_t item_words = (count_ + 63) / 64;
    row_texts_.resize(item_words);
    last_children_.resize(item_words);
    items.references.Adopt(std::move(words_), std::move(row_texts_), count_);
    items.last_children = std::move(last_children_);
    items.top_level_count = open_.front().children;
    items.child_marks = std::move(child_marks_);
    items.other_images = std::move(other_images_);
    items.reserved_items = index_.NodeCount() - 1;
    return items;
  }

 private:
  // A listed container whose children the pass is among.
  struct Open {
    // Built in place in the chain: one written field by field and then
    // copied stalls on the copy's read.
    Open(IndexNodeId first_record, IndexNodeId end_record, Listing listing_kind, TreeItem open_item,
         int child_count)
        : first(first_record), end(end_record), listing(listing_kind), item(open_item),
          children(child_count) {}
    IndexNodeId first;
    IndexNodeId end;
    Listing listing;
    TreeItem item;
    int children;
  };

  static void SetBit(std::vector<std::uint64_t>& bits, std::size_t at) {
    bits[at / 64] |= std::uint64_t{1} << (at % 64);
  }

  bool InEngineOrder(IndexNodeId object) const {
    return index_.Node(object).KindCode() == IndexNode::kObjectInEngineOrder;
  }

  // An object whose only member has the empty name lists nothing.
  bool OnlyNameEmpty(IndexNodeId object) const {
    const IndexNodeId end = index_.SubtreeEnd(object);
    const IndexNodeId first = JsonIndex::FirstChild(object);
    return first < end && index_.SubtreeEnd(first) == end && index_.NameBody(first).empty();
  }

  // Looks at the token every so many items.
  bool TimeToCheck() {
    if (--items_until_check_ != 0) return false;
    items_until_check_ = kItemsPerCheck;
    cancelled_ = Cancelled(cancel_);
    return cancelled_;
  }

  // Makes the record an item: the parent's next child, at row.
  TreeItem AddItem(IndexNodeId id, TreeItem parent, int row, bool element) {
    const auto item = static_cast<TreeItem>(count_++);
    if (item % 64 == 0) {
      row_texts_.push_back(0);
      last_children_.push_back(0);
    }
    SetBit(words_, id);
    if (element) {
      SetBit(row_texts_, static_cast<std::size_t>(item));
      // Marks keep one element in so many and pass over the rest.
      if (marks_ && row % ElementMarks::kElementsBetweenMarks == 0) {
        marks_->Pass(index_, id, static_cast<std::uint32_t>(row));
      }
    }
    if (row > 0 && row % TreeStore::kRowsBetweenMarks == 0) child_marks_[parent].push_back(item);
    return item;
  }

  // Whether a child the walk lists the children of opens them: an object
  // whose only member has the empty name lists nothing. One the engine
  // orders otherwise leaves the pass unsure.
  bool Opens(IndexNodeId id, JsonKind kind) {
    if (kind != kKindObject) return true;
    if (InEngineOrder(id)) unsure_ = true;
    return !OnlyNameEmpty(id);
  }

  // A top-level member: the root's next child. Answers the record to go on with.
  IndexNodeId AddTopLevel(IndexNodeId id) {
    Open& root = open_.back();
    const int row = root.children++;
    const TreeItem item = AddItem(id, root.item, row, false);
    const IndexNodeId end = index_.SubtreeEnd(id);
    if (end == root.end) SetBit(last_children_, static_cast<std::size_t>(item));
    const JsonKind kind = index_.Kind(id);
    const Listing listing = TopLevel(id, kind, item);
    TimeToCheck();
    if (listing == Listing::kNone || !Opens(id, kind)) return end;
    open_.emplace_back(id, end, listing, item, 0);
    return id + 1;
  }

  // The children of the container at the top of the chain, from the record
  // at hand on, until the container ends, a child opens its own children or
  // the token is cancelled. Answers the record to go on with. What the
  // container's children share stays in locals the while.
  IndexNodeId AddChildren(IndexNodeId id) {
    Open& parent = open_.back();
    const IndexNodeId parent_end = parent.end;
    const Listing parent_listing = parent.listing;
    const bool elements = parent_listing == Listing::kElements;
    int row = parent.children;
    while (id < parent_end) {
      const TreeItem item = AddItem(id, parent.item, row++, elements);
      const IndexNodeId end = index_.SubtreeEnd(id);
      if (end == parent_end) SetBit(last_children_, static_cast<std::size_t>(item));
      const JsonKind kind = index_.Kind(id);
      const Listing listing = ChildListing(parent_listing, kind);
      const bool cancelled = TimeToCheck();
      if (listing != Listing::kNone && Opens(id, kind)) {
        parent.children = row;
        open_.emplace_back(id, end, listing, item, 0);
        return id + 1;
      }
      id = end;
      if (cancelled) break;
    }
    parent.children = row;
    return id;
  }

  // A top-level member: as the document reads its name as a path.
  Listing TopLevel(IndexNodeId member, JsonKind kind, TreeItem item) {
    switch (ClassifyTopName(index_.NameText(member))) {
      case TopName::Member:
        return kind == kKindObject  ? Listing::kMembers
               : kind == kKindArray ? Listing::kElements
                                    : Listing::kNone;
      case TopName::Index:
        OtherImage(item, kind);
        return kind == kKindObject ? Listing::kMembers : Listing::kNone;
      case TopName::Dead:
        OtherImage(item, kind);
        return Listing::kNone;
      case TopName::Engine:
        break;
    }
    unsure_ = true;
    return Listing::kNone;
  }

  void OtherImage(TreeItem item, JsonKind kind) {
    if (KindToImage(kind) != kImageOther) other_images_.emplace_back(item, kImageOther);
  }

  // The walk's last item and its ancestors stay open: they have not ended
  // with their parents yet.
  void CloseOpenChain(TreeStore::AscendingItems& items) {
    const auto last = static_cast<TreeItem>(count_ - 1);
    for (std::size_t at = 1; at < open_.size(); ++at) AddOpen(items, open_[at]);
    if (items.open_chain.empty() || items.open_chain.back() != last) {
      AddOpen(items, {last_record_, index_.SubtreeEnd(last_record_), Listing::kNone, last, 0});
    }
  }

  void AddOpen(TreeStore::AscendingItems& items, const Open& open) {
    items.open_chain.push_back(open.item);
    items.open_child_counts.push_back(open.children);
    items.open_ranges.push_back({open.first, open.end});
    const auto at = static_cast<std::size_t>(open.item);
    last_children_[at / 64] &= ~(std::uint64_t{1} << (at % 64));
  }

  // The record of the last item: the last bit set.
  IndexNodeId LastRecord() const {
    std::size_t word = words_.size();
    while (words_[--word] == 0) {
    }
    return static_cast<IndexNodeId>(word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(words_[word])));
  }

  static constexpr int kItemsPerCheck = 1 << 14;

  const JsonIndex& index_;
  const CancelToken* cancel_;
  ElementMarks* marks_;
  std::vector<Open> open_;
  std::vector<std::uint64_t> words_;          // a bit per record that is an item
  std::vector<std::uint64_t> row_texts_;      // a bit per item that is an element
  std::vector<std::uint64_t> last_children_;  // a bit per item that ends its parent's children
  std::unordered_map<TreeItem, std::vector<TreeItem>> child_marks_;
  std::vector<std::pair<TreeItem, NodeImage>> other_images_;
  std::size_t count_ = 0;
  IndexNodeId last_record_ = 0;
  int items_until_check_ = kItemsPerCheck;
  bool cancelled_ = false;
  bool unsure_ = false;
};

}  // namespace

bool BuildTreeDirectly(const std::shared_ptr<const JsonIndex>& index, TreeStore& store,
                       const CancelToken* cancel, ElementMarks* marks) {
  if (store.ItemCount() != 0 || !index->Loaded() || index->HasLineBreakNames()) return false;
  DirectPass pass(*index, cancel, marks);
  const DirectPass::Outcome outcome = pass.Run();
  if (outcome == DirectPass::Outcome::NotSure) return false;
  if (outcome == DirectPass::Outcome::Cancelled) return true;
  const auto reserve = static_cast<int>(std::min<std::size_t>(index->NodeCount() - 1, INT_MAX));
  if (pass.Count() == 0) {
    store.ReserveItems(reserve);
    return true;
  }
  return store.TakeAscendingItems(pass.Take(std::make_shared<IndexItemTexts>(index)));
}
