#pragma once
// A read-only index of a JSON text, built with simdjson, that presents the
// document as the script engine's JSON.parse makes it: the members of an object
// in the engine's enumeration order (array-index names first, ascending, then
// the others in order of first appearance; a repeated name keeps its first
// place and its last value), numbers as the engine's doubles, texts decoded.
//
// The index keeps the text and one 8-byte record per value, in document order
// (a container, then everything inside it). Names and values are offsets into
// the text, so nothing is copied per value. A text the index is not sure of is
// refused; the caller then asks the engine, which stays the authority.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "document/cancel_token.h"
#include "document/json_kind.h"
#include "document/json_walk.h"
#include "document/mapped_array.h"
#include "document/mapped_file.h"

using IndexNodeId = std::uint32_t;

// One value's record: where it stands in the text and a word of bits.
//
//   at    a member: the offset of its name's body (after the quote); the value
//         follows the name (its closing quote, whitespace, the colon,
//         whitespace). Otherwise the value's own offset: a string's body
//         (after its quote), the first byte of any other value.
//   bits  from the lowest:
//         0-2   kind: the JsonKind code, or kObjectInEngineOrder for an object
//               whose members the engine lists in another order than written
//         3     kNamed: a member (the root and elements have no name)
//         4     kEscapedName: the name's body holds a backslash
//         leaves (null, boolean, number, string):
//         5     kEscapedValue: a string body that holds a backslash
//         6-15  the name's body length, or kLongName: found in the text
//         16-31 the value's body length, or kLongBody: found in the text
//         containers (object, array):
//         5-31  how many records lie inside, or kManyInside: the id past them
//               is kept beside the records (far_ends_)
//
// A container's children as written are counted by hopping from one to the
// next; a container with kChildrenPerMark or more keeps its count beside the
// records (wide_), and an array of them the id of every kChildrenPerMark-th
// element (marks_), so that reaching an element takes few hops.
struct IndexNode {
  static constexpr std::uint32_t kKindMask = 7;
  static constexpr std::uint32_t kObjectInEngineOrder = 3;  // no JsonKind has this code
  static constexpr std::uint32_t kNamed = 1u << 3;
  static constexpr std::uint32_t kEscapedName = 1u << 4;
  static constexpr std::uint32_t kEscapedValue = 1u << 5;
  static constexpr int kNameSizeShift = 6;
  static constexpr std::uint32_t kLongName = 0x3ff;
  static constexpr int kBodySizeShift = 16;
  static constexpr std::uint32_t kLongBody = 0xffff;
  static constexpr int kInsideShift = 5;
  static constexpr std::uint32_t kManyInside = (1u << 27) - 1;

  std::uint32_t at;
  std::uint32_t bits;

  std::uint32_t KindCode() const { return bits & kKindMask; }
  bool IsContainer() const { return KindCode() - kObjectInEngineOrder < 3u; }  // codes 3, 4, 5
  bool Named() const { return (bits & kNamed) != 0; }
  // Leaves only.
  std::uint32_t NameSize() const { return (bits >> kNameSizeShift) & kLongName; }
  std::uint32_t BodySize() const { return bits >> kBodySizeShift; }
  // Containers only.
  std::uint32_t Inside() const { return bits >> kInsideShift; }
};
static_assert(sizeof(IndexNode) == 8);
static_assert(kKindObject == 4 && kKindArray == 5, "container codes follow kObjectInEngineOrder");
// A worked example. The text (offsets below it)
//
//   {"b":[1,"x"],"0":null}
//   0    5    10   15   20
//
// gives five records, a container before everything inside it:
//
//   id  at  kind                  named  name size  body size  inside
//    0   0  kObjectInEngineOrder                                   4
//    1   2  array                 yes    (in text)                 2
//    2   6  number                                      1
//    3   9  string                                      1
//    4  14  null                  yes    1              4
//
// 0, the root: no name, so `at` is its brace; four records lie inside it. The
// engine lists "0" (an array index) before "b", hence kObjectInEngineOrder,
// and the order is kept beside the records (engine_orders_).
// 1, member "b": its name's body is the byte at offset 2; a container does not
// keep its name's length, which is read up to the closing quote. The array's
// two elements lie inside it.
// 2, the element 1: the token at offset 6, one byte.
// 3, the element "x": the body after the quote, at offset 9, one byte.
// 4, member "0": name at 14, one byte; the value after `":` is null at 17,
// four bytes.

