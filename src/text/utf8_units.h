#pragma once
// Valid UTF-8 read as UTF-16 code units without converting it whole: a
// checkpoint every few KB ties a byte offset to the number of units before
// it, so any unit is found by decoding at most one stretch between two
// checkpoints. Reading on from where the last read ended (the box painting
// line after line, a read-back piece after piece) decodes each byte once.
//
// A character beyond the BMP is two units, a surrogate pair; a position
// between the two reads the second.
#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "text/break_ends.h"

// What a scan of UTF-8 bytes finds: their length in units, the checkpoints,
// and the line breaks as AppendLineBreakEnds would give them for the decoded
// text. Made once, on any thread, and shared read-only.
struct Utf8Scan {
  // A character's first byte and the units before it.
  struct Place {
    qsizetype byte = 0;
    qsizetype unit = 0;
  };
  qsizetype length = 0;
  std::vector<Place> checkpoints;
  BreakEnds ends;
};

// Scans bytes that are valid UTF-8 (see IsValidUtf8), with the widest
// instruction set the processor has.
std::shared_ptr<const Utf8Scan> ScanUtf8(const QByteArray& bytes);

namespace jelvaro::utf8_scan {
// The scan for each instruction set, with the same result. The AVX2 one may
// only be called when Avx2Available().
std::shared_ptr<const Utf8Scan> ScanSse2(const QByteArray& bytes);
std::shared_ptr<const Utf8Scan> ScanAvx2(const QByteArray& bytes);
// True when the processor has AVX2 and the bit-count instructions.
bool Avx2Available();
}  // namespace jelvaro::utf8_scan

class Utf8Units {
 public:
  // Keeps the bytes (shared, not copied) with their scan.
  void Set(const QByteArray& bytes, std::shared_ptr<const Utf8Scan> scan);
  void Clear();

  qsizetype Length() const { return scan_ ? scan_->length : 0; }
  const BreakEnds& Ends() const { return scan_->ends; }
  const std::shared_ptr<const Utf8Scan>& ScanShared() const { return scan_; }
  // The unit at `position` (inside the text).
  char16_t At(qsizetype position) const;
  // Writes the units [from, from + count) (inside the text); returns the end
  // of what it wrote.
  char16_t* Copy(qsizetype from, qsizetype count, char16_t* out) const;

  // The scan's checkpoints and breaks.
  qsizetype MemoryBytes() const {
    if (!scan_) return 0;
    return static_cast<qsizetype>(scan_->checkpoints.capacity() * sizeof(Utf8Scan::Place)) +
           scan_->ends.MemoryBytes();
  }

 private:
  using Place = Utf8Scan::Place;
  // The place of the character that holds the unit at `position`.
  Place Locate(qsizetype position) const;
  Place Nearest(qsizetype position) const;

  QByteArray bytes_;
  std::shared_ptr<const Utf8Scan> scan_;
  // Where the last Copy stopped: reading on in order starts from there.
  mutable Place last_;
};

// UTF-8 decoding helpers for valid UTF-8.
namespace jelvaro::utf8_decode {
// The units a character takes, from its first byte.
inline int UnitsOf(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }
// The bytes a character takes, from its first byte.
inline int BytesOf(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}
// The code point of the character at p.
char32_t CodePoint(const unsigned char* p);
}  // namespace jelvaro::utf8_decode
