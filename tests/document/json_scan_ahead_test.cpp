// The scan run ahead on its own thread hands over the windows the scan gives
// on the reader's thread, ends at a refused one, stops when the reader leaves
// early, and makes ready no more of the sink's pages than it was told to.
#include "document/json_scan_ahead.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "document/json_walk.h"

namespace {

namespace walk = jelvaro::json_walk;

struct Windows {
  std::vector<std::vector<std::uint32_t>> stops;
  bool refused = false;
};

// Window by window on this thread, up to the first refused window.
Windows ScannedHere(const char* text, std::size_t size, std::size_t window) {
  walk::StructureScan scan(window);
  scan.Start(text, size);
  Windows windows;
  while (!scan.Done() && !windows.refused) {
    const std::size_t count = scan.ScanWindow();
    windows.stops.emplace_back(scan.Stops(), scan.Stops() + count);
    windows.refused = scan.Refused();
  }
  return windows;
}

Windows ScannedAhead(const char* text, std::size_t size, std::size_t window) {
  walk::StructureScan scan(window);
  walk::ScanAheadBuffers buffers;
  walk::ScanAhead ahead(scan, buffers, text, size, {});
  Windows windows;
  walk::ScanAhead::Window taken;
  while (ahead.Next(taken)) {
    windows.stops.emplace_back(taken.stops, taken.stops + taken.count);
    windows.refused = taken.refused;
  }
  return windows;
}

std::string Padded(std::string text) {
  text.append(walk::kPadding, '\0');
  return text;
}

std::string ManyRecords(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
            R"(,"name":"n\"ame","tags":["a","b"],"ok":true})";
  }
  return text + "]";
}

TEST(ScanAhead, HandsOverTheWindowsOfTheScanHereAndEndsAtARefusedOne) {
  if (!walk::Available()) GTEST_SKIP() << "the scan needs AVX2";
  const std::string records = ManyRecords(300);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"records", records},
      {"a backslash outside a string late in the text",
       records.substr(0, records.size() - 1) + R"(,\"x"])"},
      {"a control character in a string early on", "[\"\x01\"," + records + "]"},
      {"a string left open", records + "\""},
      {"fewer bytes than a window", "[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string padded = Padded(c.text);
    for (const std::size_t window : {std::size_t{64}, std::size_t{192}, std::size_t{4096}}) {
      SCOPED_TRACE(window);
      const Windows here = ScannedHere(padded.data(), c.text.size(), window);
      const Windows ahead = ScannedAhead(padded.data(), c.text.size(), window);
      EXPECT_EQ(ahead.stops, here.stops);
      EXPECT_EQ(ahead.refused, here.refused);
    }
  }
}

TEST(ScanAhead, AReaderThatLeavesEarlyStopsTheScan) {
  if (!walk::Available()) GTEST_SKIP() << "the scan needs AVX2";
  const std::string text = ManyRecords(3000);
  const std::string padded = Padded(text);
  walk::StructureScan scan(64);
  walk::ScanAheadBuffers buffers;
  for (int taken_before_leaving = 0; taken_before_leaving < 5; ++taken_before_leaving) {
    walk::ScanAhead ahead(scan, buffers, padded.data(), text.size(), {});
    walk::ScanAhead::Window window;
    for (int i = 0; i < taken_before_leaving; ++i) ASSERT_TRUE(ahead.Next(window));
  }  // each ends here, its thread waiting for a window the reader never gives back
  // The same scan and buffers then read another text whole.
  const std::string other = Padded("[1,2,3]");
  EXPECT_EQ(ScannedAhead(other.data(), 7, 64).stops,
            ScannedHere(other.data(), 7, 64).stops);
}

// Bytes of [base, base + bytes) in memory.
std::size_t ResidentBytes(const char* base, std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(const_cast<char*>(base), bytes, resident.data()) != 0) return 0;
  std::size_t count = 0;
  for (const unsigned char r : resident) count += r & 1;
  return count * page;
}

// Counts the values and writes none of its pages.
class PagesSink : public walk::Sink {
 public:
  explicit PagesSink(ValuePages pages) : pages_(pages) {}
  void Leaf(walk::Kind, const walk::Name&, std::uint32_t, std::uint32_t, bool) override {
    ++values;
  }
  std::uint32_t Open(walk::Kind, const walk::Name&, std::uint32_t) override { return values++; }
  void Close(std::uint32_t, std::uint32_t) override {}
  ValuePages PagesForValues() override { return pages_; }
  std::size_t values = 0;

 private:
  ValuePages pages_;
};

TEST(ScanAhead, MakesTheSinksPagesReadyNoFurtherThanAHugePagePastTheValues) {
  if (!walk::Available()) GTEST_SKIP() << "the walk needs AVX2";
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  constexpr std::size_t kBytes = 64 * kHugePage;
  char* base = static_cast<char*>(
      mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  const std::string text = ManyRecords(60000);  // about 0.5 M values, 4 MB of records
  const std::string padded = Padded(text);
  walk::ParserPtr parser = walk::NewParser(std::size_t{1} << 16);
  PagesSink sink({base, kBytes, 8});
  ASSERT_TRUE(walk::Walk(*parser, padded.data(), text.size(), 100, sink));
  const std::size_t resident = ResidentBytes(base, kBytes);
  EXPECT_GT(resident, 0u);
  EXPECT_LE(resident, (sink.values * 8 / kHugePage + 2) * kHugePage);
  munmap(base, kBytes);
}

}  // namespace
