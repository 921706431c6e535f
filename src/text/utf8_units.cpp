#include "text/utf8_units.h"

#include <QChar>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/line_breaks.h"

namespace {

// Bytes between two checkpoints, give or take a character (and the LF of a
// CR LF, which stays with its CR).
constexpr qsizetype kStride = 4096;

bool EightAscii(const unsigned char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return (bytes & 0x8080808080808080u) == 0;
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
    if (out == out_end) return {in, out, true};
    *out++ = QChar::lowSurrogate(c);
    in += 4;
  }
  return {in, out, false};
}

}  // namespace

namespace jelvaro::utf8_decode {

char32_t CodePoint(const unsigned char* p) {
  const char32_t lead = p[0];
  if (lead < 0x80) return lead;
  if (lead < 0xE0) return ((lead & 0x1F) << 6) | (p[1] & 0x3F);
  if (lead < 0xF0) return ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
  return ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
}

char16_t* Decode(const unsigned char* p, const unsigned char* end, char16_t* out) {
  // Never more units than bytes: the room needs no other bound.
  return DecodeSome(p, end, out, out + (end - p)).out;
}

}  // namespace jelvaro::utf8_decode

void Utf8Units::Set(const QByteArray& bytes, BreakEnds* ends) {
  Clear();
  bytes_ = bytes;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.constData());
  const qsizetype size = bytes_.size();
  // One stretch decoded at a time into memory that stays in the cache, and
  // scanned for breaks there: the text is never decoded whole.
  std::vector<char16_t> stretch(static_cast<std::size_t>(kStride + 4));
  Place place;
  while (place.byte < size) {
    checkpoints_.push_back(place);
    qsizetype end = std::min(place.byte + kStride, size);
    while (end < size && (data[end] & 0xC0) == 0x80) ++end;
    if (end < size && data[end - 1] == '\r' && data[end] == '\n') ++end;
    const char16_t* units_end =
        jelvaro::utf8_decode::Decode(data + place.byte, data + end, stretch.data());
    const qsizetype units = units_end - stretch.data();
    AppendLineBreakEnds(QStringView(stretch.data(), units), place.unit, ends);
    place = {end, place.unit + units};
  }
  checkpoints_.shrink_to_fit();
  length_ = place.unit;
}

void Utf8Units::Clear() {
  bytes_ = QByteArray();
  length_ = 0;
  checkpoints_.clear();
  checkpoints_.shrink_to_fit();
  last_ = Place();
}

char16_t Utf8Units::At(qsizetype position) const {
  const Place place = Locate(position);
  const char32_t c =
      jelvaro::utf8_decode::CodePoint(reinterpret_cast<const unsigned char*>(bytes_.constData()) +
                                      place.byte);
  if (!QChar::requiresSurrogates(c)) return static_cast<char16_t>(c);
  return position == place.unit ? QChar::highSurrogate(c) : QChar::lowSurrogate(c);
}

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
  last_ = {decoded.in - data, from + count - (decoded.half ? 1 : 0)};
  return decoded.out;
}

Utf8Units::Place Utf8Units::Nearest(qsizetype position) const {
  const auto after = std::upper_bound(
      checkpoints_.begin(), checkpoints_.end(), position,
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
    if (position - place.unit >= 8 && size - place.byte >= 8 && EightAscii(data + place.byte)) {
      place.byte += 8;
      place.unit += 8;
      continue;
    }
    const unsigned char lead = data[place.byte];
    if (place.unit + UnitsOf(lead) > position) return place;
    place.unit += UnitsOf(lead);
    place.byte += BytesOf(lead);
  }
}
