#include "text/edited_text.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <simdjson.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "text/file_backed_bytes.h"
#include "text/line_breaks.h"

namespace {

// Writes units as they are and each break as CR LF.
struct Utf16Writer {
  char16_t* out;
  void Units(const char16_t* units, qsizetype count) {
    std::memcpy(out, units, static_cast<size_t>(count) * sizeof(char16_t));
    out += count;
  }
  void Break() {
    *out++ = u'\r';
    *out++ = u'\n';
  }
  bool Broken() const { return false; }
  bool Failed() const { return false; }
};

// Encodes units as UTF-8 and each break as CR LF. A pair may come split over
// two stretches or two pieces; a surrogate left without its other half fails
// the whole, as UTF-8 cannot carry it.
struct Utf8Writer {
  char* out;
  char16_t high = 0;  // a high surrogate waiting for its low one
  bool failed = false;

  void Units(const char16_t* units, qsizetype count) {
    for (qsizetype i = 0; i < count && !failed; ++i) Unit(units[i]);
  }
  void Unit(char16_t unit) {
    if (unit < 0x80 && high == 0) {
      *out++ = static_cast<char>(unit);
    } else if (high != 0) {
      failed = !QChar::isLowSurrogate(unit);
      if (!failed) Put(QChar::surrogateToUcs4(high, unit));
      high = 0;
    } else if (QChar::isHighSurrogate(unit)) {
      high = unit;
    } else {
      failed = QChar::isLowSurrogate(unit);
      if (!failed) Put(unit);
    }
  }
  void Put(char32_t c) {
    auto byte = [this](unsigned value) { *out++ = static_cast<char>(value); };
    if (c < 0x800) {
      byte(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      byte(0xE0 | (c >> 12));
      byte(0x80 | ((c >> 6) & 0x3F));
    } else {
      byte(0xF0 | (c >> 18));
      byte(0x80 | ((c >> 12) & 0x3F));
      byte(0x80 | ((c >> 6) & 0x3F));
    }
    byte(0x80 | (c & 0x3F));
  }
  // Bytes of whole characters, none of them a break.
  void Bytes(const unsigned char* bytes, qsizetype count) {
    if (high != 0) failed = true;
    std::memcpy(out, bytes, static_cast<size_t>(count));
    out += count;
  }
  void Break() {
    if (high != 0) failed = true;
    *out++ = '\r';
    *out++ = '\n';
  }
  // A high surrogate may still wait for a low one in the next piece.
  bool Broken() const { return failed; }
  bool Failed() const { return failed || high != 0; }
};

// Units a UTF-8 original's piece is decoded into, a stretch at a time.
constexpr qsizetype kDecodeUnits = qsizetype{1} << 15;
// The longest stretch of a UTF-16 original's piece handled at once.
constexpr qsizetype kUtf16Stretch = qsizetype{1} << 20;

// Counts the units or bytes read back and asks the stop once per MB or so.
class StopCheck {
 public:
  explicit StopCheck(const EditedText::Stop& stop) : stop_(stop) {}
  static constexpr qsizetype kEvery = qsizetype{1} << 20;
  bool After(qsizetype amount) {
    since_ += amount;
    if (since_ < kEvery) return false;
    since_ = 0;
    return stop_ && stop_();
  }

 private:
  const EditedText::Stop& stop_;
  qsizetype since_ = 0;
};

// The piece's units, stretch after stretch, with its breaks written as CR LF:
// a CR LF inside the piece is one break, every other break unit one of its own.
template <typename Writer>
class PieceWriter {
 public:
  explicit PieceWriter(Writer& writer) : writer_(writer) {}
  void Stretch(const char16_t* units, qsizetype count) {
    qsizetype run = 0;
    for (qsizetype i = 0; i < count; ++i) {
      const char16_t unit = units[i];
      if ((unit > u'\r' && unit < 0x2029) || !IsLineBreakUnit(unit)) continue;
      Run(units + run, i - run);
      if (unit != u'\n' || !after_cr_) writer_.Break();
      after_cr_ = unit == u'\r';
      run = i + 1;
    }
    Run(units + run, count - run);
  }