class JsonIndex {
 public:
  enum class Outcome {
    Loaded,     // the text is JSON and the index presents it
    Refused,    // not JSON, or JSON that only the engine can judge or present
    Cancelled,  // the token was cancelled before the index was whole: nothing is loaded
  };

  // A container's record counts up to most_inside_record records inside it;
  // past that the end is kept beside the records. Lowered only to try that.
  explicit JsonIndex(std::uint32_t most_inside_record = IndexNode::kManyInside - 1);
  ~JsonIndex();
  JsonIndex(const JsonIndex&) = delete;
  JsonIndex& operator=(const JsonIndex&) = delete;

  // The text to index, converted to UTF-8 into the index's own buffer. A text
  // holding an unpaired surrogate cannot be converted faithfully: Refused.
  // Each build checks cancel between chunks of its work and stops there.
  Outcome BuildFromUtf16(QStringView text, const CancelToken* cancel = nullptr);
  // Bytes that are already UTF-8 (invalid UTF-8 is refused).
  Outcome BuildFromUtf8(std::string_view text, const CancelToken* cancel = nullptr);
  // Bytes that are already UTF-8, read in place when they carry the padding
  // (see padded_bytes.h): the index then keeps a share of them, so they stay
  // alive while it lives whoever else lets go. Bytes without it are copied.
  Outcome BuildFromSharedUtf8(const QByteArray& text, const CancelToken* cancel = nullptr);
  // A file's bytes, read in place from a mapping that the index keeps.
  Outcome BuildFromFile(MappedFile file, const CancelToken* cancel = nullptr);
  // True when the text came from a file that changed since it was mapped
  // (mapped_file.h): what the build and every query since read may be of
  // neither text. Asked after the reading it covers.
  bool FileChanged() const { return file_.ChangedSinceOpen(); }

  bool Loaded() const { return loaded_; }
  // Some member name holds CR LF, which the engine's member listing splits.
  bool HasLineBreakNames() const { return line_break_names_; }

  static constexpr IndexNodeId kRoot = 0;
  std::size_t NodeCount() const { return nodes_.Size(); }
  const IndexNode& Node(IndexNodeId id) const { return nodes_[id]; }
  JsonKind Kind(IndexNodeId id) const {
    const std::uint32_t code = nodes_[id].KindCode();
    return code == IndexNode::kObjectInEngineOrder ? kKindObject : static_cast<JsonKind>(code);
  }
  // Children as written (elements of an array; members of an object before
  // the engine's ordering): the first, and the one after a child.
  static IndexNodeId FirstChild(IndexNodeId container) { return container + 1; }
  IndexNodeId NextSibling(IndexNodeId child) const { return SubtreeEnd(child); }
  IndexNodeId SubtreeEnd(IndexNodeId id) const {
    const IndexNode& node = nodes_[id];
    if (!node.IsContainer()) return id + 1;
    if (node.Inside() == IndexNode::kManyInside) return FarEnd(id);
    return id + 1 + node.Inside();
  }
  std::uint32_t ChildCount(IndexNodeId container) const;

  // The members of an object as the engine lists them: each name once, with
  // its last value. Calls visit(member) in order; visit returns false to stop.
  template <typename Visit>
  void ForEachMember(IndexNodeId object, Visit&& visit) const;
  std::uint32_t MemberCount(IndexNodeId object) const;
  // The member an object lists when it lists exactly one.
  std::optional<IndexNodeId> OnlyMember(IndexNodeId object) const;

