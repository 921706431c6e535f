#include "format/formatted_length.h"

#include "format/text_kernels.h"

std::uint64_t FormattedLength(std::string_view source) {
  if (jelvaro::text_scan::Avx512Available()) {
    return jelvaro::text_scan::FormattedLengthAvx512(source);
  }
  if (jelvaro::text_scan::Avx2Available()) return jelvaro::text_scan::FormattedLengthAvx2(source);
  return jelvaro::text_scan::FormattedLengthSse2(source);
}
