// Clearing, deleting, inserting and copying slot ranges, within a day and across to-do lists.
#include "PlannerTestSupport.h"

#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/SlotRanges.h"
#include "store/TextSafeWord.h"

using namespace store;
using namespace planner_test;

namespace {

// A day whose slots in `filled` hold items named after their slot and tag.
DayBlocks Items(const std::vector<int>& filled, const std::string& tag) {
  // The day must be cleared first, because that gives it its empty, TAB-ended fields. PutCalItem
  // then fills single slots in place, and a slot missing from the list stays empty.
  DayBlocks day;
  ClearDayRecord(day, kDayListKind);
  for (int slot : filled) {
    CalItem item;
    InitCalItem(item);
    item.text1 = tag + std::to_string(slot);
    PutCalItem(item, slot, day, kRecordWords | kRecordText1 | kRecordText2, true);
  }
  return day;
}

// Asks for the first text alone. An empty slot comes back as an empty string, which the tests
// below read as "nothing here".
std::string TextAt(DayBlocks& day, int slot) {
  CalItem item;
  GetCalItem(item, slot, day, kRecordText1);
  return item.text1;
}

// Both ends are included, so Range(0, 95) names the 96 slots of a full day. A start above the end
// gives an empty list.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST(PlannerSlotRanges, ClearAndDeleteWithinADay) {
  DayBlocks day = Items(Range(0, 95), "s");
  // Both ends of the range go, so ten slots vanish and later ones move up by ten: s20 lands in 10,
  // s95 in 85, and 86 to 95 are left empty.
  ASSERT_EQ(DeleteSlotRange(10, 19, day, kDayListKind), 1);
  EXPECT_EQ(TextAt(day, 10), "s20");
  EXPECT_EQ(TextAt(day, 85), "s95");
  for (int slot = 86; slot <= 95; ++slot) EXPECT_EQ(TextAt(day, slot), "");
  // A start below 0 is accepted and the part before the day has no effect. Clearing empties slots
  // without closing the gap, so s3 is still in slot 3.
  ASSERT_EQ(ClearSlotRange(-5, 2, day, kDayListKind), 1);
  EXPECT_EQ(TextAt(day, 0), "");
  EXPECT_EQ(TextAt(day, 3), "s3");
  // A reversed range is a bad argument for both calls, not an empty job that succeeds.
  EXPECT_EQ(ClearSlotRange(5, 4, day, kDayListKind), kStoreBadArgument);
  EXPECT_EQ(DeleteSlotRange(5, 4, day, kDayListKind), kStoreBadArgument);
}

TEST(PlannerSlotRanges, InsertionNeverPushesAFilledFieldOut) {
  DayBlocks source = Items({0, 1}, "src");
  SlotTransferRecord record;
  record.sourceKind = record.targetKind = kDayListKind;
  record.targetStart = 94;
  record.sourceStart = 0;
  record.count = 3;
  // Slots 94 and 95 are free and the third source field is empty: nothing falls off.
  DayBlocks target = Items(Range(0, 93), "t");
  // The null neighbours and the key 0 stand for a move inside one day, with no later list to take
  // what is pushed out. Slots 94 to 96 would be needed, one more than the day has, but the field
  // left over is empty.
  ASSERT_EQ(MoveSlotRange(source, nullptr, target, nullptr, record, 0), 1);
  EXPECT_EQ(TextAt(target, 93), "t93");
  EXPECT_EQ(TextAt(target, 94), "src0");
  EXPECT_EQ(TextAt(target, 95), "src1");
  // Now slot 95 is taken: the same insertion would drop it, so it is refused.
  DayBlocks full = Items(Range(0, 95), "t");
  // The copy shows that a refusal comes before any change: the target must match it in full, not
  // just in the slots near the insertion.
  const DayBlocks before = full;
  EXPECT_EQ(MoveSlotRange(source, nullptr, full, nullptr, record, 0), kSlotRangeWouldDrop);
  EXPECT_EQ(full, before);
  // A count of zero is refused as a bad argument rather than treated as a move of nothing.
  record.count = 0;
  EXPECT_EQ(MoveSlotRange(source, nullptr, full, nullptr, record, 0), kStoreBadArgument);
}

