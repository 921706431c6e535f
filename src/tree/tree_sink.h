#pragma once
// What a tree builder writes to: items added in order, a text changed now and
// then, and brackets around a build. The store, the command line's lines and a
// benchmark's counter take the items, each keeping what it needs of them.
#include <QString>
#include <cstdint>
#include <memory>

#include "tree/item_texts.h"
#include "tree/tree_item.h"

class TreeStore;

class TreeSink {
 public:
  virtual ~TreeSink() = default;

  virtual void Clear() = 0;
  // Adds the item as the last child of parent (-1: last top-level item) and
  // answers its number, the count of items added before it.
  virtual TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) = 0;
  virtual void SetItemText(TreeItem item, const QString& text) = 0;

  // A sink that keeps texts by reference says so; a builder then adds items
  // with AddItemByReference, and the sink asks texts for an item's text only
  // when it is read; only such a sink is given references whose text is the
  // item's row (kRowTextReference). Any other sink takes the text at once.
  virtual bool KeepsTextReferences() const { return false; }
  virtual TreeItem AddItemByReference(TreeItem parent, const std::shared_ptr<const ItemTexts>& texts,
                                      std::uint32_t reference, NodeImage image) {
    return AddItem(parent, texts->Text(reference), image);
  }

  // A builder that knows about how many items it will add says so first, so a
  // store can make room once instead of growing again and again.
  virtual void ReserveItems(int /*count*/) {}
  // A builder that adds many items brackets them with these, so that those
  // watching hear of the whole build once instead of once per item.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

  // Replaces every item with those of a store built elsewhere (on another
  // thread, say), as Clear and adding them one by one in a build bracket
  // would; built is left empty. A store takes them over whole.
  virtual void TakeItems(TreeStore& built);
};
