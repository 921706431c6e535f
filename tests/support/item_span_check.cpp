/*
 * Tests the spans that tie tree items to source text. CheckItemSpans loads the source, builds its
 * tree and goes through it item by item: it takes the stretch, checks its bounds, compares two
 * engine readings of the value and looks the item up again from the stretch's start. QuotedPath
 * gives the path for one reading, ShownAlone makes the other. The first failure ends the run with
 * its message.
 */
#include "support/item_span_check.h"

#include <memory>
#include <optional>

#include "document/json_document.h"
#include "tree/item_spans.h"
#include "tree/viewed_document.h"

namespace {

QString ShownAlone(类_json& engine, const QString& value_text) {
  if (!engine.解析(QStringLiteral("{\"v\":") + value_text + u'}')) return QStringLiteral("<not JSON>");
  return engine.取通用属性(QStringLiteral("v"), true);
}

}  // namespace

QString QuotedPath(const TreeStore& tree, const ItemSpans& spans, TreeItem item) {
  QString path;
  for (const ItemPlace& place : tree.Lineage(item)) {
    const TreeItem parent = tree.Parent(place.item);
    // A negative parent marks a top-level item, whose container is the index's root. In {"a":[5]}
    // the 5 gets ['a'][0].
    const std::optional<IndexNodeId> above =
        parent < 0 ? std::optional<IndexNodeId>(JsonIndex::kRoot) : spans.RecordOfItem(tree, parent);
    if (above && spans.Records().Index().Kind(*above) == kKindArray) {
      path += u'[' + QString::number(place.row) + u']';
      continue;
    }
    QString name = tree.ItemText(place.item);
    // Backslashes are doubled first, since the quote step adds its own: it's must become it\'s,
    // not it\\'s.
    name.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    name.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    path += QStringLiteral("['") + name + QStringLiteral("']");
  }
  return path;
}

std::string CheckItemSpans(const QString& source) {
  ViewedDocument document;
  document.Load(source);
  if (!document.Loaded()) return {};
  TreeStore tree;
  document.BuildTree(tree);
  const bool index_tree = document.IndexNamesItemsOf(document.TreesBuilt());
  const ItemSpans spans(document.SharedIndex(), index_tree);
  类_json whole;
  whole.解析(source);
  // Kept apart from whole, which must hold the full source while single values are parsed here.
  类_json alone;
  for (TreeItem item = 0; item < tree.ItemCount(); ++item) {
    const std::string where = "item " + std::to_string(item) + ": ";
    const std::optional<TextStretchOfItem> stretch = spans.Stretch(tree, item);
    if (!stretch) {
      if (index_tree) return where + "no stretch in a tree the index built";
      continue;
    }
    if (stretch->begin > stretch->value_begin || stretch->value_begin >= stretch->end ||
        stretch->end > source.size()) {
      return where + "the stretch lies outside the text";
    }
    const QString value = source.mid(stretch->value_begin, stretch->end - stretch->value_begin);
    const QString shown = whole.取通用属性(QuotedPath(tree, spans, item), true);
    // An empty answer leaves nothing to compare with, so only the caret check below still applies.
    if (!shown.isEmpty() && ShownAlone(alone, value) != shown) {
      return where + "the stretch " + value.toStdString() + " shows otherwise than " +
             shown.toStdString();
    }
    if (spans.ItemAt(tree, stretch->begin) != item) {
      return where + "a caret at the stretch's start finds another item";
    }
  }
  return {};
}
