#include "document/record_spans.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// UTF-16 units of the UTF-8 bytes [from, to): one per character's first byte,
// two for a character beyond the BMP (first byte 0xF0 and up).
std::int64_t UnitsOneByOne(const char* from, const char* to) {
  std::int64_t units = 0;
  for (const char* p = from; p < to; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    units += static_cast<int>((byte & 0xC0) != 0x80) + static_cast<int>(byte >= 0xF0);
  }
  return units;
}

#ifdef __SSE2__
// The same 16 bytes at a time: a byte above -65 as a signed byte is no
// continuation byte, one above -17 and below 0 a first byte of four.
std::int64_t UnitsIn(const char* from, const char* to) {
  std::int64_t units = 0;
  const __m128i not_continuation = _mm_set1_epi8(-65);
  const __m128i four_byte_lead = _mm_set1_epi8(-17);
  const __m128i one = _mm_set1_epi8(1);
  while (to - from >= 16) {
    // Counts per byte lane stay below 256 over 127 rounds of at most two.
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 127 && to - from >= 16; ++round, from += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      counts = _mm_add_epi8(counts, _mm_and_si128(_mm_cmpgt_epi8(bytes, not_continuation), one));
      const __m128i four = _mm_and_si128(_mm_cmpgt_epi8(bytes, four_byte_lead),
                                         _mm_cmplt_epi8(bytes, _mm_setzero_si128()));
      counts = _mm_add_epi8(counts, _mm_and_si128(four, one));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    units += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  }
  return units + UnitsOneByOne(from, to);
}
#else
std::int64_t UnitsIn(const char* from, const char* to) { return UnitsOneByOne(from, to); }
#endif

}  // namespace

RecordSpans::RecordSpans(std::shared_ptr<const JsonIndex> index)
    : index_(std::move(index)), text_(index_->Text()) {}

RecordSpan RecordSpans::Span(IndexNodeId record) const {
  return {Start(record), index_->ValueOffset(record), ValueEnd(record)};
}

std::string_view RecordSpans::ValueText(IndexNodeId record) const {
  const std::size_t begin = index_->ValueOffset(record);
  return text_.substr(begin, ValueEnd(record) - begin);
}

std::size_t RecordSpans::Start(IndexNodeId record) const {
  // A member's record is at its name's body, one byte after the quote.
  if (index_->Node(record).Named()) return index_->Node(record).at - 1u;
  return index_->ValueOffset(record);
}

std::size_t RecordSpans::LeafEnd(IndexNodeId leaf) const {
  const std::string_view body = index_->ValueBody(leaf);
  const auto end = static_cast<std::size_t>(body.data() + body.size() - text_.data());
  return index_->Kind(leaf) == kKindString ? end + 1 : end;  // the closing quote
}

std::size_t RecordSpans::PastClosers(std::size_t at, int closers) const {
  for (; closers > 0; --closers) {
    while (at < text_.size() && IsJsonSpace(text_[at])) ++at;
    ++at;
  }
  return at;
}

std::size_t RecordSpans::EmptyEnd(IndexNodeId container) const {
  return PastClosers(index_->ValueOffset(container) + 1, 1);
}

IndexNodeId RecordSpans::LastChild(IndexNodeId container) const {
  if (index_->Kind(container) == kKindArray) {
    return *index_->Element(container, index_->ChildCount(container) - 1);
  }
  const IndexNodeId end = index_->SubtreeEnd(container);
  IndexNodeId child = JsonIndex::FirstChild(container);
  for (IndexNodeId next = index_->NextSibling(child); next < end; next = index_->NextSibling(child)) {
    child = next;
  }
  return child;
}

// A container ends where its last value inside ends, past one closing
// bracket for every container between: only whitespace comes between them.
std::size_t RecordSpans::ValueEnd(IndexNodeId record) const {
  if (!index_->Node(record).IsContainer()) return LeafEnd(record);
  int closers = 0;
  IndexNodeId last = record;
  while (index_->Node(last).IsContainer() && index_->SubtreeEnd(last) > last + 1) {
    last = LastChild(last);
    ++closers;
  }
  const std::size_t inner_end =
      index_->Node(last).IsContainer() ? EmptyEnd(last) : LeafEnd(last);
  return PastClosers(inner_end, closers);
}

