#include "tree/path_items.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "document/path_check.h"
#include "document/path_tokens.h"
#include "document/root_name.h"
#include "tree/node_image.h"
#include "tree/selection_path.h"

namespace {

// An item reached, and where in the path its part ends.
struct Reach {
  TreeItem item;
  qsizetype end;
};

// The one selector of the path grammar that starts at pos (a "." or a "["),
// with offsets in the whole path.
std::optional<PathStep> SelectorAt(QStringView path, qsizetype pos) {
  PathTokenizer selectors(path.sliced(pos), u"");
  PathStep step;
  if (!selectors.Next(step)) return std::nullopt;
  step.begin += pos;
  step.end += pos;
  return step;
}

TreeItem ChildAtRow(const TreeReader& box, TreeItem parent, quint32 row) {
  if (row >= static_cast<quint32>(box.ChildCount(parent))) return -1;
  return box.Child(parent, static_cast<int>(row));
}

class PathSearch {
 public:
  // read_names: whether a quoted name selector may take a step as well.
  PathSearch(const TreeReader& box, QStringView path, bool read_names)
      : box_(box), path_(path), read_names_(read_names) {}

  // Depth first, children in tree order, so the first item in tree order
  // whose path fits wins; -1 when none does.
  TreeItem Run() {
    std::vector<Reach> open = {{-1, 0}};
    while (!open.empty()) {
      const Reach reach = open.back();
      open.pop_back();
      if (reach.item >= 0) {
        farthest_ = std::max(farthest_, reach.end);
        if (reach.end == path_.size()) return reach.item;
      }
      std::vector<Reach> next = Children(reach);
      open.insert(open.end(), next.rbegin(), next.rend());
    }
    return -1;
  }

  // The end of the longest start of the path that reached an item.
  qsizetype Farthest() const { return farthest_; }

 private:
  // The children of the item reached whose step fits the path at its end.
  std::vector<Reach> Children(const Reach& from) const {
    const qsizetype pos = from.end;
    const std::optional<PathStep> step =
        pos < path_.size() ? SelectorAt(path_, pos) : std::nullopt;
    if (from.item >= 0 && box_.Image(from.item) == kImageArray) return Element(from.item, step);
    QString name;
    const bool named = read_names_ && step && step->kind == PathStepKind::Name &&
                       DecodeNameSelector(step->text, name);
    const QStringView rest = path_.sliced(pos);
    std::vector<Reach> fits;
    for (TreeItem child = box_.FirstChild(from.item); child >= 0;
         child = box_.NextSibling(child)) {
      const QString text = box_.ItemText(child);
      if (named && text == name) fits.push_back({child, step->end});
      const QString written = PathOfPieces(text, from.item < 0);
      if (rest.startsWith(written)) fits.push_back({child, pos + written.size()});
    }
    return fits;
  }

  // Only an index selector leads into an array, to the element at that row.
  std::vector<Reach> Element(TreeItem array, const std::optional<PathStep>& step) const {
    if (!step || step->kind != PathStepKind::Index) return {};
    const std::optional<quint32> row = IndexSelectorValue(step->text);
    if (!row) return {};
    const TreeItem child = ChildAtRow(box_, array, *row);
    if (child < 0 || box_.ItemText(child) != ElementItemText(*row)) return {};
    return {{child, step->end}};
  }

  const TreeReader& box_;
  QStringView path_;
  bool read_names_;
  qsizetype farthest_ = 0;
};

// What the path grammar makes of the typed path: where it stops reading (-1:
// it reads it all), and the stretches of quoted names, whose dots divide no
// pieces. Offsets are in the typed path.
struct GrammarReading {
  qsizetype failed_at = -1;
  std::vector<std::pair<qsizetype, qsizetype>> quoted;
};

GrammarReading ReadByGrammar(QStringView path) {
  const QString rooted = RootedPath(path.toString(), kRootName);
  const qsizetype shift = rooted.size() - path.size();
  PathTokenizer selectors(rooted, kRootName);
  GrammarReading reading;
  PathStep step;
  while (selectors.Next(step)) {
    if (step.kind == PathStepKind::Name) {
      reading.quoted.emplace_back(step.begin - shift, step.end - shift);
    }
  }
  if (selectors.Failed()) reading.failed_at = std::max<qsizetype>(0, selectors.FailedAt() - shift);
  return reading;
}

bool DividesPieces(QStringView path, const GrammarReading& reading, qsizetype at) {
  if (path[at] != u'.') return false;
  return std::none_of(reading.quoted.begin(), reading.quoted.end(),
                      [at](const auto& span) { return at > span.first && at < span.second; });
}

// The piece that holds the offset: from the dot before it, or from the dot
// at it, to the next dot.
PathItemLookup PieceAt(QStringView path, const GrammarReading& reading, qsizetype at) {
  qsizetype begin = at;
  if (at < path.size() && DividesPieces(path, reading, at)) {
    begin = at + 1;
  } else {
    while (begin > 0 && !DividesPieces(path, reading, begin - 1)) --begin;
  }
  qsizetype end = begin;
  while (end < path.size() && !DividesPieces(path, reading, end)) ++end;
  return {-1, PathMiss::NotFound, begin, end};
}

}  // namespace

PathItemLookup FindPathItem(const TreeReader& box, QStringView path) {
  // The path box's own way of writing goes first: ['a'] is also how it writes
  // a member named "['a']", and a path it shows must lead back to an item of
  // that path. Quoted names are read only when no item's path is the text.
  PathSearch as_written(box, path, false);
  TreeItem item = as_written.Run();
  qsizetype farthest = as_written.Farthest();
  if (item < 0 && path.contains(u"['")) {
    PathSearch with_names(box, path, true);
    item = with_names.Run();
    farthest = std::max(farthest, with_names.Farthest());
  }
  if (item >= 0) return {item, PathMiss::None, 0, 0};
  const GrammarReading reading = ReadByGrammar(path);
  // A text the grammar cannot read is still the way the path box writes a
  // name with a space or a quote; only when no item took the path past where
  // the grammar stopped is it no path at all.
  if (reading.failed_at >= 0 && farthest <= reading.failed_at) {
    return {-1, PathMiss::NotAPath, reading.failed_at, path.size()};
  }
  return PieceAt(path, reading, farthest);
}
