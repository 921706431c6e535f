// The block scanners and the length count against the plain byte-at-a-time
// reference, on texts built to hit the places where blocks join and the
// fallback to the scalar rules: state carried over a block boundary,
// backslashes outside strings, raw line breaks and TABs inside strings, deep
// and negative nesting. Every instruction set the processor has is checked,
// into a string and into a reused buffer.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "format/scanners.h"

namespace {

using scanners::ExpectSameAsReference;

// A buffer never used before holds no memory yet, even for the empty text.
TEST(ScanTest, FreshBuffers) {
  for (const std::string text : {"", " ", "[1]"}) {
    for (const scanners::Scanner& s : scanners::Available()) {
      JsonTextBuffer formatted, compressed;
      s.format_into_buffer(text, formatted);
      s.compress_into_buffer(text, compressed);
      EXPECT_EQ(formatted.View(), reference_text::Format(text)) << s.name;
      EXPECT_EQ(compressed.View(), reference_text::Compress(text)) << s.name;
    }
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

// Text nested `depth` deep around a small object, `times` over.
std::string Nested(int depth, int times) {
  std::string one = std::string(static_cast<size_t>(depth), '[') + "{\"k\": [1, \"v\"], \"e\": {}}" +
                    std::string(static_cast<size_t>(depth), ']');
  std::string text;
  for (int i = 0; i < times; ++i) text += one + ",\n ";
  return text;
}

// Deep nesting makes Format's output far longer than twice the input, so the
// buffer must grow mid-pass; more closers than openers drive the depth down.
// Around 30 levels Format's structural bytes change between the quick way
// and the plain rules, within a block and across blocks.
TEST(ScanTest, DeepAndNegativeNesting) {
  const std::string cases[] = {
      std::string(2000, '[') + std::string(2000, ']'),
      std::string(700, '{') + "\"k\": [1, 2]" + std::string(800, '}') + "{[",
      std::string(3000, ']') + "[1, [2, 3]]" + std::string(100, '{'),
      std::string(1000, ':') + std::string(1000, ','),
      Nested(27, 400),
      Nested(29, 300),
      Nested(33, 300),
      "[" + Nested(28, 200) + "]" + std::string(40, ']') + Nested(2, 100),
  };
  for (const std::string& text : cases) ExpectSameAsReference(text, text.substr(0, 20) + "...");
}

// Compact JSON with a structural byte every few bytes, the blocks the
// AVX-512 pass lays out whole before writing them: objects, arrays, empty
// ones whose closer follows the opener, short names and numbers, and now and
// then a string longer than half a block or a space between two bytes.
class CrowdedJson {
 public:
  CrowdedJson(unsigned seed, int long_string_in, int blank_in)
      : rng_(seed), long_string_in_(long_string_in), blank_in_(blank_in) {}

  std::string Make(int nesting, size_t size) {
    std::string text(static_cast<size_t>(nesting), '[');
    while (text.size() < size) {
      Value(text, 4);
      text += ',';
      Blank(text);
    }
    text += '0';
    text.append(static_cast<size_t>(nesting), ']');
    return text;
  }

 private:
  void Blank(std::string& text) {
    if (blank_in_ > 0 && rng_() % blank_in_ == 0) text += (rng_() % 2) ? " " : "\n\t";
  }

  void Value(std::string& text, int levels) {
    const unsigned pick = rng_() % (levels > 0 ? 6 : 3);
    if (pick == 0) {
      text += std::to_string(rng_() % 1000);
    } else if (pick == 1) {
      text += long_string_in_ > 0 && rng_() % long_string_in_ == 0
                  ? "\"a string long enough to be more than half of one block\""
                  : "\"s\"";
    } else if (pick == 2) {
      text += (rng_() % 2) ? "[]" : "{}";
    } else if (pick < 5) {
      text += '[';
      for (unsigned i = rng_() % 4; i > 0; --i) {
        Value(text, levels - 1);
        text += i > 1 ? "," : "";
        Blank(text);
      }
      text += ']';
    } else {
      text += '{';
      for (unsigned i = rng_() % 4; i > 0; --i) {
        text += "\"k\":";
        Blank(text);
        Value(text, levels - 1);
        text += i > 1 ? "," : "";
      }
      text += '}';
    }
  }

  std::mt19937 rng_;
  int long_string_in_;  // one string in this many is long (0: none)
  int blank_in_;        // a blank after one byte in this many (0: none)
};

// Crowded blocks at nestings around the depths where a structural byte's
// output outgrows half a line of the pattern table (14) and the table itself
// (29), so that the depth crosses them inside a block; with and without
// blanks and long strings.
TEST(ScanTest, BlocksCrowdedWithStructuralBytes) {
  struct Shape {
    const char* name;
    int long_string_in;
    int blank_in;
  };
  const Shape shapes[] = {{"compact", 0, 0}, {"long strings", 5, 0}, {"blanks", 0, 7},
                          {"both", 4, 5}};
  unsigned seed = 1;
  for (const Shape& shape : shapes) {
    for (int nesting : {0, 9, 11, 13, 24, 26, 28, 31}) {
      CrowdedJson maker(seed++, shape.long_string_in, shape.blank_in);
      ExpectSameAsReference(maker.Make(nesting, 3000),
                            std::string(shape.name) + ", nesting " + std::to_string(nesting));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
