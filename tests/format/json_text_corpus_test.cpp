// Format and Compress over the shared corpus: the same bytes as the plain
// reference, and the properties that tie the two passes together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/json_text.h"
#include "format/scanners.h"
#include "support/read_file.h"
#include "support/reference_text.h"
#include "support/shared_corpus.h"

namespace {

namespace fs = std::filesystem;

// Some files of the suite open 100 000 brackets; formatted, they would take
// gigabytes of TABs. Format is checked on the rest, Compress on all.
constexpr int64_t kDeepestFormatted = 2000;

// Call only when the corpus folder is there; then all of it must be.
std::vector<fs::path> CorpusFiles() {
  const fs::path root = CorpusFolder();
  std::vector<fs::path> files;
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    files.push_back(root / name);
  }
  for (const auto& entry : fs::directory_iterator(root / "jsontestsuite")) {
    files.push_back(entry.path());
  }
  return files;
}

TEST(CorpusTest, SameBytesAsReference) {
  if (!fs::is_directory(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  for (const fs::path& path : CorpusFiles()) {
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    const std::string text = ReadFile(path);
    EXPECT_EQ(CompressJsonText(text), reference_text::Compress(text)) << path;
    if (reference_text::MaxFormatDepth(text) > kDeepestFormatted) continue;
    EXPECT_EQ(FormatJsonText(text), reference_text::Format(text)) << path;
  }
}

// Every instruction set's passes, into a string and into a reused buffer, on
// every file.
TEST(CorpusTest, EveryScannerGivesTheReferenceBytes) {
  if (!fs::is_directory(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  for (const fs::path& path : CorpusFiles()) {
    const std::string text = ReadFile(path);
    scanners::ExpectSameAsReference(text, path.filename().string(),
                                    reference_text::MaxFormatDepth(text) <= kDeepestFormatted);
    if (HasFailure()) return;
  }
}

// Compress(Format(x)) == Compress(x), Compress and Format idempotent, and no
// CR or LF in Format's output outside its CR LF pairs. Texts whose strings
// hold a raw line break are read differently on a second pass (see
// FindStringLineBreaks), so they are left out of the properties they break.
TEST(CorpusTest, FormatAndCompressAgree) {
  if (!fs::is_directory(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  int round_trip_checked = 0;
  for (const fs::path& path : CorpusFiles()) {
    const std::string text = ReadFile(path);
    const auto breaks = reference_text::FindStringLineBreaks(text);
    const std::string compressed = CompressJsonText(text);
    if (!breaks.unescaped) {
      EXPECT_EQ(CompressJsonText(compressed), compressed) << path;
    }
    if (reference_text::MaxFormatDepth(text) > kDeepestFormatted) continue;
    const std::string formatted = FormatJsonText(text);
    if (!breaks.unescaped) {
      ++round_trip_checked;
      EXPECT_EQ(CompressJsonText(formatted), compressed) << path;
      EXPECT_EQ(FormatJsonText(formatted), formatted) << path;
    }
    if (!breaks.escaped) {
      EXPECT_TRUE(reference_text::LineBreaksArePairs(formatted)) << path;
    }
  }
  // The big three are plain JSON and most of the suite too; the properties
  // must not be skipped wholesale.
  EXPECT_GT(round_trip_checked, 300);
}

}  // namespace
