#include "document/json_index.h"

#include <QStringEncoder>
#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "document/array_index.h"
#include "document/engine_json_text.h"
#include "document/json_syntax.h"
#include "document/json_walk.h"
#include "document/padded_bytes.h"

namespace {

// Offsets are 32-bit; a text this long is left to the engine.
constexpr std::size_t kMaxIndexedText = 0xfffffff0u;

bool IsJsonWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNumberByte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A word that equal names always share and different names rarely do: the
// length, the first and the last eight bytes. Bytes past a short name are
// read but left out (the text's padding keeps them readable).
std::uint64_t NameFingerprint(const char* body, std::uint32_t size) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::memcpy(&head, body, sizeof head);
  if (size < sizeof head) {
    head &= (std::uint64_t{1} << (8 * size)) - 1;
  } else {
    std::memcpy(&tail, body + size - sizeof tail, sizeof tail);
  }
  const std::uint64_t mixed = head * 0x9e3779b97f4a7c15ull ^ std::rotl(tail * 0xc2b2ae3d27d4eb4full, 31);
  return mixed ^ (std::uint64_t{size} * 0x165667b19e3779f9ull);
}

std::string_view BytesOf(const QString& text) {
  return {reinterpret_cast<const char*>(text.constData()),
          static_cast<std::size_t>(text.size()) * sizeof(QChar)};
}

}  // namespace

// Writes one record per value as the walk meets them, and records the engine's
// order of every object whose members it lists in another order than written.
class IndexWriter : public jelvaro::json_walk::Sink {
 public:
  IndexWriter(JsonIndex& index, const CancelToken* cancel) : index_(index), cancel_(cancel) {}

  bool Stopped() override { return Cancelled(cancel_); }
  ValuePages PagesForValues() override {
    return {reinterpret_cast<char*>(index_.nodes_.Data()),
            index_.nodes_.Capacity() * sizeof(IndexNode), sizeof(IndexNode)};
  }

  void Leaf(jelvaro::json_walk::Kind kind, const jelvaro::json_walk::Name& name, std::uint32_t at,
            std::uint32_t size, bool escaped) override {
    std::uint32_t bits = static_cast<std::uint32_t>(kind);
    if (escaped) bits |= IndexNode::kEscapedValue;
    bits |= std::min(size, IndexNode::kLongBody) << IndexNode::kBodySizeShift;
    if (name.at != jelvaro::json_walk::Name::kNone) {
      bits |= std::min(name.size, IndexNode::kLongName) << IndexNode::kNameSizeShift;
    }
    Add(name, at, bits);
  }
  std::uint32_t Open(jelvaro::json_walk::Kind kind, const jelvaro::json_walk::Name& name,
                     std::uint32_t at) override {
    return Add(name, at, static_cast<std::uint32_t>(kind));
  }
  void Close(std::uint32_t opened, std::uint32_t children) override;

 private:
  IndexNodeId Add(const jelvaro::json_walk::Name& name, std::uint32_t at, std::uint32_t bits) {
    const IndexNodeId id = static_cast<IndexNodeId>(index_.nodes_.Size());
    if (name.at != jelvaro::json_walk::Name::kNone) {
      at = name.at;
      bits |= IndexNode::kNamed;
      if (name.escaped) bits |= IndexNode::kEscapedName;
    }
    index_.nodes_.PushBack(IndexNode{at, bits});
    if (name.at != jelvaro::json_walk::Name::kNone) KeepName(name);
    // Control characters stand in a valid text only as escapes.
    if (name.escaped && index_.NameText(id).contains(QStringLiteral("\r\n"))) {
      index_.line_break_names_ = true;
    }
    return id;
  }

  void RecordInside(IndexNodeId container);
  void RecordChildren(IndexNodeId container, std::uint32_t children);

