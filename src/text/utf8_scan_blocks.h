#pragma once
// The scan behind ScanUtf8 (utf8_units.h), written once over a classifier
// that turns 64 bytes into bit masks: utf8_units.cpp builds it with SSE2,
// utf8_scan_avx2.cpp with AVX2 and the bit-count instruction, and ScanUtf8
// takes the widest the processor has.
//
// Everything here has internal linkage: this header is compiled once per
// instruction set, and the copies must never be merged by the linker.
#include <QByteArray>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text/utf8_units.h"

namespace jelvaro::utf8_scan {
namespace {

// Bytes between two checkpoints, give or take a character.
constexpr qsizetype kStride = 4096;
// The line-break scan classifies this many bytes at once, one bit each.
constexpr qsizetype kBlock = 64;

struct ByteMasks {
  uint64_t cr = 0, lf = 0;
  uint64_t continuation = 0;     // 10xxxxxx: adds no unit
  uint64_t four_byte_lead = 0;   // 11110xxx: a pair, two units
  uint64_t three_byte_lead = 0;  // E2 or EF: perhaps U+2029, U+FDD0 or U+FDD1
};

// Whether the three bytes at p are U+2029, U+FDD0 or U+FDD1.
inline bool ThreeByteBreak(const unsigned char* p) {
  if (p[0] == 0xE2) return p[1] == 0x80 && p[2] == 0xA9;
  return p[1] == 0xB7 && (p[2] == 0x90 || p[2] == 0x91);
}

// The bytes after the block whose bits say that a CR is the first of a CR LF.
inline uint64_t LfAfter(const ByteMasks& masks, bool next_is_lf) {
  return (masks.lf >> 1) | (static_cast<uint64_t>(next_is_lf) << 63);
}

// One bit for the last byte that counts of each break in the block at p: the
// LF of a CR LF (not its CR), a lone CR or LF, the lead of a three-byte break
// (its other bytes add no unit). `end` bounds what may be read past a lead.
inline uint64_t BreakBits(const ByteMasks& masks, const unsigned char* p,
                          const unsigned char* end, bool next_is_lf) {
  uint64_t breaks = (masks.cr & ~LfAfter(masks, next_is_lf)) | masks.lf;
  for (uint64_t leads = masks.three_byte_lead; leads != 0; leads &= leads - 1) {
    const int i = __builtin_ctzll(leads);
    if (end - (p + i) >= 3 && ThreeByteBreak(p + i)) breaks |= uint64_t{1} << i;
  }
  return breaks;
}

// The units that the block's bytes marked in `bytes` make: one per byte that
// is not a continuation, one more per pair. A block of ASCII, the most
// common, needs no counting (a bit count is a call where the build does not
// assume POPCNT).
inline qsizetype UnitsIn(const ByteMasks& masks, uint64_t bytes) {
  if ((masks.continuation | masks.four_byte_lead) == 0 && bytes == ~uint64_t{0}) return kBlock;
  return std::popcount(~masks.continuation & bytes) + std::popcount(masks.four_byte_lead & bytes);
}

// Appends the end of each break, in units: the units before the block and
// those of its bytes up to the break's bit.
inline void AppendBreakEnds(const ByteMasks& masks, uint64_t breaks, qsizetype unit,
                            BreakEnds* ends) {
  const bool ascii = (masks.continuation | masks.four_byte_lead) == 0;
  for (; breaks != 0; breaks &= breaks - 1) {
    const int i = __builtin_ctzll(breaks);
    const uint64_t through = i == 63 ? ~uint64_t{0} : (uint64_t{2} << i) - 1;
    ends->Append(unit + (ascii ? i + 1 : UnitsIn(masks, through)));
  }
}

// The block of the text that starts at `at`: the text's own bytes, or for
// the last block a copy in `tail` with zeros after the text.
struct Block {
  const unsigned char* bytes;
  const unsigned char* end;  // how far a three-byte break may be read
  uint64_t valid;            // the bytes of the text
  bool next_is_lf;           // the byte after the block is an LF
};

inline Block BlockAt(const unsigned char* data, qsizetype size, qsizetype at,
                     unsigned char (&tail)[kBlock]) {
  if (size - at < kBlock) {
    std::memset(tail, 0, sizeof tail);
    std::memcpy(tail, data + at, static_cast<std::size_t>(size - at));
    return {tail, tail + kBlock, (uint64_t{1} << (size - at)) - 1, false};
  }
  return {data + at, data + size, ~uint64_t{0}, size - at > kBlock && data[at + kBlock] == '\n'};
}

// At least the number of breaks in the text (a three-byte lead counts as
// one): the break list is given its memory once, at about its final size,
// instead of growing by doubling into fresh memory and being copied each time.
template <class Classifier>
qsizetype BreaksAtMost(const unsigned char* data, qsizetype size) {
  qsizetype count = 0;
  for (qsizetype at = 0; at < size; at += kBlock) {
    alignas(16) unsigned char tail[kBlock];
    const Block block = BlockAt(data, size, at, tail);
    const ByteMasks masks = Classifier::Classify(block.bytes);
    const uint64_t breaks = (masks.cr & ~LfAfter(masks, block.next_is_lf)) | masks.lf;
    count += std::popcount(breaks) + std::popcount(masks.three_byte_lead);
  }
  return count;
}

template <class Classifier>
std::shared_ptr<const Utf8Scan> ScanBlocks(const QByteArray& bytes) {
  auto scan = std::make_shared<Utf8Scan>();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype size = bytes.size();
  scan->ends.Reserve(BreaksAtMost<Classifier>(data, size));
  scan->checkpoints.reserve(static_cast<std::size_t>(size / kStride + 1));
  qsizetype unit = 0;  // before the block
  for (qsizetype at = 0; at < size; at += kBlock) {
    alignas(16) unsigned char tail[kBlock];
    const Block block = BlockAt(data, size, at, tail);
    const ByteMasks masks = Classifier::Classify(block.bytes);
    if (at % kStride == 0) {
      // At the first character that starts in the block.
      scan->checkpoints.push_back({at + __builtin_ctzll(~masks.continuation), unit});
    }
    AppendBreakEnds(masks, BreakBits(masks, block.bytes, block.end, block.next_is_lf), unit,
                    &scan->ends);
    unit += UnitsIn(masks, block.valid);
  }
  scan->ends.ShrinkToFit();
  scan->length = unit;
  return scan;
}

}  // namespace
}  // namespace jelvaro::utf8_scan
