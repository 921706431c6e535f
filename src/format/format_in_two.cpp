// Format of a large text on two cores. Format carries little from one byte
// to the next (FormatCarry), so the text splits anywhere: the caller's thread
// writes the first piece from the start of the result while a second thread
// counts the first piece's output length, which also gives the state the
// piece leaves, and then writes the second piece straight into its place
// behind it. Counting runs faster than writing, so the split lies past the
// middle (see FormatSplitOf).
//
// A pass may store up to 64 bytes beyond its output's end, which for the
// first piece lies in the second piece's first bytes. The second piece's
// start is therefore written aside, as much of it as gives at least that many
// bytes and the two the line-start test reads back, and copied into place
// once the first piece is done.
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "format/json_text.h"
#include "format/text_kernels.h"

namespace jelvaro::text_scan {
namespace {

// The bytes of the second piece written aside: those the first piece's last
// stores may reach, and the two before the rest of the piece.
constexpr std::size_t kAsideLeast = JsonTextBuffer::kSpareAfter + JsonTextBuffer::kSpareBefore;
// The source bytes taken aside at a time, and the room they have: a stretch
// nested so deep that it needs more is left to the single pass.
constexpr std::size_t kAsideStep = 256;
constexpr std::size_t kAsideRoom = std::size_t{64} << 10;

// The second piece's start, written aside: at least kAsideLeast bytes of
// output unless the text ends first.
struct AsideStart {
  std::vector<char> bytes;  // the two bytes before the output, then the output
  std::size_t length = 0;
  std::size_t source_end = 0;  // where in the source the aside part ends
  bool fits = true;
};

AsideStart FormatAside(std::string_view source, std::size_t split, FormatCarry& carry,
                       PieceFormat format) {
  AsideStart aside;
  aside.bytes.resize(JsonTextBuffer::kSpareBefore + kAsideRoom + JsonTextBuffer::kSpareAfter);
  // Only whether the output is at a line start is read back from these.
  aside.bytes[0] = carry.line_start ? '\r' : ' ';
  aside.bytes[1] = carry.line_start ? '\n' : ' ';
  std::size_t at = split;
  while (aside.length < kAsideLeast && at < source.size()) {
    const std::string_view step = source.substr(at, kAsideStep);
    char* to = aside.bytes.data() + JsonTextBuffer::kSpareBefore + aside.length;
    const std::size_t written = format(step, carry, to, kAsideRoom - aside.length);
    if (written == kPieceOutOfRoom) {
      aside.fits = false;
      return aside;
    }
    aside.length += written;
    at += step.size();
  }
  aside.source_end = at;
  return aside;
}

// The second piece: its start aside and the rest of it in place, behind the
// first piece's `first_length` bytes, from the state the first piece leaves.
struct SecondPiece {
  AsideStart aside;
  std::size_t rest_length = 0;
  bool fits = false;
};

void FormatSecondPiece(std::string_view source, std::size_t split, std::uint64_t first_length,
                       FormatCarry carry, char* text, std::size_t capacity, PieceFormat format,
                       SecondPiece& piece) {
  piece.aside = FormatAside(source, split, carry, format);
  if (!piece.aside.fits) return;
  const std::uint64_t rest_start = first_length + piece.aside.length;
  if (rest_start > capacity) return;
  if (piece.aside.source_end == source.size()) {
    piece.fits = true;  // all of the piece aside: the text ended first
    return;
  }
  char* to = text + rest_start;
  const char* aside_end =
      piece.aside.bytes.data() + JsonTextBuffer::kSpareBefore + piece.aside.length;
  to[-2] = aside_end[-2];
  to[-1] = aside_end[-1];
  piece.rest_length =
      format(source.substr(piece.aside.source_end), carry, to, capacity - rest_start);
  piece.fits = piece.rest_length != kPieceOutOfRoom;
}

// Who writes the second piece. The thread beside takes it once it is ready
// to write; when the caller has written the first piece before that (a busy
// machine gave the thread no core in time), the caller takes it and goes on
// as one pass, and the thread beside stops at its next look.
enum class SecondWriter { Unclaimed, Beside, Caller };

// Set by tests to hold the thread beside back until the caller has written
// the first piece, the route a busy machine takes now and then.
std::atomic<bool> hold_beside_back{false};

void WaitWhileHeldBack(const std::atomic<SecondWriter>& writer) {
  if (!hold_beside_back.load()) return;
  while (writer.load() == SecondWriter::Unclaimed) std::this_thread::yield();
}

bool Claim(std::atomic<SecondWriter>& writer, SecondWriter who) {
  SecondWriter unclaimed = SecondWriter::Unclaimed;
  return writer.compare_exchange_strong(unclaimed, who);
}

// The length of the first piece's output and the state it leaves, counted a
// stretch at a time so that the count stops soon after the caller took the
// second piece. False when it stopped.
constexpr std::size_t kCountStretch = std::size_t{4} << 20;

bool CountFirstPiece(std::string_view first, PieceLength length,
                     const std::atomic<SecondWriter>& writer, FormatCarry& carry,
                     std::uint64_t& counted) {
  counted = 0;
  for (std::size_t at = 0; at < first.size(); at += kCountStretch) {
    if (writer.load(std::memory_order_relaxed) == SecondWriter::Caller) return false;
    counted += length(first.substr(at, kCountStretch), carry);
  }
  return true;
}

// Runs `second(text, capacity, writer, piece)` on a thread of its own while
// this one writes the first piece, then puts the aside part in place. The
// second part claims the piece before it writes and returns the first piece's
// length as it counted or was told it.
template <class Second>
bool FormatPieces(std::string_view source, std::size_t split, std::size_t capacity,
                  JsonTextBuffer& result, PieceFormat format, Second second) {
  char* text = result.Storage(capacity, 0) + JsonTextBuffer::kSpareBefore;
  text[-2] = '\r';
  text[-1] = '\n';
  SecondPiece piece;
  std::atomic<SecondWriter> writer{SecondWriter::Unclaimed};
  std::uint64_t told_length = 0;
  std::size_t first_length = kPieceOutOfRoom;
  std::size_t caller_rest = kPieceOutOfRoom;
  try {
    std::thread beside([&] {
      WaitWhileHeldBack(writer);
      told_length = second(text, capacity, writer, piece);
    });
    FormatCarry carry;
    first_length = format(source.substr(0, split), carry, text, capacity);
    if (Claim(writer, SecondWriter::Caller) && first_length != kPieceOutOfRoom) {
      caller_rest = format(source.substr(split), carry, text + first_length,
                           capacity - first_length);
    }
    beside.join();
  } catch (const std::system_error&) {
    return false;  // no thread to be had
  }
  if (writer.load() == SecondWriter::Caller) {
    if (caller_rest == kPieceOutOfRoom) return false;
    result.SetSize(first_length + caller_rest);
    return true;
  }
  if (!piece.fits || first_length != told_length) return false;
  std::memcpy(text + first_length, piece.aside.bytes.data() + JsonTextBuffer::kSpareBefore,
              piece.aside.length);
  result.SetSize(first_length + piece.aside.length + piece.rest_length);
  return true;
}

FormatCarry CarryOf(const FormatSplit& split) {
  return {split.in_string, split.escape, split.depth, split.line_start};
}

}  // namespace

void HoldSecondPieceBackForTests(bool hold) { hold_beside_back.store(hold); }

bool FormatInTwo(std::string_view source, std::size_t split, JsonTextBuffer& result,
                 PieceLength length, PieceFormat format) {
  if (split > source.size()) split = source.size();
  // The room the single pass starts with, and room for the aside part's
  // steps, so that small texts fit as well (pages never written are never
  // taken from the system).
  const std::size_t capacity = 2 * source.size() + kAsideRoom;
  return FormatPieces(source, split, capacity, result, format,
                      [&](char* text, std::size_t room, std::atomic<SecondWriter>& writer,
                          SecondPiece& piece) -> std::uint64_t {
                        FormatCarry carry;
                        std::uint64_t first = 0;
                        if (!CountFirstPiece(source.substr(0, split), length, writer, carry,
                                             first) ||
                            !Claim(writer, SecondWriter::Beside)) {
                          return 0;
                        }
                        FormatSecondPiece(source, split, first, carry, text, room, format,
                                          piece);
                        return first;
                      });
}

bool FormatInTwoCounted(std::string_view source, const FormatSplit& split,
                        JsonTextBuffer& result, PieceFormat format) {
  if (split.at > source.size()) return false;
  const std::size_t capacity = split.total_length + kAsideRoom;
  return FormatPieces(source, split.at, capacity, result, format,
                      [&](char* text, std::size_t room, std::atomic<SecondWriter>& writer,
                          SecondPiece& piece) -> std::uint64_t {
                        if (!Claim(writer, SecondWriter::Beside)) return 0;
                        FormatSecondPiece(source, split.at, split.first_length, CarryOf(split),
                                          text, room, format, piece);
                        return split.first_length;
                      });
}

std::uint64_t LengthSplitAt(std::string_view source, std::size_t at, FormatSplit& split,
                            PieceLength length) {
  if (at > source.size()) at = source.size();
  FormatCarry carry;
  split.at = at;
  split.first_length = length(source.substr(0, at), carry);
  split.in_string = carry.in_string;
  split.escape = carry.escape;
  split.depth = carry.depth;
  split.line_start = carry.line_start;
  split.total_length = split.first_length + length(source.substr(at), carry);
  return split.total_length;
}

}  // namespace jelvaro::text_scan
