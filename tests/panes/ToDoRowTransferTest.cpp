// The to-do year's rows moved across list boundaries and undone through the journal.
#include "PaneFixtures.h"

#include "panes/ToDoRowTransfer.h"
#include "store/StoreFile.h"

using namespace panes;
using namespace panes_test;

namespace {

// Tests here name rows by their place in the whole year, 0 to 479, and the helpers turn such a row
// into a list and slot. Every test starts from lists without text and a temporary calendar of its
// own, so no journal record carries over.
class PanesToDoRowTransfer : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  static constexpr int kYear = 110;  // 2010
  ToDoYearLists lists;
  void SetUp() override {
    for (auto& list : lists) list = EmptyDay(store::kToDoKind);
  }
  // With 96 slots to a list, row 100 is read from slot 4 of list 1.
  std::string RowText(int row) {
    const ToDoRowPlace p = ToDoRowPlaceOf(row);
    return ItemText(lists[static_cast<std::size_t>(p.list)], p.slot);
  }
  void PutRow(int row, const std::string& text) {
    const ToDoRowPlace p = ToDoRowPlaceOf(row);
    PutItem(lists[static_cast<std::size_t>(p.list)], p.slot, Item(text));
  }
};

TEST_F(PanesToDoRowTransfer, RowsCutAcrossListsThenUndoneRestoreAllFiveLists) {
  // Row 90 lies before the cut, 100 and 104 are its first and last rows, and the others lie after
  // it, up to the year's last row.
  for (int row : {90, 100, 104, 190, 290, 479}) PutRow(row, "row " + std::to_string(row));
  ASSERT_EQ(WriteToDoYear(cal.base(), kYear, lists), 1);
  // The notes must be taken between the two writes: they mark the journal as it stood with the
  // uncut rows, which is the state the undo has to bring back.
  const ToDoYearNotes notes = NoteToDoYearJournal(cal.base(), kYear);
  ASSERT_EQ(RemoveToDoYearRows(lists, 100, 5), 1);
  EXPECT_EQ(RowText(90), "row 90");
  EXPECT_EQ(RowText(100), "");
  EXPECT_EQ(RowText(185), "row 190") << "later rows move up across the list boundary";
  // Row 290 was slot 2 of list 3; five rows up it is slot 93 of list 2.
  EXPECT_EQ(RowText(285), "row 290");
  EXPECT_EQ(RowText(474), "row 479");
  EXPECT_EQ(RowText(479), "");
  ASSERT_EQ(WriteToDoYear(cal.base(), kYear, lists), 1);
  ToDoYearLists back;
  ASSERT_EQ(UndoToDoYearRows(cal.base(), kYear, notes, back), 1);
  lists = back;
  for (int row : {90, 100, 104, 190, 290, 479}) EXPECT_EQ(RowText(row), "row " + std::to_string(row)) << row;
}

TEST_F(PanesToDoRowTransfer, AnUndoOfListsThatHadNoJournalRecordReadsTheSavedOnes) {
  // Taken before the first write, so the undo has no earlier record to return to and falls back on
  // the saved lists, where row 3 has no text.
  const ToDoYearNotes notes = NoteToDoYearJournal(cal.base(), kYear);
  for (const RowJournalNote& note : notes) EXPECT_EQ(note.length, 0) << "nothing pending yet";
  PutRow(3, "new");
  ASSERT_EQ(WriteToDoYear(cal.base(), kYear, lists), 1);
  ToDoYearLists back;
  ASSERT_EQ(UndoToDoYearRows(cal.base(), kYear, notes, back), 1);
  lists = back;
  EXPECT_EQ(RowText(3), "");
}

TEST_F(PanesToDoRowTransfer, TheRoomCheckCutsACountToTheYearsEnd) {
  struct Case {
    // From row 475 just 475 to 479 are left, so ten become five. A first row outside the year or a
    // count of zero gives no room.
    int first, count, room;
  } cases[] = {{475, 10, 5}, {0, 96, 96}, {479, 1, 1}, {480, 3, 0}, {-1, 3, 0}, {10, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ToDoRowsRoom(c.first, c.count), c.room) << c.first << "+" << c.count;
}

TEST_F(PanesToDoRowTransfer, AnInsertThatWouldPushTextOffTheYearNeedsTheUsersWord) {
  PutRow(478, "kept");
  PutRow(10, "moved");
  const std::vector<std::string> three(3, std::string(1, '\t'));
  // Pushed down by three, row 478 would land on 481, past the last row 479. Without a callback to
  // ask, the insert refuses and leaves the lists alone.
  EXPECT_EQ(InsertToDoYearRows(lists, 10, three), store::kSlotRangeWouldDrop);
  EXPECT_EQ(RowText(478), "kept") << "refused: nothing changed";
  EXPECT_EQ(RowText(10), "moved");
  // A callback that answers false has the same result as none; true lets the insert go on and lose
  // the text.
  EXPECT_EQ(InsertToDoYearRows(lists, 10, three, [] { return false; }), store::kSlotRangeWouldDrop);
  EXPECT_EQ(InsertToDoYearRows(lists, 10, three, [] { return true; }), 1);
  EXPECT_EQ(RowText(13), "moved");
  EXPECT_EQ(RowText(479), "") << "the row that fell off was given up";
  // Row 480 is no row of the year, which gives an error of its own and not the would-drop answer.
  EXPECT_EQ(InsertToDoYearRows(lists, 480, three), -3);
}

TEST_F(PanesToDoRowTransfer, DayListRowsBecomeToDoRowsAndEmptyOnesStayEmpty) {
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  PutItem(day, 5, Item("from the day"));
  // Slots 4 to 6 are taken, with text in the middle one, so rows 95 to 97 get empty, text, empty;
  // row 96 is slot 0 of list 1.
  const std::vector<std::string> fields = TransferFields(day, nullptr, store::kDayListKind, 4, 3, store::kToDoKind);
  ASSERT_EQ(fields.size(), 3u);
  ASSERT_EQ(InsertToDoYearRows(lists, 95, fields), 1);
  EXPECT_EQ(RowText(95), "");
  EXPECT_EQ(RowText(96), "from the day") << "into the next list";
  EXPECT_EQ(RowText(97), "");
}

}  // namespace
