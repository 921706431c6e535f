/*
 * Counts how many bytes Format would write for a text, handing the scan to the widest kernel the
 * processor runs. The split variants also fill a FormatSplit, from which FormatJsonText can write
 * both pieces without a second count.
 */
#include "format/formatted_length.h"

#include "format/text_kernels.h"

std::uint64_t FormattedLength(std::string_view source) {
  if (jelvaro::text_scan::Avx512Available()) {
    return jelvaro::text_scan::FormattedLengthAvx512(source);
  }
  if (jelvaro::text_scan::Avx2Available()) return jelvaro::text_scan::FormattedLengthAvx2(source);
  return jelvaro::text_scan::FormattedLengthSse2(source);
}

std::uint64_t FormattedLengthSplitAt(std::string_view source, std::size_t at, FormatSplit& split) {
  namespace ts = jelvaro::text_scan;
  const ts::PieceLength length = ts::Avx512Available() ? ts::FormattedLengthOfPieceAvx512
                                 : ts::Avx2Available() ? ts::FormattedLengthOfPieceAvx2
                                                       : ts::FormattedLengthOfPieceSse2;
  return ts::LengthSplitAt(source, at, split, length);
}

// Counted beforehand, the two pieces are each only written: halves.
std::uint64_t FormattedLength(std::string_view source, FormatSplit& split) {
  // A reused split may hold an earlier text's values; after the reset its `at` is ~0, which
  // FormatJsonText takes as no split.
  split = FormatSplit();
  if (source.size() < kFormatInTwoFrom) return FormattedLength(source);
  return FormattedLengthSplitAt(source, source.size() / 2, split);
}
