#include "document/index_query.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "document/array_index.h"
#include "document/element_marks.h"
#include "document/engine_json_text.h"
#include "document/path_check.h"
#include "document/path_tokens.h"
#include "document/root_name.h"

namespace {

// What evaluating a path gives, as far as the index can tell.
struct Reached {
  enum class Outcome { Value, Undefined, Throws, Unsure } outcome = Outcome::Unsure;
  IndexNodeId node = JsonIndex::kRoot;
};

Reached Value(IndexNodeId node) { return {Reached::Outcome::Value, node}; }
Reached Outcome(Reached::Outcome outcome) { return {outcome, JsonIndex::kRoot}; }

// The key a selector reads, or nothing where the engine reads it its own way.
std::optional<QString> SelectorKey(const PathStep& step) {
  switch (step.kind) {
    case PathStepKind::Member:
      return step.text.toString();
    case PathStepKind::Name: {
      QString key;
      if (!DecodeNameSelector(step.text, key)) return std::nullopt;
      return key;
    }
    case PathStepKind::Index:
      // "[007]" is a number literal of another value; leave it to the engine.
      if (!IndexSelectorValue(step.text)) return std::nullopt;
      return step.text.toString();
  }
  return std::nullopt;
}

Reached MemberOfObject(const JsonIndex& index, IndexNodeId object, const QString& key) {
  if (const std::optional<IndexNodeId> member = index.Member(object, key)) return Value(*member);
  if (IsInheritedMemberName(key)) return Outcome(Reached::Outcome::Unsure);
  return Outcome(Reached::Outcome::Undefined);
}

// An array's own members are its elements (and its length, left to the engine
// with every other name it inherits).
Reached MemberOfArray(const JsonIndex& index, IndexNodeId array, const QString& key,
                      ElementMarks* marks) {
  const std::optional<std::uint32_t> position = ArrayIndexOf(QStringView(key));
  if (!position) return Outcome(Reached::Outcome::Unsure);
  const std::optional<IndexNodeId> element =
      marks ? marks->Element(index, array, *position) : index.Element(array, *position);
  if (element) {
    return Value(*element);
  }
  return Outcome(Reached::Outcome::Undefined);
}

// One selector applied to what the path so far reached.
Reached Step(const JsonIndex& index, const Reached& at, const PathStep& step,
             ElementMarks* marks) {
  // The selector first: one the engine reads its own way is left to it, even
  // below nothing.
  const std::optional<QString> key = SelectorKey(step);
  if (!key) return Outcome(Reached::Outcome::Unsure);
  if (at.outcome == Reached::Outcome::Undefined ||
      (at.outcome == Reached::Outcome::Value && index.Kind(at.node) == kKindNull)) {
    return Outcome(Reached::Outcome::Throws);  // a member read on nothing
  }
  if (at.outcome != Reached::Outcome::Value) return at;
  switch (index.Kind(at.node)) {
    case kKindObject:
      return MemberOfObject(index, at.node, *key);
    case kKindArray:
      return MemberOfArray(index, at.node, *key, marks);
    default:
      // Texts, numbers and truth values read through the engine's wrapper objects.
      return Outcome(Reached::Outcome::Unsure);
  }
}

// An absolute path that passed the check.
Reached Resolve(const JsonIndex& index, QStringView path, ElementMarks* marks) {
  PathTokenizer tokenizer(path, kRootName);
  Reached reached = Value(JsonIndex::kRoot);
  PathStep step;
  while (reached.outcome != Reached::Outcome::Unsure &&
         reached.outcome != Reached::Outcome::Throws && tokenizer.Next(step)) {
    reached = Step(index, reached, step, marks);
  }
  return reached;
}

bool NamesValue(const JsonIndex& index, const Reached& reached) {
  return reached.outcome == Reached::Outcome::Value && index.Kind(reached.node) != kKindNull;
}


void AppendNumber(std::string_view token, std::string& out) {
  // from_chars rounds correctly, as the engine's reading of the text does.
  double value = 0;
  std::from_chars(token.data(), token.data() + token.size(), value);
  AppendEngineNumber(out, value);
}

// The value 取通用属性 reads at the path: nullopt where only the engine can
// tell, a Value when the path names one, anything else for the empty text.
std::optional<Reached> ReachedByDocument(const JsonIndex& index, const QString& path,
                                         ElementMarks* marks) {
  // As the document makes a path absolute: as written when it passes the check
  // and names something that is neither null nor undefined, otherwise with the
  // root name put before it.
  if (PathPassesCheck(path, kRootName)) {
    const Reached as_written = Resolve(index, path, marks);
    if (as_written.outcome == Reached::Outcome::Unsure) return std::nullopt;
    if (NamesValue(index, as_written)) return as_written;
  }
  const QString rooted = RootedPath(path, kRootName);
  if (!PathPassesCheck(rooted, kRootName)) return Outcome(Reached::Outcome::Undefined);
  const Reached reached = Resolve(index, rooted, marks);
  if (reached.outcome == Reached::Outcome::Unsure) return std::nullopt;
  // Otherwise a value, or JSON.stringify of nothing, or a read that throws.
  return reached;
}

// Takes the pieces of a value's JSON text as the writer makes them. While
// they repeat the index's text from the value's first byte on, nothing is
// written: only how far they reach is kept. At the first piece that differs,
// what matched is copied out and the rest is written after it, into one
// array sized from the value's extent in the text (JSON.stringify writes no
// more than the text but for numbers, which may grow; then it grows).
class ValueJsonSink {
 public:
  // extent: at least the bytes of the value's text from start.
  ValueJsonSink(std::string_view text, std::size_t start, std::size_t extent)
      : text_(text), start_(start), extent_(extent) {}

