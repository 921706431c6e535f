// Room prepared on a worker thread is handed out only when it is large enough.
#include "text/text_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

void WaitUntilReady(const TextRoom& room) {
  while (!room.Ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(TextRoomTest, HandsOutPreparedRoomOnceAndAllocatesOtherwise) {
  struct Case {
    const char* label;
    qsizetype prepared;  // 0: none
    qsizetype asked;
    bool uses_prepared;
  };
  const Case cases[] = {
      {"none prepared", 0, 1000, false},
      {"large enough", 5000, 1000, true},
      {"too small", 999, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextRoom room;
    if (c.prepared > 0) {
      room.Prepare(c.prepared);
      WaitUntilReady(room);
    }
    EXPECT_EQ(room.Prepared(), c.prepared > 0);
    const QString taken = room.Take(c.asked);
    EXPECT_EQ(taken.size(), c.asked);
    if (c.uses_prepared) {
      EXPECT_GE(taken.capacity(), c.prepared);
    } else {
      EXPECT_LT(taken.capacity(), 2 * c.asked);  // allocated for the asking
    }
    EXPECT_FALSE(room.Prepared());  // used up
  }
}

TEST(TextRoomTest, RoomOnItsWayIsLeftForTheNextTake) {
  TextRoom room;
  room.Prepare(64 << 20);
  if (!room.Ready()) {  // the worker has not finished touching 128 MB yet
    EXPECT_LT(room.Take(10).capacity(), 20);
    EXPECT_TRUE(room.Prepared());
  }
  WaitUntilReady(room);
  EXPECT_GE(room.Take(10).capacity(), 64 << 20);
}

TEST(TextRoomTest, ASecondPrepareKeepsTheRoomOnItsWay) {
  TextRoom room;
  room.Prepare(4000);
  room.Prepare(10);
  WaitUntilReady(room);
  EXPECT_GE(room.Take(3000).capacity(), 4000);
}

}  // namespace
