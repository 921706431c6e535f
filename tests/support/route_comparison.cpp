/*
 * Runs one source through two routes, the engine and the index behind ViewedDocument, and reports
 * where they first disagree. EngineRoute and IndexRoute each fill a RouteResult with the load
 * outcome, the dumped tree, the selected paths and the values shown for them. Compare sets the two
 * results side by side and also notes whether the document did without the engine. CompareRoutes
 * starts from text, CompareRoutesOnBytes from bytes in two forms.
 */
#include "support/route_comparison.h"

#include <sstream>
#include <vector>

#include "document/json_document.h"
#include "document/padded_bytes.h"
#include "support/tree_dump.h"
#include "text/file_text.h"
#include "tree/selection_path.h"
#include "tree/tree_builder.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

namespace {

// The items stay empty when the error number is not 0, and the values when the load failed.
// Otherwise values[i] belongs to paths[i].
struct RouteResult {
  bool loaded = false;
  ScriptErrorInfo error;
  std::vector<DumpedItem> items;
  std::vector<QString> paths;
  std::vector<QString> values;  // the display box's text for each path
};

// The paths of every stride-th item, and of no item at all (the root).
std::vector<QString> SelectedPaths(const TreeStore& store, int stride) {
  std::vector<QString> paths{QString()};
  // The stride must be positive, or the loop would not advance. A stride of 3 takes items 0, 3, 6
  // and so on.
  for (TreeItem item = 0; item < store.ItemCount(); item += stride) {
    paths.push_back(PathFromRawPath(RawItemPath(store, item)));
  }
  return paths;
}

RouteResult EngineRoute(const QString& source, int stride) {
  RouteResult result;
  类_json document;
  result.loaded = document.解析(source, &result.error);
  TreeStore store;
  if (result.error.Number == 0) BuildTree(document, store);
  result.items = Dump(store);
  result.paths = SelectedPaths(store, stride);
  if (!result.loaded) return result;
  for (const QString& path : result.paths) result.values.push_back(document.取通用属性(path, true));
  return result;
}

// Follows the same steps and conditions as EngineRoute, so that the results can be compared index
// by index. The caller must have loaded the document already.
RouteResult IndexRoute(ViewedDocument& document, int stride) {
  RouteResult result;
  result.loaded = document.Loaded();
  result.error = document.Error();
  TreeStore store;
  if (result.error.Number == 0) document.BuildTree(store);
  result.items = Dump(store);
  result.paths = SelectedPaths(store, stride);
  if (result.loaded) {
    for (const QString& path : result.paths) result.values.push_back(document.ValueJson(path));
  }
  return result;
}

std::string Shown(const QString& text) { return text.left(200).toStdString(); }

// Goes from the load outcome to the items and then the values, and stops at the first mismatch, as
// a later one may merely follow from it. An empty string means that none was found.
std::string FirstDifference(const RouteResult& expected, const RouteResult& actual) {
  std::ostringstream out;
  const ScriptErrorInfo& e = expected.error;
  const ScriptErrorInfo& a = actual.error;
  if (actual.loaded != expected.loaded || a.Number != e.Number || a.Line != e.Line ||
      a.Column != e.Column || a.Description != e.Description) {
    out << "load: " << actual.loaded << " error " << a.Number << " at " << a.Line << ":" << a.Column
        << " (" << Shown(a.Description) << ") instead of " << expected.loaded << " error "
        << e.Number << " at " << e.Line << ":" << e.Column << " (" << Shown(e.Description) << ")";
    return out.str();
  }
  // Runs to the longer list, so that a missing or surplus item counts as a difference: with 3
  // actual items against 4 expected, i = 3 is reported with nothing before "instead of".
  for (size_t i = 0; i < std::max(actual.items.size(), expected.items.size()); ++i) {
    if (i >= actual.items.size() || i >= expected.items.size() ||
        actual.items[i] != expected.items[i]) {
      out << "item " << i << " of " << actual.items.size() << " / " << expected.items.size() << ": ";
      if (i < actual.items.size()) out << actual.items[i];
      out << " instead of ";
      if (i < expected.items.size()) out << expected.items[i];
      return out.str();
    }
  }
  for (size_t i = 0; i < std::min(actual.values.size(), expected.values.size()); ++i) {
    if (actual.values[i] != expected.values[i]) {
      out << "value at \"" << Shown(expected.paths[i]) << "\": " << Shown(actual.values[i])
          << " instead of " << Shown(expected.values[i]);
      return out.str();
    }
  }
  return std::string();
}

RouteComparison Compare(const RouteResult& engine, const QString& source, ViewedDocument& document,
                        int stride) {
  RouteComparison comparison;
  comparison.difference = FirstDifference(engine, IndexRoute(document, stride));
  if (!comparison.difference.empty()) comparison.difference += " in " + Shown(source);
  // Read after IndexRoute, so that engine loads caused by building the tree or fetching values
  // count too, not just those of the first load.
  comparison.index_alone = document.EngineLoads() == 0;
  return comparison;
}

}  // namespace

RouteComparison CompareRoutes(const QString& source, int stride) {
  ViewedDocument document;
  document.Load(source);
  return Compare(EngineRoute(source, stride), source, document, stride);
}

RouteComparison CompareRoutesOnBytes(const QByteArray& bytes, int stride) {
  const QString source = BytesToText(bytes);
  // Computed once, from the decoded text, and used as the yardstick for both passes below.
  const RouteResult engine = EngineRoute(source, stride);
  // The bytes as given, which the index copies, and as a file's text is read
  // for the source box, padded, which the index reads where they lie.
  const std::string_view given(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  RouteComparison comparison;
  for (const QByteArray& read : {bytes, PaddedBytes(given)}) {
    // A fresh document for each form, so that the second read starts with nothing kept from the
    // first.
    ViewedDocument document;
    document.LoadBytes(read);
    comparison = Compare(engine, source, document, stride);
    if (!comparison.difference.empty()) return comparison;
  }
  // Reached when both forms agree with the engine; index_alone then speaks for the padded pass,
  // the last one run.
  return comparison;
}
