/*
 * Reads well-formed UTF-8 bytes as UTF-16 units, by position, without converting the whole text.
 * ScanUtf8 walks the bytes once and yields the checkpoints, pairs of byte and unit offsets, that
 * Set takes together with those same bytes. At and Copy both go through Locate, which starts from
 * the place Nearest picks and steps forward to the character holding the position. Copy also
 * records where it stopped in last_, so a reader going forward resumes there; this write happens
 * in a const method and is state that later calls share.
 */
#include "text/utf8_units.h"

#include <QChar>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "text/utf8_scan_blocks.h"

namespace {

// A byte is ASCII when its top bit is clear, so one mask tests eight at once. The memcpy lets p
// have any alignment.
bool EightAscii(const unsigned char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return (bytes & 0x8080808080808080u) == 0;
}

// Writes the sixteen bytes at in as units when they are all ASCII.
bool WidenSixteenAscii(const unsigned char* in, char16_t* out) {
#if defined(__x86_64__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  if (_mm_movemask_epi8(bytes) != 0) return false;
  const __m128i zero = _mm_setzero_si128();
  // Interleaving with zero puts a 0 after each byte, which in little-endian order is the unit
  // itself: 41 becomes 41 00, U+0041.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
  return true;
#else
  if (!EightAscii(in) || !EightAscii(in + 8)) return false;
  for (int i = 0; i < 16; ++i) out[i] = in[i];
  return true;
#endif
}

struct Decoded {
  const unsigned char* in;
  char16_t* out;
  bool half;  // the last unit written is the first of a pair; `in` stays on its character
};

// Decodes characters of [in, in_end) while there is room before out_end.
Decoded DecodeSome(const unsigned char* in, const unsigned char* in_end, char16_t* out,
                   char16_t* out_end) {
  using namespace jelvaro::utf8_decode;
  while (in < in_end && out < out_end) {
    if (in_end - in >= 16 && out_end - out >= 16 && WidenSixteenAscii(in, out)) {
      in += 16;
      out += 16;
      continue;
    }
    // Reached when fewer than sixteen bytes or units remain, or when a non-ASCII byte stands among
    // the next sixteen but perhaps not in the first eight.
    if (in_end - in >= 8 && out_end - out >= 8 && EightAscii(in)) {
      for (int i = 0; i < 8; ++i) out[i] = in[i];
      in += 8;
      out += 8;
      continue;
    }
    const char32_t c = CodePoint(in);
    if (!QChar::requiresSurrogates(c)) {
      *out++ = static_cast<char16_t>(c);
      in += BytesOf(*in);
      continue;
    }
    *out++ = QChar::highSurrogate(c);
    // Room ran out inside a pair: `in` is not advanced, so the next call can decode the same four
    // bytes for the low surrogate.
    if (out == out_end) return {in, out, true};
    *out++ = QChar::lowSurrogate(c);
    in += 4;
  }
  return {in, out, false};
}

}  // namespace

namespace jelvaro::utf8_decode {

// Expects p at the lead byte of a complete, valid character; nothing is checked. For E2 80 A9 the
// lead gives 2 << 12, the others 0 and 0x29, together U+2029.
char32_t CodePoint(const unsigned char* p) {
  const char32_t lead = p[0];
  if (lead < 0x80) return lead;
  if (lead < 0xE0) return ((lead & 0x1F) << 6) | (p[1] & 0x3F);
  if (lead < 0xF0) return ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
  return ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
}

}  // namespace jelvaro::utf8_decode

namespace jelvaro::utf8_scan {
namespace {

// Masks of 64 bytes, 16 at a time.
struct Sse2Classifier {
#if defined(__x86_64__)
  // Widened to 64 bits before the shift, since the fourth group of sixteen moves up by 48.
  static uint64_t Bits16(__m128i compared, int block) {
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(compared)))
           << (16 * block);
  }

  static ByteMasks Classify(const unsigned char* p) {
    ByteMasks masks;
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      if (_mm_movemask_epi8(v) == 0) {
        // ASCII alone, as most of a JSON text is: only CR and LF to look for.
        masks.cr |= Bits16(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), i);
        masks.lf |= Bits16(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), i);
        continue;
      }
      const auto equal = [&](int byte) {
        return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(byte)));
      };
      masks.cr |= Bits16(equal('\r'), i);
      masks.lf |= Bits16(equal('\n'), i);
      // Signed, continuation bytes lie below -64 and four-byte leads in [-16, -1].
      masks.continuation |= Bits16(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)), i);
      // The test against zero is needed because ASCII bytes, positive when signed, are above -17
      // too.
      const __m128i four = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-17)),
                                         _mm_cmplt_epi8(v, _mm_setzero_si128()));
      masks.four_byte_lead |= Bits16(four, i);
      masks.three_byte_lead |= Bits16(_mm_or_si128(equal(0xE2), equal(0xEF)), i);
    }
    return masks;
  }
