// The block passes over 32-byte AVX2 registers. Everything in this file is
// compiled for AVX2, so it is reached only after a run-time check of the
// processor (json_text.cpp).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "format/text_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,popcnt,pclmul"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,popcnt,pclmul")
#endif

#include "format/text_scan.h"

namespace jelvaro::text_scan {
namespace {

// For each 8-bit mask, the positions of its set bits, lowest first, one per
// byte of a 64-bit word.
struct PackTable {
  // Unused high bytes stay zero: mask 0b00100110 has bits 1, 2 and 5 set, so its entry is
  // 0x050201.
  uint64_t at[256];
};
constexpr PackTable MakePackTable() {
  PackTable t{};
  for (unsigned m = 0; m < 256; ++m) {
    uint64_t entry = 0;
    int n = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      // n advances only on a set bit, so the positions land in consecutive bytes with no gaps.
      if (m & (1u << bit)) entry |= static_cast<uint64_t>(bit) << (8 * n++);
    }
    t.at[m] = entry;
  }
  return t;
}
// Being constexpr, the table is built at compile time, so no code from this file has to run at
// start-up, ahead of the processor check.
constexpr PackTable kPack = MakePackTable();

// Stateless policy type handed to the shared passes as a template argument. Its unnamed namespace
// keeps those AVX2 instantiations local to this file, so the linker cannot merge them with code
// meant for older processors.
struct Avx2Classifier {
  struct Lane {
    // Bit i of each mask stands for byte i of the 32 bytes loaded.
    uint32_t quote, backslash, blank, odd, structural, opener;
  };

  // The cast to unsigned matters when byte 31 matches: a negative int widened to 64 bits in Join
  // would set the whole upper half.
  static uint32_t Bits(__m256i v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
  static __m256i Eq(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }

  template <bool kFormat>
  static Lane Classify(const unsigned char* p) {
    // The load needs no alignment but always reads 32 bytes, so Masks needs 64 readable bytes at
    // p.
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    Lane l;
    l.quote = Bits(Eq(v, '"'));
    l.backslash = Bits(Eq(v, '\\'));
    const __m256i odd = _mm256_or_si256(Eq(v, '\t'), _mm256_or_si256(Eq(v, '\r'), Eq(v, '\n')));
    l.odd = Bits(odd);
    __m256i blank = _mm256_or_si256(odd, Eq(v, ' '));
    if constexpr (kFormat) {
      // '[' and '{' differ only in bit 5, as do ']' and '}'.
      const __m256i folded = _mm256_or_si256(v, _mm256_set1_epi8(0x20));
      // The comma is compared against v, not folded: a form feed (0x0C) with bit 5 set becomes
      // 0x2C, a comma. The colon below has the same problem with 0x1A.
      const __m256i opener = _mm256_or_si256(Eq(folded, '{'), Eq(v, ','));
      l.opener = Bits(opener);
      // Openers are included here too, so opener is always a subset of structural.
      l.structural = Bits(_mm256_or_si256(opener, _mm256_or_si256(Eq(folded, '}'), Eq(v, ':'))));
    } else {
      // A form feed counts as blank only in this branch; the formatting masks leave it unmarked,
      // and odd omits it in both.
      blank = _mm256_or_si256(blank, Eq(v, '\f'));
      l.structural = 0;
      l.opener = 0;
    }
    l.blank = Bits(blank);
    return l;
  }

  static uint64_t Join(uint32_t lo, uint32_t hi) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return static_cast<uint64_t>(lo) | static_cast<uint64_t>(hi) << 32;
  }

  template <bool kFormat>
  static BlockMasks Masks(const unsigned char* p) {
    const Lane a = Classify<kFormat>(p);
    const Lane b = Classify<kFormat>(p + 32);
    BlockMasks m;
    m.quote = Join(a.quote, b.quote);
    m.backslash = Join(a.backslash, b.backslash);
    m.blank = Join(a.blank, b.blank);
    m.in_string_odd = Join(a.odd, b.odd);
    m.structural = Join(a.structural, b.structural);
    m.opener = Join(a.opener, b.opener);
    return m;
  }

