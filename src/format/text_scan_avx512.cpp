// The block passes over 64-byte AVX-512 registers: a block is one register,
// its masks come straight from byte compares, and Compress packs the kept
// bytes of a block with one compress instruction (VBMI2). Everything in this
// file is compiled for AVX-512, so it is reached only after a run-time check
// of the processor (json_text.cpp).
#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "format/text_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(                                                              \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx512bitalg,avx2,bmi,bmi2,popcnt,pclmul"))), \
    apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx512bitalg,avx2,bmi,bmi2,popcnt,pclmul")
#endif

#include "format/text_scan.h"

namespace jelvaro::text_scan {
namespace {

// Tables a byte permute reads by the low six bits of a structural byte, which
// tell the six apart: its kind when the output is not at a line start, and
// when it is (only opening brackets differ).
struct ByteTable {
  alignas(64) int8_t at[64];
};
constexpr ByteTable MakeKindTable(bool at_line_start) {
  ByteTable t{};
  for (unsigned b = 0; b < 256; ++b) {
    const uint8_t kind = kStructuralKinds.at[at_line_start][b];
    if (kind != 0 || b == '{') t.at[b & 63] = static_cast<int8_t>(kind);
  }
  return t;
}
constexpr ByteTable kKindNotAtLineStart = MakeKindTable(false);
constexpr ByteTable kKindAtLineStart = MakeKindTable(true);

// The length of every pattern, by depth * kKindCount + kind.
struct PatternLengths {
  alignas(64) uint8_t at[256];
};
constexpr PatternLengths MakePatternLengths() {
  PatternLengths t{};
  for (size_t depth = 0; depth < kFastDepth; ++depth) {
    for (size_t kind = 0; kind < kKindCount; ++kind) {
      t.at[depth * kKindCount + kind] =
          static_cast<uint8_t>(kStructuralPatterns.at[depth][kind].bytes[63]);
    }
  }
  return t;
}
constexpr PatternLengths kPatternLengths = MakePatternLengths();
static_assert(kFastDepth * kKindCount <= 256, "a pattern's number fits a byte");

struct LaneIndexes {
  alignas(64) uint8_t at[64];
};
constexpr LaneIndexes MakeLaneIndexes() {
  LaneIndexes t{};
  for (int i = 0; i < 64; ++i) t.at[i] = static_cast<uint8_t>(i);
  return t;
}
constexpr LaneIndexes kLaneIndexes = MakeLaneIndexes();

// For byte lane i: which byte of a 64-bit mask holds bit i (i / 8, the
// index of a byte shuffle within its 16-byte lane), and the bits of that
// byte below bit i.
struct MaskByteTables {
  alignas(64) uint8_t byte_of_lane[64];
  alignas(64) uint8_t below_in_byte[64];
};
constexpr MaskByteTables MakeMaskByteTables() {
  MaskByteTables t{};
  for (int i = 0; i < 64; ++i) {
    t.byte_of_lane[i] = static_cast<uint8_t>(i / 8);
    t.below_in_byte[i] = static_cast<uint8_t>((1u << (i % 8)) - 1);
  }
  return t;
}
constexpr MaskByteTables kMaskBytes = MakeMaskByteTables();

__m512i Load(const void* p) { return _mm512_load_si512(p); }

// Lane i of the result is lane (index lane i) % 64 of x. (The unmasked
// intrinsic starts from an undefined register, which GCC warns of.)
__m512i Permute(__m512i index, __m512i x) {
  return _mm512_maskz_permutexvar_epi8(~uint64_t{0}, index, x);
}

// Lane i of the result is lane i - shift of x, zero for the first `shift` lanes.
template <int kShift>
__m512i ShiftLanesUp(__m512i x) {
  const __m512i from = _mm512_sub_epi8(Load(kLaneIndexes.at), _mm512_set1_epi8(kShift));
  return _mm512_maskz_permutexvar_epi8(~uint64_t{0} << kShift, from, x);
}

// Lane i of the result is the number of set bits of `mask` below bit i.
// Counted per byte of the mask, so that no step waits on more than a few
// others: the whole bytes below bit i by a prefix sum within a quadword
// (their counts are at most 64 and never carry into the next byte), and the
// bits below i in its own byte by a mask.
// Each quadword of x shifted up by kBits. (The masked intrinsic: GCC warns
// of the unmasked one's undefined start.)
template <unsigned kBits>
__m512i ShiftQuadwordsUp(__m512i x) {
  return _mm512_maskz_slli_epi64(0xFF, x, kBits);
}

__m512i BitsBelow(uint64_t mask) {
  const __m512i bytes = _mm512_set1_epi64(static_cast<long long>(mask));
  const __m512i byte_of_lane = Load(kMaskBytes.byte_of_lane);
  const __m512i own_byte = _mm512_shuffle_epi8(bytes, byte_of_lane);
  const __m512i in_own_byte =
      _mm512_popcnt_epi8(_mm512_and_si512(own_byte, Load(kMaskBytes.below_in_byte)));
  __m512i before = ShiftQuadwordsUp<8>(_mm512_popcnt_epi8(bytes));
  before = _mm512_add_epi8(before, ShiftQuadwordsUp<8>(before));
  before = _mm512_add_epi8(before, ShiftQuadwordsUp<16>(before));
  before = _mm512_add_epi8(before, ShiftQuadwordsUp<32>(before));
  return _mm512_add_epi8(_mm512_shuffle_epi8(before, byte_of_lane), in_own_byte);
}

struct Avx512Classifier {
  static uint64_t Eq(__m512i v, char c) { return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c)); }