  // What the walk gave of a member's name, kept while its object is open: the
  // names of the objects being read lie one above the other, the innermost's
  // last, so an object that closes finds its members' names on top.
  struct KeptName {
    static constexpr std::uint64_t kOther = std::uint64_t{1} << 32;  // above every array index
    static constexpr std::uint64_t kEscaped = kOther + 1;
    std::uint64_t fingerprint;
    std::uint64_t array_index;  // or kOther, or kEscaped
  };
  void KeepName(const jelvaro::json_walk::Name& name) {
    const char* body = index_.text_data_ + name.at;
    std::uint64_t array_index = KeptName::kOther;
    if (name.escaped) {
      array_index = KeptName::kEscaped;
    } else if (const auto found = ArrayIndexOf(std::string_view(body, name.size))) {
      array_index = *found;
    }
    kept_names_.push_back({NameFingerprint(body, name.size), array_index});
  }
  bool KeptNamesListAsWritten(std::size_t members);
  static bool FewKeptNamesListAsWritten(const KeptName* names, std::size_t members);

  // Most objects list their members as written: no array-index names after
  // other names, none out of order, no name twice. The others get the engine's
  // order recorded beside them. The names kept while the object was read show
  // most of those at once; only an object they leave in doubt has its names
  // read again.
  void OrderMembers(IndexNodeId object, std::uint32_t members) {
    const bool as_written = KeptNamesListAsWritten(members);
    kept_names_.resize(kept_names_.size() - members);
    if (as_written || (ReadNames(object) && !RepeatsAName())) return;
    RecordEngineOrder(object);
  }

  bool ReadNames(IndexNodeId object);
  bool RepeatsAName();
  void RecordEngineOrder(IndexNodeId object);

  JsonIndex& index_;
  const CancelToken* cancel_;
  // The members of the object being closed, with the names as the engine
  // compares them: the bytes of a name as written, or of its decoded text when
  // the object has an escaped name. Reused from one object to the next.
  std::vector<IndexNodeId> members_;
  std::vector<std::string_view> keys_;
  std::vector<std::optional<std::uint32_t>> array_indexes_;
  std::vector<QString> decoded_;
  std::unordered_set<std::string_view> seen_keys_;
  std::vector<KeptName> kept_names_;
  std::vector<std::uint64_t> other_fingerprints_;
};

void IndexWriter::Close(std::uint32_t opened, std::uint32_t children) {
  RecordInside(opened);
  RecordChildren(opened, children);
  if (index_.Kind(opened) == kKindObject) OrderMembers(opened, children);
}

// The same for an object of few members, each other name compared with those
// before it.
bool IndexWriter::FewKeptNamesListAsWritten(const KeptName* names, std::size_t members) {
  std::uint64_t next_index = 0;  // the least array index that may come next
  bool seen_other = false;
  for (std::size_t i = 0; i < members; ++i) {
    const std::uint64_t array_index = names[i].array_index;
    if (array_index == KeptName::kEscaped) return false;
    if (array_index != KeptName::kOther) {
      if (seen_other || array_index < next_index) return false;
      next_index = array_index + 1;
      continue;
    }
    seen_other = true;
    for (std::size_t j = 0; j < i; ++j) {
      if (names[j].fingerprint == names[i].fingerprint) return false;
    }
  }
  return true;
}

// True when the kept names of the object's members show that the engine lists
// them as written. Array-index names ascending are all different; the other
// names are different when their fingerprints are. A name with an escape is
// compared decoded, so it is left to the full reading.
bool IndexWriter::KeptNamesListAsWritten(std::size_t members) {
  const KeptName* names = kept_names_.data() + kept_names_.size() - members;
  if (members <= 16) return FewKeptNamesListAsWritten(names, members);
  other_fingerprints_.clear();
  std::uint64_t next_index = 0;  // the least array index that may come next
  for (std::size_t i = 0; i < members; ++i) {
    const std::uint64_t array_index = names[i].array_index;
    if (array_index == KeptName::kEscaped) return false;
    if (array_index == KeptName::kOther) {
      other_fingerprints_.push_back(names[i].fingerprint);
    } else if (!other_fingerprints_.empty() || array_index < next_index) {
      return false;
    } else {
      next_index = array_index + 1;
    }
  }
  auto& fingerprints = other_fingerprints_;
  std::sort(fingerprints.begin(), fingerprints.end());
  return std::adjacent_find(fingerprints.begin(), fingerprints.end()) == fingerprints.end();
}

