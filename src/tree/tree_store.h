#pragma once
// A flat store of tree items: one small record per item, in the order of
// adding, with its parent, level, picture and text. A text is held either as a
// string or as a reference that a text source turns into the string when the
// item is read, so a document of millions of items costs a few bytes per item.
// It serves as the tree box in tests and is what the shell's tree view reads.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "tree/tree_box.h"

class TreeStore : public TreeBox {
 public:
  void Clear() override;
  TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) override;
  void SetItemText(TreeItem item, const QString& text) override;
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  void Expand(TreeItem item) override;
  void Collapse(TreeItem item) override;
  int IndentLevel(TreeItem item) const override;
  QString ItemText(TreeItem item) const override;
  TreeItem Parent(TreeItem item) const override;
  TreeItem CurrentSelection() const override { return selection_; }
  void ReserveItems(int count) override;
  bool KeepsTextReferences() const override { return true; }
  TreeItem AddItemByReference(TreeItem parent, const std::shared_ptr<const ItemTexts>& texts,
                              std::uint32_t reference, NodeImage image) override;
  void TakeItems(TreeStore& built) override;
  // Adds this store's items, in order, to box.
  void CopyItemsTo(TreeBox& box) const;

  void SetCurrentSelection(TreeItem item) { selection_ = IsItem(item) ? item : -1; }
  bool IsItem(TreeItem item) const { return item >= 0 && item < ItemCount(); }
  bool IsExpanded(TreeItem item) const;
  // Sets every item's flag at once: the end state of expanding (collapsing)
  // items 0 .. n-1 one by one.
  void SetAllExpanded(bool expanded);
  NodeImage Image(TreeItem item) const override;
  // In preorder by the subtree ends, else by the child index.
  TreeItem FirstChild(TreeItem parent) const override;
  TreeItem NextSibling(TreeItem item) const override;
  // Children of parent (-1: the top level), in the order of adding.
  int ChildCount(TreeItem parent) const;
  TreeItem Child(TreeItem parent, int row) const;
  // Position of the item among its parent's children.
  int Row(TreeItem item) const;

  // True while every item was added below an item on the chain of the one
  // added just before it, as a walk of a document adds them: each item's
  // subtree is then the items right after it, up to SubtreeEnd. The ends are
  // kept as items are added, so a view needs no pass of its own.
  bool InPreorder() const { return in_preorder_; }
  // One past the item's last descendant; only while InPreorder.
  TreeItem SubtreeEnd(TreeItem item) const;

 private:
  // 12 bytes: the level and the picture share a word with the flags.
  struct Item {
    TreeItem parent;
    std::uint32_t text;  // into texts_, or the reference for reference_texts_
    std::uint32_t level : 24;
    std::uint32_t image : 6;
    std::uint32_t expanded : 1;
    std::uint32_t by_reference : 1;
  };
  static_assert(sizeof(Item) == 12);

  // Slot 0 holds the top level, slot i + 1 the children of item i.
  int SlotOf(TreeItem parent) const { return IsItem(parent) ? parent + 1 : 0; }
  TreeItem Append(TreeItem parent, std::uint32_t text, bool by_reference, NodeImage image);
  void TrackPreorder(TreeItem parent, TreeItem item);
  void BuildChildIndex() const;

  std::vector<Item> items_;
  std::vector<QString> texts_;  // the texts given as strings
  std::shared_ptr<const ItemTexts> reference_texts_;
  std::vector<int> child_counts_{0};  // per slot
  // Children of every slot in one array, slot by slot, built on first use after
  // a change: adding stays a few appends however many items a parent gets.
  mutable std::vector<int> child_starts_;
  mutable std::vector<TreeItem> children_;
  mutable bool child_index_stale_ = true;
  // Per item, where its subtree ends; 0 while it is still on the open chain.
  std::vector<TreeItem> subtree_ends_;
  std::vector<TreeItem> open_chain_;  // the item added last and its ancestors
  bool in_preorder_ = true;
  TreeItem selection_ = -1;
};
