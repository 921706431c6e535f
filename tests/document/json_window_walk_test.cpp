// The walk that reads the text a window at a time is held to the On-Demand
// walk over the whole text: the same answer and the same values, in the same
// order, for every text. The cases put each kind of token across a window's
// edge, at every offset, and refuse every kind of fault there too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "document/json_walk.h"
#include "support/shared_corpus.h"
#include "support/walk_log.h"

namespace {

namespace walk = jelvaro::json_walk;

struct Walked {
  bool accepted = false;
  std::string values;  // only kept for a text accepted
};

using WalkFunction = bool (*)(walk::Parser&, const char*, std::size_t, int, walk::Sink&);

Walked WalkWith(WalkFunction function, walk::Parser& parser, const std::string& text,
                int max_depth = 1024) {
  std::string padded = text;
  padded.append(walk::kPadding, '\0');
  WalkLog sink;
  Walked walked;
  walked.accepted = function(parser, padded.data(), text.size(), max_depth, sink);
  if (walked.accepted) walked.values = sink.Text();
  return walked;
}

// The windows the cases run with: the smallest, two that are not powers of
// two, and the walk's own.
const std::vector<std::size_t> kWindows = {64, 192, 320, walk::kWindowBytes};

// Runs text with every shift 0..70 of leading spaces, so that each of its
// bytes meets a window's edge, and expects the same answer as the On-Demand
// walk, which must be `accepted` unless that is left open.
void ExpectSameAsOnDemand(const std::string& text, std::optional<bool> accepted) {
  walk::ParserPtr reference = walk::NewParser();
  for (const std::size_t window : kWindows) {
    walk::ParserPtr parser = walk::NewParser(window);
    for (std::size_t shift = 0; shift <= 70; ++shift) {
      const std::string shifted = std::string(shift, ' ') + text;
      const Walked expected = WalkWith(walk::WalkOnDemand, *reference, shifted);
      if (accepted) {
        ASSERT_EQ(expected.accepted, *accepted) << text;
      }
      const Walked got = WalkWith(walk::Walk, *parser, shifted);
      ASSERT_EQ(got.accepted, expected.accepted)
          << text << " window " << window << " shift " << shift;
      ASSERT_EQ(got.values, expected.values) << text << " window " << window << " shift " << shift;
    }
  }
}

class JsonWindowWalkTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!walk::Available()) GTEST_SKIP() << "the walk needs AVX2";
  }
};

TEST_F(JsonWindowWalkTest, TokensAcrossAWindowEdgeGiveTheSameValues) {
  const std::string long_run(150, 'x');
  const std::vector<std::string> accepted = {
      R"(["plain", "with \"quotes\" inside", "\\", "\\\\\"", "\\\\\\\\"])",
      R"(["\u00e9\u20AC\ud83d\ude00", "\ud800 lone", "\/\b\f\n\r\t"])",
      "[\"" + long_run + "\", \"" + long_run + "\\\\" + long_run + "\"]",
      // Backslash runs of every length, ending on every parity.
      R"(["a\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"b"])",
      R"(["\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\""])",
      "[0, -0, 12345678901234567890, -1.5e-7, 3.25E+300, 0.000001, 1e308, 2.5e-308]",
      "[123456789012345678901234567890123456789012345678901234567890.123456789e-20]",
      "[0e99999, -0.0e-400, 0.00000000000000000000000000000000000000000000000000000000]",
      "[true, false, null, [true], {\"t\":false}, [null,null,null,null,null,null]]",
      "{\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\": \"\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xe2\x82\xac\"}",
      "{\"a\" :\t1 ,\r\n \"b\\\"\" : { \"c\" : [ ] , \"d\" : { } } }",
      R"({"a":1,"a":2,"0":3,"1":[],"":""})",
      std::string(100, '[') + std::string(100, ']'),
      "  {}  ",
  };
  for (const std::string& text : accepted) ExpectSameAsOnDemand(text, true);
}

