// The block passes over 16-byte SSE2 registers, which every x86-64 processor
// has. Other processors get the same passes with a plain byte loop for the
// masks.
#include "format/text_kernels.h"
#include "format/text_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jelvaro::text_scan {
namespace {

#if defined(__SSE2__)

// Turns a block of 64 bytes into 64-bit masks, bit i standing for byte i, by way of four 16-byte
// registers. The passes take it as a template argument. Unlike the AVX-512 classifier it has no
// Plan or Count.
struct Sse2Classifier {
  static uint64_t Bits(__m128i a, __m128i b, __m128i c, __m128i d) {
    // movemask takes the top bit of each byte, 16 bits per register. A match at byte 35 of the
    // block is byte 3 of c, so it comes out as bit 3 and the shift by 32 puts it at bit 35. Each
    // part is widened to 64 bits first, as a 32-bit value can't be shifted by 32 or 48.
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(a)) & 0xFFFF) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(b)) & 0xFFFF) << 16 |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(c)) & 0xFFFF) << 32 |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(d)) & 0xFFFF) << 48;
  }

  // The compare results for 16 bytes: a byte is 0xFF where it matched and 0 elsewhere, so classes
  // join with a plain OR and Bits can read the top bits.
  struct Lane {
    __m128i quote, backslash, blank, odd, structural, opener;
  };

  template <bool kFormat>
  static Lane Classify(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto eq = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    Lane l;
    l.quote = eq('"');
    l.backslash = eq('\\');
    const __m128i tab = eq('\t');
    const __m128i line = _mm_or_si128(eq('\r'), eq('\n'));
    // A space is left out here and joins only blank, so the two masks differ exactly at spaces,
    // and in Compress also at form feeds.
    l.odd = _mm_or_si128(tab, line);
    l.blank = _mm_or_si128(l.odd, eq(' '));
    if constexpr (kFormat) {
      // '[' and '{' differ only in bit 5, as do ']' and '}'.
      const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
      // '[' is 0x5B and becomes 0x7B, '{', once folded. The comma is compared with the unfolded
      // byte, because folding would turn a form feed (0x0C) into 0x2C, a comma; likewise 0x1A
      // would become ':'.
      l.opener = _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')), eq(','));
      const __m128i closer = _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('}')), eq(':'));
      l.structural = _mm_or_si128(l.opener, closer);
    } else {
      // Only Compress counts a form feed as blank; in Format it gets no bit in any mask.
      l.blank = _mm_or_si128(l.blank, eq('\f'));
      l.structural = _mm_setzero_si128();
      l.opener = _mm_setzero_si128();
    }
    return l;
  }

  template <bool kFormat>
  static BlockMasks Masks(const unsigned char* p) {
    Lane a = Classify<kFormat>(p), b = Classify<kFormat>(p + 16), c = Classify<kFormat>(p + 32),
         d = Classify<kFormat>(p + 48);
    BlockMasks m;
    m.quote = Bits(a.quote, b.quote, c.quote, d.quote);
    m.backslash = Bits(a.backslash, b.backslash, c.backslash, d.backslash);
    m.blank = Bits(a.blank, b.blank, c.blank, d.blank);
    m.in_string_odd = Bits(a.odd, b.odd, c.odd, d.odd);
    // The structural and opener masks are filled for Format only; Compress leaves them as
    // BlockMasks sets them up.
    if constexpr (kFormat) {
      m.structural = Bits(a.structural, b.structural, c.structural, d.structural);
      m.opener = Bits(a.opener, b.opener, c.opener, d.opener);
    }
    return m;
  }

  static BlockMasks Compress(const unsigned char* p) { return Masks<false>(p); }
  static BlockMasks Format(const unsigned char* p) { return Masks<true>(p); }
  // SSE2 has no instruction that packs selected bytes, so the kept bytes go through the shared
  // CompactRuns.
  static size_t Compact(char* dst, const unsigned char* src, uint64_t keep) {
    return CompactRuns(dst, src, keep);
  }
  static void Copy32(void* dst, const void* src) { std::memcpy(dst, src, 32); }
  static void Copy64(void* dst, const void* src) { std::memcpy(dst, src, 64); }
};

using Classifier = Sse2Classifier;

#else

// The same masks from one byte at a time, for processors without SSE2. Its byte classes must stay
// equal to those of Sse2Classifier, or the output would depend on the processor.
struct ByteClassifier {
  template <bool kFormat>
  static BlockMasks Masks(const unsigned char* p) {
    // The loop only ORs bits in, so every mask must start at zero.
    BlockMasks m;
    for (int i = 0; i < 64; ++i) {
      // The one is 64 bits wide because i runs to 63, beyond what an int can be shifted by.
      const uint64_t bit = uint64_t{1} << i;
      const unsigned char b = p[i];
      if (b == '"') m.quote |= bit;
      if (b == '\\') m.backslash |= bit;
      if (b == '\t' || b == '\r' || b == '\n') m.in_string_odd |= bit;
      if (b == '\t' || b == '\r' || b == '\n' || b == ' ' || (!kFormat && b == '\f'))
        m.blank |= bit;
      if (kFormat && (b == '{' || b == '}' || b == '[' || b == ']' || b == ':' || b == ','))
        m.structural |= bit;
      if (kFormat && (b == '{' || b == '[' || b == ',')) m.opener |= bit;
    }
    return m;
  }
  static BlockMasks Compress(const unsigned char* p) { return Masks<false>(p); }
  static BlockMasks Format(const unsigned char* p) { return Masks<true>(p); }
  static size_t Compact(char* dst, const unsigned char* src, uint64_t keep) {
    return CompactRuns(dst, src, keep);
  }
  static void Copy32(void* dst, const void* src) { std::memcpy(dst, src, 32); }
  static void Copy64(void* dst, const void* src) { std::memcpy(dst, src, 64); }
};

using Classifier = ByteClassifier;

#endif

}  // namespace

// Classifier is whichever struct was compiled above, so these entry points exist on every
// processor despite their name. The AVX-512 entry points forward to them where the target isn't
// x86-64.
void CompressSse2(std::string_view source, std::string& result) {
  CompressPass<Classifier>(source, result);
}

void FormatSse2(std::string_view source, std::string& result) {
  FormatPass<Classifier>(source, result);
}

void CompressSse2(std::string_view source, JsonTextBuffer& result) {
  CompressPass<Classifier>(source, result);
}

void FormatSse2(std::string_view source, JsonTextBuffer& result) {
  FormatPass<Classifier>(source, result);
}

std::uint64_t FormattedLengthSse2(std::string_view source) {
  return FormattedLengthPass<Classifier>(source);
}

std::uint64_t FormattedLengthOfPieceSse2(std::string_view piece, FormatCarry& carry) {
  return FormattedLengthOfPiece<Classifier>(piece, carry);
}

std::size_t FormatPieceSse2(std::string_view piece, FormatCarry& carry, char* to,
                            std::size_t room) {
  return FormatPiece<Classifier>(piece, carry, to, room);
}

}  // namespace jelvaro::text_scan
