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
// the narrower ones are checked directly so that they are fuzzed too, and
// each into a buffer kept between inputs as well as into a string.
bool EveryInstructionSetAgrees(std::string_view text, const std::string& compressed) {
  namespace ts = jelvaro::text_scan;
  static JsonTextBuffer buffer;
  std::string out;
  ts::CompressSse2(text, out);
  ts::CompressSse2(text, buffer);
  bool same = out == compressed && buffer.View() == compressed;
  if (ts::Avx2Available()) {
    ts::CompressAvx2(text, out);
    ts::CompressAvx2(text, buffer);
    same = same && out == compressed && buffer.View() == compressed;
  }
  if (ts::Avx512Available()) {
    ts::CompressAvx512(text, out);
    ts::CompressAvx512(text, buffer);
    same = same && out == compressed && buffer.View() == compressed;
  }
  return same;
}

void CheckCompress(std::string_view text, bool with_format) {
  const std::string compressed = CompressJsonText(text);
  Check(compressed == reference_text::Compress(text));
  Check(EveryInstructionSetAgrees(text, compressed));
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
