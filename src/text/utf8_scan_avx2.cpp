// ScanUtf8's scan with AVX2 and the bit-count instruction. This file alone
// is built for them (src/CMakeLists.txt) and is only entered where the
// processor has them (Avx2Available).
#include <QByteArray>
#include <cstdint>
#include <memory>

#include "text/utf8_units.h"

#if defined(__x86_64__) && defined(__AVX2__)
#include <immintrin.h>

#include "text/utf8_scan_blocks.h"

namespace jelvaro::utf8_scan {
namespace {

// Masks of 64 bytes, 32 at a time.
struct Avx2Classifier {
  static uint64_t Bits(__m256i low, __m256i high) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
  }
  static __m256i Equal(__m256i v, int byte) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(byte)));
  }

  static ByteMasks Classify(const unsigned char* p) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    ByteMasks masks;
    masks.cr = Bits(Equal(low, '\r'), Equal(high, '\r'));
    masks.lf = Bits(Equal(low, '\n'), Equal(high, '\n'));
    // ASCII alone, as most of a JSON text is: only CR and LF to look for.
    if (Bits(low, high) == 0) return masks;
    // Signed, continuation bytes lie below -64 and four-byte leads in [-16, -1].
    const auto continuation = [](__m256i v) {
      return _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v);
    };
    const auto four_byte_lead = [](__m256i v) {
      return _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(-17)),
                              _mm256_cmpgt_epi8(_mm256_setzero_si256(), v));
    };
    const auto three_byte_lead = [](__m256i v) {
      return _mm256_or_si256(Equal(v, 0xE2), Equal(v, 0xEF));
    };
    masks.continuation = Bits(continuation(low), continuation(high));
    masks.four_byte_lead = Bits(four_byte_lead(low), four_byte_lead(high));
    masks.three_byte_lead = Bits(three_byte_lead(low), three_byte_lead(high));
    return masks;
  }
};

}  // namespace

std::shared_ptr<const Utf8Scan> ScanAvx2(const QByteArray& bytes) {
  return ScanBlocks<Avx2Classifier>(bytes);
}

bool Avx2Available() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("popcnt");
  }();
  return has;
}

}  // namespace jelvaro::utf8_scan

#else  // not built for AVX2: never chosen, but the names must exist.

namespace jelvaro::utf8_scan {
std::shared_ptr<const Utf8Scan> ScanAvx2(const QByteArray& bytes) { return ScanSse2(bytes); }
bool Avx2Available() { return false; }
}  // namespace jelvaro::utf8_scan

#endif
