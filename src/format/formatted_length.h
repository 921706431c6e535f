#pragma once
// The byte length of FormatJsonText's result, counted without building it.
// Format's output grows with the square of the nesting depth (each line break
// carries the depth in TABs), so 100 KB of opening brackets would format to
// about 5 GB; a caller asks first when the input is large.
#include <cstdint>
#include <string_view>

#include "format/json_text.h"

std::uint64_t FormattedLength(std::string_view source);

// The same, noting in `split` where Format may then take the text in two
// pieces at once without counting again (for texts of kFormatInTwoFrom bytes
// or more; none for smaller ones).
std::uint64_t FormattedLength(std::string_view source, FormatSplit& split);
// The same at a given split point.
std::uint64_t FormattedLengthSplitAt(std::string_view source, std::size_t at, FormatSplit& split);

// Inputs below this size cannot format to more than about a gigabyte, however
// they nest, so they need no count first.
inline constexpr std::size_t kFormatAlwaysFitsBelow = 32 * 1024;
