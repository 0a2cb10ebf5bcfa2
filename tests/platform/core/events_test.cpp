// The event record that tools read: in order, and bounded however long a run goes on unread.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/events.h"
#include "platform/core/image.h"

using platform::EventRecord;

TEST(EventRecord, ARunThatNobodyReadsKeepsAtMostTheLimitAndTheNewestEvents) {
  EventRecord record;
  // Several times the limit, so old events have to be dropped again and again, plus 3 so that the
  // run does not end on a multiple of the limit.
  const std::size_t total = EventRecord::kLimit * 7 + 3;
  std::size_t most = 0;
  for (std::size_t i = 0; i < total; ++i) {
    record.record("sound", "hit_splat", std::to_string(i), i);
    most = std::max(most, record.events().size());
  }
  EXPECT_LE(most, EventRecord::kLimit);
  ASSERT_FALSE(record.events().empty());
  EXPECT_EQ(record.events().back().frame, total - 1) << "the newest stays";
  // Each event's frame is its index in the run, so neighbours must differ by exactly 1. A gap
  // would mean events were lost from the middle.
  for (std::size_t i = 1; i < record.events().size(); ++i)
    ASSERT_EQ(record.events()[i].frame, record.events()[i - 1].frame + 1) << "in order, none skipped";
}

TEST(EventRecord, AShorterLimitKeepsTheNewestAndHoldsFromThenOn) {
  EventRecord record;
  for (std::uint64_t i = 0; i < 50; ++i) record.record("log", "info", "", i);
  record.set_limit(10);
  // Cutting down leaves half the new limit, not all of it: of frames 0 to 49 the last five remain,
  // 45 to 49.
  ASSERT_EQ(record.events().size(), 5u);
  EXPECT_EQ(record.events().front().frame, 45u);
  for (std::uint64_t i = 50; i < 500; ++i) {
    record.record("log", "info", "", i);
    ASSERT_LE(record.events().size(), 10u);
  }
  EXPECT_EQ(record.events().back().frame, 499u);
  record.set_limit(0);
  // A limit of 0 is raised to 2, the smallest one the record keeps.
  EXPECT_EQ(record.limit(), 2u);
}

TEST(TextureBank, AReleasedSlotIsReusedUnderItsNewNameOnly) {
  platform::TextureBank bank;
  const int a = bank.add_unique("paint/");
  const int b = bank.add_unique("paint/");
  EXPECT_NE(a, b);
  bank.image(a) = platform::Image(4, 4);
  // A version above the starting one, so the later check can tell a counter that went on from one
  // that began again with the reused slot.
  bank.image(a).version = 7;
  const std::string old_name = bank.name(a);
  bank.release(a);
  EXPECT_EQ(bank.find(old_name), -1) << "the old name is gone with its image";
  EXPECT_EQ(bank.image(a).width, 0) << "and so are the pixels";
  const int c = bank.add_unique("paint/");
  EXPECT_EQ(c, a) << "the slot is used again";
  EXPECT_NE(bank.name(c), old_name) << "under a name no image has had";
  EXPECT_GT(bank.image(c).version, 7u) << "a renderer holding the old pixels sees new ones";
  EXPECT_EQ(bank.size(), 2u);
  bank.release(-1);
  bank.release(99);
  bank.release(a);
  bank.release(a);  // twice: the slot is free only once
  // If releasing a twice had listed its slot as free twice, both calls would get the same index.
  EXPECT_NE(bank.add_unique("x"), bank.add_unique("y"));
}