 private:
  void Run(const char16_t* units, qsizetype count) {
    if (count == 0) return;
    writer_.Units(units, count);
    after_cr_ = false;
  }
  Writer& writer_;
  bool after_cr_ = false;
};

using Place = Utf8Scan::Place;

// The place of the character that holds unit `position` of valid UTF-8 bytes.
Place PlaceOf(const unsigned char* bytes, const Utf8Scan& scan, qsizetype position) {
  using namespace jelvaro::utf8_decode;
  const auto after = std::upper_bound(
      scan.checkpoints.begin(), scan.checkpoints.end(), position,
      [](qsizetype unit, const Place& checkpoint) { return unit < checkpoint.unit; });
  Place place = *(after - 1);
  while (place.unit + UnitsOf(bytes[place.byte]) <= position) {
    place.unit += UnitsOf(bytes[place.byte]);
    place.byte += BytesOf(bytes[place.byte]);
  }
  return place;
}

// The length of the line break that starts at `at`, or 0. The bytes hold
// whole characters, so a lead byte's continuation bytes are there.
int BreakBytesAt(const unsigned char* at) {
  const unsigned char c = *at;
  if (c == '\r' || c == '\n') return 1;
  if (c == 0xE2) return at[1] == 0x80 && at[2] == 0xA9 ? 3 : 0;                      // U+2029
  if (c == 0xEF) return at[1] == 0xB7 && (at[2] == 0x90 || at[2] == 0x91) ? 3 : 0;  // U+FDD0/1
  return 0;
}

bool MayStartBreak(unsigned char c) { return c == '\r' || c == '\n' || c == 0xE2 || c == 0xEF; }

// The first byte at or after `at` that may start a break (see BreakBytesAt),
// or `end`: most text has none for long stretches, passed 16 bytes at a time.
const unsigned char* NextBreakCandidate(const unsigned char* at, const unsigned char* end) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i e2 = _mm_set1_epi8(static_cast<char>(0xE2));
  const __m128i ef = _mm_set1_epi8(static_cast<char>(0xEF));
  for (; end - at >= 16; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, e2), _mm_cmpeq_epi8(v, ef)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (at < end && !MayStartBreak(*at)) ++at;
  return at;
}

// Whole characters of a UTF-8 original, copied as they are but for their
// breaks (the same rule as PieceWriter's). `passed(to)` hears, a MB or so at
// a time, that the bytes before `to` are written. False when stopped.
template <typename Passed>
bool WriteBytes(const unsigned char* begin, const unsigned char* end, Utf8Writer& writer,
                StopCheck& check, Passed passed) {
  const unsigned char* run = begin;
  bool after_cr = false;
  for (const unsigned char* at = begin; at < end;) {
    const unsigned char* limit = end - at > StopCheck::kEvery ? at + StopCheck::kEvery : end;
    const unsigned char* found = NextBreakCandidate(at, limit);
    if (check.After(found - at)) return false;
    at = found;
    if (at == limit) {
      // Written now, so that a long line's bytes are passed as they go.
      if (at > run) {
        writer.Bytes(run, at - run);
        after_cr = false;
        run = at;
      }
      passed(at);
      continue;
    }
    const int length = BreakBytesAt(at);
    if (length == 0) {
      ++at;
      continue;
    }
    if (at > run) {
      writer.Bytes(run, at - run);
      after_cr = false;
    }
    if (*at != '\n' || !after_cr) writer.Break();
    after_cr = *at == '\r';
    at += length;
    run = at;
  }
  if (end > run) writer.Bytes(run, end - run);
  return true;
}

// Lets the pages of an original that a read back has passed leave memory
// (where the original's bytes moved to a file of their own), a stretch at a
// time, so that the original and the copy are not both resident.
class PassedBytes {
 public:
  PassedBytes(const SharedText& original, qsizetype from) : original_(original), from_(from) {}
  void Passed(qsizetype to) {
    if (to - from_ < FileBackedBytes::kStretch) return;
    Release(to);
  }
  void Release(qsizetype to) {
    original_.ReleaseBytes(from_, to);
    from_ = to;
  }

 private:
  const SharedText& original_;
  qsizetype from_;
};

// A piece of a UTF-8 original goes over as its bytes. Only a piece's end
// that falls between the two units of a pair is written unit by unit. False
// when stopped.
bool WriteOriginalPiece(const SharedText& original, const Utf8Scan& scan, const Utf8Units& units,
                        const Piece& piece, Utf8Writer& writer, StopCheck& check) {
  using jelvaro::utf8_decode::BytesOf;
  const auto* bytes = reinterpret_cast<const unsigned char*>(original.Utf8().constData());
  qsizetype from = piece.start;
  const qsizetype to = piece.start + piece.length;
  Place start = PlaceOf(bytes, scan, from);
  if (start.unit < from) {
    writer.Unit(units.At(from));  // the low half of a pair
    start = {start.byte + 4, ++from};
  }
  if (from >= to) return true;
  const Place last = PlaceOf(bytes, scan, to - 1);
  const bool ends_inside_pair = last.unit == to - 1 && BytesOf(bytes[last.byte]) == 4;
  const qsizetype end_byte = last.byte + (ends_inside_pair ? 0 : BytesOf(bytes[last.byte]));
  PassedBytes passed(original, start.byte);
  if (!WriteBytes(bytes + start.byte, bytes + end_byte, writer, check,
                  [&](const unsigned char* at) { passed.Passed(at - bytes); })) {
    return false;
  }
  passed.Release(end_byte);
  if (ends_inside_pair) writer.Unit(units.At(to - 1));
  return true;
}

}  // namespace

EditedText::EditedText(PieceTexts::Shared texts, std::vector<Piece> pieces, qsizetype length,
                       qsizetype breaks)
    : texts_(std::move(texts)), pieces_(std::move(pieces)), length_(length), breaks_(breaks) {}