// Records closed later belong to enclosing containers, with smaller ids, so
// each far end is put in its place among those kept before.
void IndexWriter::RecordInside(IndexNodeId container) {
  const auto end = static_cast<IndexNodeId>(index_.nodes_.Size());
  std::uint32_t inside = end - container - 1;
  if (inside > index_.most_inside_record_) {
    inside = IndexNode::kManyInside;
    auto& far_ends = index_.far_ends_;
    const auto place =
        std::lower_bound(far_ends.begin(), far_ends.end(), std::pair{container, IndexNodeId{0}});
    far_ends.insert(place, {container, end});
  }
  index_.nodes_[container].bits |= inside << IndexNode::kInsideShift;
}

void IndexWriter::RecordChildren(IndexNodeId container, std::uint32_t children) {
  if (children < JsonIndex::kChildrenPerMark) return;
  const auto first_mark = static_cast<std::uint32_t>(index_.marks_.size());
  index_.wide_.push_back(JsonIndex::Wide{container, children, first_mark});
  const IndexNodeId end = index_.SubtreeEnd(container);
  // An array of leaves finds an element without marks.
  if (index_.Kind(container) != kKindArray || end - container - 1 == children) return;
  std::uint32_t position = 0;
  for (IndexNodeId e = JsonIndex::FirstChild(container); e < end; e = index_.SubtreeEnd(e)) {
    if (position != 0 && position % JsonIndex::kChildrenPerMark == 0) {
      index_.marks_.push_back(e);
    }
    ++position;
  }
}

// Reads the names of an object's members; true when the array-index names
// among them come first and ascending, as the engine lists them.
bool IndexWriter::ReadNames(IndexNodeId object) {
  members_.clear();
  const IndexNodeId end = index_.SubtreeEnd(object);
  bool escaped = false;
  for (IndexNodeId m = JsonIndex::FirstChild(object); m < end; m = index_.SubtreeEnd(m)) {
    members_.push_back(m);
    escaped |= index_.NameEscaped(m);
  }
  keys_.clear();
  array_indexes_.clear();
  decoded_.clear();
  if (escaped) {
    for (const IndexNodeId m : members_) decoded_.push_back(index_.NameText(m));
    for (const QString& name : decoded_) {
      keys_.push_back(BytesOf(name));
      array_indexes_.push_back(ArrayIndexOf(QStringView(name)));
    }
  } else {
    for (const IndexNodeId m : members_) {
      keys_.push_back(index_.NameBody(m));
      array_indexes_.push_back(ArrayIndexOf(keys_.back()));
    }
  }
  bool seen_other = false;
  std::optional<std::uint32_t> last_index;
  for (const auto& array_index : array_indexes_) {
    if (!array_index) {
      seen_other = true;
    } else if (seen_other || (last_index && *last_index >= *array_index)) {
      return false;
    } else {
      last_index = array_index;
    }
  }
  return true;
}

bool IndexWriter::RepeatsAName() {
  if (keys_.size() <= 16) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      for (std::size_t j = i + 1; j < keys_.size(); ++j) {
        if (keys_[i] == keys_[j]) return true;
      }
    }
    return false;
  }
  seen_keys_.clear();
  for (const std::string_view key : keys_) {
    if (!seen_keys_.insert(key).second) return true;
  }
  return false;
}

// Array-index names ascending, then the others by first appearance; a name
// given again keeps its first place and takes the later value.
void IndexWriter::RecordEngineOrder(IndexNodeId object) {
  std::vector<std::size_t> order;                           // positions among the members
  std::unordered_map<std::string_view, std::size_t> place;  // a name's slot in order
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const auto [slot, first] = place.try_emplace(keys_[i], order.size());
    if (first) {
      order.push_back(i);
    } else {
      order[slot->second] = i;
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& ia = array_indexes_[a];
    const auto& ib = array_indexes_[b];
    if (ia && ib) return *ia < *ib;
    return ia.has_value() && !ib.has_value();
  });
  std::vector<IndexNodeId> engine_order;
  engine_order.reserve(order.size());
  for (const std::size_t i : order) engine_order.push_back(members_[i]);
  IndexNode& node = index_.nodes_[object];
  node.bits = (node.bits & ~IndexNode::kKindMask) | IndexNode::kObjectInEngineOrder;
  index_.engine_orders_.emplace_back(object, std::move(engine_order));
}

