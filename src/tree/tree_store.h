#pragma once
// A flat store of tree items: one small record per item, in the order of
// adding, with its parent, level, picture, expanded flag and text. A text is
// held either as a string or as a reference that a text source turns into the
// string when the item is read, so a document of millions of items costs a few
// bytes per item. Builders write to it as a sink, the path and find read it,
// and it tells its observers (the shell's tree view) of every change.
//
// A tree whose items all come by reference in preorder (a document walk's)
// keeps only two numbers per item, the reference and where the subtree ends:
// parent, level and row are found by walking down from the top level along the
// subtree ends, and the picture is the text source's, with the few items added
// with another picture kept apart. When the source tells how its references
// nest (a document index, whose values hold ranges of records), not even the
// end is kept: an item's subtree is the run of items after it whose references
// lie in its range, found by a search over the references, and a bit per item
// tells the last child of a parent. While, moreover, every reference is
// greater than the one before (a document's records walked in order), not even
// the reference is kept: a bit per reference value tells which name items, and
// an item's reference is found by counting bits (AscendingReferences), about
// half a byte per item in all. The first reference out of order turns the
// store to a reference per item; the first item added any other way (as a
// string, out of preorder, renamed) turns it to a full record per item.
//
// The expanded flags live here rather than in a view, as a flag every item
// takes by default and the few items set otherwise since: Expand all and
// Collapse all only change the default, however many items there are.
// The current item lives here too, so that the commands read it as they read
// the items; the view sets it.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tree/ascending_references.h"
#include "tree/tree_observer.h"
#include "tree/tree_reader.h"
#include "tree/tree_sink.h"