TEST(PlannerSlotRanges, CopyingACallIntoTheDayListKeepsTextsAndDate) {
  // Must come before the dates are made, since its constructor sets the time library to UTC.
  // Without it the expected times would depend on the machine's zone.
  TempCalendar cal;
  DayBlocks calls;
  ClearDayRecord(calls, kCallsKind);
  CallSlotRecord call;
  InitCallRecord(call);
  call.text1 = "call back";
  call.text2 = "about 2014";
  // The year counts from 1900 and the month from 0, so 114, 4, 5 is 5 May 2014.
  SetCallDate(call, 114, 4, 5);
  WriteSlotRecord(call, 7, calls, kRecordWords | kRecordText1 | kRecordText2);
  SlotTransferRecord record;
  record.sourceKind = kCallsKind;
  record.targetKind = kDayListKind;
  record.sourceStart = 7;
  record.targetStart = 2;
  record.count = 1;
  DayBlocks list = Items({}, "");
  ASSERT_EQ(CopySlotRange(calls, nullptr, list, nullptr, record, 0), 1);
  CalItem item;
  GetCalItem(item, 2, list, kRecordWords | kRecordText1 | kRecordText2);
  EXPECT_EQ(item.text1, "call back");
  EXPECT_EQ(item.text2, "about 2014");
  // Different XOR values mean that at least one of these two words is made anew for the item, so
  // the words are not carried over unchanged as the texts are.
  EXPECT_NE(item.words[1] ^ item.words[2], call.words[1] ^ call.words[2]);
  // Noon less 10 hours is 02:00:00, and 122 seconds more make it 02:02:02 on 5 May 2014. A call
  // has a date but the item needs a time as well, and this is the one it gets.
  EXPECT_EQ(ItemFirstDate(item), Noon(2014, 5, 5) - 10 * 3600 + 122);
  // And back: the item's first date becomes the call's date.
  record.sourceKind = kDayListKind;
  // The record is used again with the kinds swapped. Its count is still 1, so just slot 2 of the
  // list goes to slot 0 of the calls.
  record.targetKind = kCallsKind;
  record.sourceStart = 2;
  record.targetStart = 0;
  DayBlocks calls2;
  ClearDayRecord(calls2, kCallsKind);
  ASSERT_EQ(CopySlotRange(list, nullptr, calls2, nullptr, record, 0), 1);
  CallSlotRecord back;
  ReadSlotRecord(back, 0, calls2, kRecordWords | kRecordText1 | kRecordText2);
  int y = 0, m = 0, d = 0;
  ASSERT_TRUE(GetCallDate(back, y, m, d));
  // Packs the three parts into one number for a single check: 114 * 10000 + 4 * 100 + 5 = 1140405,
  // the same year and month counting as in SetCallDate above.
  EXPECT_EQ(y * 10000 + m * 100 + d, 1140405);
  EXPECT_EQ(back.text2, "about 2014");
}

TEST(PlannerSlotRanges, ConvertingFields) {
  // A lone TAB is a field with nothing before its end mark. There is nothing to convert, so the
  // result is 0.
  std::string empty = "\t";
  EXPECT_EQ(ConvertSlotField(empty, kCallsKind, kDayListKind, 3), 0);
  DayBlocks day = Items({0}, "x");
  std::string field = DayFields(day)[0], same = field;
  ASSERT_EQ(ConvertSlotField(same, kDayListKind, kDayListKind, 0), 1);
  // Converting to the same kind is not a plain copy: the bytes from 32 on, where the texts are,
  // stay as they were, while bytes 4 to 11 change.
  EXPECT_EQ(same.substr(32), field.substr(32));
  EXPECT_NE(same.substr(4, 8), field.substr(4, 8));
  std::string toDo = field;
  ASSERT_EQ(ConvertSlotField(toDo, kDayListKind, kToDoKind, 0), 1);
  // Going from the day list to a to-do list leaves the field byte for byte the same.
  EXPECT_EQ(toDo, field);
  // Two entries in one field, each with 8 bytes ahead of its text and a "~" behind it. The last
  // argument, 1, picks the second, so "lunch" is what remains, starting at byte 24 of the call
  // field.
  std::string schedule = std::string(8, '\x81') + "meet\x7fnote~" + std::string(8, '\x81') + "lunch~\t";
  ASSERT_EQ(ConvertSlotField(schedule, kScheduleKind, kCallsKind, 1), 1);
  EXPECT_EQ(schedule.substr(24), "lunch\t");
  std::string call = DayFields(day)[0];
  // There is no conversion from the day list into a schedule field, and the 0 says so.
  EXPECT_EQ(ConvertSlotField(call, kDayListKind, kScheduleKind, 0), 0);
}

