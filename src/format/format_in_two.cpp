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
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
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

// Where the caller's piece ends, agreed between the two threads. The caller
// writes the text from its start a stretch at a time and commits to each
// stretch before writing it; the thread beside may end the caller's piece at
// any point the caller has not committed past, and then writes from there.
class PieceEnd {
 public:
  explicit PieceEnd(std::size_t size) : caller_end_(size) {}

  // The caller: the end of its next stretch from `from`, committed to.
  std::size_t CommitStretch(std::size_t from, std::size_t stretch) {
    const std::lock_guard<std::mutex> lock(mutex_);
    committed_ = std::min(from + stretch, caller_end_);
    return committed_;
  }
  // The thread beside: the caller's piece ends at `at`, unless it is past it.
  bool TakeFrom(std::size_t at) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (committed_ > at) return false;
    caller_end_ = at;
    taken_ = true;
    decided_ = true;
    changed_.notify_all();
    return true;
  }
  // For tests that hold one thread back (HoldBack): the thread beside has
  // taken over or given up; the caller is done.
  void MarkDecided() { Mark(decided_); }
  void MarkCallerDone() { Mark(caller_done_); }
  void WaitUntilDecided() { Wait(decided_); }
  void WaitUntilCallerDone() { Wait(caller_done_); }
  std::size_t Committed() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return committed_;
  }
  bool Taken() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return taken_;
  }

 private:
  void Mark(bool& flag) {
    const std::lock_guard<std::mutex> lock(mutex_);
    flag = true;
    changed_.notify_all();
  }
  void Wait(const bool& flag) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return flag; });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t caller_end_;
  std::size_t committed_ = 0;
  bool taken_ = false;
  bool decided_ = false;
  bool caller_done_ = false;
};

// Set by tests to hold one thread back until the other is done with its
// part (the caller) or has decided where to take over (the thread beside):
// the routes a busy machine takes now and then, made certain.
std::atomic<HoldBack> held_back{HoldBack::None};

// The caller's piece, a stretch at a time from the start, up to where the
// thread beside takes over or to the end. Its output length, or
// kPieceOutOfRoom.
std::size_t FormatCallersPiece(std::string_view source, PieceEnd& end, std::size_t stretch,
                               char* text, std::size_t capacity, PieceFormat format) {
  FormatCarry carry;
  std::size_t at = 0;
  std::size_t length = 0;
  for (;;) {
    const std::size_t stretch_end = end.CommitStretch(at, stretch);
    if (stretch_end <= at) return length;
    const std::size_t written =
        format(source.substr(at, stretch_end - at), carry, text + length, capacity - length);
    if (written == kPieceOutOfRoom) return kPieceOutOfRoom;
    length += written;
    at = stretch_end;
  }
}

// Where the thread beside has counted to: the output the text before `at`
// formats to, and the state it leaves.
struct CountedStart {
  std::size_t at = 0;
  std::uint64_t length = 0;
  FormatCarry carry;
};

// Whether the thread beside should take the text from where it has counted
// to. At a split given, just there; otherwise once the caller has at least
// as far to go to reach that point as the thread beside would have to write
// from it, so that the two end together (counting runs ahead faster than
// writing).
bool TimeToTake(const CountedStart& counted, std::size_t committed, std::size_t size,
                std::size_t split) {
  if (split != kBalancedSplit) return counted.at == split;
  return counted.at >= committed && counted.at - committed >= size - counted.at;
}

constexpr std::size_t kStretchesToCatchUp = 4;

