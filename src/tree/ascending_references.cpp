/*
 * Keeps ascending numbers as a bitset and converts between an item's position and its number.
 * Append and Adopt fill the bitset together with two samples, which must always match it: the
 * items before each block of words, and the word holding every so many items. Reference jumps to a
 * word by the second sample and learns from the first how many items precede it. ItemsBefore and
 * ItemOf need the first alone.
 */
#include "tree/ascending_references.h"

#include <bit>

namespace {

// The place of the n-th set bit of word (n below its count): whole bytes are
// passed by their counts, then the bits of the one byte.
std::size_t NthSetBit(std::uint64_t word, std::size_t n) {
  std::size_t shift = 0;
  // With bits 0, 9 and 12 set and n = 2, the low byte passes one bit, leaving n = 1 and shift = 8;
  // clearing bit 1 of the next byte leaves bit 4, so the answer is 12. An n at or past the count
  // would loop forever, as an empty byte counts 0.
  for (auto in_byte = AscendingReferences::Ones(word & 0xffu); n >= in_byte;
       in_byte = AscendingReferences::Ones(word & 0xffu)) {
    n -= in_byte;
    word >>= 8;
    shift += 8;
  }
  for (; n > 0; --n) word &= word - 1;
  return shift + static_cast<std::size_t>(std::countr_zero(word));
}

}  // namespace

AscendingReferences::AscendingReferences(int block_words_log2, int items_log2)
    : block_words_log2_(block_words_log2), items_log2_(items_log2) {}

void AscendingReferences::Reserve(std::size_t items, std::size_t references) {
  const std::size_t words = references / 64 + 1;
  words_.reserve(words);
  row_texts_.reserve(items / 64 + 1);
  block_ranks_.reserve((words >> block_words_log2_) + 1);
  item_words_.reserve((items >> items_log2_) + 1);
}

void AscendingReferences::Append(std::uint32_t reference, bool row_text) {
  const std::size_t word = reference / 64;
  // Every block the new words open counts the items before them: all so far.
  const std::size_t block_mask = (std::size_t{1} << block_words_log2_) - 1;
  // A gap can open several words at once. With blocks of 8 words, a first reference of 1000 opens
  // words 0 to 15 and records 0 for both blocks.
  while (words_.size() <= word) {
    if ((words_.size() & block_mask) == 0) block_ranks_.push_back(static_cast<std::uint32_t>(count_));
    words_.push_back(0);
  }
  words_[word] |= std::uint64_t{1} << (reference % 64);
  // count_ is still this item's own position here, so it may only grow at the end.
  if ((count_ & ((std::size_t{1} << items_log2_) - 1)) == 0) {
    item_words_.push_back(static_cast<std::uint32_t>(word));
  }
  if (count_ % 64 == 0) row_texts_.push_back(0);
  if (row_text) row_texts_[count_ / 64] |= std::uint64_t{1} << (count_ % 64);
  last_ = reference;
  ++count_;
}

void AscendingReferences::Adopt(std::vector<std::uint64_t> words,
                                std::vector<std::uint64_t> row_texts, std::size_t count) {
  words_ = std::move(words);
  row_texts_ = std::move(row_texts);
  count_ = count;
  block_ranks_.clear();
  item_words_.clear();
  const std::size_t block_mask = (std::size_t{1} << block_words_log2_) - 1;
  const std::size_t items_step = std::size_t{1} << items_log2_;
  std::size_t items = 0;
  std::size_t next_sample = 0;  // the next item whose word is kept
  for (std::size_t word = 0; word < words_.size(); ++word) {
    if ((word & block_mask) == 0) block_ranks_.push_back(static_cast<std::uint32_t>(items));
    items += Ones(words_[word]);
    // A word may hold several sampled items or none: with a step of 4, a first word of 10 ones is
    // kept for items 0, 4 and 8.
    for (; next_sample < items; next_sample += items_step) {
      item_words_.push_back(static_cast<std::uint32_t>(word));
    }
  }
  // The highest set bit of the last word: bit 5 in the second of two words gives 128 - 1 - 58 =
  // 69. An empty last word would give a wrong value.
  last_ = words_.empty() ? 0
                         : static_cast<std::uint32_t>(words_.size() * 64 - 1 -
                                                      static_cast<std::size_t>(std::countl_zero(words_.back())));
}

std::size_t AscendingReferences::ItemsBeforeWord(std::size_t word) const {
  const std::size_t block = word >> block_words_log2_;
  std::size_t items = block_ranks_[block];
  for (std::size_t at = block << block_words_log2_; at < word; ++at) {
    items += Ones(words_[at]);
  }
  return items;
}

std::uint32_t AscendingReferences::Reference(std::size_t item) const {
  // From the word holding the last sampled item at or before this one, on
  // word by word to the one holding it.
  std::size_t word = item_words_[item >> items_log2_];
  // The sampled word may also hold items before the sampled one, so counting starts at the word's
  // first bit.
  std::size_t before = ItemsBeforeWord(word);
  for (auto in_word = Ones(words_[word]);
       before + in_word <= item; in_word = Ones(words_[word])) {
    before += in_word;
    ++word;
  }
  const auto bare = static_cast<std::uint32_t>(word * 64 + NthSetBit(words_[word], item - before));
  return bare | (RowText(item) ? kRowTextReference : 0u);
}

std::size_t AscendingReferences::ItemsBefore(std::uint32_t reference) const {
  const std::size_t word = reference / 64;
  if (word >= words_.size()) return count_;
  const std::uint64_t below = (std::uint64_t{1} << (reference % 64)) - 1;
  return ItemsBeforeWord(word) + Ones(words_[word] & below);
}

std::optional<std::size_t> AscendingReferences::ItemOf(std::uint32_t reference) const {
  const std::size_t word = reference / 64;
  if (word >= words_.size() || ((words_[word] >> (reference % 64)) & 1u) == 0) return std::nullopt;
  // The count of items before a set bit is that item's own position, counted from 0.
  return ItemsBefore(reference);
}

std::size_t AscendingReferences::MemoryBytes() const {
  return (words_.capacity() + row_texts_.capacity()) * sizeof(std::uint64_t) +
         (block_ranks_.capacity() + item_words_.capacity()) * sizeof(std::uint32_t);
}
