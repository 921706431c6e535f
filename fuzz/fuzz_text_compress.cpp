// Compress on any bytes: no crash, the same bytes as the plain reference,
// idempotence, and agreement with Compress of Format's output. Texts whose
// strings hold a raw line break are read differently by a second pass, so the
// second-pass properties are checked on them after the breaks are turned into
// spaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "format/json_text.h"
#include "format/text_kernels.h"
#include "support/reference_text.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The public function takes the widest instruction set the processor has;
// the SSE2 pass is checked directly so that it is fuzzed too.
std::string Sse2Compress(std::string_view text) {
  std::string out;
  jelvaro::text_scan::CompressSse2(text, out);
  return out;
}

void CheckCompress(std::string_view text, bool with_format) {
  const std::string compressed = CompressJsonText(text);
  Check(compressed == reference_text::Compress(text));
  Check(Sse2Compress(text) == compressed);
  Check(compressed.size() <= 2 * text.size());
  if (reference_text::FindStringLineBreaks(text).unescaped) return;
  Check(CompressJsonText(compressed) == compressed);
  if (with_format) Check(CompressJsonText(FormatJsonText(text)) == compressed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Format's output grows with the square of the nesting depth.
  const bool with_format = reference_text::MaxFormatDepth(text) <= 3000;
  CheckCompress(text, with_format);
  std::string plain(text);
  for (char& c : plain) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (plain != text) CheckCompress(plain, with_format);
  return 0;
}
