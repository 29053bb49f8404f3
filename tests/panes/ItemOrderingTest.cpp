// The day list's fixed order and the two-key sort with its sentinel values.
#include "PaneFixtures.h"

#include "panes/ItemOrdering.h"
#include "platform/sys/CodePage.h"

#include <algorithm>
#include <random>

using namespace panes;
using namespace panes_test;
using planner_test::Noon;
using Strings = std::vector<std::string>;

namespace {

// Checks two ways of ordering the 96 rows of a day list. SortStoredDayItems applies the fixed
// order straight to the stored day, while SortDayListByKeys fills and orders a vector of sort
// records from two chosen columns, after which RewriteDayInOrder lays the day out from those
// records. The later tests go below that, to the cutting of text keys, the quick sort and the
// search for runs with equal first keys. The tests read results as texts in slot order, with an
// empty text for a free row.
class PanesItemOrdering : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  TimeValue now = Noon(2004, 3, 10);
};

TEST_F(PanesItemOrdering, ItemsOnSlotsTwoSevenFortyMoveToTheFirstThreeSlots) {
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  // It has the earliest date of the three and still ends last, because being done counts before
  // the date.
  PutItem(day, 2, Item("done early", Noon(2004, 3, 1), true));
  PutItem(day, 7, Item("later", Noon(2004, 3, 5)));
  PutItem(day, 40, Item("earlier", Noon(2004, 3, 3)));
  EXPECT_EQ(SortStoredDayItems(day), 1);
  EXPECT_EQ(Texts(day, store::kDayListKind, 4), (Strings{"earlier", "later", "done early", ""}));
  // The old places 7 and 40 are in this range, so an item copied without being removed from its
  // old row would show up here.
  for (int s = 3; s < 96; ++s) EXPECT_EQ(ItemText(day, s), "") << s;
}

TEST_F(PanesItemOrdering, FixedOrderPutsUndatedOpenItemsAfterDatedOnesAndEqualDatesByText) {
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  PutItem(day, 0, Item("done", Noon(2004, 1, 1), true));
  PutItem(day, 1, Item("undated"));
  PutItem(day, 5, Item("beta", Noon(2004, 3, 3)));
  // The date equals that of beta, which sits on an earlier slot, so the text has to decide between
  // them.
  PutItem(day, 9, Item("alpha", Noon(2004, 3, 3)));
  SortStoredDayItems(day);
  EXPECT_EQ(Texts(day, store::kDayListKind, 5), (Strings{"alpha", "beta", "undated", "done", ""}));
}

TEST_F(PanesItemOrdering, FixedOrderKeepsEachItemWhole) {
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  store::CalItem noted = Item("noted", Noon(2004, 3, 3));
  noted.text2 = "a note";
  PutItem(day, 30, noted);
  SortStoredDayItems(day);
  store::CalItem back;
  store::GetCalItem(back, 0, day, kAll);
  EXPECT_TRUE(store::CalItemsEqual(back, noted));
  // The packed words are compared as well as the items, so a change in the stored bits is noticed
  // even if it makes no difference to CalItemsEqual.
  EXPECT_EQ(back.words, noted.words);
}

// One combination of sort settings with the six texts expected afterwards; the last one is empty
// because the day holds five items.
struct KeyCase {
  const char* name;
  int key;
  bool ascending;
  bool noValueFirst;
  bool doneLast;
  Strings expected;
};

TEST_F(PanesItemOrdering, TwoKeySortPlacesValuesNoValuesDoneAndEmptyRows) {
  const KeyCase cases[] = {
      {"priority ascending, no value last", 13056, true, false, true, {"A1", "A2", "B1", "none", "doneA1", ""}},
      {"priority ascending, no value first", 13056, true, true, true, {"none", "A1", "A2", "B1", "doneA1", ""}},
      {"priority ascending, done in place", 13056, true, false, false, {"A1", "doneA1", "A2", "B1", "none", ""}},
      {"priority by number", 13057, true, false, true, {"A1", "B1", "A2", "none", "doneA1", ""}},
  };
  for (const KeyCase& c : cases) {
    // Each case needs a fresh day, since the rewrite at the end of the previous one has already
    // put its rows in order.
    store::DayBlocks day = EmptyDay(store::kDayListKind);
    PutItem(day, 0, PriorityItem("B1", 2, 1));
    PutItem(day, 1, Item("none"));
    // Rows 2 and 5 stay free. The empty rows between the items must move behind all of them, even
    // behind the done ones.
    PutItem(day, 3, PriorityItem("A2", 1, 2));
    PutItem(day, 4, PriorityItem("doneA1", 1, 1, true));
    PutItem(day, 6, PriorityItem("A1", 1, 1));
    ItemSortSettings settings;
    settings.firstKey = static_cast<std::int16_t>(c.key);
    // The text settles equal first keys. By number, A1 and B1 both have 1, so A1 comes first and
    // A2 follows; with done items left in place, A1 and doneA1 tie on priority and are ordered the
    // same way.
    settings.secondKey = store::kColumnText;
    settings.ascending = c.ascending;
    settings.noValueFirst = c.noValueFirst;
    settings.doneLast = c.doneLast;
    std::vector<ItemSortRecord> records;
    // This step orders the records; the day's rows take that order in the rewrite that follows, so
    // both calls are needed and in this sequence.
    ASSERT_EQ(SortDayListByKeys(day, records, settings, now), 1) << c.name;
    ASSERT_EQ(RewriteDayInOrder(day, records), 1);
    EXPECT_EQ(Texts(day, store::kDayListKind, 6), c.expected) << c.name;
  }
}