// Lists are stored as day records under keys made from a year and a list number. The tests change
// lists in memory through the slot calls, then read the files again to see that both agree.
class ToDoLists : public ::testing::Test {
 protected:
  // Returns void because ASSERT_EQ needs that. A failed assertion leaves this helper only, and the
  // calling test runs on.
  void WriteList(int list, const DayBlocks& blocks) {
    ASSERT_EQ(WriteDayRecord(cal_.base(), ToDoKey(110, list), blocks, true, kToDoKind), 1);
  }
  DayBlocks ReadList(int list) {
    DayBlocks blocks;
    ReadDayRecord(cal_.base(), ToDoKey(110, list), blocks, kToDoKind, true, true);
    return blocks;
  }
  // The base path lets the move reach the lists that are not passed in memory. The source start is
  // left at its default, and new0 arriving at the target start shows that this is 0.
  SlotTransferRecord Insert(int targetStart, int count) {
    SlotTransferRecord record;
    record.basePath = cal_.base();
    record.sourceKind = kDayListKind;
    record.targetKind = kToDoKind;
    record.targetStart = targetStart;
    record.count = count;
    return record;
  }
  TempCalendar cal_;
};

TEST_F(ToDoLists, InsertionCascadesThroughTheLaterLists) {
  for (int list = 1; list <= 3; ++list) WriteList(list, Items(Range(0, 95), "L" + std::to_string(list) + "-"));
  WriteList(4, Items({}, ""));
  DayBlocks source = Items({0, 1}, "new");
  DayBlocks list1 = ReadList(1), list2 = ReadList(2);
  // Two slots go in at 5, so L1-5 moves to 7 and L1-94 and L1-95 spill into list 2. That list is
  // full too and passes its last two on, until the empty list 4 takes L3-94 and L3-95.
  ASSERT_EQ(MoveSlotRange(source, nullptr, list1, &list2, Insert(5, 2), ToDoKey(110, 1)), 1);
  EXPECT_EQ(TextAt(list1, 5), "new0");
  EXPECT_EQ(TextAt(list1, 7), "L1-5");
  DayBlocks stored1 = ReadList(1), stored2 = ReadList(2), stored3 = ReadList(3), stored4 = ReadList(4);
  EXPECT_EQ(stored1, list1);
  EXPECT_EQ(stored2, list2);
  EXPECT_EQ(TextAt(stored2, 0), "L1-94");
  EXPECT_EQ(TextAt(stored2, 2), "L2-0");
  EXPECT_EQ(TextAt(stored3, 0), "L2-94");
  EXPECT_EQ(TextAt(stored4, 0), "L3-94");
  EXPECT_EQ(TextAt(stored4, 1), "L3-95");
  EXPECT_EQ(TextAt(stored4, 2), "");
}