  template <bool kFormat>
  static BlockMasks Masks(const unsigned char* p) {
    const __m512i v = _mm512_loadu_si512(p);
    BlockMasks m;
    m.quote = Eq(v, '"');
    m.backslash = Eq(v, '\\');
    m.in_string_odd = Eq(v, '\t') | Eq(v, '\r') | Eq(v, '\n');
    m.blank = m.in_string_odd | Eq(v, ' ');
    if constexpr (kFormat) {
      // '[' and '{' differ only in bit 5, as do ']' and '}'.
      const __m512i folded = _mm512_or_si512(v, _mm512_set1_epi8(0x20));
      m.opener = Eq(folded, '{') | Eq(v, ',');
      m.structural = m.opener | Eq(folded, '}') | Eq(v, ':');
    } else {
      m.blank |= Eq(v, '\f');
    }
    return m;
  }

  // Bit i the XOR of bits 0..i: x times a run of ones, without carries.
  static uint64_t PrefixXor(uint64_t x) {
    const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                                                 _mm_set1_epi8(static_cast<char>(0xFF)), 0);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(product));
  }

  static BlockMasks Compress(const unsigned char* p) { return Masks<false>(p); }
  static BlockMasks Format(const unsigned char* p) { return Masks<true>(p); }

  static void Copy32(void* dst, const void* src) {
    _mm256_storeu_si256(static_cast<__m256i*>(dst),
                        _mm256_loadu_si256(static_cast<const __m256i*>(src)));
  }
  static void Copy64(void* dst, const void* src) {
    _mm512_storeu_si512(dst, _mm512_loadu_si512(src));
  }

  // Lays out the block's structural bytes (see BlockPlan), one lane each,
  // with byte permutes and prefix sums. Returns false when the depth leaves
  // the patterns' range somewhere in the block.
  static bool Plan(const unsigned char* block, const FormatMasks& m, int64_t depth,
                   BlockPlan& plan) {
    if (static_cast<uint64_t>(depth) >= kFastDepth) return false;
    const unsigned count = static_cast<unsigned>(std::popcount(m.structural));
    const uint64_t lanes = _bzhi_u64(~uint64_t{0}, count);
    const __m512i position = _mm512_maskz_compress_epi8(m.structural, Load(kLaneIndexes.at));
    __m512i pattern, pattern_length;
    if (!Patterns(block, m, position, lanes, depth, plan.depth_after, pattern, pattern_length)) {
      return false;
    }
    __m512i run_start, gap_length;
    if ((m.value | m.structural) == ~uint64_t{0}) {
      // No blanks: a gap is every byte between two structural bytes.
      run_start = ShiftLanesUp<1>(_mm512_add_epi8(position, _mm512_set1_epi8(1)));
      gap_length = _mm512_sub_epi8(position, run_start);
    } else {
      Gaps(m, run_start, gap_length);
    }
    const __m512i step = _mm512_add_epi8(gap_length, pattern_length);
    const uint64_t long_gaps = _mm512_mask_cmpgt_epu8_mask(lanes, gap_length, _mm512_set1_epi8(32));
    const uint64_t long_patterns = _mm512_mask_cmpge_epu8_mask(
        lanes, pattern, _mm512_set1_epi8(static_cast<char>(kShortDepth * kKindCount)));
    plan.short_pieces = (long_gaps | long_patterns) == 0;
    Store(plan.run_start, run_start, count);
    Store(plan.gap_length, gap_length, count);
    Store(plan.pattern, pattern, count);
    Store(plan.step, step, count);
    plan.count = count;
    return true;
  }

  // The pattern of each structural byte (at `position` in the block; by its
  // byte, the depth and whether the output is at a line start before it) and
  // its length, and the depth after the block. False when the depth before
  // one of them is out of the patterns' range.
  static bool Patterns(const unsigned char* block, const FormatMasks& m, __m512i position,
                       uint64_t lanes, int64_t depth, int64_t& depth_after, __m512i& pattern,
                       __m512i& pattern_length) {
    const __m512i v = _mm512_loadu_si512(block);
    const __m512i bytes = _mm512_maskz_permutexvar_epi8(lanes, position, v);
    // '[' and '{' differ only in bit 5, as do ']' and '}'.
    const __m512i folded = _mm512_or_si512(v, _mm512_set1_epi8(0x20));
    const uint64_t opening = Eq(folded, '{') & m.structural;
    const uint64_t closing = Eq(folded, '}') & m.structural;
    const __m512i depth_at_byte = _mm512_sub_epi8(
        _mm512_add_epi8(_mm512_set1_epi8(static_cast<char>(depth)), BitsBelow(opening)),
        BitsBelow(closing));
    const __m512i depth_before = _mm512_maskz_compress_epi8(m.structural, depth_at_byte);
    if ((_mm512_cmplt_epu8_mask(depth_before, _mm512_set1_epi8(kFastDepth)) & lanes) != lanes) {
      return false;
    }
    depth_after = depth + std::popcount(opening) - std::popcount(closing);
    __m512i kind = Permute(bytes, Load(kKindNotAtLineStart.at));
    kind = _mm512_mask_permutexvar_epi8(kind, _pext_u64(m.line_starts, m.structural), bytes,
                                        Load(kKindAtLineStart.at));
    // depth_before < 32, so the 16-bit shift moves no bit into the next byte.
    static_assert(kKindCount == 8);
    pattern = _mm512_or_si512(_mm512_slli_epi16(depth_before, 3), kind);
    const __m512i low = _mm512_permutex2var_epi8(Load(kPatternLengths.at), pattern,
                                                 Load(kPatternLengths.at + 64));
    const __m512i high = _mm512_permutex2var_epi8(Load(kPatternLengths.at + 128), pattern,
                                                  Load(kPatternLengths.at + 192));
    pattern_length = _mm512_mask_blend_epi8(_mm512_movepi8_mask(pattern), low, high);
    return true;
  }

  // The length of Format's output for the block. False, as Plan, when the
  // depth leaves the patterns' range.
  static bool Count(const unsigned char* block, const FormatMasks& m, int64_t& depth,
                    uint64_t& length) {
    if (static_cast<uint64_t>(depth) >= kFastDepth) return false;
    const unsigned count = static_cast<unsigned>(std::popcount(m.structural));
    const uint64_t lanes = _bzhi_u64(~uint64_t{0}, count);
    const __m512i position = _mm512_maskz_compress_epi8(m.structural, Load(kLaneIndexes.at));
    int64_t depth_after;
    __m512i pattern, pattern_length;
    if (!Patterns(block, m, position, lanes, depth, depth_after, pattern, pattern_length)) {
      return false;
    }
    const __m512i sums =
        _mm512_sad_epu8(_mm512_maskz_mov_epi8(lanes, pattern_length), _mm512_setzero_si512());
    length = SumOfQuadwords(sums) + static_cast<uint64_t>(std::popcount(m.value));
    depth = depth_after;
    return true;
  }

  // Where the run of value bytes before each structural byte starts and how
  // long it is, from the value bytes counted before each byte.
  static void Gaps(const FormatMasks& m, __m512i& run_start, __m512i& gap_length) {
    const __m512i values_before = _mm512_maskz_compress_epi8(m.structural, BitsBelow(m.value));
    const __m512i values_before_gap = ShiftLanesUp<1>(values_before);
    gap_length = _mm512_sub_epi8(values_before, values_before_gap);
    const __m512i value_at = _mm512_maskz_compress_epi8(m.value, Load(kLaneIndexes.at));
    run_start = Permute(values_before_gap, value_at);
  }

  static uint64_t SumOfQuadwords(__m512i x) {
    const __m256i four = _mm256_add_epi64(_mm512_maskz_extracti64x4_epi64(0xF, x, 0),
                                          _mm512_maskz_extracti64x4_epi64(0xF, x, 1));
    const __m128i two =
        _mm_add_epi64(_mm256_castsi256_si128(four), _mm256_extracti128_si256(four, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(two)) +
           static_cast<uint64_t>(_mm_extract_epi64(two, 1));
  }

  // The first `count` lanes of x, and maybe more. (The masked extracts:
  // GCC warns of the unmasked ones' undefined start.)
  static void Store(uint8_t* to, __m512i x, unsigned count) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(to), _mm512_maskz_extracti64x4_epi64(0xF, x, 0));
    if (count > 32) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(to + 32),
                         _mm512_maskz_extracti64x4_epi64(0xF, x, 1));
    }
  }

  // The kept bytes packed to the front of one register and stored whole.
  static size_t Compact(char* dst, const unsigned char* src, uint64_t keep) {
    const __m512i packed = _mm512_maskz_compress_epi8(keep, _mm512_loadu_si512(src));
    _mm512_storeu_si512(dst, packed);
    return static_cast<size_t>(__builtin_popcountll(keep));
  }
};

}  // namespace

