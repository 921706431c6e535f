// The UTF-8 scan for each instruction set against what the decoded text
// says: its length in units, its line breaks as AppendLineBreakEnds finds
// them, and checkpoints that each tie a character's first byte to the units
// before it. The texts put breaks, pairs and multi-byte characters where the
// scan's 64-byte blocks join and at the very end.
#include "text/utf8_units.h"

#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>
#include <vector>

#include "text/line_breaks.h"

namespace {

using Scan = std::shared_ptr<const Utf8Scan> (*)(const QByteArray&);

std::vector<std::pair<const char*, Scan>> Scans() {
  std::vector<std::pair<const char*, Scan>> scans = {{"sse2", jelvaro::utf8_scan::ScanSse2},
                                                     {"public", ScanUtf8}};
  if (jelvaro::utf8_scan::Avx2Available()) scans.emplace_back("avx2", jelvaro::utf8_scan::ScanAvx2);
  return scans;
}

std::vector<qsizetype> Positions(const BreakEnds& ends) {
  std::vector<qsizetype> all;
  for (qsizetype i = 0; i < ends.Size(); ++i) all.push_back(ends.At(i));
  return all;
}

void ExpectScanOf(const std::string& text, const std::string& label) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  const QString units = QString::fromUtf8(bytes);
  BreakEnds expected_ends;
  AppendLineBreakEnds(units, 0, &expected_ends);
  for (const auto& [name, scan] : Scans()) {
    SCOPED_TRACE(label + " / " + name);
    const std::shared_ptr<const Utf8Scan> result = scan(bytes);
    EXPECT_EQ(result->length, units.size());
    EXPECT_EQ(Positions(result->ends), Positions(expected_ends));
    ASSERT_EQ(result->checkpoints.size(), static_cast<size_t>((text.size() + 4095) / 4096));
    for (const Utf8Scan::Place& place : result->checkpoints) {
      ASSERT_LT(place.byte, bytes.size());
      EXPECT_NE(static_cast<unsigned char>(bytes[place.byte]) & 0xC0, 0x80) << place.byte;
      EXPECT_EQ(place.unit, QString::fromUtf8(bytes.left(place.byte)).size()) << place.byte;
    }
  }
}

// Characters of every length, and every kind of break with its look-alikes.
const char* const kPieces[] = {
    "a",           "{\"k\": 1}",  "\r\n",         "\r",           "\n",
    "\t",          "\xC3\xA9",    "\xE5\x90\x8D", "\xF0\x9F\x98\x80",
    "\xE2\x80\xA9",  // U+2029, a break
    "\xE2\x80\xA8",  // U+2028, not one
    "\xEF\xB7\x90",  // U+FDD0, a break
    "\xEF\xB7\x91",  // U+FDD1, a break
    "\xEF\xB7\x92",  // U+FDD2, not one
    "\xE2\x82\xAC",  // the euro sign: a lead E2 that is no break
};

TEST(Utf8ScanTest, EachPieceAtEveryPlaceAroundABlockEnd) {
  for (const char* piece : kPieces) {
    for (size_t before = 56; before <= 66; ++before) {
      for (size_t after : {size_t{0}, size_t{1}, size_t{70}}) {
        const std::string text = std::string(before, 'x') + piece + std::string(after, 'y');
        ExpectScanOf(text, std::to_string(before) + " + piece + " + std::to_string(after));
      }
    }
  }
}

TEST(Utf8ScanTest, TextsOfTheseCases) {
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"CR at the end of a block, LF at the start of the next",
       std::string(63, 'x') + "\r\n" + std::string(10, 'y')},
      {"CR as the last byte of the text", std::string(64, 'x') + "\r"},
      {"a break as the text's last three bytes", std::string(125, 'x') + "\xE2\x80\xA9"},
      {"a pair across a block end", std::string(62, 'x') + "\xF0\x9F\x98\x80" + "z"},
      {"continuation bytes where a checkpoint's block starts",
       std::string(4094, 'x') + "\xE5\x90\x8D" + std::string(4100, 'y')},
      {"only breaks", std::string(300, '\n')},
  };
  for (const Case& c : cases) ExpectScanOf(c.text, c.label);
}

TEST(Utf8ScanTest, RandomMixesOverSeveralCheckpoints) {
  std::mt19937 random(20261218);
  for (int round = 0; round < 20; ++round) {
    std::string text;
    const size_t size = random() % 13000;
    while (text.size() < size) text += kPieces[random() % std::size(kPieces)];
    ExpectScanOf(text, "round " + std::to_string(round));
  }
}

}  // namespace
