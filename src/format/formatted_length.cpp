#include "format/formatted_length.h"

#include "format/text_scan.h"

std::uint64_t FormattedLength(std::string_view source) {
  using jelvaro::text_scan::FormatBytes;
  using jelvaro::text_scan::LengthCounter;
  using jelvaro::text_scan::PassState;
  LengthCounter out;
  PassState state;
  FormatBytes(reinterpret_cast<const unsigned char*>(source.data()), 0, source.size(), state, out);
  return out.Length();
}
