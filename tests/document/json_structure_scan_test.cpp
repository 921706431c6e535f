// The scan's stops and refusals, window by window. The walk's tests hold the
// whole walk to On-Demand; these show what the scan itself hands over.
#include "document/json_structure_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/json_walk.h"

namespace {

namespace walk = jelvaro::json_walk;

struct Scanned {
  std::vector<std::uint32_t> stops;
  bool refused = false;
  int windows = 0;
};

Scanned Scan(const std::string& text, std::size_t window) {
  std::string padded = text;
  padded.append(walk::kPadding, '\0');
  walk::StructureScan scan(window);
  scan.Start(padded.data(), text.size());
  Scanned scanned;
  while (!scan.Done()) {
    const std::size_t count = scan.ScanWindow();
    scanned.stops.insert(scanned.stops.end(), scan.Stops(), scan.Stops() + count);
    scanned.refused = scanned.refused || scan.Refused();
    ++scanned.windows;
  }
  return scanned;
}

class JsonStructureScanTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!walk::Available()) GTEST_SKIP() << "the scan needs AVX2";
  }
};

TEST_F(JsonStructureScanTest, StopsAtStructureQuotesTokenStartsAndEscapes) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> stops;
  };
  const std::vector<Case> cases = {
      {R"({"a":[1,true]})", {0, 1, 3, 4, 5, 6, 7, 8, 12, 13}},
      // Whitespace between tokens stops nothing; a token stops once.
      {"[ 12 ,\t-3.5e7 ]", {0, 2, 5, 7, 14}},
      // Inside a string only the escaping backslashes stop: not the escaped
      // backslash, nor the escaped quotation mark, nor { , : within.
      {R"(["x\\y\"z{,:}"])", {0, 1, 3, 6, 13, 14}},
      // A byte that is no token at all still starts one.
      {"[1x]", {0, 1, 3}},
      {"[\"a\"b]", {0, 1, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    for (const std::size_t window : {std::size_t{64}, walk::kWindowBytes}) {
      const Scanned scanned = Scan(c.text, window);
      EXPECT_FALSE(scanned.refused) << c.text;
      EXPECT_EQ(scanned.stops, c.stops) << c.text;
    }
  }
}

// Shifted by 0..127 bytes, every case crosses the edge of a 64-byte window.
TEST_F(JsonStructureScanTest, CarriesStringsAndEscapesAcrossWindows) {
  const std::string body = R"(["\\\"[\"", "\\", "{\u0041}", "\\\\\\\\\\\\"])";
  const Scanned unshifted = Scan(body, walk::kWindowBytes);
  ASSERT_FALSE(unshifted.refused);
  for (std::uint32_t shift = 0; shift < 128; ++shift) {
    const Scanned scanned = Scan(std::string(shift, ' ') + body, 64);
    EXPECT_FALSE(scanned.refused) << shift;
    std::vector<std::uint32_t> expected = unshifted.stops;
    for (std::uint32_t& stop : expected) stop += shift;
    EXPECT_EQ(scanned.stops, expected) << shift;
  }
}

TEST_F(JsonStructureScanTest, RefusesWhatNoJsonTextHolds) {
  const std::vector<std::string> refused = {
      "[\"a\tb\"]",           // control character inside a string
      "[\"a\x01\"]",          //
      R"([\"a"])",            // backslash outside a string
      R"(["a"\n])",           //
      "[\"open]",             // string left open at the end
      "[\"\xc3\"]",           // a sequence cut short
      "[\"\xe2\x82\xac\x82\"]",  // a continuation byte alone
      "[\"\xed\xa0\x80\"]",   // a surrogate's code
      "[\"\xf5\x80\x80\x80\"]",  // past U+10FFFF
  };
  for (const std::string& text : refused) {
    for (std::uint32_t shift = 0; shift < 64; ++shift) {
      EXPECT_TRUE(Scan(std::string(shift, ' ') + text, 64).refused) << text << " at " << shift;
    }
  }
  // Valid sequences of every length, cut by every window edge.
  const std::string utf8 = "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]";
  for (std::uint32_t shift = 0; shift < 64; ++shift) {
    EXPECT_FALSE(Scan(std::string(shift, ' ') + utf8, 64).refused) << shift;
  }
}

TEST_F(JsonStructureScanTest, HoldsOneWindowOfStopsAtATime) {
  const std::string text = "[" + std::string(1000, '1') + std::string(999, ',') + "]";
  const Scanned scanned = Scan(text, 256);
  EXPECT_EQ(scanned.windows, 8);
  walk::StructureScan scan(256);
  std::string padded = text + std::string(walk::kPadding, '\0');
  scan.Start(padded.data(), text.size());
  while (!scan.Done()) EXPECT_LE(scan.ScanWindow(), 256u);
}

}  // namespace