  // Bit i the XOR of bits 0..i: x times a run of ones, without carries.
  static uint64_t PrefixXor(uint64_t x) {
    // With quotes at bits 2 and 5, x = 0b00100100 gives 0b00011100: set from the opening quote up
    // to, but not including, the closing one. Only the low 64 bits of the product are kept, so a
    // string still open at bit 63 leaves the top bits set.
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
    // The second half is read after the first is written, so dst must not lie 1 to 63 bytes above
    // src.
    Copy32(dst, src);
    Copy32(static_cast<char*>(dst) + 32, static_cast<const char*>(src) + 32);
  }

  // Packs the kept bytes eight at a time with a byte shuffle: no branches,
  // however the blanks are spread.
  static size_t Compact(char* dst, const unsigned char* src, uint64_t keep) {
    size_t o = 0;
    // Despite its name, half counts the four 16-byte quarters of the block.
    for (int half = 0; half < 4; ++half) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * half));
      const unsigned lo = static_cast<unsigned>(keep >> (16 * half)) & 0xFF;
      const unsigned hi = static_cast<unsigned>(keep >> (16 * half + 8)) & 0xFF;
      // Adding 8 to every index byte points the upper shuffle at bytes 8 to 15; indices are at
      // most 7, so no carry crosses between bytes.
      const __m128i shuffle =
          _mm_set_epi64x(static_cast<long long>(kPack.at[hi] + 0x0808080808080808ull),
                         static_cast<long long>(kPack.at[lo]));
      const __m128i packed = _mm_shuffle_epi8(v, shuffle);
      // Eight bytes are always stored, but o grows only by the number kept, so the next store
      // overwrites the filler. With lo = 0b00100110, bytes 1, 2 and 5 are kept and o grows by 3.
      // Since o never exceeds the bytes already consumed, no store goes past dst + 64, though
      // filler may remain after the returned length.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + o), packed);
      o += static_cast<size_t>(__builtin_popcount(lo));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + o), _mm_unpackhi_epi64(packed, packed));
      o += static_cast<size_t>(__builtin_popcount(hi));
    }
    return o;
  }
};

}  // namespace

void CompressAvx2(std::string_view source, std::string& result) {
  CompressPass<Avx2Classifier>(source, result);
}

void FormatAvx2(std::string_view source, std::string& result) {
  FormatPass<Avx2Classifier>(source, result);
}

void CompressAvx2(std::string_view source, JsonTextBuffer& result) {
  CompressPass<Avx2Classifier>(source, result);
}

void FormatAvx2(std::string_view source, JsonTextBuffer& result) {
  FormatPass<Avx2Classifier>(source, result);
}

std::uint64_t FormattedLengthAvx2(std::string_view source) {
  return FormattedLengthPass<Avx2Classifier>(source);
}

// The carry is passed by reference, so whatever the pass writes to it is there for the caller's
// next piece.
std::uint64_t FormattedLengthOfPieceAvx2(std::string_view piece, FormatCarry& carry) {
  return FormattedLengthOfPiece<Avx2Classifier>(piece, carry);
}

std::size_t FormatPieceAvx2(std::string_view piece, FormatCarry& carry, char* to,
                            std::size_t room) {
  return FormatPiece<Avx2Classifier>(piece, carry, to, room);
}

}  // namespace jelvaro::text_scan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // not x86-64: never chosen, but the names must exist.

namespace jelvaro::text_scan {
// These forwarders mirror the signatures above; a function added to one branch needs its
// counterpart here, or callers fail to link on other processors.
void CompressAvx2(std::string_view source, std::string& result) { CompressSse2(source, result); }
void FormatAvx2(std::string_view source, std::string& result) { FormatSse2(source, result); }
void CompressAvx2(std::string_view source, JsonTextBuffer& result) { CompressSse2(source, result); }
void FormatAvx2(std::string_view source, JsonTextBuffer& result) { FormatSse2(source, result); }
std::uint64_t FormattedLengthAvx2(std::string_view source) { return FormattedLengthSse2(source); }
std::uint64_t FormattedLengthOfPieceAvx2(std::string_view piece, FormatCarry& carry) {
  return FormattedLengthOfPieceSse2(piece, carry);
}
std::size_t FormatPieceAvx2(std::string_view piece, FormatCarry& carry, char* to,
                            std::size_t room) {
  return FormatPieceSse2(piece, carry, to, room);
}
}  // namespace jelvaro::text_scan

#endif
