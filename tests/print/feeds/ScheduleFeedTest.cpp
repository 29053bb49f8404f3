/*
 * Tests the schedule print feed on days built in memory: finding a printed slot, folding a day's
 * entries onto the printed slots, and decoding one entry into a print row. A slot is a quarter of
 * an hour, so 08:00 is slot 32. Folding rewrites the feed's text blocks, while decoding reads the
 * entry list made from them, so the blocks must be in place before the list is built.
 */
#include "tests/print/feeds/FeedTestSupport.h"

#include "frame/shared/DateHelpers.h"
#include "print/feeds/ScheduleFeed.h"

namespace {

using feed_test::ScheduleDay;
using feed_test::Timed;
using print::SlotMask;

// Feeds a built day as the entry-list fetch would.
void ListDay(print::ScheduleDayFeed& feed, DayTextBlocks day) {
  // The move comes first because the entries are listed from the feed's own blocks, and the count
  // is then taken from that list.
  feed.blocks = std::move(day);
  feed.lineTable = false;
  ListScheduleEntries(feed.entries, feed.blocks);
  feed.count = static_cast<int>(feed.entries.size());
}

// Gives the texts of one slot in stored order. Entries without text or with an unset flags word
// are skipped, and a read that answers 0 or less gives an empty list.
std::vector<std::string> TextsOfSlot(DayTextBlocks& day, int slot) {
  ScheduleSlotEntries e;
  std::vector<std::string> out;
  if (ReadScheduleSlot(e, slot, day, kScheduleAllParts) > 0)
    for (auto& x : e)
      if ((x.flags & kScheduleHasText) && !IsPackedWordUnset(x.flags)) out.push_back(x.text);
  return out;
}

TEST(PrintFeedsSchedule, LastMaskedSlotLooksBackAndAnswersZeroWhenNone) {
  SlotMask mask{};
  mask[36] = mask[40] = 1;
  EXPECT_EQ(print::LastMaskedSlot(mask, 39), 36);
  EXPECT_EQ(print::LastMaskedSlot(mask, 40), 40);
  EXPECT_EQ(print::LastMaskedSlot(mask, 95), 40);
  EXPECT_EQ(print::LastMaskedSlot(mask, 10), 0);
  // Slot 97 lies beyond the day's 96 quarter hours (0 to 95), so the answer is 0 although slots 36
  // and 40 are set.
  EXPECT_EQ(print::LastMaskedSlot(mask, 97), 0);
}

TEST(PrintFeedsSchedule, FoldingMovesEarlyEntriesToTheFirstPrintedSlotAndOverflowOnward) {
  SlotMask mask{};
  mask[32] = mask[36] = mask[40] = 1;  // 08:00, 09:00, 10:00
  print::ScheduleDayFeed feed;
  feed.blocks = ScheduleDay({{-1, {6, 0, 7, 0, "early"}},
                             {-1, {8, 15, 8, 30, "a"}},
                             {-1, {8, 30, 8, 45, "b"}},
                             {-1, {8, 45, 9, 0, "c"}},
                             {-1, {8, 45, 9, 0, "d"}},
                             {-1, {9, 0, 9, 30, "on nine"}}});
  // Entries a to d start in slots 33, 34 and 35, which are not printed, so each looks back to slot
  // 32. That slot takes three entries here, and the rest move on to slot 36.
  ASSERT_EQ(print::FoldScheduleDayToMask(feed, mask), 1);
  // 06:00 comes before the first printed slot: it goes to 08:00, not to slot 0.
  EXPECT_EQ(TextsOfSlot(feed.blocks, 0), std::vector<std::string>{});
  EXPECT_EQ(TextsOfSlot(feed.blocks, 32), (std::vector<std::string>{"early", "a", "b"}));
  // 08:00 is full: c and d take 09:00 before its own entry is copied there.
  EXPECT_EQ(TextsOfSlot(feed.blocks, 36), (std::vector<std::string>{"c", "d", "on nine"}));
  EXPECT_EQ(TextsOfSlot(feed.blocks, 33), std::vector<std::string>{});
}

TEST(PrintFeedsSchedule, DecodedRowsCarryTimesMarksAndTildes) {
  print::ScheduleDayFeed feed;
  // The literal is split after \x10 because a hex escape would take the B as another digit. The
  // control character is what prints as a tilde.
  ListDay(feed, ScheduleDay({{-1, {9, 0, 10, 30, std::string("A\x10") + "B", kScheduleAlarmOn | kScheduleDone, "n"}}}));
  ASSERT_EQ(feed.count, 1);
  print::SchedulePrintRow row;
  ASSERT_EQ(print::DecodeScheduleRow(row, 0, feed, print::kRowAll), 1);
  EXPECT_EQ(row.text, "A~B");
  EXPECT_EQ(row.start, 540);
  EXPECT_EQ(row.end, 630);
  EXPECT_EQ(row.startText, TimeOfDayLowerText(9, 0));
  EXPECT_EQ(row.endText, TimeOfDayLowerText(10, 30));
  EXPECT_EQ(row.alarm, 1);
  EXPECT_EQ(row.done, 1);
  EXPECT_EQ(row.noteMark, 1);
  EXPECT_EQ(row.spanMark, 2);
  // 09:00 is minute 540, and 540 / 15 = 36.
  EXPECT_EQ(row.slot, 36);
  EXPECT_EQ(print::DecodeScheduleRow(row, 1, feed, print::kRowAll), 0);
  EXPECT_EQ(print::DecodeScheduleRow(row, -1, feed, print::kRowAll), 0);
}

TEST(PrintFeedsSchedule, WithoutTheSlotEngineAFetchReadsNothing) {
  planner_test::TempCalendar calendar;
  print::ScheduleDayFeed feed;
  ASSERT_EQ(print::OpenScheduleFeed(calendar.base(), feed, cal::ScheduleSettings{}), 1);
  EXPECT_EQ(print::FetchScheduleDay(0, feed, true), 0);
  EXPECT_EQ(feed.count, 0);
  print::CloseScheduleFeed(feed);
}

}  // namespace
