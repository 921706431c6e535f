#pragma once
// The texts and pictures of the items of one index, told when an item is
// read. A reference is the item's index node; an element's has
// kRowTextReference set too, as its text is its position, its row.
#include <memory>

#include "document/json_index.h"
#include "tree/item_texts.h"
#include "tree/node_image.h"

class IndexItemTexts : public ItemTexts {
 public:
  explicit IndexItemTexts(std::shared_ptr<const JsonIndex> index) : index_(std::move(index)) {}
  QString Text(std::uint32_t reference) const override { return index_->NameText(reference); }
  NodeImage Image(std::uint32_t reference) const override {
    return KindToImage(index_->Kind(reference & ~kRowTextReference));
  }
  // A value's records are the records of everything inside it, and the tree
  // lists a value below its own container only.
  bool TellsReferenceEnds() const override { return true; }
  std::uint32_t ReferenceEnd(std::uint32_t reference) const override {
    return index_->SubtreeEnd(reference);
  }

 private:
  std::shared_ptr<const JsonIndex> index_;
};
