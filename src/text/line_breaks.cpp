// The line-break scan over UTF-16 code units. The vector versions classify a
// block of code units at once into one bit per unit for "a break unit" and
// for CR and LF; a CR directly followed by an LF is dropped from the break
// bits, so each remaining bit ends exactly one break. Most blocks of a
// formatted text hold one or two breaks, so the bit loop is short; blocks of
// a one-line text hold none and cost only the compares.
#include "text/line_breaks.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Appends an end for each set bit of `ends` (bit i: the unit at base + i).
inline void AppendBits(uint64_t ends, qsizetype base, BreakEnds* out) {
  while (ends != 0) {
    out->Append(base + __builtin_ctzll(ends) + 1);
    ends &= ends - 1;
  }
}

// The break bits of a block of `width` units whose classification gave
// `any`, `cr` and `lf`; `next_is_lf` says whether the unit after the block is
// an LF.
inline uint64_t BreakEndBits(uint64_t any, uint64_t cr, uint64_t lf, bool next_is_lf, int width) {
  const uint64_t lf_after = (lf >> 1) | (static_cast<uint64_t>(next_is_lf) << (width - 1));
  return any & ~(cr & lf_after);
}

}  // namespace

namespace jelvaro::line_break_scan {

void Scalar(QStringView text, qsizetype offset, BreakEnds* ends) {
  const char16_t* units = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (!IsLineBreakUnit(units[i])) continue;
    if (units[i] == u'\r' && i + 1 < n && units[i + 1] == u'\n') ++i;
    ends->Append(offset + i + 1);
  }
}

#if defined(__x86_64__)

namespace {

struct Sse2Masks {
  uint64_t any, cr, lf;
};

inline __m128i Equal(__m128i v, char16_t unit) {
  return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(unit)));
}

inline uint64_t Bits16(__m128i lo, __m128i hi) {
  return static_cast<uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
}

inline __m128i BreakUnits(__m128i v, __m128i cr, __m128i lf) {
  // U+FDD0 and U+FDD1 differ only in the lowest bit.
  const __m128i frame = Equal(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFFFE))), 0xFDD0);
  return _mm_or_si128(_mm_or_si128(cr, lf), _mm_or_si128(Equal(v, 0x2029), frame));
}

// Sixteen units at p.
inline uint64_t Sse2BlockEnds(const char16_t* p, bool next_is_lf) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  const __m128i cr_a = Equal(a, u'\r'), cr_b = Equal(b, u'\r');
  const __m128i lf_a = Equal(a, u'\n'), lf_b = Equal(b, u'\n');
  const uint64_t any = Bits16(BreakUnits(a, cr_a, lf_a), BreakUnits(b, cr_b, lf_b));
  if (any == 0) return 0;
  return BreakEndBits(any, Bits16(cr_a, cr_b), Bits16(lf_a, lf_b), next_is_lf, 16);
}

}  // namespace

void Sse2(QStringView text, qsizetype offset, BreakEnds* ends) {
  const char16_t* units = text.utf16();
  const qsizetype n = text.size();
  qsizetype p = 0;
  for (; p + 16 <= n; p += 16) {
    const bool next_is_lf = p + 16 < n && units[p + 16] == u'\n';
    AppendBits(Sse2BlockEnds(units + p, next_is_lf), offset + p, ends);
  }
  Scalar(text.sliced(p), offset + p, ends);
}

namespace {

__attribute__((target("avx2"))) inline __m256i Equal(__m256i v, char16_t unit) {
  return _mm256_cmpeq_epi16(v, _mm256_set1_epi16(static_cast<short>(unit)));
}

// One bit per unit for the 32 units whose compare results are lo and hi; the
// byte pack works per 128-bit lane, and the permute puts the lanes in order.
__attribute__((target("avx2"))) inline uint64_t Bits32(__m256i lo, __m256i hi) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(lo, hi), 0xD8);
  return static_cast<uint32_t>(_mm256_movemask_epi8(packed));
}

__attribute__((target("avx2"))) inline __m256i BreakUnits(__m256i v, __m256i cr, __m256i lf) {
  const __m256i low_bit_cleared =
      _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFFFE)));
  const __m256i frame = Equal(low_bit_cleared, 0xFDD0);
  return _mm256_or_si256(_mm256_or_si256(cr, lf), _mm256_or_si256(Equal(v, 0x2029), frame));
}

// Thirty-two units at p.
__attribute__((target("avx2"))) inline uint64_t Avx2BlockEnds(const char16_t* p, bool next_is_lf) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16));
  const __m256i cr_a = Equal(a, u'\r'), cr_b = Equal(b, u'\r');
  const __m256i lf_a = Equal(a, u'\n'), lf_b = Equal(b, u'\n');
  const uint64_t any = Bits32(BreakUnits(a, cr_a, lf_a), BreakUnits(b, cr_b, lf_b));
  if (any == 0) return 0;
  return BreakEndBits(any, Bits32(cr_a, cr_b), Bits32(lf_a, lf_b), next_is_lf, 32);
}

}  // namespace

__attribute__((target("avx2"))) void Avx2(QStringView text, qsizetype offset, BreakEnds* ends) {
  const char16_t* units = text.utf16();
  const qsizetype n = text.size();
  qsizetype p = 0;
  for (; p + 32 <= n; p += 32) {
    const bool next_is_lf = p + 32 < n && units[p + 32] == u'\n';
    AppendBits(Avx2BlockEnds(units + p, next_is_lf), offset + p, ends);
  }
  Scalar(text.sliced(p), offset + p, ends);
}

bool Avx2Available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

#else  // not x86-64: the scalar scan stands in for both.

void Sse2(QStringView text, qsizetype offset, BreakEnds* ends) { Scalar(text, offset, ends); }
void Avx2(QStringView text, qsizetype offset, BreakEnds* ends) { Scalar(text, offset, ends); }
bool Avx2Available() { return false; }

#endif

}  // namespace jelvaro::line_break_scan

void AppendLineBreakEnds(QStringView text, qsizetype offset, BreakEnds* ends) {
  // Short texts (typed and pasted pieces) are not worth the vector set-up.
  if (text.size() < 64) {
    jelvaro::line_break_scan::Scalar(text, offset, ends);
  } else if (jelvaro::line_break_scan::Avx2Available()) {
    jelvaro::line_break_scan::Avx2(text, offset, ends);
  } else {
    jelvaro::line_break_scan::Sse2(text, offset, ends);
  }
}
