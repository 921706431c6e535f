/*
 * Maps tree items to records of the document index and back, so that an item can be shown as a
 * stretch of the source text and a place in the text can select an item. Both directions use the
 * record numbers the tree keeps when it was built from the index. Otherwise they step from the
 * root, matching each child by row or by name through ChildRecord.
 */
#include "tree/item_spans.h"

// The index must not be null. It is copied into records_, not moved, because offsets_ still reads
// it afterwards.
ItemSpans::ItemSpans(std::shared_ptr<const JsonIndex> index, bool index_names_items)
    : index_names_items_(index_names_items && index->Loaded()),
      records_(index),
      offsets_(index->Loaded() ? index->Text() : std::string_view()) {}

std::optional<IndexNodeId> ItemSpans::ChildRecord(const TreeStore& tree, IndexNodeId parent_record,
                                                  TreeItem child) const {
  if (index_names_items_) {
    const std::optional<std::uint32_t> reference = tree.ItemReference(child);
    if (reference && *reference < Index().NodeCount()) return *reference;
  }
  // Without a usable reference the parent's kind decides: row 2 of an array is element 2, while an
  // object's child is looked up by its text, so two children with the same text get the same
  // record.
  switch (Index().Kind(parent_record)) {
    case kKindArray:
      return Index().Element(parent_record, static_cast<std::uint32_t>(tree.Row(child)));
    case kKindObject:
      return Index().Member(parent_record, tree.ItemText(child));
    default:
      return std::nullopt;
  }
}

std::optional<IndexNodeId> ItemSpans::RecordOfItem(const TreeStore& tree, TreeItem item) const {
  if (!Ready() || !tree.IsItem(item)) return std::nullopt;
  if (index_names_items_) {
    const std::optional<std::uint32_t> reference = tree.ItemReference(item);
    if (reference && *reference < Index().NodeCount()) return *reference;
  }
  std::optional<IndexNodeId> record = JsonIndex::kRoot;
  for (const ItemPlace& place : tree.Lineage(item)) {
    record = ChildRecord(tree, *record, place.item);
    if (!record) return std::nullopt;
  }
  return record;
}

std::optional<TextStretchOfItem> ItemSpans::Stretch(const TreeStore& tree, TreeItem item) const {
  const std::optional<IndexNodeId> record = RecordOfItem(tree, item);
  if (!record) return std::nullopt;
  // Spans count bytes, callers count UTF-16 units: in {"é":1} the member's value begins at byte 6
  // but unit 5.
  const RecordSpan span = records_.Span(*record);
  return TextStretchOfItem{offsets_.UnitOf(span.begin), offsets_.UnitOf(span.value_begin),
                           offsets_.UnitOf(span.end)};
}

std::optional<QByteArray> ItemSpans::RawValue(const TreeStore& tree, TreeItem item) const {
  const std::optional<IndexNodeId> record = RecordOfItem(tree, item);
  if (!record) return std::nullopt;
  const std::string_view text = records_.ValueText(*record);
  // Copies the bytes, so the result does not depend on the index staying alive.
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<TreeItem> ItemSpans::Descend(const TreeStore& tree,
                                           const std::vector<IndexNodeId>& chain) const {
  std::optional<TreeItem> deepest;
  TreeItem parent = -1;
  // chain[0] is the root, which has no item, so matching starts at depth 1 among the top-level
  // items. With chain {0, 5, 9} and no child matching 9, the item of 5 is the answer.
  for (std::size_t depth = 1; depth < chain.size(); ++depth) {
    TreeItem found = -1;
    for (TreeItem child = tree.FirstChild(parent); child >= 0; child = tree.NextSibling(child)) {
      if (ChildRecord(tree, chain[depth - 1], child) == chain[depth]) {
        found = child;
        break;
      }
    }
    if (found < 0) break;
    deepest = parent = found;
  }
  return deepest;
}

std::optional<TreeItem> ItemSpans::ItemAt(const TreeStore& tree, qint64 position) const {
  if (!Ready() || position < 0) return std::nullopt;
  const std::vector<IndexNodeId> chain = records_.RecordsHolding(offsets_.ByteOf(position));
  if (index_names_items_ && tree.KeepsReferencesAsBits()) {
    // Innermost first: a record the tree does not list (an array inside an
    // array, a name given again) leaves the place to its holder.
    for (auto record = chain.rbegin(); record != chain.rend(); ++record) {
      if (*record == JsonIndex::kRoot) break;
      if (const std::optional<TreeItem> item = tree.ItemOfReference(*record)) return item;
    }
    return std::nullopt;
  }
  return Descend(tree, chain);
}
