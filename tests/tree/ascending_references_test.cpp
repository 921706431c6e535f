// The bits of references in order against the plain list of them: every
// item's reference and every reference value's count of items before it,
// with the samples at their defaults and lowered to a word and an item, so
// that the edges of words and samples are met with few items.
#include "tree/ascending_references.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sampling {
  int block_words_log2;
  int items_log2;
};

std::vector<std::uint32_t> EveryNth(std::uint32_t first, std::uint32_t step, std::uint32_t count) {
  std::vector<std::uint32_t> references;
  for (std::uint32_t k = 0; k < count; ++k) references.push_back(first + k * step);
  return references;
}

std::vector<std::uint32_t> RandomGaps(unsigned seed, int count) {
  // Mostly dense, with now and then a gap of a word or more.
  std::vector<std::uint32_t> references;
  unsigned state = seed;
  std::uint32_t next = 0;
  for (int k = 0; k < count; ++k) {
    state = state * 1103515245u + 12345u;
    const unsigned roll = (state >> 16) % 100;
    next += roll < 70 ? 0 : roll < 95 ? roll % 5 : 60 + roll * 3;
    references.push_back(next++);
  }
  return references;
}

TEST(AscendingReferences, AnswersAsTheListOfReferences) {
  const struct {
    const char* label;
    std::vector<std::uint32_t> references;
  } cases[] = {
      {"none", {}},
      {"one at 0", {0}},
      {"the last bit of a word and the first of the next", {63, 64}},
      {"word edges", {0, 62, 63, 64, 65, 127, 128, 191, 192, 255, 256, 511, 512}},
      {"dense", EveryNth(0, 1, 3000)},
      {"a word apart", EveryNth(5, 64, 300)},
      {"blocks apart", EveryNth(3, 700, 200)},
      {"after an empty stretch", EveryNth(100000, 1, 600)},
      {"random gaps", RandomGaps(5, 5000)},
  };
  for (const Sampling sampling : {Sampling{3, 8}, Sampling{0, 0}, Sampling{1, 2}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.label << ", samples " << sampling.block_words_log2
                                      << "/" << sampling.items_log2);
      AscendingReferences bits(sampling.block_words_log2, sampling.items_log2);
      for (std::size_t item = 0; item < c.references.size(); ++item) {
        ASSERT_TRUE(bits.Continues(c.references[item]));
        bits.Append(c.references[item], item % 3 == 1);
      }
      ASSERT_EQ(bits.Count(), c.references.size());
      if (!c.references.empty()) {
        EXPECT_FALSE(bits.Continues(c.references.back()));
      }
      std::vector<std::uint32_t> walked;
      bits.ForEach([&](std::size_t item, std::uint32_t reference) {
        EXPECT_EQ(item, walked.size());
        walked.push_back(reference);
      });
      for (std::size_t item = 0; item < c.references.size(); ++item) {
        const std::uint32_t expected = c.references[item] | (item % 3 == 1 ? kRowTextReference : 0u);
        ASSERT_EQ(bits.Reference(item), expected) << item;
        ASSERT_EQ(walked[item], expected) << item;
        ASSERT_EQ(bits.RowText(item), item % 3 == 1) << item;
      }
      const std::uint32_t past = c.references.empty() ? 200 : c.references.back() + 200;
      std::size_t below = 0;
      for (std::uint32_t reference = 0; reference < past; ++reference) {
        const bool named = below < c.references.size() && c.references[below] == reference;
        ASSERT_EQ(bits.ItemsBefore(reference), below) << reference;
        ASSERT_EQ(bits.ItemOf(reference), named ? std::optional<std::size_t>(below) : std::nullopt)
            << reference;
        if (named) ++below;
      }
    }
  }
}

}  // namespace
