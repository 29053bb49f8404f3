/*
 * Tests the lists of dated periods and holidays and the file that holds both as separate sections.
 * A calendar without its own file reads the folder's default file; the first save creates its own,
 * taking the default holidays along, and later saves replace one section and keep the other. Lists
 * are built in memory with AddPeriod and AddHoliday, saved, then loaded into a RecordList and
 * compared by name. Refused saves and damaged files are checked too, down to the bytes left on
 * disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "platform/sys/File.h"
#include "store/PeriodsFile.h"
#include "tests/calendar/rules/RulesTestSupport.h"

namespace {

using calfiles::RecordList;

class CalendarFilesPeriods : public rules_test::RulesTest {
 protected:
  // Builds the record by offset: start and end are 32-bit words at bytes 12 and 16, the kind is
  // byte 20 and the name begins at byte 22. The returned index follows the order of adding, which
  // the expected results rely on.
  std::size_t AddPeriod(RecordList& list, TimeValue start, TimeValue end, int kind, const std::string& name) {
    store::PeriodRecord r{};
    calfiles::SetRecordWord(r, 12, static_cast<std::uint32_t>(start));
    calfiles::SetRecordWord(r, 16, static_cast<std::uint32_t>(end));
    r[20] = static_cast<std::uint8_t>(kind);
    r[21] = 5;
    calfiles::SetRecordName(r, name);
    return list.Append(r);
  }
  std::size_t AddHoliday(RecordList& list, const std::string& name) {
    store::PeriodRecord r{};
    calfiles::HolidayRule h;
    h.kind = 1;
    h.day = 1;
    h.name = name;
    calfiles::WriteHolidayRule(r, h);
    return list.Append(r);
  }
  // Takes the records as they stand, without looking at their states, so a record marked deleted
  // would still be named.
  static std::vector<std::string> Names(const RecordList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.records) out.push_back(calfiles::RecordName(r));
    return out;
  }
  // Binary mode keeps the bytes as they are on disk, so two results can be compared to show that a
  // file was not changed.
  std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(CalendarFilesPeriods, FindPeriodCoveringTakesTheLatestStartingPeriodOfAFittingKind) {
  RecordList list;
  AddPeriod(list, At(2010, 1, 1, 5), At(2010, 12, 31, 5), 0, "year, any kind");
  AddPeriod(list, At(2010, 6, 1, 5), At(2010, 6, 30, 5), 1, "June, kind 1");
  AddPeriod(list, At(2010, 6, 1, 5), At(2010, 6, 20, 5), 2, "June, kind 2");
  AddPeriod(list, At(2010, 6, 10, 5), At(2010, 6, 12, 5), 1, "too short");
  AddPeriod(list, At(2010, 7, 1, 5), At(2010, 7, 30, 5), 1, "later");
  struct Case { int kind; TimeValue start, end; int want; };
  // The wanted value is a record index, or -1 for none. For June 14 to 15 and kind 1, both the
  // year of kind 0 and record 1 cover the days; record 1 starts later and wins. Record 3 ends on
  // June 12 and record 4 starts in July, so neither fits.
  const Case cases[] = {
      {1, At(2010, 6, 14), At(2010, 6, 15), 1},
      {2, At(2010, 6, 14), At(2010, 6, 15), 2},
      {2, At(2010, 6, 14), At(2010, 6, 25), 0},  // kind 2 ends too soon: the kind-0 year covers
      {1, At(2011, 1, 1), At(2011, 1, 1), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(calfiles::FindPeriodCovering(list, c.start, c.end, c.kind), c.want) << c.kind;
  // Marking a record deleted leaves it in its place, so the other indexes stay valid. With record
  // 1 out, the kind-0 year is the only fit for kind 1.
  list.states[1] = calfiles::kRecordDeleted;
  EXPECT_EQ(calfiles::FindPeriodCovering(list, At(2010, 6, 14), At(2010, 6, 15), 1), 0) << "deleted records never cover";
  EXPECT_EQ(calfiles::FirstPeriodOnDay(list, At(2010, 6, 14)), 0) << "the one that starts earlier is named";
}

TEST_F(CalendarFilesPeriods, ACalendarWithoutItsOwnFileReadsTheDefaultFile) {
  RecordList defaults;
  AddHoliday(defaults, "Default holiday");
  AddPeriod(defaults, At(2010, 1, 1, 5), At(2010, 1, 2, 5), 0, "Default period");
  store::PeriodsFileState state;
  state.holidays = defaults.records;
  state.periods = {defaults.records[1]};
  // The defaults list mixes both sorts of record, the holiday first. Cutting the copy to one
  // record keeps the period out of the holidays section.
  state.holidays.resize(1);
  ASSERT_TRUE(store::WriteDataFile50(calfiles::DefaultPeriodsFile(folder_), state));

  RecordList list;
  EXPECT_EQ(calfiles::LoadDatedPeriods(base_, folder_, list), 1);
  EXPECT_EQ(Names(list), std::vector<std::string>{"Default period"});
  EXPECT_EQ(calfiles::LoadHolidays(base_, folder_, list), 1);
  EXPECT_EQ(Names(list), std::vector<std::string>{"Default holiday"});
  EXPECT_FALSE(sys::FileExists(calfiles::CalendarPeriodsFile(base_))) << "reading makes no file";
}

TEST_F(CalendarFilesPeriods, SavingPeriodsSortsSkipsDeletedKeepsHolidaysAndTakesTheDefaultHolidaysAlong) {
  RecordList defaults;
  AddHoliday(defaults, "Default holiday");
  store::PeriodsFileState state;
  state.holidays = defaults.records;
  ASSERT_TRUE(store::WriteDataFile50(calfiles::DefaultPeriodsFile(folder_), state));

  RecordList list;
  AddPeriod(list, At(2010, 5, 1, 5), At(2010, 5, 2, 5), 0, "May");
  AddPeriod(list, At(2010, 3, 1, 5), At(2010, 3, 2, 5), 0, "March");
  AddPeriod(list, At(2010, 1, 1, 5), At(2010, 1, 2, 5), 0, "January, deleted");
  AddPeriod(list, At(2010, 3, 1, 5), At(2010, 3, 9, 5), 0, "March too");
  list.states[2] = calfiles::kRecordDeleted;
  // Records are written by start date, not in list order. The two that start on March 1 come back
  // in the order they were added.
  ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, list), 1);

  RecordList read;
  ASSERT_EQ(calfiles::LoadDatedPeriods(base_, folder_, read), 1);
  EXPECT_EQ(Names(read), (std::vector<std::string>{"March", "March too", "May"}));
  ASSERT_EQ(calfiles::LoadHolidays(base_, folder_, read), 1);
  EXPECT_EQ(Names(read), std::vector<std::string>{"Default holiday"}) << "the first save keeps showing the holidays";

  // The calendar's own holidays replace only their section.
  RecordList holidays;
  AddHoliday(holidays, "Own");
  ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, holidays), 1);
  ASSERT_EQ(calfiles::LoadDatedPeriods(base_, folder_, read), 1);
  EXPECT_EQ(read.Count(), 3u);
  ASSERT_EQ(calfiles::LoadHolidays(base_, folder_, read), 1);
  EXPECT_EQ(Names(read), std::vector<std::string>{"Own"});

  // Deleting every record leaves an empty section, not the default's.
  read.states[0] = calfiles::kRecordDeleted;
  // Once the calendar has a file, an empty holidays section counts as the answer: loading succeeds
  // with no records and does not turn to the default file.
  ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, read), 1);
  EXPECT_EQ(calfiles::LoadHolidays(base_, folder_, read), 1);
  EXPECT_EQ(read.Count(), 0u);
}

TEST_F(CalendarFilesPeriods, MoreThan480KeptRecordsAreRefusedAndTheFileStaysAsItWas) {
  RecordList list;
  AddPeriod(list, At(2010, 5, 1, 5), At(2010, 5, 2, 5), 0, "kept");
  ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, list), 1);
  const std::string before = Bytes(calfiles::CalendarPeriodsFile(base_));
  // One record is already in the list, so 480 more make 481, one above the limit.
  for (int i = 0; i < 480; ++i) AddPeriod(list, At(2010, 5, 1, 5), At(2010, 5, 2, 5), 0, "p" + std::to_string(i));
  EXPECT_EQ(calfiles::SaveDatedPeriods(base_, folder_, list), -2);
  EXPECT_EQ(Bytes(calfiles::CalendarPeriodsFile(base_)), before);
}

TEST_F(CalendarFilesPeriods, ADamagedCalendarFileIsAnErrorAndIsNeverOverwritten) {
  const std::string path = calfiles::CalendarPeriodsFile(base_);
  {
    // The block closes the stream, so the text is on disk before the load reads it.
    std::ofstream out(path, std::ios::binary);
    out << "not a periods file at all, just some bytes of text";
  }
  RecordList list;
  EXPECT_EQ(calfiles::LoadDatedPeriods(base_, folder_, list), -2);
  EXPECT_EQ(list.Count(), 0u);
  AddPeriod(list, At(2010, 5, 1, 5), At(2010, 5, 2, 5), 0, "new");
  // The save fails with the same code as the load. Writing a fresh file here would destroy
  // whatever the unreadable one still holds.
  EXPECT_EQ(calfiles::SaveDatedPeriods(base_, folder_, list), -2);
  EXPECT_EQ(Bytes(path), "not a periods file at all, just some bytes of text");
}

TEST_F(CalendarFilesPeriods, DamagedFilesGiveErrorsNeverACrash) {
  RecordList list;
  AddHoliday(list, "Holiday");
  AddPeriod(list, At(2010, 5, 1, 5), At(2010, 5, 9, 5), 1, "Period");
  // Both records of this list go to the holidays section, the period too. The next save adds the
  // periods section, so the damage below can fall on either.
  ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, list), 1);
  RecordList periods;
  AddPeriod(periods, At(2010, 5, 1, 5), At(2010, 5, 9, 5), 1, "Period");
  ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, periods), 1);
  const std::string path = calfiles::CalendarPeriodsFile(base_);
  const std::string good = Bytes(path);
  // The fixed seed gives the same series of numbers in each run, so a failure can be repeated.
  std::mt19937 random(22);
  for (int run = 0; run < 2000; ++run) {
    // Each round starts from the good file, so damage does not add up from round to round. One to
    // eight bytes are overwritten.
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) bytes[random() % bytes.size()] = static_cast<char>(random());
    // Every fifth round also cuts the file, to any length from 0 to one byte short of full.
    if (run % 5 == 0) bytes.resize(random() % bytes.size());
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    RecordList read;
    const int p = calfiles::LoadDatedPeriods(base_, folder_, read);
    // Damage may go unnoticed, for example inside a name, so success is allowed beside the error
    // codes. What matters is that the result stays within the known codes.
    EXPECT_TRUE(p == 1 || p == -2 || p == 0) << p;
    // Byte 70 follows the 48 bytes that start at the name. A zero there stops a reader of the name
    // inside the record, whatever the damaged file held.
    for (const auto& r : read.records) EXPECT_EQ(r[22 + 48], 0) << "names stay terminated";
    const int h = calfiles::LoadHolidays(base_, folder_, read);
    EXPECT_TRUE(h == 1 || h == 2 || h == -2 || h == 0) << h;
  }
}

}  // namespace

namespace {

// A save of the periods killed half-way left its temporary beside the calendar's file: the next
// read of the periods removes it and keeps the file.
TEST_F(CalendarFilesPeriods, AKilledSavesTemporaryGoesAtTheNextRead) {
  RecordList list;
  AddPeriod(list, At(2010, 5, 1, 5), At(2010, 5, 2, 5), 0, "kept");
  const std::string path = calfiles::CalendarPeriodsFile(base_);
  store::PeriodsFileState state;
  state.periods = list.records;
  ASSERT_TRUE(store::WriteDataFile50(path, state));  // as an earlier run of the program left it
  const std::size_t slash = path.rfind('/');
  // The temporary lies in the same folder, named with a leading dot, the file's own name and a
  // random-looking ending: /d/X would give /d/.X.r2D9kQ.
  const std::string stale = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".r2D9kQ";
  // The unnamed stream is closed at the end of this statement, so the leftover is complete on disk
  // before the load.
  std::ofstream(stale, std::ios::binary) << "half a save";
  RecordList read;
  ASSERT_EQ(calfiles::LoadDatedPeriods(base_, folder_, read), 1);
  EXPECT_EQ(Names(read), std::vector<std::string>{"kept"});
  EXPECT_FALSE(sys::FileExists(stale));
}

}  // namespace