TEST_F(JsonWindowWalkTest, FaultsAcrossAWindowEdgeAreRefused) {
  const std::vector<std::string> refused = {
      // Strings: unclosed, control characters, escapes.
      "[\"never closed]",
      "[\"tab\tinside\"]",
      "[\"line\nbreak\"]",
      R"(["\x"])",
      R"(["\u12G4"])",
      R"(["\u12"])",
      R"(["\)",
      "[\"\\\xc3\xa9\"]",
      // Backslashes and stray bytes outside strings.
      R"([\"a"])",
      R"(["a"\])",
      "[1,\x01]",
      "[1\x01]",
      "[\"a\"x]",
      "[\xc3\xa9]",
      // Numbers.
      "[01]", "[1.]", "[.5]", "[-]", "[+1]", "[1e]", "[1e+]", "[1.5e-]", "[0x10]",
      "[1.2.3]", "[--1]", "[1-]", "[Infinity]", "[NaN]",
      "[1e400]", "[-1e309]", "[1e-400]", "[0.1e-330]",
      "[1" + std::string(400, '0') + "]",
      "[0." + std::string(400, '0') + "1]",
      // Literals.
      "[tru]", "[truex]", "[nul]", "[nulll]", "[falsey]", "[True]", "[t rue]",
      // Grammar.
      "[1,]", "[,1]", "[1 2]", "{\"a\"}", "{\"a\":}", "{\"a\" 1}", "{1:2}", "{\"a\":1,}",
      "[1]]", "[[1]", "[" + std::string(100, '{') + "]", "{\"a\":1]", "[1}", "[] []", "[]x", "{}\"a\"", "", "   ", "]",
      // Bytes that are not UTF-8.
      "[\"\xc3\"]", "[\"\xe2\x82\"]", "[\"\xf0\x9f\x98\"]", "[\"\x80\"]", "[\"\xc0\xaf\"]",
      "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xff\"]",
      "[\"ok\"] \xc3\xa9",
  };
  for (const std::string& text : refused) ExpectSameAsOnDemand(text, false);
}

// Whether a number far from 1 or of many digits is read is On-Demand's to
// say: overflow, underflow to zero, exponents of many digits, and its own
// refusal of some long fractions.
TEST_F(JsonWindowWalkTest, NumbersFarFromOneAreReadAsOnDemandReadsThem) {
  const std::string zeros(30, '0');
  for (const std::string& number : std::vector<std::string>{
           "1e308", "1.7976931348623157e308", "1.7976931348623159e308", "17976931348623159e292",
           "4.9e-324", "2.4e-324", "2.5e-324", "1e-400", "0e-400", "0.0e999999999",
           "1e" + zeros + "5", "1e" + zeros + "500", "0e1" + zeros, "-0.0e-1" + zeros,
           "1" + std::string(320, '0'), "0." + std::string(330, '0') + "1",
           "0." + std::string(400, '0'), "1" + std::string(300, '0') + "e-300",
           "123456789012345678901234567890123456789012e250", "1e251", "1e-251",
           "0.1" + std::string(62, '0'), "0.1" + std::string(64, '0'),
           "-0.0999949444" + std::string(66, '0'), "1.5" + std::string(70, '0'),
           "1234567890123456789", "12345678901234567890", "0.1234567890123456789"}) {
    ExpectSameAsOnDemand("[" + number + ", -" + number + "]", std::nullopt);
  }
}

// A text that is one scalar goes to On-Demand whole, with its own rules for
// a root value (it refuses a string at the root, for one).
TEST_F(JsonWindowWalkTest, ARootScalarIsReadAsOnDemandReadsIt) {
  for (const std::string& text : std::vector<std::string>{
           "\"root\"", "  12.5  ", "-0", "1e400", "1e-400", "true", " null ", "nul", "truex",
        "\"a\" 1", "1 2", "1" + std::string(1200, '0'), "12" + std::string(1200, ' ')}) {
    ExpectSameAsOnDemand(text, std::nullopt);
  }
}

