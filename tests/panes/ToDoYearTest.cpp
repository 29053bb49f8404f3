// The to-do year: rows to lists, the room below a row, and the whole year's sort.
#include "PaneFixtures.h"

#include "panes/ToDoYear.h"
#include "store/StoreFile.h"
#include "store/StoreUndo.h"

using namespace panes;
using namespace panes_test;
using planner_test::Noon;

namespace {

TEST(PanesToDoYear, RowsMapToListsOfNinetySixSlots) {
  const struct {
    // The list is the row divided by 96 and the slot is the remainder: 250 = 2 * 96 + 58.
    int row, list, slot;
  } cases[] = {{0, 0, 0}, {95, 0, 95}, {96, 1, 0}, {250, 2, 58}, {479, 4, 95}};
  for (const auto& c : cases) {
    EXPECT_EQ(ToDoRowPlaceOf(c.row).list, c.list) << c.row;
    EXPECT_EQ(ToDoRowPlaceOf(c.row).slot, c.slot) << c.row;
  }
}

TEST(PanesToDoYear, RoomBelowARowIsCutAtTheYearsEnd) {
  EXPECT_EQ(ToDoRowsRoom(475, 10), 5);
  EXPECT_EQ(ToDoRowsRoom(100, 10), 10);
  EXPECT_EQ(ToDoRowsRoom(480, 1), 0);
}

// Pair p covers lists p and p + 1, that is rows p * 96 up to p * 96 + 191. The whole view must
// fit: in pair 0, 172 + 20 ends exactly at 192 and is inside, while 173 + 20 is one row too far.
TEST(PanesToDoYear, TheViewLiesInAPairOfListsUntilItsRowsLeaveIt) {
  const struct {
    int pair, first, visible;
    bool inside;
    // Row 400 is in list 4, but its pair is 3, because the last pair has to start one list before
    // the end.
    int pairOfFirst;
  } cases[] = {{0, 100, 20, true, 1}, {0, 172, 20, true, 1}, {0, 173, 20, false, 1}, {0, 190, 20, false, 1},
               {1, 90, 20, false, 0}, {1, 96, 20, true, 1},   {3, 400, 20, true, 3},   {0, 400, 20, false, 3},
               {3, 460, 20, true, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(ToDoRowsInPair(c.pair, c.first, c.visible), c.inside) << c.pair << " " << c.first;
    EXPECT_EQ(ToDoListPairOf(c.first), c.pairOfFirst) << c.first;
  }
}

TEST(PanesToDoYear, OnlyTheListsThatChangedAreWritten) {
  planner_test::TempCalendar cal;
  const int year = 104;
  ToDoYearLists lists;
  for (auto& list : lists) list = EmptyDay(store::kToDoKind);
  // The copy stands for what the store holds; the write compares against it, so it must be taken
  // before list 1 is changed.
  ToDoYearLists stored = lists;
  PutItem(lists[1], 5, Item("changed", Noon(2004, 3, 3)));
  ASSERT_EQ(WriteChangedToDoLists(cal.base(), year, lists, stored), 1);
  // A length above zero means the journal has a record for that list, so the unchanged lists must
  // still give zero.
  for (int k = 0; k < kToDoLists; ++k) {
    std::int32_t length = 0;
    store::GetPendingDayEntry(cal.base(), store::ToDoKey(year, k), length, store::kToDoKind);
    EXPECT_EQ(length > 0, k == 1) << "list " << k;
  }
  // The write also brings the copy up to date, so a later call would not see list 1 as changed
  // again.
  EXPECT_EQ(stored[1], lists[1]) << "what the store now holds";
}

TEST(PanesToDoYear, DatedToDosOfFiveListsSortIntoTheFirstRowsWithAJournalRecordPerList) {
  planner_test::TempCalendar cal;
  const int year = 104;
  ToDoYearLists lists;
  for (auto& list : lists) list = EmptyDay(store::kToDoKind);
  // The letters follow the dates, 1 to 5 March, but are spread over the first and last list, so
  // sorting each list by itself could not give a to e.
  PutItem(lists[0], 10, Item("c", Noon(2004, 3, 3)));
  PutItem(lists[0], 20, Item("a", Noon(2004, 3, 1)));
  PutItem(lists[0], 30, Item("e", Noon(2004, 3, 5)));
  PutItem(lists[4], 7, Item("b", Noon(2004, 3, 2)));
  PutItem(lists[4], 9, Item("d", Noon(2004, 3, 4)));
  ItemSortSettings settings;
  settings.firstKey = store::kColumnFirstDate;
  settings.secondKey = store::kColumnText;
  ASSERT_EQ(SortToDoYear(lists, settings, Noon(2004, 3, 10)), 1);
  EXPECT_EQ(Texts(lists[0], store::kToDoKind, 6), (std::vector<std::string>{"a", "b", "c", "d", "e", ""}));
  // Slot 7 of list 4 held "b" before the sort; its old place must be cleared, not left as a second
  // copy.
  for (int k = 1; k < kToDoLists; ++k) EXPECT_EQ(ItemText(lists[static_cast<std::size_t>(k)], 7), "") << k;
  ASSERT_EQ(WriteToDoYear(cal.base(), year, lists), 1);
  // Unlike the write of changed lists, this one makes a record for each list, even those the sort
  // left without text.
  for (int k = 0; k < kToDoLists; ++k) {
    std::int32_t length = 0;
    store::GetPendingDayEntry(cal.base(), store::ToDoKey(year, k), length, store::kToDoKind);
    EXPECT_GT(length, 0) << "list " << k;
  }
  ToDoYearLists back;
  ASSERT_EQ(ReadToDoYear(cal.base(), year, back), 1);
  EXPECT_EQ(Texts(back[0], store::kToDoKind, 5), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

}  // namespace
