// The block passes over 64-byte AVX-512 registers: a block is one register,
// its masks come straight from byte compares, and Compress packs the kept
// bytes of a block with one compress instruction (VBMI2). Everything in this
// file is compiled for AVX-512, so it is reached only after a run-time check
// of the processor (json_text.cpp).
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
#pragma clang attribute push(                                                              \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,avx2,bmi,bmi2,popcnt,pclmul"))), \
    apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi2,avx2,bmi,bmi2,popcnt,pclmul")
#endif

#include "format/text_scan.h"

namespace jelvaro::text_scan {
namespace {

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
}  // namespace jelvaro::text_scan

#endif
