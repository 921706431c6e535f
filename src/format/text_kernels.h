#pragma once
// The Format and Compress passes, and Format's length count, built for each
// instruction set; json_text.cpp and formatted_length.cpp pick the widest the
// processor has at run time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/json_text.h"

namespace jelvaro::text_scan {

// What Format carries from one piece of a text to the next: whether the
// piece starts inside a string, and after a backslash there, the nesting
// depth, and whether the output is at a line start.
struct FormatCarry {
  bool in_string = false;
  bool escape = false;
  std::int64_t depth = 0;
  bool line_start = true;
};

// What a piece of Format returns when its output does not fit its room.
inline constexpr std::size_t kPieceOutOfRoom = ~std::size_t{0};

// For Format in pieces, each instruction set's:
// - the length of a piece's output from a given state, and the state it leaves;
// - the output of a piece from a given state, written at `to`, whose two
//   bytes before hold the output's last two (CR LF at the start), in at most
//   `room` bytes and the 64 beyond them; kPieceOutOfRoom when they are short.
using PieceLength = std::uint64_t (*)(std::string_view piece, FormatCarry& carry);
using PieceFormat = std::size_t (*)(std::string_view piece, FormatCarry& carry, char* to,
                                    std::size_t room);

// FormatJsonTextInTwo with one instruction set's pieces. The caller's thread
// writes from the start a stretch at a time; the thread beside counts from
// the start and writes the rest from `split`, or, at kBalancedSplit, from
// where the two would end together. Where the caller is past the split
// first, it writes the whole text itself.
inline constexpr std::size_t kBalancedSplit = ~std::size_t{0};
inline constexpr std::size_t kFormatStretch = std::size_t{1} << 20;
bool FormatInTwo(std::string_view source, std::size_t split, JsonTextBuffer& result,
                 PieceLength length, PieceFormat format,
                 std::size_t stretch = kFormatStretch);
// Tests only: hold one thread back, so that the caller writes the whole text
// (Beside) or the thread beside takes over where it means to (Caller).
enum class HoldBack { None, Caller, Beside };
void HoldBackForTests(HoldBack hold);
// The same where the split was counted beforehand (FormattedLengthSplitAt).
bool FormatInTwoCounted(std::string_view source, const FormatSplit& split,
                        JsonTextBuffer& result, PieceFormat format);
// FormattedLengthSplitAt with one instruction set's count.
std::uint64_t LengthSplitAt(std::string_view source, std::size_t at, FormatSplit& split,
                            PieceLength length);

void CompressSse2(std::string_view source, std::string& result);
void FormatSse2(std::string_view source, std::string& result);
void CompressSse2(std::string_view source, JsonTextBuffer& result);
void FormatSse2(std::string_view source, JsonTextBuffer& result);
std::uint64_t FormattedLengthSse2(std::string_view source);
std::uint64_t FormattedLengthOfPieceSse2(std::string_view piece, FormatCarry& carry);
std::size_t FormatPieceSse2(std::string_view piece, FormatCarry& carry, char* to, std::size_t room);

// Only to be called when the processor has AVX2.
void CompressAvx2(std::string_view source, std::string& result);
void FormatAvx2(std::string_view source, std::string& result);
void CompressAvx2(std::string_view source, JsonTextBuffer& result);
void FormatAvx2(std::string_view source, JsonTextBuffer& result);
std::uint64_t FormattedLengthAvx2(std::string_view source);
std::uint64_t FormattedLengthOfPieceAvx2(std::string_view piece, FormatCarry& carry);
std::size_t FormatPieceAvx2(std::string_view piece, FormatCarry& carry, char* to, std::size_t room);

// Only to be called when the processor has AVX-512 with VBMI, VBMI2 and BITALG.
void CompressAvx512(std::string_view source, std::string& result);
void FormatAvx512(std::string_view source, std::string& result);
void CompressAvx512(std::string_view source, JsonTextBuffer& result);
void FormatAvx512(std::string_view source, JsonTextBuffer& result);
std::uint64_t FormattedLengthAvx512(std::string_view source);
std::uint64_t FormattedLengthOfPieceAvx512(std::string_view piece, FormatCarry& carry);
std::size_t FormatPieceAvx512(std::string_view piece, FormatCarry& carry, char* to, std::size_t room);

// True when the processor has AVX2 (and the BMI, POPCNT and carry-less
// multiply the passes use).
bool Avx2Available();
// True when the processor has AVX-512 with byte compares, VBMI's byte
// permutes, VBMI2's compress and BITALG's byte popcount (and what
// Avx2Available asks).
bool Avx512Available();

}  // namespace jelvaro::text_scan