  void Put(std::string_view piece) {
    if (!writing_ && Repeats(piece)) {
      matched_ += piece.size();
      return;
    }
    if (!writing_) StartWriting();
    Write(piece);
  }

  IndexValueJson Take() {
    IndexValueJson json;
    if (!writing_) {
      json.in_text = true;
      json.text_offset = start_;
      json.size = matched_;
      return json;
    }
    written_.resize(static_cast<qsizetype>(size_));
    json.written = std::move(written_);
    json.size = size_;
    return json;
  }

 private:
  bool Repeats(std::string_view piece) const {
    const std::size_t at = start_ + matched_;
    if (piece.data() == text_.data() + at) return true;  // the text's own bytes
    if (piece.size() > text_.size() - at) return false;
    if (piece.size() == 1) return text_[at] == piece[0];
    return std::memcmp(text_.data() + at, piece.data(), piece.size()) == 0;
  }

  void StartWriting() {
    writing_ = true;
    // A little over the extent, so that a few numbers written longer than
    // in the text need no second array. Pages never written cost nothing.
    Reserve(std::max(extent_ + extent_ / 64, matched_) + 64);
    std::memcpy(written_.data(), text_.data() + start_, matched_);
    size_ = matched_;
  }

  void Reserve(std::size_t capacity) {
    // An array no one shares grows in place where the allocator can (a large
    // one is remapped, not copied).
    written_.resize(static_cast<qsizetype>(capacity));
  }

  void Write(std::string_view piece) {
    const auto capacity = static_cast<std::size_t>(written_.size());
    if (piece.size() > capacity - size_) {
      Reserve(std::max(capacity + capacity / 2, size_ + piece.size()));
    }
    std::memcpy(written_.data() + size_, piece.data(), piece.size());
    size_ += piece.size();
  }

