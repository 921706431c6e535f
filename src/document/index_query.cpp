#include "document/index_query.h"

#include <array>
#include <charconv>
#include <type_traits>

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

// A leaf's JSON text goes through a small buffer of its own on its way into
// a byte array; into a string it is appended in place.
void Put(std::string& out, std::string_view piece) { out += piece; }
void Put(QByteArray& out, std::string_view piece) {
  out.append(piece.data(), static_cast<qsizetype>(piece.size()));
}

template <typename Out>
void AppendLeafJson(const JsonIndex& index, IndexNodeId leaf, Out& out, std::string& scratch) {
  std::string& to = [&]() -> std::string& {
    if constexpr (std::is_same_v<Out, std::string>) {
      return out;
    } else {
      scratch.clear();
      return scratch;
    }
  }();
  switch (index.Kind(leaf)) {
    case kKindNull:
      to += "null";
      break;
    case kKindBoolean:
      to += index.ValueBody(leaf);  // true or false, as written
      break;
    case kKindNumber:
      AppendNumber(index.ValueBody(leaf), to);
      break;
    case kKindString:
      AppendStringifiedJsonString(to, index.ValueBody(leaf));
      break;
    default:
      break;
  }
  if constexpr (!std::is_same_v<Out, std::string>) Put(out, scratch);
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
        scratch.clear();
        AppendStringifiedJsonString(scratch, index.NameBody(member));
        scratch += ':';
        Put(out, scratch);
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
  const std::optional<Reached> reached = ReachedByDocument(index, path, marks);
  if (!reached) return std::nullopt;
  QByteArray json;
  if (reached->outcome != Reached::Outcome::Value) return json;
  std::string scratch;
  AppendJson(index, reached->node, json, scratch);
  return json;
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
