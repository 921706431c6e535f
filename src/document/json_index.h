#pragma once
// A read-only index of a JSON text, built with simdjson, that presents the
// document as the script engine's JSON.parse makes it: the members of an object
// in the engine's enumeration order (array-index names first, ascending, then
// the others in order of first appearance; a repeated name keeps its first
// place and its last value), numbers as the engine's doubles, texts decoded.
//
// The index keeps the text and one 16-byte record per value, in document order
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

struct IndexNode {
  static constexpr std::uint32_t kNoName = 0xffffffffu;
  static constexpr std::uint16_t kLongName = 0xffffu;  // the name's length is found in the text
  enum Flags : std::uint8_t {
    kEscapedValue = 1,  // a string value whose body holds a backslash
    kEscapedName = 2,   // a member name whose body holds a backslash
    kEngineOrder = 4,   // an object whose members the engine lists in another order than written
  };

  std::uint32_t name;       // members: offset of the name's body in the text; kNoName otherwise
  std::uint32_t at;         // leaves: offset of the body (a string's after its quote);
                            // containers: the id just past the last node inside it
  std::uint32_t size;       // leaves: length of the body in bytes; containers: children as written
  std::uint16_t name_size;  // length of the name's body, or kLongName
  std::uint8_t kind;        // JsonKind
  std::uint8_t flags;
};
static_assert(sizeof(IndexNode) == 16);
// A worked example. The text (offsets below it)
//
//   {"b":[1,"x"],"0":null}
//   0    5    10   15   20
//
// gives five records, a container before everything inside it:
//
//   id  kind    name     name_size  at  size  flags
//    0  object  kNoName  0           5  2     kEngineOrder
//    1  array   2        1           4  2
//    2  number  kNoName  0           6  1
//    3  string  kNoName  0           9  1
//    4  null    14       1          17  4
//
// 0, the root: no name; `at` 5 is the id just past its last node inside and
// `size` counts the two members as written. The engine lists "0" (an array
// index) before "b", hence kEngineOrder, and the order is kept beside the
// records (engine_orders_).
// 1, member "b": its name's body is the byte at offset 2, one byte long; the
// array's nodes inside end before id 4, and it has two elements.
// 2, the element 1: the token at offset 6, one byte.
// 3, the element "x": the body after the quote, at offset 9, one byte.
// 4, member "0": name at 14; null is the token at 17, four bytes.

class JsonIndex {
 public:
  enum class Outcome {
    Loaded,     // the text is JSON and the index presents it
    Refused,    // not JSON, or JSON that only the engine can judge or present
    Cancelled,  // the token was cancelled before the index was whole: nothing is loaded
  };

  JsonIndex();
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
  JsonKind Kind(IndexNodeId id) const { return static_cast<JsonKind>(nodes_[id].kind); }
  // Children as written (elements of an array; members of an object before
  // the engine's ordering): the first, and the one after a child.
  static IndexNodeId FirstChild(IndexNodeId container) { return container + 1; }
  IndexNodeId NextSibling(IndexNodeId child) const { return SubtreeEnd(child); }
  IndexNodeId SubtreeEnd(IndexNodeId id) const;
  std::uint32_t ChildCount(IndexNodeId container) const { return nodes_[container].size; }

  // The members of an object as the engine lists them: each name once, with
  // its last value. Calls visit(member) in order; visit returns false to stop.
  template <typename Visit>
  void ForEachMember(IndexNodeId object, Visit&& visit) const;
  std::uint32_t MemberCount(IndexNodeId object) const;

  // The body of a member's name and of a leaf, as written in the text.
  std::string_view NameBody(IndexNodeId member) const;
  std::string_view ValueBody(IndexNodeId leaf) const;
  QString NameText(IndexNodeId member) const;  // decoded

  // The member the engine reads for this name, and the element at a position.
  std::optional<IndexNodeId> Member(IndexNodeId object, QStringView name) const;
  std::optional<IndexNodeId> Element(IndexNodeId array, std::uint32_t position) const;

  std::string_view Text() const { return {text_data_, text_size_}; }

 private:
  friend class IndexWriter;
  Outcome Build(const char* text, std::size_t size, const CancelToken* cancel);
  std::optional<std::size_t> EncodeUtf8(QStringView text, const CancelToken* cancel);
  const std::vector<IndexNodeId>* EngineOrder(IndexNodeId object) const;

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
  bool loaded_ = false;
  bool line_break_names_ = false;
  jelvaro::json_walk::ParserPtr parser_;
};

template <typename Visit>
void JsonIndex::ForEachMember(IndexNodeId object, Visit&& visit) const {
  if (Kind(object) != kKindObject) return;
  if (nodes_[object].flags & IndexNode::kEngineOrder) {
    for (const IndexNodeId member : *EngineOrder(object)) {
      if (!visit(member)) return;
    }
    return;
  }
  const IndexNodeId end = nodes_[object].at;
  for (IndexNodeId member = FirstChild(object); member < end; member = SubtreeEnd(member)) {
    if (!visit(member)) return;
  }
}