TEST_F(ToDoLists, InsertionThatWouldOverflowTheLastListIsRefused) {
  for (int list = 3; list <= 4; ++list) WriteList(list, Items(Range(0, 95), "L" + std::to_string(list) + "-"));
  DayBlocks list3 = ReadList(3), list4 = ReadList(4);
  const DayBlocks before3 = list3, before4 = list4;
  DayBlocks source = Items({0}, "new");
  // List 4 is full and no list follows it, so even a single inserted slot would push an item out.
  EXPECT_EQ(MoveSlotRange(source, nullptr, list3, &list4, Insert(10, 1), ToDoKey(110, 3)), kSlotRangeWouldDrop);
  EXPECT_EQ(ReadList(3), before3);
  EXPECT_EQ(ReadList(4), before4);
  // Keys from 1980 to 2029 are accepted; others are not.
  DayBlocks list0 = Items({}, ""), list1 = Items({}, "");
  // The two calls differ in the key's year alone: 130 is 2030, just outside the accepted years,
  // and 110 is 2010.
  EXPECT_EQ(MoveSlotRange(source, nullptr, list0, &list1, Insert(0, 1), ToDoKey(130, 0)), kStoreFileError);
  EXPECT_EQ(MoveSlotRange(source, nullptr, list0, &list1, Insert(0, 1), ToDoKey(110, 0)), 1);
}

TEST_F(ToDoLists, DeletionAcrossTwoListsPullsTheNextListsUp) {
  for (int list = 0; list <= 2; ++list) WriteList(list, Items(Range(0, 95), "L" + std::to_string(list) + "-"));
  DayBlocks list0 = ReadList(0), list1 = ReadList(1);
  // Slots 90-99: the last six of list 0 and the first four of list 1.
  ASSERT_EQ(DeleteSlotRangeAcrossDays(90, 99, list0, list1, cal_.base(), ToDoKey(110, 0)), 1);
  EXPECT_EQ(TextAt(list0, 89), "L0-89");
  EXPECT_EQ(TextAt(list0, 90), "L1-4");
  EXPECT_EQ(TextAt(list0, 95), "L1-9");
  EXPECT_EQ(TextAt(list1, 0), "L1-10");
  EXPECT_EQ(TextAt(list1, 85), "L1-95");
  EXPECT_EQ(TextAt(list1, 86), "L2-0");
  // List 2 was not handed to the call, so its change can be seen only in the file. It gave ten
  // slots to list 1 and its own rest moved up by ten, which leaves 86 onwards empty.
  DayBlocks stored2 = ReadList(2);
  EXPECT_EQ(TextAt(stored2, 0), "L2-10");
  EXPECT_EQ(TextAt(stored2, 86), "");
  EXPECT_EQ(ReadList(0), list0);
  EXPECT_EQ(ReadList(1), list1);
}

// A schedule day is written only through the slot engine, which ignores the text handed to the
// store: editing schedule text here would be lost, so it is refused and changes nothing.
TEST(PlannerSlotRanges, ScheduleTextEditsAreRefused) {
  DayBlocks schedule;
  ClearDayRecord(schedule, kScheduleKind);
  // The literal is split after the last \x80 because a hex escape takes in as many hex digits as
  // follow, and the "f" of "first" is one. Eleven more TABs complete the block's twelve fields, so
  // "second" is slot 12.
  schedule[0] = "\xE0\x80\x80\x80\x80\x80\x80\x80" "first\x7F~\t" + std::string(11, '\t');
  schedule[1] = "\xE0\x80\x80\x80\x80\x80\x80\x80" "second\x7F~\t" + std::string(11, '\t');
  const DayBlocks before = schedule;
  SlotTransferRecord record;
  record.sourceKind = record.targetKind = kScheduleKind;
  record.sourceStart = 12;
  record.targetStart = 0;
  record.count = 1;
  EXPECT_EQ(DeleteSlotRange(0, 3, schedule, kScheduleKind), kStoreBadArgument);
  EXPECT_EQ(MoveSlotRange(before, nullptr, schedule, nullptr, record, 0), kStoreBadArgument);
  EXPECT_EQ(CopySlotRange(before, nullptr, schedule, nullptr, record, 0), kStoreBadArgument);
  EXPECT_EQ(schedule, before);
  // The schedule pane clears rows of the blocks it pastes through the engine.
  EXPECT_EQ(ClearSlotRange(0, 0, schedule, kScheduleKind), 1);
  EXPECT_EQ(DayFields(schedule)[0], "\t");
  // Slot 12 lies in the second block, which clearing slot 0 must leave alone.
  EXPECT_EQ(DayFields(schedule)[12], DayFields(before)[12]);
}

}  // namespace
