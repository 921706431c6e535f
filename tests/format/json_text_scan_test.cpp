// The block scanners and the length count against the plain byte-at-a-time
// reference, on texts built to hit the places where blocks join and the
// fallback to the scalar rules: state carried over a block boundary,
// backslashes outside strings, raw line breaks and TABs inside strings, deep
// and negative nesting. Both instruction sets are checked where the processor
// has them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "format/formatted_length.h"
#include "format/json_text.h"
#include "format/text_kernels.h"
#include "support/reference_text.h"

namespace {

using Pass = void (*)(std::string_view, std::string&);
using Count = std::uint64_t (*)(std::string_view);

struct Scanner {
  const char* name;
  Pass format;
  Pass compress;
  Count formatted_length;
};

std::vector<Scanner> Scanners() {
  std::vector<Scanner> all = {{"sse2", jelvaro::text_scan::FormatSse2,
                               jelvaro::text_scan::CompressSse2,
                               jelvaro::text_scan::FormattedLengthSse2}};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("popcnt")) {
    all.push_back({"avx2", jelvaro::text_scan::FormatAvx2, jelvaro::text_scan::CompressAvx2,
                   jelvaro::text_scan::FormattedLengthAvx2});
  }
#endif
  return all;
}

// Compares every scanner (and the public functions) with the reference and
// reports the first differing byte, which says more than two long texts.
void ExpectSameAsReference(const std::string& input, const std::string& what) {
  const std::string want_format = reference_text::Format(input);
  const std::string want_compress = reference_text::Compress(input);
  auto check = [&](const std::string& got, const std::string& want, const std::string& label) {
    if (got == want) return;
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    ADD_FAILURE() << label << " differs from the reference for " << what << ": sizes " << got.size()
                  << " and " << want.size() << ", first difference at byte " << i;
  };
  check(FormatJsonText(input), want_format, "FormatJsonText");
  check(CompressJsonText(input), want_compress, "CompressJsonText");
  EXPECT_EQ(FormattedLength(input), want_format.size()) << "FormattedLength, " << what;
  for (const Scanner& s : Scanners()) {
    std::string got;
    s.format(input, got);
    check(got, want_format, std::string("format/") + s.name);
    s.compress(input, got);
    check(got, want_compress, std::string("compress/") + s.name);
    EXPECT_EQ(s.formatted_length(input), want_format.size())
        << "formatted length/" << s.name << ", " << what;
  }
}

// Random texts over an alphabet crowded with the bytes that matter.
TEST(ScanTest, RandomTextsOfSpecialBytes) {
  static const char kAlphabet[] = "\"\\ \t\r\n\f{}[]:,a0\x95\xE4";
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    size_t len = rng() % 400;
    std::string text(len, ' ');
    for (char& c : text) c = kAlphabet[rng() % (sizeof kAlphabet - 1)];
    ExpectSameAsReference(text, "random text " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// JSON-like texts with long ordinary runs, so that most blocks take the mask
// path, now and then spoiled by a byte that needs the scalar rules.
std::string JsonLikeText(std::mt19937& rng, size_t pieces) {
  static const char* const kPieces[] = {
      "{",
      "}",
      "[",
      "]",
      ",",
      ":",
      " ",
      "\n    ",
      "\r\n\t\t",
      "\"key\"",
      "\"a longer string with words in it\"",
      "12345.678e-9",
      "true",
      "null",
      "\"esc \\\" \\\\ \\n \\u00e9\"",
      "\"\xE5\x90\x8D\xC3\xA9\"",
      "\"ends in backslash\\\\\"",
      "\f",
      "\"\\\\\\\\\\\\\\\"\"",
  };
  static const char* const kRare[] = {"\"raw\ttab\"", "\"raw\nbreak\"", "\\", "\"\\\r\"", "\""};
  std::string text;
  for (size_t i = 0; i < pieces; ++i) {
    if (rng() % 50 == 0) {
      text += kRare[rng() % std::size(kRare)];
    } else {
      text += kPieces[rng() % std::size(kPieces)];
    }
  }
  return text;
}

TEST(ScanTest, RandomJsonLikeTexts) {
  std::mt19937 rng(777);
  for (int round = 0; round < 1500; ++round) {
    ExpectSameAsReference(JsonLikeText(rng, rng() % 300),
                          "json-like text " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// A piece that changes the carried state, put at every offset across three
// blocks: a backslash escaping the first byte of the next block, a string
// that closes or a raw line break right at the boundary, and so on.
TEST(ScanTest, StateCarriedAcrossEveryBlockBoundary) {
  const std::string pieces[] = {
      "\"a\\\"b\" [1, {\"c\": 2}]",
      "\"\\\\\" , :",
      "\"x\\",
      "\"\\\t\"",
      "\"\r\n\" ",
      "\"\t\"",
      "\\\"  ,",
      "\f{",
      "\"\"\"\"",
      "\"\xE5\\\"",
  };
  const std::string filler = "  \"abc\" : [1, 2], \"d\": {\"e\": null}\n";
  for (const std::string& piece : pieces) {
    for (size_t offset = 0; offset < 200; ++offset) {
      std::string text = filler.substr(0, offset % filler.size());
      while (text.size() < offset) text += 'z';
      text += piece;
      for (int i = 0; i < 6; ++i) text += filler;
      ExpectSameAsReference(text, "piece at offset " + std::to_string(offset));
      if (HasFailure()) return;
    }
  }
}

// Deep nesting makes Format's output far longer than twice the input, so the
// buffer must grow mid-pass; more closers than openers drive the depth down.
TEST(ScanTest, DeepAndNegativeNesting) {
  const std::string cases[] = {
      std::string(2000, '[') + std::string(2000, ']'),
      std::string(700, '{') + "\"k\": [1, 2]" + std::string(800, '}') + "{[",
      std::string(3000, ']') + "[1, [2, 3]]" + std::string(100, '{'),
      std::string(1000, ':') + std::string(1000, ','),
  };
  for (const std::string& text : cases) ExpectSameAsReference(text, text.substr(0, 20) + "...");
}

}  // namespace