void CompressAvx512(std::string_view source, std::string& result) {
  CompressPass<Avx512Classifier>(source, result);
}

void FormatAvx512(std::string_view source, std::string& result) {
  FormatPass<Avx512Classifier>(source, result);
}

void CompressAvx512(std::string_view source, JsonTextBuffer& result) {
  CompressPass<Avx512Classifier>(source, result);
}

void FormatAvx512(std::string_view source, JsonTextBuffer& result) {
  FormatPass<Avx512Classifier>(source, result);
}

std::uint64_t FormattedLengthAvx512(std::string_view source) {
  return FormattedLengthPass<Avx512Classifier>(source);
}

std::uint64_t FormattedLengthOfPieceAvx512(std::string_view piece, FormatCarry& carry) {
  return FormattedLengthOfPiece<Avx512Classifier>(piece, carry);
}

std::size_t FormatPieceAvx512(std::string_view piece, FormatCarry& carry, char* to,
                            std::size_t room) {
  return FormatPiece<Avx512Classifier>(piece, carry, to, room);
}

}  // namespace jelvaro::text_scan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // not x86-64: never chosen, but the names must exist.

namespace jelvaro::text_scan {
void CompressAvx512(std::string_view source, std::string& result) { CompressSse2(source, result); }
void FormatAvx512(std::string_view source, std::string& result) { FormatSse2(source, result); }
void CompressAvx512(std::string_view source, JsonTextBuffer& result) {
  CompressSse2(source, result);
}
void FormatAvx512(std::string_view source, JsonTextBuffer& result) { FormatSse2(source, result); }
std::uint64_t FormattedLengthAvx512(std::string_view source) { return FormattedLengthSse2(source); }
std::uint64_t FormattedLengthOfPieceAvx512(std::string_view piece, FormatCarry& carry) {
  return FormattedLengthOfPieceSse2(piece, carry);
}
std::size_t FormatPieceAvx512(std::string_view piece, FormatCarry& carry, char* to,
                            std::size_t room) {
  return FormatPieceSse2(piece, carry, to, room);
}
}  // namespace jelvaro::text_scan

#endif
