#pragma once
// The Format and Compress passes built for each instruction set; json_text.cpp
// picks one at run time.
#include <string>
#include <string_view>

namespace jelvaro::text_scan {

void CompressSse2(std::string_view source, std::string& result);
void FormatSse2(std::string_view source, std::string& result);

// Only to be called when the processor has AVX2.
void CompressAvx2(std::string_view source, std::string& result);
void FormatAvx2(std::string_view source, std::string& result);

}  // namespace jelvaro::text_scan
