/*
 * Runs the text search and the range purge against store files in a temporary calendar. The
 * fixture's tests write day records through WriteCalls or WriteItems, act on a date range and read
 * the outcome back with RunCalendarSearch. A query joins a first and last day, a text, a note and
 * a mask of kinds; a hit carries its kind, a tab-separated line and a time. The matcher underneath
 * is also tested alone, on UTF-8 strings.
 */
#include <gtest/gtest.h>

#include "calendar/files/CalendarSearch.h"
#include "platform/maker/ZnTime.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"

#include <cerrno>
#include "tests/panes/PaneFixtures.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace panes_test;

class CalendarFilesSearch : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal_;
  const std::string& base() const { return cal_.base(); }
  static TimeValue Day(int y, int m, int d) { return planner_test::Noon(y, m, d); }
  // A call's position in the list is its slot, and each pair holds its text and its note. A
  // failing ASSERT_EQ leaves only this helper, so the calling test runs on.
  void WriteCalls(TimeValue day, const std::vector<std::pair<std::string, std::string>>& calls) {
    store::DayBlocks blocks = EmptyDay(store::kCallsKind);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      store::CallSlotRecord c = Call(calls[i].first);
      c.text2 = calls[i].second;
      PutCall(blocks, static_cast<int>(i), c);
    }
    ASSERT_EQ(store::WriteDayRecord(base(), day, blocks, true, store::kCallsKind), 1);
  }
  void WriteItems(int kind, std::int32_t key, const std::vector<std::string>& items) {
    store::DayBlocks blocks = EmptyDay(kind);
    for (std::size_t i = 0; i < items.size(); ++i) PutItem(blocks, static_cast<int>(i), Item(items[i]));
    ASSERT_EQ(store::WriteDayRecord(base(), key, blocks, true, kind), 1);
  }
  static calfiles::SearchLabels Labels() { return {"Schedule", "Calls", "Day list", "To do", "Item "}; }
};

TEST(CalendarFilesFindText, MatchesIgnoreCaseByWholeCharacters) {
  struct Case { const char* text; const char* pattern; std::size_t at; };
  // The expected position is a byte offset, not a character count: Stra takes 4 bytes, ß takes 2,
  // then come e and a space, so É begins at 8. That literal is split before the e because the hex
  // escape would otherwise take it as one more digit.
  const Case cases[] = {
      {"xABCx", "abc", 1},
      {"abc", "", std::string::npos},
      {"", "a", std::string::npos},
      {"Stra\xC3\x9F" "e \xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 8},   // é folds to É
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xD0\xBC\xD0\x9E\xD0\xA1", 0},  // Cyrillic
      {"\xC3\xA9", "\xA9", std::string::npos},  // never half a character
  };
  for (const Case& c : cases) EXPECT_EQ(calfiles::FindEntryTextNoCase(c.text, c.pattern, 1000), c.at) << c.text;
  // The X sits at position 2, and a limit of 2 tries just positions 0 and 1.
  EXPECT_EQ(calfiles::FindEntryTextNoCase("aaXa", "x", 2), std::string::npos) << "only the first positions are tried";
}

TEST_F(CalendarFilesSearch, ANoteOnlySearchListsEveryEntryWhoseNoteHoldsIt) {
  WriteCalls(Day(2010, 6, 14), {{"first", "call back about xABCx"}, {"abc in the text", "nothing"}, {"third", "ABC"}});
  // An empty text sets no condition. The second call drops out by its note, although its text
  // holds abc.
  calfiles::SearchQuery q{Day(2010, 6, 14), Day(2010, 6, 14), "", "abc", calfiles::kSearchCalls};
  const auto hits = calfiles::RunCalendarSearch(base(), q, Labels());
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NE(hits[0].line.find("\tCalls\t[Item 1]:\tfirst"), std::string::npos) << hits[0].line;
  EXPECT_NE(hits[1].line.find("[Item 3]:\tthird"), std::string::npos);
  const TimeValue where = hits[1].where;
  const TimeFields f = *ZnLocalTime(&where);
  // The time of a hit encodes the slot, four to an hour: the third call has index 2, which gives 0
  // hours and 30 minutes.
  EXPECT_EQ(f.tm_hour * 60 + f.tm_min, (2 / 4) * 60 + (2 % 4) * 15);
  EXPECT_EQ(f.tm_sec, 1);
}

TEST_F(CalendarFilesSearch, BothTextsMustMatchAndTheRangeIsWalkedDayByDay) {
  WriteCalls(Day(2010, 6, 13), {{"xABCx before", "note"}});
  WriteCalls(Day(2010, 6, 14), {{"xABCx", "note"}, {"xABCx", "other"}});
  WriteItems(store::kDayListKind, Day(2010, 6, 15), {"item abc"});
  // June 13 lies before the range, and the second call of June 14 fails on its note. Clearing the
  // note later lets in both calls of the 14th and the item of the 15th.
  calfiles::SearchQuery q{Day(2010, 6, 14), Day(2010, 6, 15), "abc", "NOTE",
                          calfiles::kSearchCalls | calfiles::kSearchDayList};
  auto hits = calfiles::RunCalendarSearch(base(), q, Labels());
  ASSERT_EQ(hits.size(), 1u) << "the day list's item has no note";
  EXPECT_EQ(hits[0].kind, store::kCallsKind);
  q.note.clear();
  hits = calfiles::RunCalendarSearch(base(), q, Labels());
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[2].kind, store::kDayListKind);
  q.to = Day(2010, 6, 1);
  EXPECT_TRUE(calfiles::RunCalendarSearch(base(), q, Labels()).empty()) << "an end before the start finds nothing";
}

