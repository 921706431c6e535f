#pragma once
// The machinery shared by the Format and Compress passes. Format's rules are
// written once, over an output that either keeps the bytes or only counts
// them (Format's length, without building the text).
//
// Both passes walk the text in blocks of 64 bytes. A classifier (SSE2, AVX2
// or AVX-512, the widest the processor has, chosen at run time) turns a block
// into bit masks, one bit per byte, for the few bytes that matter: quotation
// mark, backslash, the whitespace bytes and, for Format, the six structural
// characters. From the quotation marks and backslashes the block's string
// mask follows by a prefix XOR. Compress then packs the bytes it keeps;
// Format steps from one structural byte to the next, copying the kept bytes
// between them whole and writing the structural byte's line breaks without
// branching on which byte it is.
//
// The output is written once, straight into the caller's buffer, or through a
// small working buffer into a std::string (see OutputBuffer).
//
// Three things break the mask arithmetic: a backslash outside a string (it
// escapes nothing there, while the mask arithmetic would let it escape the next
// byte), a raw CR or LF inside a string (it ends the string without a quotation
// mark) and a raw TAB inside a string (it becomes two bytes). The first of them
// in a block is always seen correctly, because everything before it was read
// right; such a block is then done by the scalar rules from the state at its
// start. Real JSON has none of the three, so the scalar path is rare.
//
// Everything here has internal linkage: this header is compiled once per
// instruction set, and the copies must never be merged by the linker.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "format/json_text.h"