TEST_F(PanesItemOrdering, DescendingPutsOpenItemsWithoutValueFirstAndDoneAndEmptyRowsLast) {
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  auto dated = [](const char* text, TimeValue second, bool done) {
    store::CalItem item = Item(text, 0, done);
    // Zero stands for no date, and the setter is skipped so that the field keeps its unset value.
    if (second) store::SetItemSecondDate(item, second);
    return item;
  };
  PutItem(day, 0, dated("old", Noon(2004, 1, 1), false));
  PutItem(day, 1, dated("done dated", Noon(2004, 2, 1), true));
  PutItem(day, 2, dated("new", Noon(2004, 3, 1), false));
  PutItem(day, 3, dated("no date", 0, false));
  PutItem(day, 4, dated("done undated", 0, true));
  ItemSortSettings settings;
  settings.firstKey = store::kColumnSecondDate;
  settings.secondKey = store::kColumnText;
  settings.ascending = 0;
  settings.noValueFirst = 1;
  settings.doneLast = 1;
  std::vector<ItemSortRecord> records;
  ASSERT_EQ(SortDayListByKeys(day, records, settings, now), 1);
  RewriteDayInOrder(day, records);
  // Done items form a second group behind the open ones, and the same rule holds inside each: no
  // date first, then the newest date. Descending order does not bring the empty rows to the front.
  EXPECT_EQ(Texts(day, store::kDayListKind, 6),
            (Strings{"no date", "new", "old", "done undated", "done dated", ""}));
}

TEST_F(PanesItemOrdering, TextKeySortsCaseInsensitivelyWithEmptyRowsLastBothWays) {
  for (bool ascending : {true, false}) {
    store::DayBlocks day = EmptyDay(store::kDayListKind);
    PutItem(day, 1, Item("banana"));
    PutItem(day, 5, Item("Apple"));
    PutItem(day, 9, Item("cherry"));
    ItemSortSettings settings;
    settings.firstKey = store::kColumnText;
    settings.secondKey = store::kColumnFirstDate;
    settings.ascending = ascending;
    std::vector<ItemSortRecord> records;
    ASSERT_EQ(SortDayListByKeys(day, records, settings, now), 1);
    RewriteDayInOrder(day, records);
    // Descending reverses the three filled rows alone; the empty row stays at the end in both
    // directions.
    const Strings expected = ascending ? Strings{"Apple", "banana", "cherry", ""} : Strings{"cherry", "banana", "Apple", ""};
    EXPECT_EQ(Texts(day, store::kDayListKind, 4), expected);
  }
}

TEST_F(PanesItemOrdering, AnOrderedDayAnswersZeroAndIsLeftAlone) {
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  PutItem(day, 0, PriorityItem("A1", 1, 1));
  PutItem(day, 1, PriorityItem("B1", 2, 1));
  const store::DayBlocks before = day;
  ItemSortSettings settings;
  settings.firstKey = 13056;
  std::vector<ItemSortRecord> records;
  // Answer 0 means there is nothing to rewrite, so a caller can skip storing the day.
  EXPECT_EQ(SortDayListByKeys(day, records, settings, now), 0);
  EXPECT_EQ(day, before);
}