// On-Demand ends an object's members quietly at a colon after a string value
// and takes the text; the engine refuses it, as the windowed walk does.
TEST_F(JsonWindowWalkTest, RefusesWhatOnDemandLetsThroughAfterAMember) {
  walk::ParserPtr reference = walk::NewParser();
  const std::string text = R"({"asd":"sddfg":"fg"}})";
  ASSERT_TRUE(WalkWith(walk::WalkOnDemand, *reference, text).accepted);
  for (const std::size_t window : kWindows) {
    walk::ParserPtr parser = walk::NewParser(window);
    EXPECT_FALSE(WalkWith(walk::Walk, *parser, text).accepted) << window;
  }
}

TEST_F(JsonWindowWalkTest, RefusesNestingPastTheLimitAsOnDemandDoes) {
  walk::ParserPtr parser = walk::NewParser(64);
  walk::ParserPtr reference = walk::NewParser();
  for (const int depth : {1, 2, 3, 40}) {
    const std::string within = std::string(depth, '[') + std::string(depth, ']');
    const std::string beyond = "{\"a\":" + within + "}";
    EXPECT_TRUE(WalkWith(walk::Walk, *parser, within, depth).accepted) << depth;
    EXPECT_TRUE(WalkWith(walk::WalkOnDemand, *reference, within, depth).accepted) << depth;
    EXPECT_FALSE(WalkWith(walk::Walk, *parser, beyond, depth).accepted) << depth;
    EXPECT_FALSE(WalkWith(walk::WalkOnDemand, *reference, beyond, depth).accepted) << depth;
  }
}

TEST_F(JsonWindowWalkTest, EveryCorpusFileGivesTheSameValues) {
  if (!std::filesystem::exists(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  walk::ParserPtr reference = walk::NewParser();
  walk::ParserPtr small_windows = walk::NewParser(128);
  walk::ParserPtr own_windows = walk::NewParser();
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusFolder())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    const Walked expected = WalkWith(walk::WalkOnDemand, *reference, text);
    for (walk::Parser* parser : {small_windows.get(), own_windows.get()}) {
      const Walked got = WalkWith(walk::Walk, *parser, text);
      ASSERT_EQ(got.accepted, expected.accepted) << entry.path();
      ASSERT_EQ(got.values, expected.values) << entry.path();
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

// Stops once told and never asks again; counts the values given before.
class StoppingSink : public walk::Sink {
 public:
  void Leaf(walk::Kind, const walk::Name&, std::uint32_t, std::uint32_t, bool) override {
    ++values;
  }
  std::uint32_t Open(walk::Kind, const walk::Name&, std::uint32_t) override { return values++; }
  void Close(std::uint32_t, std::uint32_t) override {}
  bool Stopped() override {
    ++asked;
    return values >= stop_after;
  }

  std::uint32_t values = 0;
  std::uint32_t stop_after = UINT32_MAX;
  int asked = 0;
};

TEST_F(JsonWindowWalkTest, AStopIsSeenAtTheNextWindow) {
  // Far fewer values than a check by count needs: only the windows' checks see it.
  std::string text = "[";
  for (int i = 0; i < 4000; ++i) text += i == 0 ? "\"abcdefgh\"" : ",\"abcdefgh\"";
  text += "]";
  text.append(walk::kPadding, '\0');
  const std::size_t size = text.size() - walk::kPadding;
  constexpr std::size_t kWindow = 1024;  // 93 values a window
  walk::ParserPtr parser = walk::NewParser(kWindow);

  StoppingSink whole;
  EXPECT_TRUE(walk::Walk(*parser, text.data(), size, 100, whole));
  EXPECT_EQ(whole.values, 4001u);
  EXPECT_GE(whole.asked, static_cast<int>(size / kWindow));

  StoppingSink stopped;
  stopped.stop_after = 1000;
  EXPECT_FALSE(walk::Walk(*parser, text.data(), size, 100, stopped));
  EXPECT_GE(stopped.values, 1000u);
  EXPECT_LE(stopped.values, 1000u + kWindow / 11 + 1);

  // The parser, stopped halfway, reads the next text whole.
  StoppingSink again;
  EXPECT_TRUE(walk::Walk(*parser, text.data(), size, 100, again));
  EXPECT_EQ(again.values, 4001u);
}

}  // namespace
