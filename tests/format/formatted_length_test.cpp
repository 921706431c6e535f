// The counted length must be exactly the length of Format's output: the shell
// uses it to refuse a Format whose result could not be held.
#include "format/formatted_length.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "format/json_text.h"
#include "support/read_file.h"
#include "support/reference_text.h"
#include "support/shared_corpus.h"

namespace {

namespace fs = std::filesystem;

TEST(FormattedLength, EqualsFormatOutputLengthOnTrickyTexts) {
  const std::string cases[] = {
      "",
      "{}",
      "{},{}",
      "[1],[2]",
      "]]",
      "}{",
      "{\"k\":\"a:b,c{d}\"}",
      "{\"t\":\"a\tb\"}",
      "{\"q\":\"say \\\"hi\\\"\",\"e\":\"\\\\\"}",
      "{\"s\":\"line1\r\nline2\"}",
      "\f{\"a\":1}",
      "{\"a\":{\"b\":[1,{\"c\":[]}]},\"d\":[[[]]]}",
      "a:[b:{c",
      "\"\\\t\" [ ] : [",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(FormattedLength(text), FormatJsonText(text).size()) << text;
  }
}

TEST(FormattedLength, EqualsFormatOutputLengthOnRandomStructuralText) {
  std::mt19937 random(20261215);
  const char alphabet[] = "{}[]:,\"\\ \t\r\nx\f:";
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 64, ' ');
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    ASSERT_EQ(FormattedLength(text), reference_text::Format(text).size()) << text;
  }
}

TEST(FormattedLength, EqualsFormatOutputLengthOnTheCorpus) {
  const fs::path root = CorpusFolder();
  if (!fs::is_directory(root)) GTEST_SKIP() << CorpusAbsentNote();
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    ASSERT_TRUE(fs::is_regular_file(root / name)) << root / name;
    const std::string text = ReadFile(root / name);
    EXPECT_EQ(FormattedLength(text), FormatJsonText(text).size()) << name;
  }
}

// Each opening bracket at depth d writes itself and a line break with d + 1
// TABs: n brackets take 4n + n(n - 1)/2 bytes, far beyond what a box can hold
// for n = 100 000. Counting must neither build that text nor overflow.
TEST(FormattedLength, CountsQuadraticGrowthOfDeepNesting) {
  for (const std::uint64_t n : {1ull, 2ull, 10ull, 100000ull}) {
    EXPECT_EQ(FormattedLength(std::string(n, '[')), 4 * n + n * (n - 1) / 2) << n;
  }
  EXPECT_EQ(FormattedLength(std::string(1000, '[')), FormatJsonText(std::string(1000, '[')).size());
}

}  // namespace