TEST_F(CalendarFilesSearch, AOneDayRangeSearchesTheWholeYearsToDoLists) {
  // Years count from 1900, so 105 is 2005. The second item of list 3 is numbered 3 * 96 + 2 = 290,
  // and the list number comes back as the month of the hit's time.
  WriteItems(store::kToDoKind, store::ToDoKey(105, 3), {"one", "two abc"});
  WriteItems(store::kToDoKind, store::ToDoKey(106, 0), {"abc next year"});
  calfiles::SearchQuery q{Day(2005, 6, 14), Day(2005, 6, 14), "ABC", "", calfiles::kSearchToDo};
  const auto hits = calfiles::RunCalendarSearch(base(), q, Labels());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].line, "2005\tTo do\t[Item " + std::to_string(3 * 96 + 2) + "]:\ttwo abc");
  const TimeValue where = hits[0].where;
  EXPECT_EQ(ZnLocalTime(&where)->tm_mon, 3);
}

TEST_F(CalendarFilesSearch, APurgeEmptiesOnlyTheRangeOfItsStore) {
  for (int d = 10; d <= 14; ++d) WriteCalls(Day(2010, 6, d), {{"call " + std::to_string(d), ""}});
  WriteItems(store::kDayListKind, Day(2010, 6, 12), {"kept item"});
  // Both end days belong to the range: the 11th to the 13th go, the 10th and 14th stay. The day
  // list item of the 12th is of another kind and survives.
  ASSERT_EQ(calfiles::PurgeStoreRange(base(), cal_.folder(), Day(2010, 6, 11), Day(2010, 6, 13), store::kCallsKind), 1);
  calfiles::SearchQuery q{Day(2010, 6, 1), Day(2010, 6, 30), "call", "", calfiles::kSearchCalls};
  const auto hits = calfiles::RunCalendarSearch(base(), q, Labels());
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NE(hits[0].line.find("call 10"), std::string::npos);
  EXPECT_NE(hits[1].line.find("call 14"), std::string::npos);
  q.text = "kept";
  q.kinds = calfiles::kSearchDayList;
  EXPECT_EQ(calfiles::RunCalendarSearch(base(), q, Labels()).size(), 1u);
}

TEST_F(CalendarFilesSearch, AFailedPurgeWriteIsReportedAndTheDaysStay) {
  WriteCalls(Day(2010, 6, 12), {{"call", ""}});
  ASSERT_EQ(store::SaveStoreFiles(base(), base(), store::kCallsKind), 1);
  // The hook makes store writes fail with the errno it returns: a full disk is reported as -99, an
  // I/O error as -2. The checks are EXPECTs, so a wrong code still lets the test reach the line
  // that clears the hook.
  store::SetStoreWriteFailureForTesting([](std::size_t) { return ENOSPC; });
  EXPECT_EQ(calfiles::PurgeStoreRange(base(), cal_.folder(), Day(2010, 6, 1), Day(2010, 6, 30), store::kCallsKind), -99);
  store::SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  EXPECT_EQ(calfiles::PurgeStoreRange(base(), cal_.folder(), Day(2010, 6, 1), Day(2010, 6, 30), store::kCallsKind), -2);
  store::SetStoreWriteFailureForTesting({});
  calfiles::SearchQuery q{Day(2010, 6, 1), Day(2010, 6, 30), "call", "", calfiles::kSearchCalls};
  EXPECT_EQ(calfiles::RunCalendarSearch(base(), q, Labels()).size(), 1u);
}

TEST_F(CalendarFilesSearch, APurgeOfToDoListsEmptiesTheListsOfItsYears) {
  WriteItems(store::kToDoKind, store::ToDoKey(110, 2), {"old"});
  WriteItems(store::kToDoKind, store::ToDoKey(111, 2), {"new"});
  ASSERT_EQ(calfiles::PurgeStoreRange(base(), cal_.folder(), Day(2010, 3, 1), Day(2010, 3, 2), store::kToDoKind), 1);
  // The two keys belong to 2010 and 2011, and this range touches both years.
  calfiles::SearchQuery q{Day(2010, 1, 1), Day(2011, 1, 1), "e", "", calfiles::kSearchToDo};
  const auto hits = calfiles::RunCalendarSearch(base(), q, Labels());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NE(hits[0].line.find("new"), std::string::npos);
}

}  // namespace
