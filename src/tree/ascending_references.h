#pragma once
// The references of a tree's items when each is greater than the one before,
// as a walk of a document in the order of its records adds them: a bit per
// reference value, set for the values that name an item, and a bit per item
// for a row-text reference. Item n's reference is the n-th set bit (a
// select), and the item of a reference the count of set bits before it (a
// rank). A record bitset over 99 M records takes 12 MB where a number per item
// took 340 MB.
//
// Counts of set bits are sampled so that neither answer scans far: the items
// before every block of words, and the word holding every so many items.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tree/item_texts.h"

class AscendingReferences {
 public:
  // Samples every 2^block_words_log2 words and every 2^items_log2 items: the
  // defaults cost 1/16 bit per reference value and 1/8 bit per item. Tests
  // lower them to reach the edges of the samples with few items.
  explicit AscendingReferences(int block_words_log2 = 3, int items_log2 = 8);

  // Room for so many items with references below `references`.
  void Reserve(std::size_t items, std::size_t references);
  // Whether `reference` (without kRowTextReference) may come next: greater
  // than every one so far.
  bool Continues(std::uint32_t reference) const {
    return count_ == 0 || reference > last_;
  }
  // Adds an item; its bare reference must continue the order.
  void Append(std::uint32_t reference, bool row_text);
  // Takes the bits of `count` items written elsewhere in one go (words as
  // Words() tells them, with no word past the last set bit; a row-text bit
  // per item) and counts the samples over them: the same as appending the
  // items one by one.
  void Adopt(std::vector<std::uint64_t> words, std::vector<std::uint64_t> row_texts,
             std::size_t count);

  std::size_t Count() const { return count_; }
  // The reference of item, with kRowTextReference when its text is its row.
  std::uint32_t Reference(std::size_t item) const;
  bool RowText(std::size_t item) const { return (row_texts_[item >> 6] >> (item & 63)) & 1u; }
  // How many items have a reference below `reference`.
  std::size_t ItemsBefore(std::uint32_t reference) const;
  // The item whose bare reference is `reference`, if any.
  std::optional<std::size_t> ItemOf(std::uint32_t reference) const;
  // The words of the bitset over reference values: bit r of word r / 64 is
  // set when r names an item. A pass over many references reads these.
  const std::vector<std::uint64_t>& Words() const { return words_; }

  // Visits every item in order, one bit after another, with no select per item.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    std::size_t item = 0;
    for (std::size_t word = 0; word < words_.size(); ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1, ++item) {
        const auto bare = static_cast<std::uint32_t>(word * 64 + Lowest(bits));
        visit(item, bare | (RowText(item) ? kRowTextReference : 0u));
      }
    }
  }

  std::size_t MemoryBytes() const;

  // The set bits of a word. Counted in the word itself: built for any x86-64,
  // the compiler's own count is a call into its support library.
  static std::size_t Ones(std::uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555u;
    word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<std::size_t>((word * 0x0101010101010101u) >> 56);
  }

 private:
  static std::size_t Lowest(std::uint64_t bits) {
    return static_cast<std::size_t>(__builtin_ctzll(bits));
  }
  // Items whose references lie in the words before `word`.
  std::size_t ItemsBeforeWord(std::size_t word) const;

  int block_words_log2_;
  int items_log2_;
  std::size_t count_ = 0;
  std::uint32_t last_ = 0;
  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> row_texts_;
  std::vector<std::uint32_t> block_ranks_;   // items before each block of words
  std::vector<std::uint32_t> item_words_;    // the word holding every 2^items_log2-th item
};
