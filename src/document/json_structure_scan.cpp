// Built for AVX2 (see json_walk.h); keep Qt out of this file.
#include "document/json_structure_scan.h"

#include <immintrin.h>
#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace jelvaro::json_walk {

namespace {

// One bit per byte of a 64-byte block.
struct BlockBits {
  std::uint64_t quote;
  std::uint64_t backslash;
  std::uint64_t space;        // the four whitespace bytes of JSON
  std::uint64_t structural;   // { } [ ] : ,
  std::uint64_t control;      // below 0x20
};

std::uint64_t Bits(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32);
}

__m256i Equal(__m256i bytes, char c) { return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c)); }

__m256i Space(__m256i bytes) {
  return _mm256_or_si256(_mm256_or_si256(Equal(bytes, ' '), Equal(bytes, '\t')),
                         _mm256_or_si256(Equal(bytes, '\n'), Equal(bytes, '\r')));
}

// { and [ differ only in bit 0x20, as do } and ]; no other byte meets them so.
__m256i Structural(__m256i bytes) {
  const __m256i folded = _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
  return _mm256_or_si256(_mm256_or_si256(Equal(folded, '{'), Equal(folded, '}')),
                         _mm256_or_si256(Equal(bytes, ':'), Equal(bytes, ',')));
}

__m256i Control(__m256i bytes) {
  const __m256i highest = _mm256_set1_epi8(0x1f);
  return _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, highest), highest);
}

BlockBits Classify(const unsigned char* block) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  return {Bits(Equal(low, '"'), Equal(high, '"')), Bits(Equal(low, '\\'), Equal(high, '\\')),
          Bits(Space(low), Space(high)), Bits(Structural(low), Structural(high)),
          Bits(Control(low), Control(high))};
}

// Bit i of the result is the XOR of bits 0..i of x: a carry-less multiply by
// all ones.
std::uint64_t PrefixXor(std::uint64_t x) {
  const __m128i product =
      _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)), _mm_set1_epi8(-1), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

// The bytes that follow an escaping backslash. A run of backslashes escapes
// the byte after it when its length is odd. `carry` brings in whether byte 0
// is escaped and takes out whether the byte after the block is.
//
// Subtracting each run's first backslash from the run shifted up by one,
// with the odd positions set, borrows through the run and leaves a mark
// after it whose parity tells the run's length against its start.
std::uint64_t EscapedBytes(std::uint64_t backslash, std::uint64_t& carry) {
  constexpr std::uint64_t kOddBits = 0xaaaaaaaaaaaaaaaaull;
  if (backslash == 0) {
    const std::uint64_t escaped = carry;
    carry = 0;
    return escaped;
  }
  const std::uint64_t free_backslash = backslash & ~carry;
  const std::uint64_t marks = (((free_backslash << 1) | kOddBits) - free_backslash) ^ kOddBits;
  const std::uint64_t escaped = marks ^ (backslash | carry);
  carry = (marks & backslash) >> 63;
  return escaped;
}

// Writes the offsets of the set bits. Eight (then sixteen) are written
// whatever the count, which keeps the common blocks free of branches; the
// buffer has room for the surplus.
void WriteOffsets(std::uint32_t*& out, std::uint32_t offset, std::uint64_t bits) {
  const int count = std::popcount(bits);
  std::uint32_t* write = out;
  for (int i = 0; i < 8; ++i) {
    write[i] = offset + static_cast<std::uint32_t>(_tzcnt_u64(bits));
    bits = _blsr_u64(bits);
  }
  if (count > 8) {
    for (int i = 8; i < 16; ++i) {
      write[i] = offset + static_cast<std::uint32_t>(_tzcnt_u64(bits));
      bits = _blsr_u64(bits);
    }
  }
  for (int i = 16; bits != 0; ++i) {
    write[i] = offset + static_cast<std::uint32_t>(_tzcnt_u64(bits));
    bits = _blsr_u64(bits);
  }
  out += count;
}

constexpr std::size_t kSurplusStops = 64;

}  // namespace

StructureScan::StructureScan(std::size_t window_bytes)
    : window_bytes_(std::max<std::size_t>(64, window_bytes / 64 * 64)),
      stops_(new std::uint32_t[StopsCapacity()]) {}

std::size_t StructureScan::StopsCapacity() const { return window_bytes_ + kSurplusStops; }

void StructureScan::Start(const char* text, std::size_t size) {
  text_ = text;
  size_ = size;
  at_ = 0;
  utf8_from_ = 0;
  in_string_ = 0;
  escaped_next_ = 0;
  scalar_last_ = 0;
  refused_ = false;
}

std::size_t StructureScan::ScanWindow() { return ScanWindowInto(stops_.get()); }

std::size_t StructureScan::ScanWindowInto(std::uint32_t* stops) {
  const std::size_t end = std::min(size_, at_ + window_bytes_);
  std::uint32_t* out = stops;
  std::size_t at = at_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_);
  for (; at + 64 <= end; at += 64) ScanBlock(bytes + at, static_cast<std::uint32_t>(at), out);
  if (at < end) {
    // The text's last bytes, filled up with spaces, which stop nothing.
    unsigned char last[64];
    std::memset(last, ' ', sizeof last);
    std::memcpy(last, bytes + at, end - at);
    ScanBlock(last, static_cast<std::uint32_t>(at), out);
  }
  CheckUtf8(end);
  at_ = end;
  if (Done() && in_string_ != 0) refused_ = true;
  return static_cast<std::size_t>(out - stops);
}

void StructureScan::ScanBlock(const unsigned char* block, std::uint32_t offset,
                              std::uint32_t*& out) {
  const BlockBits bits = Classify(block);
  const std::uint64_t escaped = EscapedBytes(bits.backslash, escaped_next_);
  const std::uint64_t quote = bits.quote & ~escaped;
  // An opening quotation mark and the body are in the string, the closing one not.
  const std::uint64_t string = PrefixXor(quote) ^ in_string_;
  in_string_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(string) >> 63);
  // The first backslash outside a string is always seen as such, since
  // everything before it was read right; after it nothing needs to be.
  if (((bits.backslash & ~string) | (bits.control & string)) != 0) refused_ = true;
  const std::uint64_t token = ~(bits.space | bits.structural | bits.quote | string);
  const std::uint64_t token_start = token & ~((token << 1) | scalar_last_);
  scalar_last_ = token >> 63;
  const std::uint64_t escaping = bits.backslash & ~escaped & string;
  WriteOffsets(out, offset, (bits.structural & ~string) | quote | token_start | escaping);
}

// A window ends anywhere; the check stops short of a sequence the window
// cuts and takes it up with the next window. A text whose split sequence is
// valid is valid in both parts, and one whose bytes there are not a
// sequence fails in one of them.
void StructureScan::CheckUtf8(std::size_t window_end) {
  std::size_t cut = window_end;
  for (int i = 0; i < 3 && cut < size_ && cut > utf8_from_ &&
                  (static_cast<unsigned char>(text_[cut]) & 0xc0) == 0x80;
       ++i) {
    --cut;
  }
  if (!simdjson::validate_utf8(text_ + utf8_from_, cut - utf8_from_)) refused_ = true;
  utf8_from_ = cut;
}

}  // namespace jelvaro::json_walk