#else
  // Must give the same masks as the SSE2 form, as ScanBlocks relies on either; here the bytes
  // compare unsigned.
  static ByteMasks Classify(const unsigned char* p) {
    ByteMasks masks;
    for (int i = 0; i < kBlock; ++i) {
      const uint64_t bit = uint64_t{1} << i;
      if (p[i] == '\r') masks.cr |= bit;
      if (p[i] == '\n') masks.lf |= bit;
      if ((p[i] & 0xC0) == 0x80) masks.continuation |= bit;
      if (p[i] >= 0xF0) masks.four_byte_lead |= bit;
      if (p[i] == 0xE2 || p[i] == 0xEF) masks.three_byte_lead |= bit;
    }
    return masks;
  }
#endif
};

}  // namespace

// Where the build is not for x86-64, this runs the byte-by-byte classifier under the same name.
std::shared_ptr<const Utf8Scan> ScanSse2(const QByteArray& bytes) {
  return ScanBlocks<Sse2Classifier>(bytes);
}

}  // namespace jelvaro::utf8_scan

std::shared_ptr<const Utf8Scan> ScanUtf8(const QByteArray& bytes) {
  // The check has to come first: the AVX2 scan uses instructions that a processor without them
  // cannot execute.
  if (jelvaro::utf8_scan::Avx2Available()) return jelvaro::utf8_scan::ScanAvx2(bytes);
  return jelvaro::utf8_scan::ScanSse2(bytes);
}

void Utf8Units::Set(const QByteArray& bytes, std::shared_ptr<const Utf8Scan> scan) {
  bytes_ = bytes;
  scan_ = std::move(scan);
  // A place found in the former bytes means nothing in the new ones, yet Nearest would still pick
  // it.
  last_ = Place();
}

void Utf8Units::Clear() {
  bytes_ = QByteArray();
  scan_.reset();
  last_ = Place();
}

char16_t Utf8Units::At(qsizetype position) const {
  const Place place = Locate(position);
  const char32_t c = jelvaro::utf8_decode::CodePoint(
      reinterpret_cast<const unsigned char*>(bytes_.constData()) + place.byte);
  if (!QChar::requiresSurrogates(c)) return static_cast<char16_t>(c);
  // Locate gives the unit where the pair starts, so a position one further on is its low
  // surrogate.
  return position == place.unit ? QChar::highSurrogate(c) : QChar::lowSurrogate(c);
}

// The range must lie inside the text, since last_ is worked out from `count` and not from the
// units written. A count of zero returns before the scan is touched, so it works after Clear as
// well.
char16_t* Utf8Units::Copy(qsizetype from, qsizetype count, char16_t* out) const {
  if (count <= 0) return out;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.constData());
  const Place place = Locate(from);
  const unsigned char* in = data + place.byte;
  char16_t* const out_end = out + count;
  if (place.unit < from) {
    // The second unit of a pair.
    *out++ = QChar::lowSurrogate(jelvaro::utf8_decode::CodePoint(in));
    in += 4;
  }
  const Decoded decoded = DecodeSome(in, data + bytes_.size(), out, out_end);
  // After a half pair, last_ must name the pair's first unit. With one ASCII byte and then a pair,
  // copying 2 units from 0 stops at byte 1, and 0 + 2 - 1 gives unit 1, where the pair starts.
  last_ = {decoded.in - data, from + count - (decoded.half ? 1 : 0)};
  return decoded.out;
}

// Needs a text that is not empty, whose first checkpoint is at unit 0, so that after - 1 exists.
// With checkpoints at units 0, 4096 and 8192, position 5000 takes 4096, or last_ if that stands
// at, say, 4900; a last_ at 5100 is no use, as Locate only moves forward.
Utf8Units::Place Utf8Units::Nearest(qsizetype position) const {
  const std::vector<Place>& checkpoints = scan_->checkpoints;
  const auto after =
      std::upper_bound(checkpoints.begin(), checkpoints.end(), position,
                       [](qsizetype p, const Place& checkpoint) { return p < checkpoint.unit; });
  const Place checkpoint = *(after - 1);
  return last_.unit <= position && last_.unit > checkpoint.unit ? last_ : checkpoint;
}

Utf8Units::Place Utf8Units::Locate(qsizetype position) const {
  using namespace jelvaro::utf8_decode;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.constData());
  const qsizetype size = bytes_.size();
  Place place = Nearest(position);
  for (;;) {
    // Eight ASCII bytes are eight units, so the jump cannot pass `position`, and the size test
    // keeps the read inside the bytes.
    if (position - place.unit >= 8 && size - place.byte >= 8 && EightAscii(data + place.byte)) {
      place.byte += 8;
      place.unit += 8;
      continue;
    }
    const unsigned char lead = data[place.byte];
    // For the second unit of a pair this gives the pair's start, one unit before `position`; At
    // and Copy tell the halves apart by that difference.
    if (place.unit + UnitsOf(lead) > position) return place;
    place.unit += UnitsOf(lead);
    place.byte += BytesOf(lead);
  }
}
