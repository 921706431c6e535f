#pragma once
// The shared corpus: read-only documents kept beside the project (see README),
// not in it. A clone without them still runs every other test; the tests that
// read the corpus skip, saying which folder they missed.
#include <filesystem>
#include <string>

inline std::filesystem::path CorpusFolder() {
  return std::filesystem::path(JELVARO_SHARED_DIR) / "corpus";
}

// Why a test over the corpus cannot run here, for GTEST_SKIP.
inline std::string CorpusAbsentNote() {
  return "the shared corpus folder " + CorpusFolder().string() + " is absent";
}
