#include "app/path_lines.h"

#include <QStringEncoder>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/index_query.h"
#include "document/path_tokens.h"
#include "tree/index_tree_builder.h"
#include "tree/index_tree_walk.h"
#include "tree/node_image.h"
#include "tree/selection_path.h"
#include "tree/tree_store.h"

namespace {

// Whether the engine reads the item's part of the path box's path as this
// very member or element, so that selection shows the item's own value: an
// element, a name that is one plain identifier (and no name every object
// inherits), or an array index written as digits. A top-level name must
// also read as the root's own member (not the root name itself).
bool ReadsAsItself(const QString& text, bool element, bool top_level) {
  if (element) return true;
  if (IndexSelectorValue(text)) return true;
  if (top_level) return ClassifyTopName(text) == TopName::Member && !IsInheritedMemberName(text);
  if (IsInheritedMemberName(text)) return false;
  const QString member = u'.' + text;
  PathTokenizer selectors(member, u"");
  PathStep step;
  if (!selectors.Next(step) || step.kind != PathStepKind::Member || step.end != member.size()) {
    return false;
  }
  for (const QChar c : text) {
    if (c.isSurrogate()) return false;  // left to the engine, as the resolver leaves it
  }
  return true;
}

// What a line says of a value, from the text selection shows for it.
std::string_view ValueColumn(std::string_view shown) {
  if (shown.starts_with('{')) return "{}";
  if (shown.starts_with('[')) return "[]";
  return shown;
}

// How an item's step is written: the path box's piece, the form's piece as
// it goes into a line (UTF-8, escaped where the form leaves names raw), and
// whether the engine reads the box's piece as the item itself.
struct ItemStep {
  QString box_piece;
  std::string line_piece;
  bool reads_as_itself = false;
};

class PathLineWriter {
 public:
  PathLineWriter(ViewedDocument& document, PathForm form, const PathLinesOutput& output)
      : document_(document),
        form_(form),
        output_(output),
        utf8_(QStringEncoder::Utf8, QStringConverter::Flag::Stateless) {}

  // Where the next item goes: its parent's row count is taken, so that an
  // element's text can be told from a member named "[0]".
  struct Place {
    bool top;
    bool in_array;
    int row;
  };
  Place PlaceBelow(TreeItem parent) {
    while (!levels_.empty() && levels_.back().item != parent) levels_.pop_back();
    if (levels_.empty()) return {true, false, top_children_++};
    Level& up = levels_.back();
    return {false, up.image == kImageArray, up.children++};
  }

  // The step of a member (or an element, by its text) at the place.
  ItemStep Step(const QString& text, const Place& place) {
    const bool element = place.in_array && text == ElementItemText(quint32(place.row));
    ItemStep step;
    step.box_piece = PathOfPieces(text, place.top);
    step.reads_as_itself = ReadsAsItself(text, element, place.top);
    QString piece;
    if (form_ == PathForm::PathBox) {
      piece = step.box_piece;
    } else if (place.top) {
      piece = WritePieces(TopLevelPieces(text));
    } else {
      AppendPathPiece(form_, element ? PathPiece::Element(place.row) : PathPiece::Member(text),
                      false, piece);
    }
    step.line_piece = LineText(piece);
    return step;
  }

  // The item at the place (from PlaceBelow), its step, and the index value
  // it stands for when the tree came from the index.
  TreeItem Add(const Place& place, const ItemStep& step, NodeImage image,
               std::optional<IndexNodeId> node) {
    const Level* up = place.top ? nullptr : &levels_.back();
    line_path_.resize(up ? up->line_end : 0);
    box_path_.truncate(up ? up->box_end : 0);
    // Below an item that stands for the root, jq's "." opens the path
    // rather than stand alone.
    if (form_ == PathForm::Jq && line_path_ == ".") line_path_.clear();
    if (form_ == PathForm::Jq && line_path_.empty() && step.line_piece.starts_with('[')) {
      line_path_ += '.';
    }
    line_path_ += step.line_piece;
    box_path_ += step.box_piece;
    const bool plain = (!up || up->plain) && step.reads_as_itself;
    levels_.push_back({next_item_, image, 0, line_path_.size(), box_path_.size(), plain});
    WriteLine(plain ? node : std::nullopt);
    return next_item_++;
  }

  // An element below an array of the index: its step written straight in.
  TreeItem AddElement(const Place& place, NodeImage image, IndexNodeId node) {
    const Level& up = levels_.back();
    line_path_.resize(up.line_end);
    box_path_.truncate(up.box_end);
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", place.row);
    const std::string_view number(digits, std::size_t(length));
    line_path_ += form_ == PathForm::Pointer ? "/" : "[";
    line_path_ += number;
    if (form_ != PathForm::Pointer) line_path_ += ']';
    box_path_ += u'[';
    box_path_ += QLatin1StringView(number.data(), qsizetype(number.size()));
    box_path_ += u']';
    const bool plain = up.plain;  // up goes with the push below
    levels_.push_back({next_item_, image, 0, line_path_.size(), box_path_.size(), plain});
    WriteLine(plain ? std::optional<IndexNodeId>(node) : std::nullopt);
    return next_item_++;
  }