JsonIndex::JsonIndex(std::uint32_t most_inside_record)
    : most_inside_record_(std::min(most_inside_record, IndexNode::kManyInside - 1)),
      parser_(jelvaro::json_walk::NewParser()) {}
JsonIndex::~JsonIndex() = default;

JsonIndex::Outcome JsonIndex::BuildFromUtf16(QStringView text, const CancelToken* cancel) {
  loaded_ = false;
  // Bytes shared for the text before are let go of before the buffer for
  // this one is written, so the two are not held at once here.
  shared_ = QByteArray();
  if (static_cast<std::size_t>(text.size()) * 3 > kMaxIndexedText) return Outcome::Refused;
  const std::size_t room = static_cast<std::size_t>(text.size()) * 3;
  if (!text_.Reserve(room + jelvaro::json_walk::kPadding)) return Outcome::Refused;
  const std::optional<std::size_t> size = EncodeUtf8(text, cancel);
  if (!size) return Cancelled(cancel) ? Outcome::Cancelled : Outcome::Refused;
  return Build(text_.Data(), *size, cancel);
}

// Into text_, a chunk at a time so that a cancel is seen between chunks; a
// chunk never ends between the two halves of a pair. The size written, or
// nothing when cancelled, or when the text holds an unpaired surrogate: the encoder
// would write a replacement for it, which would change the text; only the
// engine can read such a text as it is.
std::optional<std::size_t> JsonIndex::EncodeUtf8(QStringView text, const CancelToken* cancel) {
  constexpr qsizetype kChunk = qsizetype{1} << 21;
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  char* end = text_.Data();
  for (qsizetype at = 0; at < text.size();) {
    if (Cancelled(cancel)) return std::nullopt;
    qsizetype size = std::min(kChunk, text.size() - at);
    if (at + size < text.size() && text[at + size - 1].isHighSurrogate()) --size;
    end = encoder.appendToBuffer(end, text.sliced(at, size));
    if (encoder.hasError()) return std::nullopt;
    at += size;
  }
  std::memset(end, 0, jelvaro::json_walk::kPadding);
  return static_cast<std::size_t>(end - text_.Data());
}

JsonIndex::Outcome JsonIndex::BuildFromUtf8(std::string_view text, const CancelToken* cancel) {
  loaded_ = false;
  // Bytes shared for the text before are let go of before the buffer for
  // this one is written, so the two are not held at once here.
  shared_ = QByteArray();
  if (text.size() > kMaxIndexedText) return Outcome::Refused;
  if (!text_.Reserve(text.size() + jelvaro::json_walk::kPadding)) return Outcome::Refused;
  std::memcpy(text_.Data(), text.data(), text.size());
  std::memset(text_.Data() + text.size(), 0, jelvaro::json_walk::kPadding);
  return Build(text_.Data(), text.size(), cancel);
}

JsonIndex::Outcome JsonIndex::BuildFromSharedUtf8(const QByteArray& text,
                                                  const CancelToken* cancel) {
  const std::string_view bytes(text.constData(), static_cast<std::size_t>(text.size()));
  if (!HasZeroPadding(text)) return BuildFromUtf8(bytes, cancel);
  loaded_ = false;
  if (bytes.size() > kMaxIndexedText) return Outcome::Refused;
  shared_ = text;
  // The own buffer of an earlier text would otherwise hold a second text's
  // worth of memory beside the one shared.
  text_ = MappedArray<char>();
  return Build(shared_.constData(), bytes.size(), cancel);
}

