#pragma once
// The Format and Compress passes, and Format's length count, built for each
// instruction set; json_text.cpp and formatted_length.cpp pick the widest the
// processor has at run time.
#include <cstdint>
#include <string>
#include <string_view>

#include "format/json_text.h"

namespace jelvaro::text_scan {

void CompressSse2(std::string_view source, std::string& result);
void FormatSse2(std::string_view source, std::string& result);
void CompressSse2(std::string_view source, JsonTextBuffer& result);
void FormatSse2(std::string_view source, JsonTextBuffer& result);
std::uint64_t FormattedLengthSse2(std::string_view source);

// Only to be called when the processor has AVX2.
void CompressAvx2(std::string_view source, std::string& result);
void FormatAvx2(std::string_view source, std::string& result);
void CompressAvx2(std::string_view source, JsonTextBuffer& result);
void FormatAvx2(std::string_view source, JsonTextBuffer& result);
std::uint64_t FormattedLengthAvx2(std::string_view source);

// Only to be called when the processor has AVX-512 with VBMI, VBMI2 and BITALG.
void CompressAvx512(std::string_view source, std::string& result);
void FormatAvx512(std::string_view source, std::string& result);
void CompressAvx512(std::string_view source, JsonTextBuffer& result);
void FormatAvx512(std::string_view source, JsonTextBuffer& result);
std::uint64_t FormattedLengthAvx512(std::string_view source);

// True when the processor has AVX2 (and the BMI, POPCNT and carry-less
// multiply the passes use).
bool Avx2Available();
// True when the processor has AVX-512 with byte compares, VBMI's byte
// permutes, VBMI2's compress and BITALG's byte popcount (and what
// Avx2Available asks).
bool Avx512Available();

}  // namespace jelvaro::text_scan
