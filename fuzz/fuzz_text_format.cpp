// Format on any bytes: no crash, the same bytes as the plain reference, its
// length counted alike, and the properties that tie it to Compress. Texts
// whose strings hold a raw line break are read differently by a second pass,
// so the round-trip properties are checked on them after the breaks are
// turned into spaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "format/formatted_length.h"
#include "format/json_text.h"
#include "format/text_kernels.h"
#include "support/reference_text.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The public function takes the widest instruction set the processor has;
// the SSE2 pass is checked directly so that it is fuzzed too.
std::string Sse2Format(std::string_view text) {
  std::string out;
  jelvaro::text_scan::FormatSse2(text, out);
  return out;
}

void CheckFormat(std::string_view text) {
  const std::string formatted = FormatJsonText(text);
  Check(formatted == reference_text::Format(text));
  Check(Sse2Format(text) == formatted);
  // The count walks the same rules without keeping the bytes.
  Check(FormattedLength(text) == formatted.size());
  Check(jelvaro::text_scan::FormattedLengthSse2(text) == formatted.size());
  const auto breaks = reference_text::FindStringLineBreaks(text);
  if (!breaks.escaped) Check(reference_text::LineBreaksArePairs(formatted));
  if (!breaks.unescaped) {
    Check(CompressJsonText(formatted) == CompressJsonText(text));
    Check(FormatJsonText(formatted) == formatted);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Output grows with the square of the nesting depth; keep each run small.
  if (reference_text::MaxFormatDepth(text) > 3000) return -1;
  CheckFormat(text);
  std::string plain(text);
  for (char& c : plain) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (plain != text) CheckFormat(plain);
  return 0;
}
