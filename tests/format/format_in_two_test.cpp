// Format in two pieces at once against the single pass: byte for byte the
// same, wherever the text is split (inside a string, after a backslash, in a
// run of blanks, between the brackets of an empty container, at any depth),
// on hand-made quirky texts and on the shared corpus, with every
// instruction set's pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/formatted_length.h"
#include "format/json_text.h"
#include "format/scanners.h"
#include "format/text_kernels.h"
#include "support/read_file.h"
#include "support/reference_text.h"
#include "support/shared_corpus.h"

using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;
namespace ts = jelvaro::text_scan;

struct PieceRoute {
  const char* name;
  ts::PieceLength length;
  ts::PieceFormat format;
  scanners::StringPass single;
};

std::vector<PieceRoute> AvailableRoutes() {
  std::vector<PieceRoute> all = {
      {"sse2", ts::FormattedLengthOfPieceSse2, ts::FormatPieceSse2, ts::FormatSse2}};
  if (ts::Avx2Available()) {
    all.push_back({"avx2", ts::FormattedLengthOfPieceAvx2, ts::FormatPieceAvx2, ts::FormatAvx2});
  }
  if (ts::Avx512Available()) {
    all.push_back(
        {"avx512", ts::FormattedLengthOfPieceAvx512, ts::FormatPieceAvx512, ts::FormatAvx512});
  }
  return all;
}

std::vector<size_t> EverySplit(const std::string& text) {
  std::vector<size_t> splits;
  for (size_t s = 0; s <= text.size(); ++s) splits.push_back(s);
  return splits;
}

// Splits spread over a large text, each with its next few bytes, so that
// they fall at every offset within a block.
std::vector<size_t> SpreadSplits(const std::string& text, size_t count) {
  std::vector<size_t> splits;
  for (size_t k = 0; k <= count; ++k) {
    const size_t at = text.size() / count * k;
    for (size_t d = 0; d < 3 && at + d <= text.size(); ++d) splits.push_back(at + d);
  }
  splits.push_back(text.size());
  return splits;
}

// Holds one thread back for a test's span, so that the pieces meet where the
// test means them to, whatever the machine's load.
class HeldBack {
 public:
  explicit HeldBack(ts::HoldBack hold) { ts::HoldBackForTests(hold); }
  ~HeldBack() { ts::HoldBackForTests(ts::HoldBack::None); }
  HeldBack(const HeldBack&) = delete;
  HeldBack& operator=(const HeldBack&) = delete;
};

// The split counted beforehand: the whole length and the first piece's as
// the single pass writes them, and the pieces written from it.
void ExpectCountedSplitSame(const std::string& text, size_t split, const PieceRoute& route,
                            const std::string& want, JsonTextBuffer& buffer,
                            const std::string& what, bool may_not_fit) {
  FormatSplit counted;
  EXPECT_EQ(ts::LengthSplitAt(text, split, counted, route.length), want.size()) << what;
  std::string first;
  route.single(std::string_view(text).substr(0, split), first);
  EXPECT_EQ(counted.first_length, first.size()) << what;
  if (!ts::FormatInTwoCounted(text, counted, buffer, route.format)) {
    EXPECT_TRUE(may_not_fit) << what << ": no room, counted";
    return;
  }
  scanners::ExpectSame(buffer.View(), want, what + ", counted");
}