JsonIndex::Outcome JsonIndex::BuildFromFile(MappedFile file, const CancelToken* cancel) {
  loaded_ = false;
  file_ = std::move(file);
  return Build(file_.Bytes().data(), file_.Bytes().size(), cancel);
}

JsonIndex::Outcome JsonIndex::Build(const char* text, std::size_t size, const CancelToken* cancel) {
  // A text read from elsewhere lets go of an earlier file or shared bytes.
  if (text != file_.Bytes().data()) file_.Close();
  if (text != shared_.constData()) shared_ = QByteArray();
  text_data_ = text;
  text_size_ = size;
  engine_orders_.clear();
  far_ends_.clear();
  wide_.clear();
  marks_.clear();
  line_break_names_ = false;
  // Every value takes at least one byte and a separator.
  if (!nodes_.Reserve(size / 2 + 2)) return Outcome::Refused;
  if (!parser_) return Outcome::Refused;
  IndexWriter writer(*this, cancel);
  // The parser's buffers (one window's worth whatever the text's size) are
  // kept for the next text, which then costs no fresh memory.
  const bool walked = jelvaro::json_walk::Walk(*parser_, text, size, kMaxJsonNesting, writer);
  // The records written so far stay unread: loaded_ is false until a build ends.
  if (Cancelled(cancel)) return Outcome::Cancelled;
  if (!walked) return Outcome::Refused;
  std::sort(engine_orders_.begin(), engine_orders_.end());
  // Written as the containers closed, an enclosing one after those inside it.
  std::sort(wide_.begin(), wide_.end(),
            [](const Wide& a, const Wide& b) { return a.container < b.container; });
  loaded_ = true;
  return Outcome::Loaded;
}

IndexNodeId JsonIndex::FarEnd(IndexNodeId container) const {
  const auto found =
      std::lower_bound(far_ends_.begin(), far_ends_.end(), container,
                       [](const auto& entry, IndexNodeId id) { return entry.first < id; });
  return found->second;
}

const JsonIndex::Wide* JsonIndex::WideContainer(IndexNodeId container) const {
  const auto found =
      std::lower_bound(wide_.begin(), wide_.end(), container,
                       [](const Wide& entry, IndexNodeId id) { return entry.container < id; });
  return found != wide_.end() && found->container == container ? &*found : nullptr;
}

const std::vector<IndexNodeId>* JsonIndex::EngineOrder(IndexNodeId object) const {
  const auto found =
      std::lower_bound(engine_orders_.begin(), engine_orders_.end(), object,
                       [](const auto& entry, IndexNodeId id) { return entry.first < id; });
  return &found->second;
}

// Up to kChildrenPerMark by hopping; a container with more keeps its count.
std::uint32_t JsonIndex::ChildCount(IndexNodeId container) const {
  if (!nodes_[container].IsContainer()) return 0;
  const IndexNodeId end = SubtreeEnd(container);
  std::uint32_t count = 0;
  IndexNodeId child = FirstChild(container);
  for (; child < end && count < kChildrenPerMark; child = SubtreeEnd(child)) ++count;
  return child < end ? WideContainer(container)->children : count;
}

std::uint32_t JsonIndex::MemberCount(IndexNodeId object) const {
  if (Kind(object) != kKindObject) return 0;
  if (nodes_[object].KindCode() == IndexNode::kObjectInEngineOrder) {
    return static_cast<std::uint32_t>(EngineOrder(object)->size());
  }
  return ChildCount(object);
}

std::optional<IndexNodeId> JsonIndex::OnlyMember(IndexNodeId object) const {
  if (Kind(object) != kKindObject) return std::nullopt;
  if (nodes_[object].KindCode() == IndexNode::kObjectInEngineOrder) {
    const std::vector<IndexNodeId>& order = *EngineOrder(object);
    return order.size() == 1 ? std::optional(order.front()) : std::nullopt;
  }
  const IndexNodeId end = SubtreeEnd(object);
  const IndexNodeId first = FirstChild(object);
  return first < end && SubtreeEnd(first) == end ? std::optional(first) : std::nullopt;
}

