#pragma once
// Where each value of an index stands in its text, and which values hold a
// place of the text: the link between a tree item and the source box.
//
// A value's span runs, for a member, from its name's opening quote to the end
// of its value; for anything else, over the value alone. Spans are byte
// offsets into the index's UTF-8 text; Utf16Offsets turns them into the
// UTF-16 positions of the source box and back.
//
// The index keeps where every value starts but not where a container ends:
// that end is found from the container's last value inside, following the
// last child down and counting the closing brackets after it, so a span costs
// hops over the children on that one line of descent, never a scan of what
// lies inside.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "document/json_index.h"

struct RecordSpan {
  std::size_t begin = 0;        // a member's name quote, else the value's first byte
  std::size_t value_begin = 0;  // the value's first byte (a string's opening quote)
  std::size_t end = 0;          // one past the value's last byte
};

class RecordSpans {
 public:
  explicit RecordSpans(std::shared_ptr<const JsonIndex> index);

  const JsonIndex& Index() const { return *index_; }
  RecordSpan Span(IndexNodeId record) const;
  // The value's text exactly as written.
  std::string_view ValueText(IndexNodeId record) const;

  // The records whose spans hold the byte at `offset` (a caret before that
  // byte), outermost first: the root (when it holds it), then each value
  // inside down to the innermost. A caret on a span's end counts as inside
  // it, so that a caret right after a value finds that value. Empty when the
  // offset is outside the root's value.
  std::vector<IndexNodeId> RecordsHolding(std::size_t offset) const;

 private:
  std::size_t Start(IndexNodeId record) const;
  std::size_t ValueEnd(IndexNodeId record) const;
  std::size_t LeafEnd(IndexNodeId leaf) const;
  // After the opening bracket of an empty container: past its closing one.
  std::size_t EmptyEnd(IndexNodeId container) const;
  std::size_t PastClosers(std::size_t at, int closers) const;
  IndexNodeId LastChild(IndexNodeId container) const;
  // The child of a container whose span starts last at or before offset;
  // nullopt when none does.
  std::optional<IndexNodeId> ChildAtOrBefore(IndexNodeId container, std::size_t offset) const;
  std::optional<IndexNodeId> ElementAtOrBefore(IndexNodeId array, std::size_t offset) const;

  std::shared_ptr<const JsonIndex> index_;
  std::string_view text_;
};

// Byte offsets of a UTF-8 text against UTF-16 positions of the same text:
// the units before every kBlock-th byte are counted once, so either way costs
// at most a block's reading.
class Utf16Offsets {
 public:
  explicit Utf16Offsets(std::string_view utf8);
  // The UTF-16 position of a byte offset at a character's start (or the end).
  std::int64_t UnitOf(std::size_t byte) const;
  // The byte offset of the character holding a UTF-16 position: the start of
  // a surrogate pair's character for a position between its two halves.
  std::size_t ByteOf(std::int64_t unit) const;
  std::int64_t UnitCount() const { return UnitOf(text_.size()); }

  static constexpr std::size_t kBlock = 4096;

 private:
  std::string_view text_;
  std::vector<std::int64_t> units_before_;  // per block
};
