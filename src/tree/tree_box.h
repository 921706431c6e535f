#pragma once
// The tree operations of the window toolkit. The tree builder and the selection
// display work only through this interface, so they run without widgets too.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

#include "tree/item_texts.h"

// Index of a tree item in the order items were added; -1 is no item and, as a
// parent, the top level.
using TreeItem = int;
// Index into the tree box's image list of seven pictures.
using NodeImage = int;

// An array element's item shows its position: "[0]", "[1]", ...; a member's
// item shows the member's name unchanged.
inline QString ElementItemText(quint32 position) {
  return u'[' + QString::number(position) + u']';
}
// Whether a text has the form of an element's ("[" digits "]").
inline bool IsElementItemText(QStringView text) {
  if (text.size() < 3 || text.front() != u'[' || text.back() != u']') return false;
  for (const QChar c : text.sliced(1, text.size() - 2)) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

class TreeStore;

class TreeBox {
 public:
  virtual ~TreeBox() = default;

  virtual void Clear() = 0;
  // Adds the item as the last child of parent (-1: last top-level item).
  virtual TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) = 0;
  virtual void SetItemText(TreeItem item, const QString& text) = 0;
  // Items are 0 .. ItemCount() - 1.
  virtual int ItemCount() const = 0;
  virtual void Expand(TreeItem item) = 0;
  virtual void Collapse(TreeItem item) = 0;
  // 1 for a top-level item, one more per level below.
  virtual int IndentLevel(TreeItem item) const = 0;
  virtual QString ItemText(TreeItem item) const = 0;
  virtual TreeItem Parent(TreeItem item) const = 0;
  // -1 when nothing is selected.
  virtual TreeItem CurrentSelection() const = 0;

  // The children of parent (-1: the top level), one after another: the first
  // child, then the child after item among its parent's; -1 when there is
  // none. Here by a pass over the items; a box that knows where subtrees end
  // answers at once.
  virtual TreeItem FirstChild(TreeItem parent) const;
  virtual TreeItem NextSibling(TreeItem item) const;
  // The picture of the item; a box that keeps none answers 0, the "?".
  virtual NodeImage Image(TreeItem /*item*/) const { return 0; }

  // A builder that adds many items brackets them with these, so a view can
  // refresh once instead of once per item.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // A builder that knows about how many items it will add says so first, so a
  // store can make room once instead of growing again and again.
  virtual void ReserveItems(int /*count*/) {}
  // Expand all and Collapse all bracket their pass over every item with these,
  // so a view can take the end state once instead of following each item.
  virtual void BeginExpansionBatch() {}
  virtual void EndExpansionBatch() {}

  // A box that keeps texts by reference says so; a builder then adds items
  // with AddItemByReference, and the box asks texts for an item's text only
  // when it is read. Any other box takes the text at once.
  virtual bool KeepsTextReferences() const { return false; }
  virtual TreeItem AddItemByReference(TreeItem parent, const std::shared_ptr<const ItemTexts>& texts,
                                      std::uint32_t reference, NodeImage image) {
    return AddItem(parent, texts->Text(reference), image);
  }

  // Replaces every item with those of a store built elsewhere (on another
  // thread, say), as Clear and adding them one by one in a build bracket
  // would; built is left empty. A store takes them over whole.
  virtual void TakeItems(TreeStore& built);
};
