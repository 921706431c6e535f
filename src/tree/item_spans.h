#pragma once
// Tree items against the text they were parsed from: the stretch of the text
// an item stands for (a member from its name's opening quote to the end of its
// value, an element its value), and the innermost item whose stretch holds a
// place of the text. Positions are the source box's UTF-16 units.
//
// A tree built from the index names each item by its record, so an item's
// stretch is its record's, and the item of a record is found by counting the
// tree's reference bits. A tree the engine built (the index read the text but
// could not list it alone) is followed down from the top, by name below an
// object and by row below an array, as the engine reads the document.
#include <QByteArray>
#include <memory>
#include <optional>

#include "document/json_index.h"
#include "document/record_spans.h"
#include "tree/tree_store.h"

struct TextStretchOfItem {
  qint64 begin = 0;        // a member's name quote, else the value's start
  qint64 value_begin = 0;  // the value's start
  qint64 end = 0;          // past the value
};

class ItemSpans {
 public:
  // index must hold the text the tree was parsed from; index_names_items
  // when the tree was built from it (ViewedDocument::IndexNamesItemsOf).
  // Counts the text's UTF-16 units once, here.
  ItemSpans(std::shared_ptr<const JsonIndex> index, bool index_names_items);

  // Whether the index read the text: without it no item has a stretch.
  bool Ready() const { return Index().Loaded(); }

  std::optional<IndexNodeId> RecordOfItem(const TreeStore& tree, TreeItem item) const;
  std::optional<TextStretchOfItem> Stretch(const TreeStore& tree, TreeItem item) const;
  // The innermost item whose stretch holds the position (a caret before that
  // unit; a caret right after a value counts as in it); nullopt for none.
  std::optional<TreeItem> ItemAt(const TreeStore& tree, qint64 position) const;
  // The item's value as written in the text, as UTF-8 bytes.
  std::optional<QByteArray> RawValue(const TreeStore& tree, TreeItem item) const;

  const RecordSpans& Records() const { return records_; }
  const Utf16Offsets& Offsets() const { return offsets_; }

 private:
  // The record of a child item below the item of parent_record.
  std::optional<IndexNodeId> ChildRecord(const TreeStore& tree, IndexNodeId parent_record,
                                         TreeItem child) const;
  // Down the tree along a chain of records (root first): the deepest item met.
  std::optional<TreeItem> Descend(const TreeStore& tree,
                                  const std::vector<IndexNodeId>& chain) const;

  const JsonIndex& Index() const { return records_.Index(); }

  bool index_names_items_;
  RecordSpans records_;
  Utf16Offsets offsets_;
};