template <typename Visit>
void EditedText::ForEachStretch(const Piece& piece, const Utf8Units& utf8, Visit visit) const {
  if (piece.source == PieceSource::kAdded) {
    texts_.added.ForEachStretch(piece.start, piece.length, visit);
  } else if (texts_.original.IsUtf8()) {
    std::vector<char16_t> units(static_cast<size_t>(std::min(kDecodeUnits, piece.length)));
    for (qsizetype at = 0; at < piece.length; at += kDecodeUnits) {
      const qsizetype count = std::min(kDecodeUnits, piece.length - at);
      utf8.Copy(piece.start + at, count, units.data());
      visit(units.data(), count);
    }
  } else {
    const auto* units = reinterpret_cast<const char16_t*>(texts_.original.Utf16().constData());
    for (qsizetype at = 0; at < piece.length; at += kUtf16Stretch) {
      visit(units + piece.start + at, std::min(kUtf16Stretch, piece.length - at));
    }
  }
}

template <typename Writer>
EditedText::Outcome EditedText::WriteAll(Writer& writer, const Stop& stop) const {
  Utf8Units utf8;
  if (texts_.original.IsUtf8()) utf8.Set(texts_.original.Utf8(), texts_.original_scan);
  StopCheck check(stop);
  for (const Piece& piece : pieces_) {
    bool stopped = false;
    if constexpr (std::is_same_v<Writer, Utf8Writer>) {
      if (piece.source == PieceSource::kOriginal && texts_.original.IsUtf8()) {
        stopped = !WriteOriginalPiece(texts_.original, *texts_.original_scan, utf8, piece, writer,
                                      check);
        if (stopped) return Outcome::kStopped;
        if (writer.Broken()) return Outcome::kLoneSurrogate;
        continue;
      }
    }
    PieceWriter<Writer> piece_writer(writer);
    ForEachStretch(piece, utf8, [&](const char16_t* units, qsizetype count) {
      if (stopped || writer.Broken()) return;
      piece_writer.Stretch(units, count);
      stopped = check.After(count);
    });
    if (stopped) return Outcome::kStopped;
    if (writer.Broken()) return Outcome::kLoneSurrogate;
  }
  return writer.Failed() ? Outcome::kLoneSurrogate : Outcome::kWritten;
}

QString EditedText::ToUtf16(const Stop& stop) const {
  // Each break grows by at most one unit (a lone break becomes CR LF).
  QString text(length_ + breaks_, Qt::Uninitialized);
  auto* const begin = reinterpret_cast<char16_t*>(text.data());
  Utf16Writer writer{begin};
  if (WriteAll(writer, stop) == Outcome::kStopped) return QString();
  text.truncate(writer.out - begin);
  return text;
}

std::optional<QByteArray> EditedText::ToUtf8(const Stop& stop) const {
  // The zero bytes simdjson may read past the end, inside the allocation
  // (which truncating keeps): the index then reads these bytes in place.
  constexpr auto kPadding = static_cast<qsizetype>(simdjson::SIMDJSON_PADDING);
  // A large original leaves memory as it is read, rather than stay beside
  // the copy for undo and the source box, which read it again from its file.
  if (texts_.original.IsUtf8()) texts_.original.MoveBytesToFile(stop);
  QByteArray bytes(Utf8BytesAtMost() + kPadding, Qt::Uninitialized);
  Utf8Writer writer{bytes.data()};
  const Outcome outcome = WriteAll(writer, stop);
  if (outcome == Outcome::kStopped) return QByteArray();
  if (outcome == Outcome::kLoneSurrogate) return std::nullopt;
  std::memset(writer.out, 0, static_cast<size_t>(kPadding));
  bytes.truncate(writer.out - bytes.data());
  return bytes;
}

// No unit takes more than three bytes, nor a break more than two more than
// it had; a UTF-8 original's piece takes no more than the bytes between the
// checkpoints around it.
qsizetype EditedText::Utf8BytesAtMost() const {
  qsizetype bytes = 2 * breaks_;
  for (const Piece& piece : pieces_) {
    if (piece.source == PieceSource::kOriginal && texts_.original.IsUtf8()) {
      bytes += Utf8BytesAround(piece);
    } else {
      bytes += 3 * piece.length;
    }
  }
  return bytes;
}

qsizetype EditedText::Utf8BytesAround(const Piece& piece) const {
  using Place = Utf8Scan::Place;
  const std::vector<Place>& checkpoints = texts_.original_scan->checkpoints;
  const auto by_unit = [](const Place& place, qsizetype unit) { return place.unit < unit; };
  const auto after_end =
      std::lower_bound(checkpoints.begin(), checkpoints.end(), piece.start + piece.length, by_unit);
  auto at_start = std::lower_bound(checkpoints.begin(), checkpoints.end(), piece.start, by_unit);
  if (at_start == checkpoints.end() || at_start->unit > piece.start) --at_start;
  const qsizetype end =
      after_end == checkpoints.end() ? texts_.original.Utf8().size() : after_end->byte;
  return end - at_start->byte;
}