// The thread beside: counts from the start a stretch at a time until it is
// time to take the text over, and takes it. False when the caller got there
// first or the text ended.
bool CountAndTake(std::string_view source, std::size_t split, std::size_t stretch,
                  PieceLength length, PieceEnd& end, CountedStart& counted) {
  const std::size_t last = split == kBalancedSplit ? source.size() : split;
  while (counted.at < last) {
    // Nothing left to take: the caller went past the split, or has the
    // whole text.
    const std::size_t committed = end.Committed();
    if (split == kBalancedSplit ? committed == source.size() : committed > split) return false;
    // Counting runs faster than writing: a count still behind the caller
    // after its first stretches has no core of its own, and only takes the
    // caller's time.
    if (split == kBalancedSplit && counted.at >= kStretchesToCatchUp * stretch &&
        counted.at < committed) {
      return false;
    }
    const std::size_t step = std::min(stretch, last - counted.at);
    counted.length += length(source.substr(counted.at, step), counted.carry);
    counted.at += step;
    if (TimeToTake(counted, end.Committed(), source.size(), split) && end.TakeFrom(counted.at)) {
      return true;
    }
  }
  return split == 0 && end.TakeFrom(0);
}

// Runs `second(text, capacity, end, piece)` on a thread of its own while
// this one writes the text from its start, then puts the aside part in
// place. The second part returns the length of the caller's piece as it
// counted or was told it, when it took the rest.
template <class Second>
bool FormatPieces(std::string_view source, std::size_t stretch, std::size_t capacity,
                  JsonTextBuffer& result, PieceFormat format, Second second) {
  char* text = result.Storage(capacity, 0) + JsonTextBuffer::kSpareBefore;
  text[-2] = '\r';
  text[-1] = '\n';
  SecondPiece piece;
  PieceEnd end(source.size());
  std::uint64_t told_length = 0;
  std::size_t callers_length = kPieceOutOfRoom;
  try {
    const HoldBack hold = held_back.load();
    std::thread beside([&] {
      if (hold == HoldBack::Beside) end.WaitUntilCallerDone();
      told_length = second(text, capacity, end, piece);
      end.MarkDecided();
    });
    if (hold == HoldBack::Caller) end.WaitUntilDecided();
    callers_length = FormatCallersPiece(source, end, stretch, text, capacity, format);
    end.MarkCallerDone();
    beside.join();
  } catch (const std::system_error&) {
    return false;  // no thread to be had
  }
  if (callers_length == kPieceOutOfRoom) return false;
  if (!end.Taken()) {
    result.SetSize(callers_length);
    return true;
  }
  if (!piece.fits || callers_length != told_length) return false;
  std::memcpy(text + callers_length, piece.aside.bytes.data() + JsonTextBuffer::kSpareBefore,
              piece.aside.length);
  result.SetSize(callers_length + piece.aside.length + piece.rest_length);
  return true;
}

FormatCarry CarryOf(const FormatSplit& split) {
  return {split.in_string, split.escape, split.depth, split.line_start};
}

}  // namespace

void HoldBackForTests(HoldBack hold) { held_back.store(hold); }

bool FormatInTwo(std::string_view source, std::size_t split, JsonTextBuffer& result,
                 PieceLength length, PieceFormat format, std::size_t stretch) {
  if (split != kBalancedSplit && split > source.size()) split = source.size();
  // The room the single pass starts with, and room for the aside part's
  // steps, so that small texts fit as well (pages never written are never
  // taken from the system).
  const std::size_t capacity = 2 * source.size() + kAsideRoom;
  return FormatPieces(source, stretch, capacity, result, format,
                      [&](char* text, std::size_t room, PieceEnd& end,
                          SecondPiece& piece) -> std::uint64_t {
                        CountedStart counted;
                        if (!CountAndTake(source, split, stretch, length, end, counted)) return 0;
                        FormatSecondPiece(source, counted.at, counted.length, counted.carry,
                                          text, room, format, piece);
                        return counted.length;
                      });
}

bool FormatInTwoCounted(std::string_view source, const FormatSplit& split,
                        JsonTextBuffer& result, PieceFormat format) {
  if (split.at > source.size()) return false;
  const std::size_t capacity = split.total_length + kAsideRoom;
  return FormatPieces(source, kFormatStretch, capacity, result, format,
                      [&](char* text, std::size_t room, PieceEnd& end,
                          SecondPiece& piece) -> std::uint64_t {
                        if (!end.TakeFrom(split.at)) return 0;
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
