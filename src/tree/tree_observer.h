#pragma once
// What a tree store tells those who show its items. Each call says only what
// changed; the observer catches up in its own time.
#include <optional>

#include "tree/tree_item.h"

class TreeObserver {
 public:
  virtual ~TreeObserver() = default;

  // Every item was replaced (cleared, perhaps refilled): nothing known of the
  // items before holds, the current item included.
  virtual void ItemsReset() = 0;
  // Items were added or texts changed; the items before keep their places.
  virtual void ItemsChanged() = 0;
  // The expanded flag of this item changed, or, with no item, those of any
  // number of items.
  virtual void ExpansionChanged(std::optional<TreeItem> item) = 0;
};
