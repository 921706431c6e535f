#pragma once
// Item texts told by reference. A tree of millions of items need not hold a
// string per item: a store may keep a number per item and ask the source for
// the text only when the item is read, as a view does for the rows it shows.
#include <QString>
#include <cstdint>

class ItemTexts {
 public:
  virtual ~ItemTexts() = default;
  // The same reference always gives the same text.
  virtual QString Text(std::uint32_t reference) const = 0;
};