class TreeStore : public TreeSink, public TreeReader {
 public:
  // The sink.
  void Clear() override;
  TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) override;
  void SetItemText(TreeItem item, const QString& text) override;
  bool KeepsTextReferences() const override { return true; }
  TreeItem AddItemByReference(TreeItem parent, const std::shared_ptr<const ItemTexts>& texts,
                              std::uint32_t reference, NodeImage image) override;
  void ReserveItems(int count) override;
  // Observers hear of the changes once, when the outermost bracket ends.
  void BeginUpdate() override;
  void EndUpdate() override;
  void TakeItems(TreeStore& built) override;
  // Adds this store's items, in order, to sink.
  void CopyItemsTo(TreeSink& sink) const;

  // The children of a parent marked every so many rows (child_marks).
  static constexpr int kRowsBetweenMarks = 256;

  // The range of references of an item: its own and everything nested in it.
  struct ReferenceRange {
    std::uint32_t first;
    std::uint32_t end;
  };
  // Everything a store keeps of items that all came by reference from one
  // source that tells how references nest, each in preorder and greater than
  // the one before: what adding them one by one would leave, written by a
  // builder that knows it all from the source in one pass.
  struct AscendingItems {
    std::shared_ptr<const ItemTexts> texts;
    AscendingReferences references;
    std::vector<std::uint64_t> last_children;  // closed items that ended with their parent
    std::vector<TreeItem> open_chain;          // the last item and its ancestors
    std::vector<int> open_child_counts;
    std::vector<ReferenceRange> open_ranges;
    int top_level_count = 0;
    std::unordered_map<TreeItem, std::vector<TreeItem>> child_marks;
    std::vector<std::pair<TreeItem, NodeImage>> other_images;
    std::size_t reserved_items = 0;
  };
  // Takes such items whole into an empty store; false (and nothing taken)
  // when the store holds items.
  bool TakeAscendingItems(AscendingItems&& items);

  // The reader.
  int ItemCount() const override { return item_count_; }
  QString ItemText(TreeItem item) const override;
  TreeItem Parent(TreeItem item) const final;
  int IndentLevel(TreeItem item) const final;
  NodeImage Image(TreeItem item) const final;
  // In preorder by the subtree ends (and, for Child and Row, a mark every so
  // many children of a parent), else by the child index.
  TreeItem FirstChild(TreeItem parent) const final;
  TreeItem NextSibling(TreeItem item) const final;
  int ChildCount(TreeItem parent) const final;
  bool HasChildren(TreeItem item) const;
  TreeItem Child(TreeItem parent, int row) const final;
  int Row(TreeItem item) const final;
  std::vector<ItemPlace> Lineage(TreeItem item) const final;
  bool TextIsRow(TreeItem item) const final;
  // The ends are kept as items are added, so a view needs no pass of its own.
  bool InPreorder() const final { return in_preorder_; }
  TreeItem SubtreeEnd(TreeItem item) const final;
  bool IsItem(TreeItem item) const { return item >= 0 && item < ItemCount(); }
  // Whether every item came by reference in preorder, so that the store
  // keeps no more than the reference and the subtree end of each.
  bool KeepsOnlyReferences() const { return compact_; }
  // Whether the subtree ends are found from the references, so that the
  // store keeps no more than the reference of each item and a bit.
  bool FindsEndsFromReferences() const { return ends_from_references_; }
  // Whether, on top of that, every reference was greater than the one before,
  // so that the store keeps a bit per reference value instead of a reference
  // per item, and tells the item of a reference by counting.
  bool KeepsReferencesAsBits() const { return ascending_ != nullptr; }
  // The item whose reference (without kRowTextReference) is `reference`;
  // nullopt when none is, or the store does not keep references as bits.
  std::optional<TreeItem> ItemOfReference(std::uint32_t reference) const;
  // The reference an item was added with (without kRowTextReference);
  // nullopt for an item added as a string.
  std::optional<std::uint32_t> ItemReference(TreeItem item) const;
  // The references as bits, for a reader on another thread: the store adds
  // to a copy of its own while one is held. Null unless KeepsReferencesAsBits.
  std::shared_ptr<const AscendingReferences> SharedReferences() const { return ascending_; }
  // Bytes held for the items, capacity included.
  std::size_t MemoryBytes() const;

  // Expansion.
  virtual void Expand(TreeItem item);
  virtual void Collapse(TreeItem item);
  bool IsExpanded(TreeItem item) const;
  // Sets every item's flag at once: the end state of expanding (collapsing)
  // items 0 .. n-1 one by one.
  void SetAllExpanded(bool expanded);
  // The flag of every item not in ItemsNotAsDefault, and those items, ascending.
  bool ExpandedByDefault() const { return expanded_by_default_; }
  const std::vector<TreeItem>& ItemsNotAsDefault() const { return not_as_default_; }
  // Expand all and Collapse all bracket their pass over every item with these:
  // observers hear of the whole batch once, instead of once per item.
  virtual void BeginExpansionBatch() { ++batch_depth_; }
  virtual void EndExpansionBatch();

  // The current item; -1 when there is none. Clearing forgets it.
  TreeItem CurrentSelection() const { return selection_; }
  void SetCurrentSelection(TreeItem item) { selection_ = IsItem(item) ? item : -1; }

  // An observer stays until removed; it is removed before it goes, or the
  // store goes first.
  void AddObserver(TreeObserver* observer);
  void RemoveObserver(TreeObserver* observer);

 private:
  // 12 bytes: the level and the picture share a word with the flag.
  struct Item {
    TreeItem parent;
    std::uint32_t text;  // into texts_, or the reference for reference_texts_
    std::uint32_t level : 25;
    std::uint32_t image : 6;
    std::uint32_t by_reference : 1;
  };
  static_assert(sizeof(Item) == 12);

  // Where an item stands among the items, as a walk down from the top level
  // finds it.
  struct Place {
    TreeItem parent;
    int level;
    int row;
  };

  // Slot 0 holds the top level, slot i + 1 the children of item i.
  int SlotOf(TreeItem parent) const { return IsItem(parent) ? parent + 1 : 0; }
  TreeItem Append(TreeItem parent, std::uint32_t text, bool by_reference, NodeImage image);
  TreeItem AppendReference(TreeItem parent, std::uint32_t reference, NodeImage image);
  bool ContinuesPreorder(TreeItem parent) const;
  void TrackPreorder(TreeItem parent, TreeItem item);
  // Turns the two numbers per item into the full records, for an item that
  // comes in any other way.
  void LeaveCompact();
  void BuildChildIndex() const;
  void MarkChild(TreeItem parent, TreeItem child, int row);
  // The marks of parent's children: the child at row (k + 1) * kRowsBetweenMarks
  // at k; null when it has too few children to have any.
  const std::vector<TreeItem>* ChildMarks(TreeItem parent) const;
  TreeItem ChildInPreorder(TreeItem parent, int row) const;
  int ChildCountInPreorder(TreeItem parent) const;
  // The child of parent whose subtree holds item (a descendant of parent),
  // with its row.
  ItemPlace ChildHolding(TreeItem parent, TreeItem item) const;
  // Whether item, at or after above, lies in above's subtree.
  bool SubtreeHolds(TreeItem above, TreeItem item) const;
  // For a compact store: down from the top level, calling on_the_way with each
  // ancestor of item and its row.
  template <typename OnTheWay>
  Place Descend(TreeItem item, OnTheWay&& on_the_way) const;
  Place PlaceOf(TreeItem item) const;
  // Whether item is on the chain of the item added last and its ancestors.
  bool IsOpen(TreeItem item) const {
    return std::binary_search(open_chain_.begin(), open_chain_.end(), item);
  }
  // Marks where item's subtree ended, while in preorder.
  void EndSubtree(TreeItem item, TreeItem end, bool last_child);
  // For a store that finds ends from references: the end of the references
  // of an item added below parent, when it nests as the source promises
  // (inside the parent's range, apart from the sibling it follows).
  std::optional<std::uint32_t> EndIfNested(TreeItem parent, std::uint32_t reference) const;
  TreeItem EndFromReferences(TreeItem item) const;
  bool IsLastChild(TreeItem item) const {
    const auto at = static_cast<std::size_t>(item);
    return (last_children_[at / 64] >> (at % 64)) & 1u;
  }
  // Turns the ends found from references into ends kept per item, for an
  // item that does not nest as promised or comes any other way.
  void KeepEnds();
  // Turns the bits into a reference per item, for a reference out of order.
  void KeepReferences();
  // Whether a reference would continue the bits: in order, and not so far
  // past the items that the bits would take more room than the references.
  bool ContinuesBits(std::uint32_t reference) const;
  std::uint32_t ReferenceOf(TreeItem item) const {
    return ascending_ ? ascending_->Reference(static_cast<std::size_t>(item))
                      : references_[static_cast<std::size_t>(item)];
  }
  // Calls visit(item, reference) for every item in order, for a compact store.
  template <typename Visit>
  void ForEachReference(Visit&& visit) const;
  // Items no longer come in preorder: the counts of children are kept from now on.
  void LeavePreorder();
  int RowInPreorder(TreeItem item) const;
  NodeImage CompactImage(TreeItem item) const;
  // The text of an item told by reference.
  QString ReferenceText(TreeItem item, std::uint32_t reference) const;
  static std::uint32_t Bare(std::uint32_t reference) { return reference & ~kRowTextReference; }
  // Whether reference lies in the range from first up to end.
  static bool InRange(std::uint32_t reference, std::uint32_t first, std::uint32_t end) {
    return Bare(reference) - first < end - first;
  }
  // For a compact store: calls visit(item, place, image, reference) for every
  // item in order, in one pass.
  template <typename Visit>
  void WalkCompactItems(Visit&& visit) const;
  void CopyCompactItemsTo(TreeSink& sink) const;
  void ForgetItems();
  void TellItemsChanged();
  void TellExpansionChanged(std::optional<TreeItem> item);
  void SetExpanded(TreeItem item, bool expanded);

  int item_count_ = 0;
  // While compact: per item its reference, and the items whose picture is not
  // the one the text source tells, ascending.
  // The references as bits while they come in order, else one per item.
  bool compact_ = true;
  std::shared_ptr<AscendingReferences> ascending_ = std::make_shared<AscendingReferences>();
  std::vector<std::uint32_t> references_;
  std::vector<std::pair<TreeItem, NodeImage>> other_images_;
  // Otherwise: per item its full record.
  std::vector<Item> items_;
  std::vector<QString> texts_;  // the texts given as strings
  std::shared_ptr<const ItemTexts> reference_texts_;
  std::vector<int> child_counts_;  // per slot, once items no longer come in preorder
  // Children of every slot in one array, slot by slot, built on first use after
  // a change: adding stays a few appends however many items a parent gets.
  mutable std::vector<int> child_starts_;
  mutable std::vector<TreeItem> children_;
  mutable bool child_index_stale_ = true;
  // Per item while in preorder, where its subtree ends; 0 while it is still on
  // the open chain. kLastChild marks an item that ended with its parent, so
  // that the next sibling is known without the parent.
  static constexpr std::uint32_t kLastChild = 0x80000000u;
  std::vector<std::uint32_t> subtree_ends_;
  // SubtreeEnd of an item, while in preorder.
  TreeItem EndOf(TreeItem item) const {
    if (ends_from_references_) return EndFromReferences(item);
    const std::uint32_t end = subtree_ends_[static_cast<std::size_t>(item)];
    return end == 0 ? item_count_ : static_cast<TreeItem>(end & ~kLastChild);
  }
  // While compact and in preorder with a source that tells how references
  // nest: no end per item in subtree_ends_, only the bits of the items that
  // ended with their parent (64 per word), and the reference ranges of the
  // open chain.
  bool ends_from_references_ = true;
  std::vector<std::uint64_t> last_children_;
  std::vector<ReferenceRange> open_ranges_;
  std::size_t reserved_items_ = 0;  // for the ends, should they be kept after all
  std::vector<TreeItem> open_chain_;  // the item added last and its ancestors
  std::vector<int> open_child_counts_;  // children of each so far
  int top_level_count_ = 0;
  // While in preorder: the marks of the parents of many children, so that a
  // child is found by its row, and a row by its child, in a few hops along
  // the subtree ends, with no index of every item's children.
  std::unordered_map<TreeItem, std::vector<TreeItem>> child_marks_;
  bool in_preorder_ = true;
  TreeItem selection_ = -1;
  bool expanded_by_default_ = false;
  std::vector<TreeItem> not_as_default_;  // ascending

  std::vector<TreeObserver*> observers_;
  int update_depth_ = 0;
  bool cleared_in_update_ = false;
  int batch_depth_ = 0;
};