  bool Finish() { return Flush(); }
  bool Failed() const { return failed_; }

 private:
  struct Level {
    TreeItem item;
    NodeImage image;
    int children;
    std::size_t line_end;  // where the item's path ends in line_path_
    qsizetype box_end;     // and in box_path_
    bool plain;            // selection shows the item's own value
  };

  QString WritePieces(const std::vector<PathPiece>& pieces) {
    QString path = StartOfPath(form_).toString();
    bool first = true;
    for (const PathPiece& piece : pieces) {
      AppendPathPiece(form_, piece, first, path);
      first = false;
    }
    // jq's path of the root itself.
    if (form_ == PathForm::Jq && path.isEmpty()) path = QStringLiteral(".");
    return path;
  }

  void WriteLine(std::optional<IndexNodeId> node) {
    line_ += line_path_;
    line_.push_back('\t');
    if (node) {
      AppendNodeValue(*node);
    } else {
      const SharedText shown = document_.ValueText(box_path_);
      const QByteArray bytes = utf8_.encode(shown.ToUtf16());
      line_.append(ValueColumn(std::string_view(bytes.constData(), bytes.size())));
    }
    line_.push_back('\n');
    if (line_.size() >= kFlushSize) Flush();
  }

  void AppendNodeValue(IndexNodeId node) {
    const JsonIndex& index = document_.Index();
    switch (index.Kind(node)) {
      case kKindObject:
        line_.append("{}");
        break;
      case kKindArray:
        line_.append("[]");
        break;
      default:
        AppendIndexJson(index, node, line_);
    }
  }

  // The path box's form and the pointer leave names as they are: the four
  // characters that would break a line, or be taken for an escape, are
  // written as `jelvaro tree` writes them.
  std::string LineText(const QString& piece) {
    const bool raw = form_ == PathForm::PathBox || form_ == PathForm::Pointer;
    const QByteArray bytes = utf8_.encode(piece);
    std::string text;
    text.reserve(std::size_t(bytes.size()));
    for (const char c : bytes) {
      const char letter = !raw        ? 0
                          : c == '\\' ? '\\'
                          : c == '\t' ? 't'
                          : c == '\r' ? 'r'
                          : c == '\n' ? 'n'
                                      : 0;
      if (letter) text.push_back('\\');
      text.push_back(letter ? letter : c);
    }
    return text;
  }

  bool Flush() {
    if (!failed_ && !line_.empty()) failed_ = !output_(line_);
    line_.clear();
    return !failed_;
  }

  static constexpr std::size_t kFlushSize = std::size_t(1) << 20;

  ViewedDocument& document_;
  PathForm form_;
  const PathLinesOutput& output_;
  QStringEncoder utf8_;
  std::vector<Level> levels_;
  int top_children_ = 0;
  TreeItem next_item_ = 0;
  std::string line_path_;
  QString box_path_;
  std::string line_;
  bool failed_ = false;
};

// The index's walk, which names the items of the tree the index builds.
// Names repeat from object to object: each distinct name's step is made once.
class IndexPathVisitor {
 public:
  IndexPathVisitor(const JsonIndex& index, PathLineWriter& writer)
      : index_(index), writer_(writer) {}

  const QString& TopLevelName(IndexNodeId member) {
    name_ = index_.NameText(member);
    return name_;
  }
  TreeItem Member(TreeItem parent, IndexNodeId member, NodeImage image) {
    const PathLineWriter::Place place = writer_.PlaceBelow(parent);
    if (place.top || place.in_array || index_.NameEscaped(member)) {
      return writer_.Add(place, writer_.Step(index_.NameText(member), place), image, member);
    }
    const std::string_view body = index_.NameBody(member);
    auto found = steps_.find(body);
    if (found == steps_.end()) {
      found = steps_.emplace(body, writer_.Step(index_.NameText(member), place)).first;
    }
    return writer_.Add(place, found->second, image, member);
  }
  TreeItem Element(TreeItem parent, std::uint32_t, IndexNodeId element, NodeImage image) {
    return writer_.AddElement(writer_.PlaceBelow(parent), image, element);
  }
  bool Stopped() const { return writer_.Failed(); }

 private:
  const JsonIndex& index_;
  PathLineWriter& writer_;
  QString name_;
  std::unordered_map<std::string_view, ItemStep> steps_;
};

}  // namespace

bool WritePathLines(ViewedDocument& document, PathForm form, const PathLinesOutput& output) {
  PathLineWriter writer(document, form, output);
  const JsonIndex& index = document.Index();
  if (index.Loaded() && IndexBuildsTree(index)) {
    IndexPathVisitor visitor(index, writer);
    IndexTreeWalk<IndexPathVisitor>(index, visitor).Run();
    return writer.Finish();
  }
  // The engine's tree: every value as selection reads it.
  TreeStore store;
  document.BuildTree(store);
  for (TreeItem item = 0; item < store.ItemCount() && !writer.Failed(); ++item) {
    const PathLineWriter::Place place = writer.PlaceBelow(store.Parent(item));
    writer.Add(place, writer.Step(store.ItemText(item), place), store.Image(item), std::nullopt);
  }
  return writer.Finish();
}
