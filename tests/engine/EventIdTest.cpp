/*
 * Checks that event ids are unique, copied on request and stored in a fixed byte order. The upper
 * 16 bits of word1 act as a counter that rises by one with each new id.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/EventId.h"

TEST(EventId, ManyIdsWithinOneSecondAreUnique) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (int i = 0; i < 20000; ++i) {
    const EventId id = NewEventId();
    EXPECT_TRUE(seen.insert({id.word0, id.word1}).second) << i;
  }
  const EventId a = NewEventId();
  const EventId b = NewEventId();
  // The cast to 16 bits keeps the difference at 1 even when the counter steps from 65535 to 0.
  EXPECT_EQ(static_cast<std::uint16_t>((b.word1 >> 16) - (a.word1 >> 16)), 1);
}

TEST(EventId, KeepCopiesAndOtherwiseMakesANewId) {
  const EventId source(0x12345678u, 0x9ABCDEF0u);
  EXPECT_EQ(EventIdEqual(EventId(source, 1), source), 1);
  EXPECT_EQ(EventIdEqual(EventId(source, 0), source), 0);
  EventId copy;
  copy.CopyFrom(source);
  copy.SetWord0(7);
  EXPECT_EQ(copy.word0, 7u);
  EXPECT_EQ(copy.word1, source.word1);
}

TEST(EventId, WrittenAndReadBackIsEqual) {
  const EventId id(0x01020304u, 0xA0B0C0D0u);
  std::uint8_t bytes[8];
  EXPECT_EQ(WriteEventId(bytes, id), bytes + 8);
  // The low byte of each word comes first, so word1's top byte, 0xA0, is last.
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[7], 0xA0);
  EventId back;
  ReadEventId(bytes, &back);
  EXPECT_EQ(EventIdEqual(back, id), 1);
}

TEST(EventId, CounterWrapsAfter65536Ids) {
  const EventId first = NewEventId();
  EventId last;
  for (int i = 0; i < 65536; ++i) last = NewEventId();
  EXPECT_EQ(last.word1 >> 16, first.word1 >> 16);
}
