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

TEST(PanesToDoYear, DatedToDosOfFiveListsSortIntoTheFirstRowsWithAJournalRecordPerList) {
  planner_test::TempCalendar cal;
  const int year = 104;
  ToDoYearLists lists;
  for (auto& list : lists) list = EmptyDay(store::kToDoKind);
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
  for (int k = 1; k < kToDoLists; ++k) EXPECT_EQ(ItemText(lists[static_cast<std::size_t>(k)], 7), "") << k;
  ASSERT_EQ(WriteToDoYear(cal.base(), year, lists), 1);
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
