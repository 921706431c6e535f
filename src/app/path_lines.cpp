#include "app/path_lines.h"

#include <QStringEncoder>
#include <optional>
#include <string>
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

class PathLineWriter {
 public:
  PathLineWriter(ViewedDocument& document, PathForm form, const PathLinesOutput& output)
      : document_(document),
        form_(form),
        output_(output),
        utf8_(QStringEncoder::Utf8, QStringConverter::Flag::Stateless) {}

  // One item, added below parent as the tree adds it. node: the index value
  // the item stands for, when the tree came from the index.
  TreeItem Add(TreeItem parent, const QString& text, NodeImage image,
               std::optional<IndexNodeId> node) {
    while (!levels_.empty() && levels_.back().item != parent) levels_.pop_back();
    Level* up = levels_.empty() ? nullptr : &levels_.back();
    const int row = up ? up->children++ : top_children_++;
    const bool element = up && up->image == kImageArray && text == ElementItemText(quint32(row));
    Level level{next_item_++, image, 0, qsizetype(form_path_.size()), qsizetype(box_path_.size()),
                (!up || up->plain) && ReadsAsItself(text, element, !up)};
    if (up) {
      form_path_.truncate(up->form_end);
      box_path_.truncate(up->box_end);
    } else {
      form_path_ = StartOfPath(form_).toString();
      box_path_.clear();
    }
    box_path_ += PathOfPieces(text, !up);
    if (form_ != PathForm::PathBox) AppendPieces(up, text, element, row);
    level.form_end = form_path_.size();
    level.box_end = box_path_.size();
    const bool empty_jq = form_ == PathForm::Jq && form_path_.isEmpty();
    WriteLine(level.plain ? node : std::nullopt, empty_jq ? QStringLiteral(".") : form_path_);
    levels_.push_back(level);
    return level.item;
  }

  bool Finish() { return Flush(); }
  bool Failed() const { return failed_; }

 private:
  struct Level {
    TreeItem item;
    NodeImage image;
    int children;
    qsizetype form_end;  // where the item's path ends in form_path_
    qsizetype box_end;   // and in box_path_
    bool plain;          // selection shows the item's own value
  };

  // The item's pieces in the form: its member or element, or at the top
  // level whatever the document reads the name as.
  void AppendPieces(const Level* up, const QString& text, bool element, int row) {
    if (up) {
      const PathPiece piece = element ? PathPiece::Element(row) : PathPiece::Member(text);
      AppendPathPiece(form_, piece, false, form_path_);
      return;
    }
    bool first = true;
    for (const PathPiece& piece : TopLevelPieces(text)) {
      AppendPathPiece(form_, piece, first, form_path_);
      first = false;
    }
  }

  void WriteLine(std::optional<IndexNodeId> node, const QString& form_path) {
    AppendLineText(form_ == PathForm::PathBox ? box_path_ : form_path);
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
  void AppendLineText(const QString& path) {
    const bool raw = form_ == PathForm::PathBox || form_ == PathForm::Pointer;
    const QByteArray bytes = utf8_.encode(path);
    for (const char c : bytes) {
      const char letter = !raw ? 0 : c == '\\' ? '\\' : c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : 0;
      if (letter) {
        line_.push_back('\\');
        line_.push_back(letter);
      } else {
        line_.push_back(c);
      }
    }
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
  QString form_path_;
  QString box_path_;
  std::string line_;
  bool failed_ = false;
};

// The index's walk, which names the items of the tree the index builds.
class IndexPathVisitor {
 public:
  IndexPathVisitor(const JsonIndex& index, PathLineWriter& writer)
      : index_(index), writer_(writer) {}

  const QString& TopLevelName(IndexNodeId member) {
    name_ = index_.NameText(member);
    return name_;
  }
  TreeItem Member(TreeItem parent, IndexNodeId member, NodeImage image) {
    return writer_.Add(parent, index_.NameText(member), image, member);
  }
  TreeItem Element(TreeItem parent, std::uint32_t position, IndexNodeId element,
                   NodeImage image) {
    return writer_.Add(parent, ElementItemText(position), image, element);
  }
  bool Stopped() const { return writer_.Failed(); }

 private:
  const JsonIndex& index_;
  PathLineWriter& writer_;
  QString name_;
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
    writer.Add(store.Parent(item), store.ItemText(item), store.Image(item), std::nullopt);
  }
  return writer.Finish();
}