namespace jelvaro::text_scan {
namespace {

// The state of a pass; all of it starts at zero on every call.
struct PassState {
  bool in_string = false;
  bool escape = false;
  int64_t depth = 0;  // Format only; unbounded and may go negative
};

// Bit masks of one 64-byte block, bit i for byte i.
struct BlockMasks {
  uint64_t quote = 0;
  uint64_t backslash = 0;
  uint64_t blank = 0;          // the bytes the pass drops outside strings
  uint64_t in_string_odd = 0;  // CR, LF, TAB: bytes a string does not keep as they are
  uint64_t structural = 0;     // { } [ ] : , (Format only)
  uint64_t opener = 0;         // { [ , the structural bytes whose output ends a line (Format only)
};

inline int LowestBit(uint64_t x) { return __builtin_ctzll(x); }

// Bit i of the result is the XOR of bits 0..i of x.
inline uint64_t PrefixXor(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// Marks the bytes that follow an unescaped backslash, taking every backslash
// of the block as if it were inside a string (checked afterwards). `escape`
// carries the flag from the previous block in and the flag after byte 63 out.
//
// A run of backslashes escapes the byte after it when its length is odd.
// Adding a 1 at the start of each run carries through the run and lands on
// the byte after it; that byte's position is odd for an odd-length run that
// starts on an even position, and even for one that starts on an odd position.
inline uint64_t EscapedBytes(uint64_t backslash, bool& escape) {
  constexpr uint64_t kEven = 0x5555555555555555ull;
  const uint64_t carried = escape ? 1 : 0;
  if (backslash == 0) {
    escape = false;
    return carried;
  }
  const uint64_t b = backslash & ~carried;  // an escaped backslash starts nothing
  const uint64_t starts = b & ~(b << 1);
  const uint64_t even_ends = (b + (starts & kEven)) & ~b;
  uint64_t odd_ends;
  // A run that starts on an odd position and reaches byte 63 has odd length.
  escape = __builtin_add_overflow(b, starts & ~kEven, &odd_ends);
  odd_ends &= ~b;
  return (even_ends & ~kEven) | (odd_ends & kEven) | carried;
}

// Works out which bytes of the block lie inside a string. Returns false, and
// leaves `state` alone, when the block holds one of the bytes that need the
// scalar rules; otherwise sets `in_string` and advances the string state past
// the block.
// A classifier may have a faster PrefixXor (a carry-less multiply).
template <class Classifier>
inline bool StringMask(const BlockMasks& m, PassState& state, uint64_t& in_string) {
  bool escape = state.escape;
  uint64_t escaped = EscapedBytes(m.backslash, escape);
  uint64_t s;
  if constexpr (requires { Classifier::PrefixXor(s); }) {
    s = Classifier::PrefixXor(m.quote & ~escaped);
  } else {
    s = PrefixXor(m.quote & ~escaped);
  }
  if (state.in_string) s = ~s;
  uint64_t odd = (m.backslash & ~s) | (m.in_string_odd & s & ~escaped);
  if (odd != 0) return false;
  state.in_string = (s >> 63) != 0;
  state.escape = escape;
  in_string = s;
  return true;
}

// Copies `len` bytes (at most 64) as one or two 32-byte pieces, so that the
// branch depends only on whether the run is longer than 32; may read and
// write up to 32 bytes beyond.
inline void CopyShort(char* dst, const unsigned char* src, size_t len) {
  std::memcpy(dst, src, 32);
  if (len > 32) std::memcpy(dst + 32, src + 32, 32);
}

// The output, in one of two ways:
// - into a JsonTextBuffer, written in place: the buffer's memory is never
//   zero-filled, and a caller that keeps the buffer between calls writes into
//   pages it already has;
// - into a std::string: pieces are written into a small working buffer that
//   stays in the cache and is appended to the string whenever it fills, since
//   writing straight into the string would first need it resized, and so
//   zero-filled, to its full capacity. The string's capacity is reserved once.
//
// The two bytes before the write position are always the last two bytes of
// the output (CR LF where there are none), which is what the line-start test
// reads. Writers may store up to kOvershoot bytes past the room they asked
// for; the memory always has that much spare beyond its limit.
class OutputBuffer {
 public:
  static constexpr size_t kOvershoot = 64;
  static constexpr size_t kHistory = JsonTextBuffer::kSpareBefore;
  static constexpr size_t kChunk = size_t{1} << 16;
  static_assert(JsonTextBuffer::kSpareAfter >= kOvershoot);

  OutputBuffer(std::string& text, size_t capacity) : text_(&text) {
    text.clear();
    text.reserve(capacity);
    // Small texts get a working buffer of about their own size; a deep
    // nesting then soon asks for more room than the buffer has, so the
    // growing below is taken by ordinary texts too, not only by huge ones.
    Allocate(capacity < kChunk ? capacity / 2 + 64 : kChunk);
    Start();
  }
  OutputBuffer(JsonTextBuffer& buffer, size_t capacity) : buffer_(&buffer) {
    data_ = buffer.Storage(capacity, 0);
    limit_ = kHistory + capacity;
    Start();
  }
  // A piece of a text written by several passes: at most `room` bytes at
  // `to` (and kOvershoot spare beyond), whose two bytes before are already
  // the output's last two (CR LF at the start). Such memory cannot grow, as
  // other passes write beside it: a pass that needs more room goes on into
  // memory of its own and is marked Overflowed, its output lost.
  OutputBuffer(char* to, size_t room) : data_(to - kHistory), pos_(kHistory), limit_(kHistory + room) {
    fixed_ = true;
  }
  ~OutputBuffer() {
    if (text_ != nullptr) delete[] data_;
    if (fixed_ && overflowed_) delete[] data_;
  }
  bool Overflowed() const { return overflowed_; }
  size_t Written() const { return pos_ - kHistory; }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  char* data() const { return data_; }
  size_t& pos() { return pos_; }

  void Room(size_t bytes) {
    if (limit_ - pos_ < bytes) MakeRoom(bytes);
  }

  // Each needs the room it writes (PutLineBreak: n + 2 bytes) asked for beforehand.
  void Put(unsigned char b) { data_[pos_++] = static_cast<char>(b); }
  // "\r\n" and n TABs (none for n <= 0), written in 16-byte pieces.
  __attribute__((always_inline)) void PutLineBreak(int64_t n) {
    static constexpr char kTabs[16] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                       '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
    char* d = data_;
    size_t o = pos_;
    d[o] = '\r';
    d[o + 1] = '\n';
    o += 2;
    if (n > 0) {
      const size_t count = static_cast<size_t>(n);
      for (size_t k = 0; k < count; k += 16) std::memcpy(d + o + k, kTabs, 16);
      o += count;
    }
    pos_ = o;
  }
  // The output is at a line start when nothing is written yet (the history
  // then reads CR LF), or when its last byte is TAB or LF and the byte before
  // that is not a colon.
  bool AtLineStart() const {
    const char last = data_[pos_ - 1];
    return (last == '\t' || last == '\n') && data_[pos_ - 2] != ':';
  }

  void Finish() {
    if (text_ != nullptr) {
      Flush();
    } else {
      buffer_->SetSize(pos_ - kHistory);
    }
  }

 private:
  // Before anything is written the output is at a line start, as it is
  // after a line break.
  void Start() {
    data_[0] = '\r';
    data_[1] = '\n';
    pos_ = kHistory;
  }

  void Allocate(size_t usable) {
    data_ = new char[usable + kHistory + kOvershoot];
    limit_ = usable + kHistory;
  }

  void Flush() {
    text_->append(data_ + kHistory, pos_ - kHistory);
    const char before_last = data_[pos_ - 2];
    const char last = data_[pos_ - 1];
    data_[0] = before_last;
    data_[1] = last;
    pos_ = kHistory;
  }

  void MakeRoom(size_t bytes) {
    if (fixed_) {
      MoveAside(bytes);
      return;
    }
    const size_t usable = limit_ - kHistory;
    const size_t grown = bytes > usable ? bytes + usable : 2 * usable;
    if (buffer_ != nullptr) {
      data_ = buffer_->Storage(grown, pos_);
      limit_ = kHistory + grown;
      return;
    }
    Flush();
    if (limit_ - pos_ >= bytes) return;
    char* old = data_;
    Allocate(grown);
    data_[0] = old[0];
    data_[1] = old[1];
    delete[] old;
  }

  // A piece out of room goes on, to keep the pass simple, into memory that
  // keeps only the last two bytes, which the line-start test reads.
  void MoveAside(size_t bytes) {
    const size_t usable = bytes > kChunk ? bytes : kChunk;
    char* aside = new char[usable + kHistory + kOvershoot];
    aside[0] = data_[pos_ - 2];
    aside[1] = data_[pos_ - 1];
    if (overflowed_) delete[] data_;
    overflowed_ = true;
    data_ = aside;
    pos_ = kHistory;
    limit_ = kHistory + usable;
  }

  std::string* text_ = nullptr;
  JsonTextBuffer* buffer_ = nullptr;
  char* data_ = nullptr;
  size_t pos_ = 0;
  size_t limit_ = 0;
  bool fixed_ = false;
  bool overflowed_ = false;
};

// ---------------------------------------------------------------------------
// The byte-by-byte rules, used for the blocks the masks cannot do and for the
// end of the text. They write to an output that has Put(byte),
// PutLineBreak(n) ("\r\n" and n TABs), AtLineStart() and Room(bytes):
// the OutputBuffer above, or the LengthCounter below, which counts Format's
// output without keeping it (Compress's rules write to a ByteWriter). The
// string rules are the same for both passes.

// Writes at a position held in a register, for a stretch that has asked its
// room of the OutputBuffer beforehand.
struct ByteWriter {
  char* data;
  size_t pos;
  void Put(unsigned char b) { data[pos++] = static_cast<char>(b); }
};

// Applies the string rules to b; returns false when b is outside a string and
// is not a quotation mark, leaving it to the pass's own rules.
template <class Output>
inline bool StringByte(unsigned char b, PassState& st, Output& out) {
  if (b == '"' && !st.escape) {
    st.in_string = !st.in_string;
    out.Put('"');
    return true;
  }
  if (!st.in_string) return false;
  if (b == '\\') {
    st.escape = !st.escape;
    out.Put('\\');
  } else if (st.escape) {
    st.escape = false;
    out.Put(b);
  } else if (b == '\t') {
    out.Put('\\');
    out.Put('t');
  } else if (b == '\r' || b == '\n') {
    st.in_string = false;
  } else {
    out.Put(b);
  }
  return true;
}

// Compress over bytes [begin, end).
inline void CompressBytes(const unsigned char* in, size_t begin, size_t end, PassState& st,
                          OutputBuffer& out) {
  out.Room(2 * (end - begin));
  ByteWriter w{out.data(), out.pos()};
  for (size_t i = begin; i < end; ++i) {
    unsigned char b = in[i];
    if (StringByte(b, st, w)) continue;
    if (b == '\r' || b == '\n' || b == '\t' || b == ' ' || b == '\f') continue;
    w.Put(b);
  }
  out.pos() = w.pos;
}

// Format's output for one structural byte can be long (two line breaks and
// twice the depth in TABs); this is the most it can take.
inline size_t StructuralRoom(int64_t depth) {
  size_t d = depth > 0 ? static_cast<size_t>(depth) : 0;
  return 2 * d + 8;
}

// Format's rules for a structural byte outside strings. Needs
// StructuralRoom(depth) bytes of room.
template <class Output>
__attribute__((always_inline)) constexpr void StructuralByte(unsigned char b, int64_t& depth,
                                                             Output& out) {
  switch (b) {
    case '{':
    case '[':
      if (!out.AtLineStart()) out.PutLineBreak(depth);
      out.Put(b);
      out.PutLineBreak(depth + 1);
      ++depth;
      break;
    case '}':
    case ']':
      --depth;
      out.PutLineBreak(depth);
      out.Put(b);
      break;
    case ':':
      out.Put(':');
      out.Put('\t');
      break;
    default:  // ','
      out.Put(',');
      out.PutLineBreak(depth);
      break;
  }
}

// The structural bytes below this depth take the fast paths, whose
// outputs (at most 2 * depth + 6 bytes) then fit 64-byte pieces.
constexpr size_t kFastDepth = 29;

// A structural byte's output (see StructuralByte), by its kind: the byte,
// and for an opening bracket whether the output is at a line start.
enum StructuralKind : uint8_t {
  kOpenBrace,
  kOpenBraceAtLineStart,
  kOpenBracket,
  kOpenBracketAtLineStart,
  kCloseBrace,
  kCloseBracket,
  kColon,
  kComma,
  kKindCount
};

struct StructuralKinds {
  uint8_t at[2][256];  // [at a line start][byte]; 0 for the other bytes
};

constexpr StructuralKinds MakeStructuralKinds() {
  StructuralKinds k{};
  for (int line_start = 0; line_start < 2; ++line_start) {
    k.at[line_start][static_cast<uint8_t>('{')] = line_start ? kOpenBraceAtLineStart : kOpenBrace;
    k.at[line_start][static_cast<uint8_t>('[')] =
        line_start ? kOpenBracketAtLineStart : kOpenBracket;
    k.at[line_start][static_cast<uint8_t>('}')] = kCloseBrace;
    k.at[line_start][static_cast<uint8_t>(']')] = kCloseBracket;
    k.at[line_start][static_cast<uint8_t>(':')] = kColon;
    k.at[line_start][static_cast<uint8_t>(',')] = kComma;
  }
  return k;
}
constexpr StructuralKinds kStructuralKinds = MakeStructuralKinds();

// Writes one structural byte's output at compile time, for the table below.
struct PatternWriter {
  char bytes[64] = {};
  size_t length = 0;
  bool at_line_start = false;
  constexpr void Put(unsigned char b) { bytes[length++] = static_cast<char>(b); }
  constexpr void PutLineBreak(int64_t n) {
    Put('\r');
    Put('\n');
    for (int64_t k = 0; k < n; ++k) Put('\t');
  }
  constexpr bool AtLineStart() const { return at_line_start; }
};

// Every structural byte's whole output below kFastDepth, one 64-byte line
// each, written by the same rules as StructuralByte: the fast path copies
// its pattern with one store, whichever byte it is, instead of branching on
// the byte, which JSON mixes unpredictably. The last byte of a line holds
// the pattern's length (the longest is 62 bytes).
struct alignas(64) StructuralPattern {
  char bytes[64];
};
struct StructuralPatterns {
  StructuralPattern at[kFastDepth][kKindCount];  // [depth before][kind]
  int8_t depth_change[kKindCount];
};

constexpr StructuralPatterns MakeStructuralPatterns() {
  constexpr unsigned char kByte[kKindCount] = {'{', '{', '[', '[', '}', ']', ':', ','};
  StructuralPatterns t{};
  for (size_t depth = 0; depth < kFastDepth; ++depth) {
    for (size_t kind = 0; kind < kKindCount; ++kind) {
      PatternWriter w;
      w.at_line_start = kind == kOpenBraceAtLineStart || kind == kOpenBracketAtLineStart;
      int64_t d = static_cast<int64_t>(depth);
      StructuralByte(kByte[kind], d, w);
      for (size_t i = 0; i < w.length; ++i) t.at[depth][kind].bytes[i] = w.bytes[i];
      t.at[depth][kind].bytes[63] = static_cast<char>(w.length);
      t.depth_change[kind] = static_cast<int8_t>(d - static_cast<int64_t>(depth));
    }
  }
  return t;
}
constexpr StructuralPatterns kStructuralPatterns = MakeStructuralPatterns();
static_assert(2 * (kFastDepth - 1) + 6 < 64, "a pattern and its length share a line");
// Below this depth a pattern fits the first half of its line.
constexpr size_t kShortDepth = 14;
static_assert(2 * (kShortDepth - 1) + 6 <= 32);

// Which structural bytes of a block are met with the output at a line start
// (see OutputBuffer::AtLineStart): those whose kept byte before is an opening
// bracket or a comma, whose output ends in a line break. `kept` are the
// bytes the pass keeps (values and structural bytes), `opener` those of them
// that end a line, and `at_line_start` says whether the output is at a line
// start before the block. Adding a 1 just past each opener carries through
// the blanks after it and lands on the next kept byte.
inline uint64_t LineStarts(uint64_t kept, uint64_t opener, uint64_t structural,
                           bool at_line_start) {
  const uint64_t after_opener = (opener << 1) | static_cast<uint64_t>(at_line_start);
  return (~kept + after_opener) & kept & structural;
}

// What a structural byte writes, by the byte and by whether the output is at
// a line start, in terms of D = 2 + depth, the length of a line break at the
// depth before it: `lead` bytes of line break before the byte, `trail`
// after, each (D & mask) + add, and the depth after it. The lead of a
// closing bracket is the line break at the depth after it, at least CR LF.
struct StructuralRule {
  int8_t lead_mask;  // 0 or -1
  int8_t lead_add;
  int8_t lead_least;
  int8_t trail_mask;
  int8_t trail_add;
  int8_t depth_change;
  int8_t line_offset;  // 2 for a colon's TAB, else 0: the trail's offset in a line break
  int8_t ends_line;    // whether the output is at a line start after it
};

struct StructuralRules {
  StructuralRule at[2][256];  // [at a line start][byte]
};

constexpr StructuralRules MakeStructuralRules() {
  StructuralRules r{};
  for (int line_start = 0; line_start < 2; ++line_start) {
    for (unsigned char b : {'{', '['}) {
      const int8_t lead = line_start ? 0 : -1;
      r.at[line_start][b] = {lead, 0, 0, -1, 0, 1, 0, 1};
    }
    for (unsigned char b : {'}', ']'}) r.at[line_start][b] = {-1, -1, 2, 0, 0, -1, 0, 0};
    r.at[line_start][static_cast<unsigned char>(':')] = {0, 0, 0, 0, 1, 0, 2, 0};
    r.at[line_start][static_cast<unsigned char>(',')] = {0, 0, 0, -1, 0, 0, 0, 1};
  }
  return r;
}
constexpr StructuralRules kStructuralRules = MakeStructuralRules();

// The lengths of a structural byte's line breaks, and the depth after it.
__attribute__((always_inline)) inline void ApplyRule(const StructuralRule& rule, int64_t& depth,
                                                     int64_t& lead, int64_t& trail) {
  lead = ((2 + depth) & rule.lead_mask) + rule.lead_add;
  lead = lead < rule.lead_least ? rule.lead_least : lead;
  depth += rule.depth_change;
  trail = ((2 + depth) & rule.trail_mask) + rule.trail_add;
}

// Format over bytes [begin, end).
template <class Output>
inline void FormatBytes(const unsigned char* in, size_t begin, size_t end, PassState& st,
                        Output& out) {
  for (size_t i = begin; i < end; ++i) {
    out.Room(StructuralRoom(st.depth));
    unsigned char b = in[i];
    if (StringByte(b, st, out)) continue;
    switch (b) {
      case '\r':
      case '\n':
      case ' ':
      case '\t':
        break;
      case '{':
      case '[':
      case '}':
      case ']':
      case ':':
      case ',':
        StructuralByte(b, st.depth, out);
        break;
      default:
        out.Put(b);
    }
  }
}

// Format's output when only its length is wanted. Format's output grows with
// the square of the nesting depth, so the count keeps only the length and the
// last two bytes, which the line-start test reads; Room is never short.
class LengthCounter {
 public:
  void Room(size_t) {}
  void Put(unsigned char b) {
    line_start_ = (b == '\t' || b == '\n') && last_ != ':';
    last_ = b;
    ++length_;
  }
  void PutLineBreak(int64_t n) {
    Put('\r');
    Put('\n');
    if (n > 0) {
      length_ += static_cast<uint64_t>(n);
      last_ = '\t';  // after a TAB or LF: still a line start
    }
  }
  // Counting from the state a text before left, its output at a line start
  // or not.
  LengthCounter() = default;
  explicit LengthCounter(bool line_start) : last_(line_start ? '\n' : ' '), line_start_(line_start) {}

  bool AtLineStart() const { return line_start_; }
  uint64_t Length() const { return length_; }

  // The state the block path carries in registers: the length, the last
  // byte, and whether the output is at a line start.
  struct State {
    uint64_t length;
    unsigned char last;
    bool line_start;
  };
  State Get() const { return {length_, last_, AtLineStart()}; }
  void Set(const State& state) {
    length_ = state.length;
    last_ = state.last;
    line_start_ = state.line_start;
  }

 private:
  uint64_t length_ = 0;
  unsigned char last_ = 0;
  bool line_start_ = true;  // nothing written yet
};

// Copies the bytes of the 64-byte block at src whose bit is set in keep, in
// order, run by run; returns how many. May read and write up to 32 bytes
// beyond.
inline size_t CompactRuns(char* dst, const unsigned char* src, uint64_t keep) {
  size_t o = 0;
  while (keep != 0) {
    const int start = LowestBit(keep);
    const uint64_t rest = ~(keep >> start);
    const size_t len = rest == 0 ? 64 - start : static_cast<size_t>(LowestBit(rest));
    CopyShort(dst + o, src + start, len);
    o += len;
    const size_t stop = start + len;
    keep = stop >= 64 ? 0 : keep & (~uint64_t{0} << stop);
  }
  return o;
}

// ---------------------------------------------------------------------------
// The block passes. `Classifier::Compress(p)` and `Classifier::Format(p)` fill
// the masks of the 64 bytes at p; `Classifier::Compact` is CompactRuns or
// something faster with the same result; `Classifier::Copy32` and `Copy64`
// copy that many bytes in the widest registers the instruction set has. A block is taken by the masks only
// when 64 bytes beyond it are readable, since a run starting in it is copied
// 64 bytes at a time.

constexpr size_t kBlock = 64;
constexpr size_t kReadAhead = 64;

template <class Classifier, class Target>
inline void CompressPass(std::string_view source, Target& result) {
  const auto* in = reinterpret_cast<const unsigned char*>(source.data());
  const size_t n = source.size();
  OutputBuffer out(result, 2 * n);
  PassState st;
  size_t p = 0;
  for (; p + kBlock + kReadAhead <= n; p += kBlock) {
    BlockMasks m = Classifier::Compress(in + p);
    uint64_t in_string;
    if (!StringMask<Classifier>(m, st, in_string)) {
      CompressBytes(in, p, p + kBlock, st, out);
      continue;
    }
    out.Room(kBlock);
    char* dst = out.data() + out.pos();
    const uint64_t keep = ~(m.blank & ~in_string);
    if (keep == ~uint64_t{0}) {
      std::memcpy(dst, in + p, kBlock);
      out.pos() += kBlock;
    } else {
      out.pos() += Classifier::Compact(dst, in + p, keep);
    }
  }
  CompressBytes(in, p, n, st, out);
  out.Finish();
}

// The most a block's mask path writes while the depth stays below
// kFastDepth: 64 bytes per structural byte, the block's own bytes, and the
// 64 that the copies store beyond.
constexpr size_t kBlockMostOutput = kBlock * 64 + 2 * kBlock;

// The blocks' mask path walks the structural bytes only, one bit clear per
// step: between two of them (a gap) the bytes other than blanks are a value
// or a name, in valid JSON one run, copied with one 64-byte copy. A block
// with a gap of several runs (`1 2`, `"a" "b"`) packs every gap with Compact.

// The highest set bit of x (x != 0).
inline int HighestBit(uint64_t x) { return 63 - __builtin_clzll(x); }

// Whether every gap of a block holds at most one run of kept bytes: the
// first of the runs' starts and structural bytes after a start is never
// another start. (A run going on from the block before starts at byte 0.)
inline bool OneRunPerGap(uint64_t value, uint64_t structural) {
  const uint64_t starts = value & ~(value << 1);
  const uint64_t marks = starts | structural;
  return ((~marks + (starts << 1)) & starts) == 0;
}

// Copies a gap's bytes (`kept`) to o, in order; `ahead` holds them and the
// value bytes after them. Returns the new end. With one run per gap the run
// starts at ahead's lowest bit; an empty gap copies whatever is there (the
// read-ahead covers byte 64 onwards) and keeps nothing.
template <class Classifier, bool kOneRunPerGap>
__attribute__((always_inline)) inline char* PutGap(char* o, const unsigned char* block,
                                                   uint64_t ahead, uint64_t kept) {
  if constexpr (kOneRunPerGap) {
    Classifier::Copy64(o, block + std::countr_zero(ahead));
    return o + std::popcount(kept);
  } else {
    return o + Classifier::Compact(o, block, kept);
  }
}

// The positions after bit i (i < 64).
inline uint64_t After(size_t i) { return (~uint64_t{0} << i) << 1; }
// The positions below bit i (i < 64).
inline uint64_t Below(size_t i) { return (uint64_t{1} << i) - 1; }

// The masks the mask path of Format needs, outside strings.
struct FormatMasks {
  uint64_t value;        // the bytes kept as they are: values, names, strings
  uint64_t structural;   // the structural bytes
  uint64_t line_starts;  // the structural bytes met at a line start
};

// Format's mask path for one block into the OutputBuffer, with the write
// position and the depth held in registers. A structural byte's output is a
// pattern from the table: which one hangs on its byte, on the line-start
// mask and on the depth, never on the output written so far, so the steps
// overlap.
template <class Classifier, bool kOneRunPerGap>
inline void FormatBlockFast(const unsigned char* block, const FormatMasks& m, int64_t& depth,
                            OutputBuffer& out) {
  out.Room(kBlockMostOutput);
  char* o = out.data() + out.pos();
  int64_t d = depth;
  uint64_t ahead = m.value;  // the value bytes after the structural byte before
  for (uint64_t rest = m.structural; rest != 0; rest &= rest - 1) {
    const size_t i = static_cast<size_t>(LowestBit(rest));
    o = PutGap<Classifier, kOneRunPerGap>(o, block, ahead, ahead & Below(i));
    const unsigned char b = block[i];
    if (static_cast<uint64_t>(d) < kFastDepth) {
      const uint8_t kind = kStructuralKinds.at[(m.line_starts >> i) & 1][b];
      const StructuralPattern& pattern = kStructuralPatterns.at[d][kind];
      // Half a line where the pattern fits it: a 64-byte store costs twice
      // a 32-byte one, and more when it crosses a cache line.
      if (static_cast<uint64_t>(d) < kShortDepth) {
        Classifier::Copy32(o, pattern.bytes);
      } else {
        Classifier::Copy64(o, pattern.bytes);
      }
      o += pattern.bytes[63];
      d += kStructuralPatterns.depth_change[kind];
    } else {
      out.pos() = static_cast<size_t>(o - out.data());
      out.Room(StructuralRoom(d) + kBlockMostOutput);
      StructuralByte(b, d, out);
      o = out.data() + out.pos();
    }
    ahead = m.value & After(i);
  }
  o = PutGap<Classifier, kOneRunPerGap>(o, block, ahead, ahead);
  out.pos() = static_cast<size_t>(o - out.data());
  depth = d;
}

// A block's structural bytes laid out in advance, by a classifier that can
// work them out for the whole block at once (see FormatBlockPlanned): for the
// k-th structural byte, where the run of value bytes before it starts and how
// long it is, which pattern it writes (depth * kKindCount + kind), and how far
// the two together move the output.
struct BlockPlan {
  alignas(64) uint8_t run_start[64];
  alignas(64) uint8_t gap_length[64];
  alignas(64) uint8_t pattern[64];
  alignas(64) uint8_t step[64];
  size_t count;         // structural bytes in the block
  int64_t depth_after;  // the depth after the block
  const unsigned char* block;
  uint64_t tail;      // the value bytes after the last structural byte
  bool short_pieces;  // every gap and pattern at most 32 bytes
};

// Format's mask path for a planned block: every step reads its own row of the
// plan, so no step waits on another but for the write position.
template <class Classifier>
inline void FormatBlockPlanned(const BlockPlan& plan, OutputBuffer& out) {
  const unsigned char* block = plan.block;
  out.Room(kBlockMostOutput);
  char* o = out.data() + out.pos();
  const char* patterns = kStructuralPatterns.at[0][0].bytes;
  if (plan.short_pieces) {
    for (size_t k = 0; k < plan.count; ++k) {
      Classifier::Copy32(o, block + plan.run_start[k]);
      Classifier::Copy32(o + plan.gap_length[k], patterns + size_t{plan.pattern[k]} * 64);
      o += plan.step[k];
    }
  } else {
    for (size_t k = 0; k < plan.count; ++k) {
      Classifier::Copy64(o, block + plan.run_start[k]);
      Classifier::Copy64(o + plan.gap_length[k], patterns + size_t{plan.pattern[k]} * 64);
      o += plan.step[k];
    }
  }
  o = PutGap<Classifier, true>(o, block, plan.tail, plan.tail);
  out.pos() = static_cast<size_t>(o - out.data());
}

// Format's mask path for one block into the LengthCounter: the same rules as
// FormatBlockFast, adding up lengths instead of writing.
inline void FormatBlockCounted(const unsigned char* block, uint64_t blank, uint64_t structural,
                               int64_t& depth, LengthCounter& out) {
  LengthCounter::State st = out.Get();
  uint64_t length = st.length;
  unsigned char last = st.last;
  size_t line_start = st.line_start;
  int64_t d = depth;
  const uint64_t value = ~(blank | structural);
  uint64_t from = ~uint64_t{0};
  for (uint64_t rest = structural; rest != 0; rest &= rest - 1) {
    const size_t i = static_cast<size_t>(LowestBit(rest));
    const uint64_t kept = value & from & ((uint64_t{1} << i) - 1);
    length += static_cast<uint64_t>(__builtin_popcountll(kept));
    line_start &= static_cast<size_t>(kept == 0);
    if (kept != 0) last = block[HighestBit(kept)];
    const unsigned char b = block[i];
    if (static_cast<uint64_t>(d) < kFastDepth) {
      const StructuralRule& rule = kStructuralRules.at[line_start][b];
      int64_t lead, trail;
      ApplyRule(rule, d, lead, trail);
      length += static_cast<uint64_t>(lead + 1 + trail);
      line_start = static_cast<size_t>(rule.ends_line);
      // A trail is a colon's TAB or a line break, ending in a TAB when it
      // has any, else in LF; a closing bracket has none.
      last = trail == 0 ? b : (rule.line_offset != 0 || d >= 1) ? '\t' : '\n';
    } else {
      out.Set({length, last, line_start != 0});
      StructuralByte(b, d, out);
      st = out.Get();
      length = st.length;
      last = st.last;
      line_start = st.line_start;
    }
    from = After(i);
  }
  const uint64_t kept = value & from;
  if (kept != 0) {
    // The block's last bytes may lie inside a string, and be anything.
    const int h = HighestBit(kept);
    const uint64_t others = kept & ~(uint64_t{1} << h);
    const unsigned char before_last = others != 0 ? block[HighestBit(others)] : last;
    last = block[h];
    line_start = (last == '\t' || last == '\n') && before_last != ':';
    length += static_cast<uint64_t>(__builtin_popcountll(kept));
  }
  out.Set({length, last, line_start != 0});
  depth = d;
}

// Adds a block counted whole (`length` bytes of output) to the count, with
// the output's last bytes as the line-start test reads them: a structural
// byte's output never ends in a colon.
inline void AddCountedBlock(LengthCounter& out, const unsigned char* block, const FormatMasks& m,
                            uint64_t opener, uint64_t length) {
  const uint64_t kept = m.value | m.structural;
  if (kept == 0) return;
  LengthCounter::State st = out.Get();
  st.length += length;
  const int h = HighestBit(kept);
  if ((m.structural >> h) & 1) {
    st.last = '\t';
    st.line_start = (opener >> h) & 1;
  } else {
    const uint64_t others = kept & ~(uint64_t{1} << h);
    const int g = others != 0 ? HighestBit(others) : -1;
    const unsigned char before_last =
        g < 0 ? st.last : ((m.value >> g) & 1) ? block[g] : static_cast<unsigned char>('\t');
    st.last = block[h];
    st.line_start = (st.last == '\t' || st.last == '\n') && before_last != ':';
  }
  out.Set(st);
}

// A block's bytes outside strings, as Format's mask path sees them.
struct OutsideStrings {
  uint64_t blank;
  uint64_t structural;
  uint64_t opener;
};

inline FormatMasks MasksOf(const OutsideStrings& b, bool at_line_start) {
  FormatMasks f;
  f.value = ~(b.blank | b.structural);
  f.structural = b.structural;
  f.line_starts = LineStarts(~b.blank, b.opener, b.structural, at_line_start);
  return f;
}

// A classifier that can plan a block (see BlockPlan) is asked to when the
// block holds at least this many structural bytes: a plan costs about as much
// as a few steps of FormatBlockFast, so sparse blocks go without one.
constexpr int kPlanFrom = 9;

// Format's blocks into the OutputBuffer. A planned block is written one block
// later than it is planned, so that the plan's stores have landed before its
// steps read them and the next block's masks are made meanwhile; every other
// way of writing first writes the planned block it holds.
template <class Classifier>
class BlockWriter {
 public:
  explicit BlockWriter(OutputBuffer& out) : out_(out), line_start_(out.AtLineStart()) {}

  void Block(const unsigned char* block, const OutsideStrings& b, int64_t& depth) {
    const FormatMasks f = MasksOf(b, line_start_);
    const uint64_t kept = ~b.blank;
    if (kept != 0) line_start_ = (b.opener >> HighestBit(kept)) & 1;
    if (__builtin_expect(!OneRunPerGap(f.value, f.structural), 0)) {
      Flush();
      FormatBlockFast<Classifier, false>(block, f, depth, out_);
      return;
    }
    if constexpr (requires { Classifier::Plan(block, f, depth, plans_[0]); }) {
      BlockPlan& plan = plans_[next_];
      if (std::popcount(f.structural) >= kPlanFrom && Classifier::Plan(block, f, depth, plan)) {
        plan.block = block;
        plan.tail = f.value & After(static_cast<size_t>(HighestBit(f.structural)));
        depth = plan.depth_after;
        Flush();
        pending_ = &plan;
        next_ ^= 1;
        return;
      }
    }
    Flush();
    FormatBlockFast<Classifier, true>(block, f, depth, out_);
  }

  // A block the masks cannot do, by the byte-by-byte rules.
  void Bytes(const unsigned char* in, size_t begin, size_t end, PassState& st) {
    Flush();
    FormatBytes(in, begin, end, st, out_);
    line_start_ = out_.AtLineStart();
  }

  __attribute__((always_inline)) void Flush() {
    if (pending_ != nullptr) WritePending();
  }

 private:
  void WritePending() {
    FormatBlockPlanned<Classifier>(*pending_, out_);
    pending_ = nullptr;
  }

  OutputBuffer& out_;
  // Whether the output is at a line start (OutputBuffer::AtLineStart),
  // known from the masks without reading back what was written.
  bool line_start_ = true;
  BlockPlan plans_[2];
  BlockPlan* pending_ = nullptr;
  int next_ = 0;
};

// Format's blocks into the LengthCounter.
template <class Classifier>
class BlockCounter {
 public:
  explicit BlockCounter(LengthCounter& out) : out_(out) {}

  void Block(const unsigned char* block, const OutsideStrings& b, int64_t& depth) {
    if constexpr (requires(uint64_t& length) { Classifier::Count(block, FormatMasks{}, depth, length); }) {
      const FormatMasks f = MasksOf(b, out_.AtLineStart());
      uint64_t length;
      if (Classifier::Count(block, f, depth, length)) {
        AddCountedBlock(out_, block, f, b.opener, length);
        return;
      }
    }
    FormatBlockCounted(block, b.blank, b.structural, depth, out_);
  }

  void Bytes(const unsigned char* in, size_t begin, size_t end, PassState& st) {
    FormatBytes(in, begin, end, st, out_);
  }

  void Flush() {}

 private:
  LengthCounter& out_;
};

// Format over the text, into a BlockWriter or a BlockCounter, from the state
// `st` the text before it left, which it advances past the text.
template <class Classifier, class Blocks>
inline void FormatBlocks(std::string_view source, Blocks& blocks, PassState& st) {
  const auto* in = reinterpret_cast<const unsigned char*>(source.data());
  const size_t n = source.size();
  size_t p = 0;
  for (; p + kBlock + kReadAhead <= n; p += kBlock) {
    BlockMasks m = Classifier::Format(in + p);
    uint64_t in_string;
    if (!StringMask<Classifier>(m, st, in_string)) {
      blocks.Bytes(in, p, p + kBlock, st);
      continue;
    }
    blocks.Block(in + p,
                 {m.blank & ~in_string, m.structural & ~in_string, m.opener & ~in_string},
                 st.depth);
  }
  blocks.Flush();
  blocks.Bytes(in, p, n, st);
}

template <class Classifier, class Target>
inline void FormatPass(std::string_view source, Target& result) {
  OutputBuffer out(result, 2 * source.size());
  BlockWriter<Classifier> blocks(out);
  PassState st;
  FormatBlocks<Classifier>(source, blocks, st);
  out.Finish();
}

template <class Classifier>
inline uint64_t FormattedLengthPass(std::string_view source) {
  LengthCounter out;
  BlockCounter<Classifier> blocks(out);
  PassState st;
  FormatBlocks<Classifier>(source, blocks, st);
  return out.Length();
}

// The length of a piece of a text's output, from the state `carry` the text
// before it left, and the state the piece leaves for the rest.
template <class Classifier>
inline uint64_t FormattedLengthOfPiece(std::string_view piece, FormatCarry& carry) {
  LengthCounter out(carry.line_start);
  BlockCounter<Classifier> blocks(out);
  PassState st{carry.in_string, carry.escape, carry.depth};
  FormatBlocks<Classifier>(piece, blocks, st);
  carry = {st.in_string, st.escape, st.depth, out.AtLineStart()};
  return out.Length();
}

// Format's output of a piece of a text, from the state `carry` the text
// before it left, into the memory a caller shares among pieces (see the
// OutputBuffer for a piece). Returns the bytes written, or kPieceOutOfRoom.
template <class Classifier>
inline size_t FormatPiece(std::string_view piece, FormatCarry& carry, char* to, size_t room) {
  OutputBuffer out(to, room);
  BlockWriter<Classifier> blocks(out);
  PassState st{carry.in_string, carry.escape, carry.depth};
  FormatBlocks<Classifier>(piece, blocks, st);
  carry = {st.in_string, st.escape, st.depth, out.AtLineStart()};
  return out.Overflowed() ? kPieceOutOfRoom : out.Written();
}

}  // namespace
}  // namespace jelvaro::text_scan
