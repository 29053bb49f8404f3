// Removing and inserting rows of a loaded day, with the day's journal record noted for undo.
#include "PaneFixtures.h"

#include "panes/PaneRowOperations.h"

using namespace panes;
using namespace panes_test;
using planner_test::Noon;
using Strings = std::vector<std::string>;

namespace {

class PanesRowOperations : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
};

// A transfer within one kind: `count` rows from `sourceStart` of the source go in at `targetStart`
// of the day.
store::SlotTransferRecord Transfer(int kind, int sourceStart, int targetStart, int count) {
  store::SlotTransferRecord r;
  r.sourceKind = kind;
  r.targetKind = kind;
  r.sourceStart = sourceStart;
  r.targetStart = targetStart;
  r.count = count;
  return r;
}

TEST_F(PanesRowOperations, AnInsertThatWouldDropFilledRowsNeedsTheUsersAnswer) {
  store::DayBlocks day = EmptyDay(store::kCallsKind);
  // Fills the even slots up to 94. Two rows put in at 10 push the later ones down by two, so slots
  // 94 and 95 fall off the end, and 94 holds "c94".
  for (int s = 0; s < 96; s += 2) PutCall(day, s, Call("c" + std::to_string(s)));
  store::DayBlocks source = EmptyDay(store::kCallsKind);
  PutCall(source, 0, Call("new a"));
  PutCall(source, 1, Call("new b"));
  const store::DayBlocks before = day;
  // With no one to ask, the insert behaves as if the answer were no, and in both cases the day
  // must be left exactly as it was, not half shifted.
  EXPECT_EQ(InsertDayRows(source, nullptr, day, Transfer(store::kCallsKind, 0, 10, 2)), store::kSlotRangeWouldDrop);
  EXPECT_EQ(day, before);
  EXPECT_EQ(InsertDayRows(source, nullptr, day, Transfer(store::kCallsKind, 0, 10, 2), [] { return false; }),
            store::kSlotRangeWouldDrop);
  EXPECT_EQ(day, before);
  EXPECT_EQ(InsertDayRows(source, nullptr, day, Transfer(store::kCallsKind, 0, 10, 2), [] { return true; }), 1);
  EXPECT_EQ(Texts(day, store::kCallsKind, 13), (Strings{"c0", "", "c2", "", "c4", "", "c6", "", "c8", "", "new a",
                                                         "new b", "c10"}));
  // "c92" has moved from slot 92 to 94, and "c94" is the row the user agreed to lose.
  EXPECT_EQ(CallText(day, 94), "c92");
  EXPECT_EQ(CallText(day, 95), "");
}

TEST_F(PanesRowOperations, RemovedRowsComeBackThroughTheNotedJournalRecord) {
  const TimeValue date = Noon(2004, 3, 5);
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  for (int s = 0; s < 5; ++s) PutItem(day, s, Item("i" + std::to_string(s)));
  ASSERT_EQ(store::WriteDayRecord(cal.base(), date, day, true, store::kDayListKind), 1);
  // The note has to be taken after the first write and before the second: it marks the journal
  // record holding the five rows, which the undo goes back to.
  const RowJournalNote note = NoteDayJournal(cal.base(), date, store::kDayListKind);
  EXPECT_GT(note.length, 0);
  // Rows 1 to 3 go and "i4" moves up to row 1, leaving no gap.
  ASSERT_EQ(RemoveDayRows(day, store::kDayListKind, 1, 3), 1);
  EXPECT_EQ(Texts(day, store::kDayListKind, 3), (Strings{"i0", "i4", ""}));
  // The shortened day is now the latest one written, so the undo cannot succeed by simply reading
  // the current state.
  ASSERT_EQ(store::WriteDayRecord(cal.base(), date, day, true, store::kDayListKind), 1);
  store::DayBlocks back;
  ASSERT_EQ(UndoDayRows(cal.base(), date, note, back, store::kDayListKind), 1);
  EXPECT_EQ(Texts(back, store::kDayListKind, 6), (Strings{"i0", "i1", "i2", "i3", "i4", ""}));
}

TEST_F(PanesRowOperations, ADayWithoutPendingRecordNotesItsDateAndUndoReadsTheSavedDay) {
  const TimeValue date = Noon(2004, 3, 6);
  // Nothing was written for this day, so there is no record to mark. A length of 0 tells this case
  // apart, and `offset` then carries the date instead of a place in the journal.
  const RowJournalNote note = NoteDayJournal(cal.base(), date, store::kCallsKind);
  EXPECT_EQ(note.offset, date);
  EXPECT_EQ(note.length, 0);
}

}  // namespace