TEST_F(PanesItemOrdering, PriorityAsShownAndColumnOutsideTheListAreRefused) {
  // The two items are deliberately in the wrong order, so 0 here comes from the refused column and
  // not from a day that was already sorted. The answer alone does not tell those two cases apart.
  for (int key : {13054, 13058, 13049, 13060}) {
    store::DayBlocks day = EmptyDay(store::kDayListKind);
    PutItem(day, 0, PriorityItem("B1", 2, 1));
    PutItem(day, 1, PriorityItem("A1", 1, 1));
    const store::DayBlocks before = day;
    ItemSortSettings settings;
    settings.firstKey = static_cast<std::int16_t>(key);
    std::vector<ItemSortRecord> records;
    EXPECT_EQ(BuildSortRecords(day, records, 0, settings, now), 0) << key;
    EXPECT_EQ(SortDayListByKeys(day, records, settings, now), 0) << key;
    EXPECT_EQ(day, before) << key;
  }
}

TEST_F(PanesItemOrdering, SortKeysCutTextsOnCharacterBoundaries) {
  struct Page {
    UINT page;
    std::string wide;  // one character of two or three bytes in that page
  };
  // The active code page is set outside the fixture and outlives the loop, so it is kept here and
  // put back at the end for the tests that follow.
  const UINT before = sys::ActiveCodePage();
  for (const Page& p : {Page{65001, "\xC3\xA9"}, Page{65001, "\xE2\x82\xAC"}, Page{932, "\x82\xA0"}}) {
    ASSERT_TRUE(sys::SetActiveCodePage(p.page));
    const std::size_t w = p.wide.size();
    // The limit is 255 bytes. With a two-byte character, 254 letters plus 2 make 256, so the
    // character is dropped whole and 254 letters remain; three bytes after 253 letters behave the
    // same.
    EXPECT_EQ(DaySortText(std::string(255 - w + 1, 'a') + p.wide + "b"), std::string(255 - w + 1, 'a')) << p.page;
    // One letter fewer lets the character end exactly on byte 255, so it is kept and just the
    // trailing b is lost.
    EXPECT_EQ(DaySortText(std::string(255 - w, 'a') + p.wide + "b"), std::string(255 - w, 'a') + p.wide) << p.page;
    // The key holds 48 bytes of text and the terminating zero. A two-byte character after 47
    // letters would need 49, so the key ends after the letters.
    char key[49];
    store::CalItem item = Item(std::string(48 - w + 1, 'a') + p.wide);
    TextKeyValue(item, store::kColumnText, key, false, true, true);
    EXPECT_EQ(std::string(key), std::string(48 - w + 1, 'a')) << p.page;
  }
  sys::SetActiveCodePage(before);
}

TEST_F(PanesItemOrdering, QuickSortOrdersFiveDaysOfRecordsBothWays) {
  // The fixed seed gives the same records on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (bool ascending : {true, false}) {
    // Five days of 96 rows make 480 records. With just 50 possible values there are many equal
    // keys, which a quick sort has to get through without running past its bounds.
    std::vector<ItemSortRecord> records(480);
    for (int i = 0; i < 480; ++i) {
      records[static_cast<std::size_t>(i)].value1 = random() % 50;
      records[static_cast<std::size_t>(i)].slot = static_cast<std::int16_t>(i);
    }
    const int flags = kSortFirstNumber | (ascending ? kSortAscending : 0);
    EXPECT_EQ(QuickSortRecords(records, 0, 479, flags), 1);
    // The check takes the same flags as the sort, because they decide which direction counts as
    // ordered; 0 means no pair is out of order.
    EXPECT_EQ(SortRecordsUnordered(records, 0, 479, flags), 0);
    std::vector<int> slots;
    for (const ItemSortRecord& r : records) slots.push_back(r.slot);
    // Sorted slots that read 0 to 479 prove the records were only rearranged: none was lost and
    // none was doubled by a swap.
    std::sort(slots.begin(), slots.end());
    for (int i = 0; i < 480; ++i) ASSERT_EQ(slots[static_cast<std::size_t>(i)], i);
  }
}

TEST_F(PanesItemOrdering, EqualRunsEndWhereTheFirstKeyChanges) {
  std::vector<ItemSortRecord> records(5);
  const std::uint32_t values[] = {1, 1, 2, 2, 2};
  for (int i = 0; i < 5; ++i) records[static_cast<std::size_t>(i)].value1 = values[i];
  // The answer is the index after the run: the two ones occupy 0 and 1, giving 2, and the run
  // starting at 2 reaches the record count, 5.
  EXPECT_EQ(EndOfEqualRun(records, 5, 0), 2);
  EXPECT_EQ(EndOfEqualRun(records, 5, 2), 5);
  records[0].kind1 = 7;
  // Records 0 and 1 still have equal values, but their kinds now differ. That is answered with -1
  // and not as a run of length one.
  EXPECT_EQ(EndOfEqualRun(records, 5, 0), -1);
}

}  // namespace
