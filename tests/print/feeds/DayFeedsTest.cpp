/*
 * Checks how a day of calls, day list items or to-do items is read from the store and decoded for
 * printing. A test writes records, opens a feed on the calendar, fetches one day into it and
 * decodes single slots into a row. The fetch decides how many slots the feed holds, and the
 * decoder's flags choose which parts of the row are filled.
 */
#include "tests/print/feeds/FeedTestSupport.h"

#include "print/feeds/DayFeeds.h"

namespace {

using feed_test::FeedTest;

class PrintFeedsDayFeeds : public FeedTest {};

TEST_F(PrintFeedsDayFeeds, ACallsDayOnlyInSlot30CountsThreeBlocks) {
  const TimeValue day = Day(2027, 3, 3);
  WriteCalls(day, {{30, "Ring the garage"}});
  print::PrintDayFeed feed;
  ASSERT_EQ(print::OpenCallsFeed(calendar_.base(), feed), 1);
  EXPECT_EQ(print::FetchCallsDay(day, feed, false), 1);
  // Slots come in blocks of twelve and the count covers whole blocks up to the last one used. Slot
  // 30 lies in the third block, so the count is 3 * 12.
  EXPECT_EQ(feed.count, 36);
  print::CallPrintRow row;
  ASSERT_EQ(print::DecodeCallRow(row, 30, feed, print::kRowAll), 1);
  EXPECT_EQ(row.hasText, 1);
  EXPECT_EQ(row.text, "Ring the garage");
  // An empty slot inside the count still decodes with success. Callers must look at hasText, not
  // only at the result.
  ASSERT_EQ(print::DecodeCallRow(row, 29, feed, print::kRowAll), 1);
  EXPECT_EQ(row.hasText, 0);
  print::CloseDayFeed(feed);
}

TEST_F(PrintFeedsDayFeeds, ADayWithoutARecordGivesNothingOrNinetySixEmptySlots) {
  // Writes a different day, so the store exists and only the record asked for is absent.
  WriteCalls(Day(2027, 3, 3), {{0, "x"}});
  print::PrintDayFeed feed;
  ASSERT_EQ(print::OpenCallsFeed(calendar_.base(), feed), 1);
  EXPECT_EQ(print::FetchCallsDay(Day(2027, 3, 4), feed, false), 0);
  EXPECT_EQ(feed.count, 0);
  // The last argument asks for empty slots in place of a missing record. The result stays 0, so
  // only the count of 96 tells the two cases apart.
  EXPECT_EQ(print::FetchCallsDay(Day(2027, 3, 4), feed, true), 0);
  EXPECT_EQ(feed.count, 96);
  print::CallPrintRow row;
  ASSERT_EQ(print::DecodeCallRow(row, 95, feed, print::kRowFlags), 1);
  EXPECT_EQ(row.hasText, 0);
}

TEST_F(PrintFeedsDayFeeds, AStoreWhoseFilesAreMissingReadsAsEmptyDays) {
  print::PrintDayFeed feed;
  ASSERT_EQ(print::OpenDayListFeed(calendar_.base(), feed, store::kColumnText), 1);
  EXPECT_EQ(print::FetchDayListDay(Day(2027, 3, 4), feed, false), 0);
  EXPECT_EQ(feed.count, 0);
}

TEST_F(PrintFeedsDayFeeds, APriorityWithLetterIndexZeroDecodesByStore) {
  const TimeValue day = Day(2027, 5, 1);
  // Number 2, letter index 0.
  const std::uint32_t priority = 2u << 25;
  WriteItem(store::kDayListKind, day, 0, "Buy stamps", priority);
  WriteItem(store::kToDoKind, store::ToDoKey(127, 0), 0, "Buy stamps", priority);

  print::PrintDayFeed dayList, toDo;
  ASSERT_EQ(print::OpenDayListFeed(calendar_.base(), dayList, store::kColumnText), 1);
  ASSERT_EQ(print::OpenToDoFeed(calendar_.base(), toDo, store::kColumnText), 1);
  ASSERT_EQ(print::FetchDayListDay(day, dayList, false), 1);
  ASSERT_EQ(print::FetchToDoDay(store::ToDoKey(127, 0), toDo, false), 1);
  EXPECT_EQ(dayList.count, 12);
  print::ItemPrintRow a, b;
  ASSERT_EQ(print::DecodeDayListRow(a, 0, dayList, print::kRowAll), 1);
  ASSERT_EQ(print::DecodeToDoRow(b, 0, toDo, print::kRowAll), 1);
  EXPECT_EQ(a.hasPriority, 1);
  EXPECT_EQ(a.priorityLetter, -1);
  EXPECT_EQ(a.priorityDigit, '2');
  // 0x40 is the character just before 'A'. The day list answers -1 for the same stored priority,
  // so code printing the letter must handle both.
  EXPECT_EQ(b.priorityLetter, 0x40);
  EXPECT_EQ(b.priorityDigit, '2');
}

TEST_F(PrintFeedsDayFeeds, ExtrasOfAnEmptySlotAreCleared) {
  const TimeValue day = Day(2027, 5, 1);
  WriteItem(store::kDayListKind, day, 0, "One", 0);
  print::PrintDayFeed feed;
  ASSERT_EQ(print::OpenDayListFeed(calendar_.base(), feed, store::kColumnText), 1);
  ASSERT_EQ(print::FetchDayListDay(day, feed, false), 1);
  print::ItemPrintRow row;
  // The row starts with old values because callers may use one row for many slots. Extras left
  // from the slot before would otherwise be printed for an empty one.
  row.firstDate = 5;
  row.category1 = "stale";
  ASSERT_EQ(print::DecodeDayListRow(row, 3, feed, print::kRowFlags | print::kRowExtra), 1);
  EXPECT_EQ(row.hasText, 0);
  EXPECT_EQ(row.firstDate, 0x7FFFFFFF);
  EXPECT_EQ(row.category1, "");
  // Slots run from 0 to 95, so 96 is refused.
  EXPECT_EQ(print::DecodeDayListRow(row, 96, feed, print::kRowFlags), 0);
  EXPECT_EQ(print::DecodeDayListRow(row, 0, feed, print::kRowText), 0);  // neither flags nor extras
}

}  // namespace