  // The body of a member's name and of a leaf, as written in the text, and
  // whether it holds a backslash (an escape to decode).
  std::string_view NameBody(IndexNodeId member) const;
  std::string_view ValueBody(IndexNodeId leaf) const;
  bool NameEscaped(IndexNodeId member) const {
    return (nodes_[member].bits & IndexNode::kEscapedName) != 0;
  }
  bool ValueEscaped(IndexNodeId leaf) const {
    const IndexNode& node = nodes_[leaf];
    return !node.IsContainer() && (node.bits & IndexNode::kEscapedValue) != 0;
  }
  QString NameText(IndexNodeId member) const;  // decoded

  // The member the engine reads for this name, and the element at a position.
  std::optional<IndexNodeId> Member(IndexNodeId object, QStringView name) const;
  std::optional<IndexNodeId> Element(IndexNodeId array, std::uint32_t position) const;

  // Containers with this many children or more keep their count beside the
  // records, and arrays every this many elements' ids.
  static constexpr std::uint32_t kChildrenPerMark = 64;

  std::string_view Text() const { return {text_data_, text_size_}; }
  // The bytes of Text() when the index reads them as a share of the array it
  // was given (BuildFromSharedUtf8); empty when they are its own or a file's.
  // A share of this array keeps those bytes alive and unchanged.
  const QByteArray& SharedBytes() const { return shared_; }
  // Where the value's own text starts in Text(): past a member's name and
  // colon; a string's opening quote.
  std::size_t ValueOffset(IndexNodeId id) const;
  // The records as bytes, for a holder that lets their pages leave memory
  // while a tree reads them (they never change once built).
  std::string_view RecordBytes() const {
    return {reinterpret_cast<const char*>(nodes_.Data()), nodes_.Size() * sizeof(IndexNode)};
  }

 private:
  friend class IndexWriter;
  Outcome Build(const char* text, std::size_t size, const CancelToken* cancel);
  std::optional<std::size_t> EncodeUtf8(QStringView text, const CancelToken* cancel);
  const std::vector<IndexNodeId>* EngineOrder(IndexNodeId object) const;
  IndexNodeId FarEnd(IndexNodeId container) const;
  const char* ValueStart(IndexNodeId leaf) const;

  // The text is in one of these three, with padding after it.
  MappedArray<char> text_;
  MappedFile file_;
  QByteArray shared_;
  const char* text_data_ = nullptr;
  std::size_t text_size_ = 0;
  MappedArray<IndexNode> nodes_;
  // Objects whose members the engine lists in another order than written, or
  // with a name given twice: their members in the engine's order.
  std::vector<std::pair<IndexNodeId, std::vector<IndexNodeId>>> engine_orders_;
  // Containers with more records inside than their record holds, each with the
  // id past its last record, sorted by id.
  std::vector<std::pair<IndexNodeId, IndexNodeId>> far_ends_;
  // Containers with kChildrenPerMark children or more, sorted by id: the count
  // and, for an array whose elements are not all leaves, where its marks start.
  struct Wide {
    IndexNodeId container;
    std::uint32_t children;
    std::uint32_t first_mark;
  };
  std::vector<Wide> wide_;
  // Ids of the elements kChildrenPerMark, 2 * kChildrenPerMark, ... of each
  // array in wide_ that has them.
  std::vector<IndexNodeId> marks_;
  const Wide* WideContainer(IndexNodeId container) const;
  std::uint32_t most_inside_record_;
  bool loaded_ = false;
  bool line_break_names_ = false;
  jelvaro::json_walk::ParserPtr parser_;
};

template <typename Visit>
void JsonIndex::ForEachMember(IndexNodeId object, Visit&& visit) const {
  if (Kind(object) != kKindObject) return;
  if (nodes_[object].KindCode() == IndexNode::kObjectInEngineOrder) {
    for (const IndexNodeId member : *EngineOrder(object)) {
      if (!visit(member)) return;
    }
    return;
  }
  const IndexNodeId end = SubtreeEnd(object);
  for (IndexNodeId member = FirstChild(object); member < end; member = SubtreeEnd(member)) {
    if (!visit(member)) return;
  }
}
