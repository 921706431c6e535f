#pragma once
// Item texts told by reference. A tree of millions of items need not hold a
// string per item: a store may keep a number per item and ask the source for
// the text only when the item is read, as a view does for the rows it shows.
#include <QString>
#include <cstdint>

#include "tree/node_image.h"

// A reference with this bit set stands for an item whose text is its row among
// its parent's children, "[row]", as an array element's: the tree that keeps
// the reference knows the row, so the rest of the reference is free for the
// source to tell the item's picture by.
inline constexpr std::uint32_t kRowTextReference = 0x80000000u;

class ItemTexts {
 public:
  virtual ~ItemTexts() = default;
  // The same reference always gives the same text. Never asked of a reference
  // with kRowTextReference set.
  virtual QString Text(std::uint32_t reference) const = 0;
  // The picture the item of a reference mostly shows. A store that derives
  // pictures from it keeps apart the items added with any other picture, so
  // a source that tells the picture of most items keeps the tree small.
  virtual NodeImage Image(std::uint32_t /*reference*/) const { return kImageOther; }

  // A source whose references nest as a document's values do tells, for a
  // reference (without kRowTextReference), the end of the references its item
  // holds below it: every item added below it has a reference in
  // (reference, end), and the items of any two children of one parent (or two
  // top-level items) hold ranges that do not meet. A store then finds where an
  // item's subtree ends from the references alone, without keeping the end.
  virtual bool TellsReferenceEnds() const { return false; }
  virtual std::uint32_t ReferenceEnd(std::uint32_t reference) const { return reference + 1; }
};
