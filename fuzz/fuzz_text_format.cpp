// Format on any bytes: no crash, the same bytes as the plain reference, its
// length counted alike, the same in two pieces split anywhere, and the
// properties that tie it to Compress. Texts whose strings hold a raw line
// break are read differently by a second pass, so the round-trip properties
// are checked on them after the breaks are turned into spaces.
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
// the narrower ones are checked directly so that they are fuzzed too, and
// each into a buffer kept between inputs as well as into a string.
bool EveryInstructionSetAgrees(std::string_view text, const std::string& formatted) {
  namespace ts = jelvaro::text_scan;
  static JsonTextBuffer buffer;
  std::string out;
  ts::FormatSse2(text, out);
  ts::FormatSse2(text, buffer);
  bool same = out == formatted && buffer.View() == formatted &&
              ts::FormattedLengthSse2(text) == formatted.size();
  if (ts::Avx2Available()) {
    ts::FormatAvx2(text, out);
    ts::FormatAvx2(text, buffer);
    same = same && out == formatted && buffer.View() == formatted &&
           ts::FormattedLengthAvx2(text) == formatted.size();
  }
  if (ts::Avx512Available()) {
    ts::FormatAvx512(text, out);
    ts::FormatAvx512(text, buffer);
    same = same && out == formatted && buffer.View() == formatted &&
           ts::FormattedLengthAvx512(text) == formatted.size();
  }
  return same;
}

// The text in two pieces at once, split where the input's last two bytes
// say, equals the single pass with each instruction set's pieces. The pieces
// may find no room only where the result is large for the text or nests deep.
bool TwoPiecesAgree(std::string_view text, const std::string& formatted) {
  namespace ts = jelvaro::text_scan;
  static JsonTextBuffer buffer;
  std::size_t split = 0;
  if (text.size() >= 2) {
    split = (static_cast<unsigned char>(text[text.size() - 2]) << 8 |
             static_cast<unsigned char>(text.back())) %
            (text.size() + 1);
  }
  const bool may_not_fit =
      formatted.size() > 2 * text.size() || reference_text::MaxFormatDepth(text) > 100;
  // The first piece counted on the second thread, or beforehand with the
  // whole length.
  // The caller waits until the thread beside has taken over, so that the
  // pieces meet at the split chosen (or, balanced, at a stretch end) rather
  // than the caller writing these short texts whole.
  ts::HoldBackForTests(ts::HoldBack::Caller);
  const std::size_t stretch = text.empty() ? 1 : 1 + static_cast<unsigned char>(text[0]) % 64;
  const auto agrees = [&](ts::PieceLength length, ts::PieceFormat format) {
    const bool two = ts::FormatInTwo(text, split, buffer, length, format)
                         ? buffer.View() == formatted
                         : may_not_fit;
    const bool balanced =
        ts::FormatInTwo(text, ts::kBalancedSplit, buffer, length, format, stretch)
            ? buffer.View() == formatted
            : may_not_fit;
    if (!balanced) return false;
    FormatSplit counted;
    if (ts::LengthSplitAt(text, split, counted, length) != formatted.size()) return false;
    const bool counted_two = ts::FormatInTwoCounted(text, counted, buffer, format)
                                 ? buffer.View() == formatted
                                 : may_not_fit;
    return two && counted_two;
  };
  bool same = agrees(ts::FormattedLengthOfPieceSse2, ts::FormatPieceSse2);
  if (ts::Avx2Available()) {
    same = same && agrees(ts::FormattedLengthOfPieceAvx2, ts::FormatPieceAvx2);
  }
  if (ts::Avx512Available()) {
    same = same && agrees(ts::FormattedLengthOfPieceAvx512, ts::FormatPieceAvx512);
  }
  return same;
}

void CheckFormat(std::string_view text) {
  const std::string formatted = FormatJsonText(text);
  Check(formatted == reference_text::Format(text));
  // The count walks the same rules without keeping the bytes.
  Check(FormattedLength(text) == formatted.size());
  Check(EveryInstructionSetAgrees(text, formatted));
  Check(TwoPiecesAgree(text, formatted));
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
