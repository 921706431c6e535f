/*
 * Checks when an incoming text counts as too large for the available memory, and that a scoped
 * override replaces the system's figure.
 */
#include "app/memory_room.h"

#include <gtest/gtest.h>

TEST(MemoryRoom, ShortWhereTheTextAndItsIndexWouldNotFitWithAMargin) {
  constexpr qint64 kMegabyte = qint64{1} << 20;
  // 1024 MB needs 2 * 1024 + 256 = 2304 MB, so 2303 is short; even nothing incoming needs the 256.
  const struct {
    qint64 incoming;
    qint64 available;
    bool is_short;
  } cases[] = {
      {1024 * kMegabyte, 24576 * kMegabyte, false},
      {1024 * kMegabyte, 2304 * kMegabyte, false},  // exactly twice plus the margin
      {1024 * kMegabyte, 2303 * kMegabyte, true},
      {0, 255 * kMegabyte, true},
      {1024 * kMegabyte, -1, false},  // unknown: read on as ever
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MemoryShortFor(c.incoming, c.available), c.is_short)
        << c.incoming << " into " << c.available;
  }
}

TEST(MemoryRoom, TellsTheSystemsFigureUnlessOverridden) {
  EXPECT_GT(AvailableMemoryBytes(), 0);
  {
    const AvailableMemoryOverride none(7);
    EXPECT_EQ(AvailableMemoryBytes(), 7);
  }
  // The override ended with its scope.
  EXPECT_NE(AvailableMemoryBytes(), 7);
}