// Each route's two pieces at each split equal its single pass, the first
// piece counted on the second thread or beforehand. A buffer is kept from one
// call to the next, so that a piece writes over what the call before left.
// `may_not_fit`: the text nests so deep that the pieces may find no room,
// and then say so.
void ExpectSameAsSinglePass(const std::string& text, const std::vector<size_t>& splits,
                            const std::string& label, bool may_not_fit = false) {
  const HeldBack caller_waits_for_the_split(ts::HoldBack::Caller);
  for (const PieceRoute& route : AvailableRoutes()) {
    std::string want;
    route.single(text, want);
    JsonTextBuffer buffer;
    for (size_t split : splits) {
      const std::string what = label + ", " + route.name + ", split at " + std::to_string(split);
      ExpectCountedSplitSame(text, split, route, want, buffer, what, may_not_fit);
      if (ts::FormatInTwo(text, split, buffer, route.length, route.format)) {
        scanners::ExpectSame(buffer.View(), want, what);
      } else {
        EXPECT_TRUE(may_not_fit) << what << ": no room";
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += piece;
  return out;
}

struct QuirkyText {
  const char* name;
  std::string text;
};

void PrintTo(const QuirkyText& c, std::ostream* os) { *os << c.name; }

class FormatInTwoQuirky : public testing::TestWithParam<QuirkyText> {};

TEST_P(FormatInTwoQuirky, SameAsSinglePassAtEverySplit) {
  ExpectSameAsSinglePass(GetParam().text, EverySplit(GetParam().text), GetParam().name);
}

// On a busy machine the caller may be past the split before the thread
// beside has counted to it: the caller then writes the whole text itself.
TEST_P(FormatInTwoQuirky, SameWhenTheCallerWritesTheWholeText) {
  const std::string& text = GetParam().text;
  const HeldBack beside_waits_for_the_caller(ts::HoldBack::Beside);
  for (const PieceRoute& route : AvailableRoutes()) {
    std::string want;
    route.single(text, want);
    JsonTextBuffer buffer;
    for (size_t split : {size_t{0}, text.size() / 2, text.size(), ts::kBalancedSplit}) {
      ASSERT_TRUE(ts::FormatInTwo(text, split, buffer, route.length, route.format, 7));
      scanners::ExpectSame(buffer.View(), want, std::string(route.name) + ", split " + std::to_string(split));
    }
  }
}

// Without a split given, the thread beside takes over where the two would
// end together, a stretch end it has counted to: wherever that falls, and
// however the threads run, the same bytes.
TEST_P(FormatInTwoQuirky, SameWhereTheThreadsAgreeOnTheSplit) {
  const std::string& text = GetParam().text;
  for (ts::HoldBack hold : {ts::HoldBack::Caller, ts::HoldBack::None}) {
    const HeldBack held(hold);
    for (const PieceRoute& route : AvailableRoutes()) {
      std::string want;
      route.single(text, want);
      JsonTextBuffer buffer;
      for (size_t stretch : {size_t{1}, size_t{5}, size_t{64}, ts::kFormatStretch}) {
        ASSERT_TRUE(ts::FormatInTwo(text, ts::kBalancedSplit, buffer, route.length,
                                    route.format, stretch));
        scanners::ExpectSame(buffer.View(), want,
                             std::string(route.name) + ", stretch " + std::to_string(stretch));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Text, FormatInTwoQuirky,
    testing::Values(
        QuirkyText{"Empty", ""},
        QuirkyText{"WorkedExample",
                   Repeat(R"({"code": 200, "value": [{"name": "x"}]},)", 12)},
        // Past the depth of the table-driven steps and back.
        QuirkyText{"DeepNesting",
                   Repeat("[", 40) + Repeat(R"({"k":[1,2]},)", 6) + Repeat("]", 40)},
        QuirkyText{"LongStringWithStructuralBytes",
                   "[\"" + Repeat("a:b,c{d}[e] ", 40) + "\",1]"},
        QuirkyText{"BackslashRuns",
                   Repeat(R"(["\\", "\"", "\\\"", "\\\\\\", "a\\\\\"b"],)", 10)},
        QuirkyText{"BackslashOutsideStrings", Repeat(R"([1\,\"a\"],\\)", 20)},
        QuirkyText{"RawBreaksAndTabsInStrings",
                   Repeat("{\"s\":\"a\tb\r\nc\"},[\"x\\\ry\"],", 12)},
        QuirkyText{"EmptyContainers", Repeat("[{} , [ ] ,{\n}, [[]],{\"a\":{}}],", 12)},
        QuirkyText{"WhitespaceRuns", Repeat(" ", 150) + "{" + Repeat(" \t\r\n", 60) +
                                         "\"a\"" + Repeat(" ", 90) + ":" +
                                         Repeat("\n", 70) + "[1 ,\t2]}" + Repeat(" ", 130)},
        // The line-start test reads the output: blanks between the colon and
        // the bracket are dropped and the output still ends in ":\t".
        QuirkyText{"BracketAfterColonAndBlanks", Repeat("{\"a\" : \t[1], \"b\":\n{}}", 15)},
        QuirkyText{"NotJson", Repeat("]]{1 abc def \f}{,,::", 15) + "\"unterminated"},
        QuirkyText{"NulAndHighBytes",
                   Repeat("[\0,\"\xE5\x90\x8D\",\"\x95\\\",1]\x01\v"s, 15)}),
    [](const testing::TestParamInfo<QuirkyText>& info) { return std::string(info.param.name); });

// Some files of the suite open 100 000 brackets; formatted, they would take
// gigabytes of TABs.
constexpr int64_t kDeepestFormatted = 2000;
// Nested this deep, a text may format to more than the pieces' room.
constexpr int64_t kDeepestSureToFit = 16;

TEST(FormatInTwoCorpus, SameAsSinglePass) {
  if (!fs::is_directory(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    const std::string text = ReadFile(CorpusFolder() / name);
    ExpectSameAsSinglePass(text, SpreadSplits(text, 40), name);
  }
  for (const auto& entry : fs::directory_iterator(CorpusFolder() / "jsontestsuite")) {
    const std::string text = ReadFile(entry.path());
    const int64_t depth = reference_text::MaxFormatDepth(text);
    if (depth > kDeepestFormatted) continue;
    ExpectSameAsSinglePass(text, EverySplit(text), entry.path().filename().string(),
                           depth > kDeepestSureToFit);
    if (testing::Test::HasFailure()) return;
  }
}

// A short text nested deep formats to far more than twice its size: the
// pieces say they have no room, and Format into a buffer then takes the
// single pass, whose memory grows.
TEST(FormatInTwo, OutOfRoomLeftToTheSinglePass) {
  const std::string deep = Repeat("[", 300) + Repeat("1,", 1000);
  JsonTextBuffer buffer;
  // Split anywhere, the second piece short or empty as well.
  for (size_t split : {size_t{0}, deep.size() / 2, deep.size() - 10, deep.size()}) {
    EXPECT_FALSE(FormatJsonTextInTwo(deep, split, buffer)) << "split at " << split;
  }
  FormatJsonText(deep, buffer, 0);
  scanners::ExpectSame(buffer.View(), FormatJsonText(deep), "after no room");
}

// The public count notes a split only for a large text, and Format at a
// split of none takes the single pass.
TEST(FormatInTwo, CountedSplitOnlyForLargeTexts) {
  const std::string small = Repeat(R"({"a": [1, 2]},)", 100);
  FormatSplit split;
  EXPECT_EQ(FormattedLength(small, split), FormattedLength(small));
  EXPECT_GT(split.at, small.size());
  JsonTextBuffer buffer;
  FormatJsonText(small, split, buffer);
  scanners::ExpectSame(buffer.View(), FormatJsonText(small), "no split");

  const std::string large = Repeat(R"({"a": [1, {"b": "c\"d"}], "e": {}},)", 300000);
  ASSERT_GE(large.size(), kFormatInTwoFrom);
  EXPECT_EQ(FormattedLength(large, split), FormattedLength(large));
  EXPECT_EQ(split.at, large.size() / 2);
  FormatJsonText(large, split, buffer);
  scanners::ExpectSame(buffer.View(), FormatJsonText(large), "split in the middle");
}

// Format into a buffer from a threshold given: at and above it the pieces,
// below it the single pass, the same bytes either way.
TEST(FormatInTwo, ThresholdChoosesTheRouteNotTheResult) {
  const std::string text = Repeat(R"({"a": [1, {"b": "c\"d"}], "e": {}},)", 500);
  const std::string want = FormatJsonText(text);
  JsonTextBuffer buffer;
  for (size_t from : {size_t{0}, text.size(), text.size() + 1}) {
    FormatJsonText(text, buffer, from);
    scanners::ExpectSame(buffer.View(), want, "from " + std::to_string(from));
  }
}

}  // namespace
