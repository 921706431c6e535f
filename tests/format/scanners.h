#pragma once
// Every instruction set's Format and Compress, into both outputs, held to the
// plain byte-at-a-time reference, for the tests of this folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/formatted_length.h"
#include "format/json_text.h"
#include "format/text_kernels.h"
#include "support/reference_text.h"

namespace scanners {

using StringPass = void (*)(std::string_view, std::string&);
using BufferPass = void (*)(std::string_view, JsonTextBuffer&);
using Count = std::uint64_t (*)(std::string_view);

struct Scanner {
  const char* name;
  StringPass format;
  StringPass compress;
  BufferPass format_into_buffer;
  BufferPass compress_into_buffer;
  Count formatted_length;
};

// The instruction sets this processor can run.
inline std::vector<Scanner> Available() {
  namespace ts = jelvaro::text_scan;
  std::vector<Scanner> all = {{"sse2", ts::FormatSse2, ts::CompressSse2, ts::FormatSse2,
                               ts::CompressSse2, ts::FormattedLengthSse2}};
  if (ts::Avx2Available()) {
    all.push_back({"avx2", ts::FormatAvx2, ts::CompressAvx2, ts::FormatAvx2, ts::CompressAvx2,
                   ts::FormattedLengthAvx2});
  }
  if (ts::Avx512Available()) {
    all.push_back({"avx512", ts::FormatAvx512, ts::CompressAvx512, ts::FormatAvx512,
                   ts::CompressAvx512, ts::FormattedLengthAvx512});
  }
  return all;
}

// Reports the first differing byte, which says more than two long texts.
inline void ExpectSame(std::string_view got, const std::string& want, const std::string& label) {
  if (got == want) return;
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  ADD_FAILURE() << label << ": sizes " << got.size() << " and " << want.size()
                << ", first difference at byte " << i;
}

// Compares every scanner, into a string and into a buffer, and the public
// functions with the reference. The buffers are kept from one call to the
// next, so each pass writes over what the one before left, as a caller that
// reuses a buffer has it. Format is left out when with_format is false
// (texts nested so deep that it would take gigabytes).
inline void ExpectSameAsReference(const std::string& input, const std::string& what,
                                  bool with_format = true) {
  static std::vector<JsonTextBuffer> buffers(Available().size());
  const std::string want_compress = reference_text::Compress(input);
  ExpectSame(CompressJsonText(input), want_compress, "CompressJsonText, " + what);
  const std::string want_format = with_format ? reference_text::Format(input) : std::string();
  if (with_format) {
    ExpectSame(FormatJsonText(input), want_format, "FormatJsonText, " + what);
    EXPECT_EQ(FormattedLength(input), want_format.size()) << "FormattedLength, " << what;
  }
  const std::vector<Scanner> all = Available();
  for (size_t k = 0; k < all.size(); ++k) {
    const Scanner& s = all[k];
    const std::string label = std::string(s.name) + ", " + what;
    std::string got;
    s.compress(input, got);
    ExpectSame(got, want_compress, "compress/" + label);
    s.compress_into_buffer(input, buffers[k]);
    ExpectSame(buffers[k].View(), want_compress, "compress into a buffer/" + label);
    if (!with_format) continue;
    s.format(input, got);
    ExpectSame(got, want_format, "format/" + label);
    s.format_into_buffer(input, buffers[k]);
    ExpectSame(buffers[k].View(), want_format, "format into a buffer/" + label);
    EXPECT_EQ(s.formatted_length(input), want_format.size()) << "formatted length/" << label;
  }
}

}  // namespace scanners