  std::string_view text_;
  std::size_t start_;
  std::size_t extent_;
  std::size_t matched_ = 0;
  bool writing_ = false;
  QByteArray written_;
  std::size_t size_ = 0;
};

void Put(std::string& out, std::string_view piece) { out += piece; }
void Put(ValueJsonSink& out, std::string_view piece) { out.Put(piece); }

// A string or a name without an escape: JSON.stringify writes it as it is
// written, and the text holds its quotes around the body.
std::string_view Quoted(std::string_view body) { return {body.data() - 1, body.size() + 2}; }

// Leaves go as they are written wherever JSON.stringify writes the same: a
// sink comparing with the text then finds the very bytes it compares with.
template <typename Out>
void AppendLeafJson(const JsonIndex& index, IndexNodeId leaf, Out& out, std::string& scratch) {
  const std::string_view body = index.ValueBody(leaf);
  scratch.clear();
  switch (index.Kind(leaf)) {
    case kKindNull:
    case kKindBoolean:
      Put(out, body);  // null, true or false, as written
      return;
    case kKindNumber:
      if (IsEngineNumberText(body)) return Put(out, body);
      AppendNumber(body, scratch);
      break;
    case kKindString:
      if (!index.ValueEscaped(leaf)) return Put(out, Quoted(body));
      AppendStringifiedJsonString(scratch, body);
      break;
    default:
      return;
  }
  Put(out, scratch);
}

template <typename Out>
void AppendMemberName(const JsonIndex& index, IndexNodeId member, Out& out,
                      std::string& scratch) {
  if (!index.NameEscaped(member)) {
    Put(out, Quoted(index.NameBody(member)));
    Put(out, ":");
    return;
  }
  scratch.clear();
  AppendStringifiedJsonString(scratch, index.NameBody(member));
  scratch += ':';
  Put(out, scratch);
}

template <typename Out>
void AppendJson(const JsonIndex& index, IndexNodeId value, Out& out, std::string& scratch) {
  switch (index.Kind(value)) {
    case kKindArray: {
      Put(out, "[");
      const IndexNodeId end = index.SubtreeEnd(value);
      for (IndexNodeId e = JsonIndex::FirstChild(value); e < end; e = index.NextSibling(e)) {
        if (e != JsonIndex::FirstChild(value)) Put(out, ",");
        AppendJson(index, e, out, scratch);
      }
      Put(out, "]");
      return;
    }
    case kKindObject: {
      Put(out, "{");
      bool first = true;
      index.ForEachMember(value, [&](IndexNodeId member) {
        if (!first) Put(out, ",");
        first = false;
        AppendMemberName(index, member, out, scratch);
        AppendJson(index, member, out, scratch);
        return true;
      });
      Put(out, "}");
      return;
    }
    default:
      AppendLeafJson(index, value, out, scratch);
      return;
  }
}

// The value's JSON text, found in the index's text where it is written there
// byte for byte.
IndexValueJson ValueJson(const JsonIndex& index, IndexNodeId value) {
  const std::size_t start = index.ValueOffset(value);
  // Every record after the value's subtree lies past its text.
  const IndexNodeId after = index.SubtreeEnd(value);
  const std::size_t end =
      after < index.NodeCount() ? index.Node(after).at : index.Text().size();
  ValueJsonSink sink(index.Text(), start, end - start);
  std::string scratch;
  AppendJson(index, value, sink, scratch);
  return sink.Take();
}

}  // namespace

std::optional<QString> IndexJsonAt(const JsonIndex& index, const QString& path) {
  return IndexJsonAt(index, path, nullptr);
}

std::optional<QString> IndexJsonAt(const JsonIndex& index, const QString& path,
                                   ElementMarks* marks) {
  const std::optional<QByteArray> json = IndexJsonUtf8At(index, path, marks);
  if (!json) return std::nullopt;
  return QString::fromUtf8(*json);
}

std::optional<QByteArray> IndexJsonUtf8At(const JsonIndex& index, const QString& path,
                                          ElementMarks* marks) {
  std::optional<IndexValueJson> json = IndexValueJsonAt(index, path, marks);
  if (!json) return std::nullopt;
  if (!json->in_text) return std::move(json->written);
  return QByteArray(index.Text().data() + json->text_offset, static_cast<qsizetype>(json->size));
}

std::optional<IndexValueJson> IndexValueJsonAt(const JsonIndex& index, const QString& path,
                                               ElementMarks* marks) {
  const std::optional<Reached> reached = ReachedByDocument(index, path, marks);
  if (!reached) return std::nullopt;
  if (reached->outcome != Reached::Outcome::Value) return IndexValueJson{};
  return ValueJson(index, reached->node);
}

void AppendIndexJson(const JsonIndex& index, IndexNodeId value, std::string& out) {
  std::string scratch;
  AppendJson(index, value, out, scratch);
}

bool IsInheritedMemberName(QStringView name) {
  static constexpr std::array<std::u16string_view, 12> kNames = {
      u"constructor",      u"toString",         u"toLocaleString", u"valueOf",
      u"hasOwnProperty",   u"isPrototypeOf",    u"propertyIsEnumerable",
      u"__defineGetter__", u"__defineSetter__", u"__proto__",
      u"toJSONString",     u"parseJSON"};
  for (const std::u16string_view known : kNames) {
    if (name == QStringView(known.data(), static_cast<qsizetype>(known.size()))) return true;
  }
  return false;
}