std::string_view JsonIndex::NameBody(IndexNodeId member) const {
  const IndexNode& node = nodes_[member];
  if (!node.Named()) return {};
  const char* body = text_data_ + node.at;
  if (!node.IsContainer() && node.NameSize() != IndexNode::kLongName) {
    return {body, node.NameSize()};
  }
  // Without a backslash the first quote closes the name.
  if (!(node.bits & IndexNode::kEscapedName)) {
    const auto* quote = static_cast<const char*>(
        std::memchr(body, '"', static_cast<std::size_t>(text_data_ + text_size_ - body)));
    if (quote) return {body, static_cast<std::size_t>(quote - body)};
  }
  return {body, jelvaro::json_walk::StringBodySize(body, text_data_ + text_size_)};
}

// A member's value follows its name: the closing quote, whitespace, the
// colon, whitespace; a string's body starts after its own quote.
const char* JsonIndex::ValueStart(IndexNodeId leaf) const {
  const IndexNode& node = nodes_[leaf];
  if (!node.Named()) return text_data_ + node.at;
  const std::string_view name = NameBody(leaf);
  const char* p = name.data() + name.size() + 1;
  while (IsJsonWhitespace(*p)) ++p;
  ++p;
  while (IsJsonWhitespace(*p)) ++p;
  return Kind(leaf) == kKindString ? p + 1 : p;
}

std::size_t JsonIndex::ValueOffset(IndexNodeId id) const {
  const char* start = ValueStart(id);
  if (Kind(id) == kKindString) --start;  // the body follows its quote
  return static_cast<std::size_t>(start - text_data_);
}

std::string_view JsonIndex::ValueBody(IndexNodeId leaf) const {
  const IndexNode& node = nodes_[leaf];
  const char* body = ValueStart(leaf);
  if (node.BodySize() != IndexNode::kLongBody) return {body, node.BodySize()};
  const char* end = text_data_ + text_size_;
  if (Kind(leaf) == kKindString) return {body, jelvaro::json_walk::StringBodySize(body, end)};
  // Only a number is this long; its token ends at the first byte outside it.
  const char* after = body;
  while (after < end && IsNumberByte(*after)) ++after;
  return {body, static_cast<std::size_t>(after - body)};
}

QString JsonIndex::NameText(IndexNodeId member) const {
  // The decoder also keeps a U+FEFF that starts the name, which fromUtf8 drops.
  return DecodeJsonString(NameBody(member));
}

std::optional<IndexNodeId> JsonIndex::Member(IndexNodeId object, QStringView name) const {
  std::optional<IndexNodeId> found;
  // A name with a surrogate is compared decoded: its UTF-8 form could not hold
  // an unpaired one.
  const bool decoded =
      std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSurrogate(); });
  const QByteArray utf8 = decoded ? QByteArray() : name.toUtf8();
  const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  ForEachMember(object, [&](IndexNodeId member) {
    const bool same = decoded || NameEscaped(member)
                          ? NameText(member) == name
                          : NameBody(member) == bytes;
    if (same) found = member;
    return !same;
  });
  return found;
}

// Within the first kChildrenPerMark elements by hopping; further on from the
// mark before the position.
std::optional<IndexNodeId> JsonIndex::Element(IndexNodeId array, std::uint32_t position) const {
  if (Kind(array) != kKindArray) return std::nullopt;
  const IndexNodeId end = SubtreeEnd(array);
  IndexNodeId element = FirstChild(array);
  std::uint32_t hops = position;
  if (position >= kChildrenPerMark) {
    const Wide* wide = WideContainer(array);
    if (!wide || position >= wide->children) return std::nullopt;
    // An array of leaves only holds one record per element.
    if (end - element == wide->children) return element + position;
    element = marks_[wide->first_mark + position / kChildrenPerMark - 1];
    hops = position % kChildrenPerMark;
  }
  for (; hops > 0 && element < end; --hops) element = SubtreeEnd(element);
  return element < end ? std::optional(element) : std::nullopt;
}