std::optional<IndexNodeId> RecordSpans::ElementAtOrBefore(IndexNodeId array,
                                                          std::size_t offset) const {
  // Elements stand in the text in order: a search by position.
  std::uint32_t low = 0;
  std::uint32_t high = index_->ChildCount(array);  // the answer is below high
  if (high == 0 || Start(*index_->Element(array, 0)) > offset) return std::nullopt;
  while (high - low > 1) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (Start(*index_->Element(array, middle)) <= offset)
      low = middle;
    else
      high = middle;
  }
  return index_->Element(array, low);
}

std::optional<IndexNodeId> RecordSpans::ChildAtOrBefore(IndexNodeId container,
                                                        std::size_t offset) const {
  if (index_->Kind(container) == kKindArray &&
      index_->ChildCount(container) >= JsonIndex::kChildrenPerMark) {
    return ElementAtOrBefore(container, offset);
  }
  const IndexNodeId end = index_->SubtreeEnd(container);
  std::optional<IndexNodeId> found;
  for (IndexNodeId child = JsonIndex::FirstChild(container);
       child < end && Start(child) <= offset; child = index_->NextSibling(child)) {
    found = child;
  }
  return found;
}

std::vector<IndexNodeId> RecordSpans::RecordsHolding(std::size_t offset) const {
  std::vector<IndexNodeId> chain;
  if (!index_->Loaded()) return chain;
  const RecordSpan root = Span(JsonIndex::kRoot);
  if (offset < root.begin || offset > root.end) return chain;
  chain.push_back(JsonIndex::kRoot);
  for (IndexNodeId holder = JsonIndex::kRoot; index_->Node(holder).IsContainer();) {
    const std::optional<IndexNodeId> child = ChildAtOrBefore(holder, offset);
    if (!child || ValueEnd(*child) < offset) break;
    chain.push_back(*child);
    holder = *child;
  }
  return chain;
}

Utf16Offsets::Utf16Offsets(std::string_view utf8) : text_(utf8) {
  units_before_.reserve(text_.size() / kBlock + 1);
  std::int64_t units = 0;
  for (std::size_t block = 0; block < text_.size(); block += kBlock) {
    units_before_.push_back(units);
    const std::size_t block_end = std::min(text_.size(), block + kBlock);
    units += UnitsIn(text_.data() + block, text_.data() + block_end);
  }
  units_before_.push_back(units);
}

std::int64_t Utf16Offsets::UnitOf(std::size_t byte) const {
  byte = std::min(byte, text_.size());
  const std::size_t block = byte / kBlock;
  return units_before_[block] + UnitsIn(text_.data() + block * kBlock, text_.data() + byte);
}

std::size_t Utf16Offsets::ByteOf(std::int64_t unit) const {
  if (unit <= 0) return 0;
  // The last block that starts at or before the unit.
  const auto after = std::upper_bound(units_before_.begin(), units_before_.end(), unit);
  std::size_t byte = static_cast<std::size_t>(after - units_before_.begin() - 1) * kBlock;
  std::int64_t units = units_before_[static_cast<std::size_t>(after - units_before_.begin() - 1)];
  // A character begun in the block before was counted there.
  while (byte < text_.size() && (static_cast<unsigned char>(text_[byte]) & 0xC0) == 0x80) ++byte;
  while (byte < text_.size()) {
    const auto lead = static_cast<unsigned char>(text_[byte]);
    const int width = lead >= 0xF0 ? 2 : 1;
    if (units + width > unit) return byte;
    units += width;
    ++byte;
    while (byte < text_.size() && (static_cast<unsigned char>(text_[byte]) & 0xC0) == 0x80) ++byte;
  }
  return text_.size();
}
