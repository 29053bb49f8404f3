// The schedule file checker: its golden log for each kind of damage, the log beside the calendar,
// the data file only read.
#include "store/CalendarFileCheck.h"

#include "store/DayIndex.h"
#include "platform/sys/File.h"
#include "tests/store/PlannerTestSupport.h"

#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

// A schedule file with year blocks at the given directory places; `days` are (place, index, record).
struct Calendar {
  std::vector<std::pair<int, int>> years;  // place, year key (0 = a free entry)
  std::vector<std::tuple<int, int, std::string>> days;
  std::vector<std::tuple<int, int, DayEntry>> entries;  // entries set as they are

  // Lays the file out as header, then for each used year its block of 366 entries followed by that
  // year's records. Offsets follow from the growing length of `data`, so the directory is written
  // last, when the place of every block is known. `blockAt` receives the block offsets in the
  // order of `years`.
  std::string Build(std::vector<std::int64_t>* blockAt = nullptr) const {
    std::string data = BuildTagHeader("HVWCALE50");
    data.resize(kFirstBlockOffset, '\0');
    YearDirectory dir;
    std::vector<std::string> blocks;
    for (const auto& [place, year] : years) {
      // A free entry gets no block and adds nothing to `blockAt`: with years 98, free, 99, the
      // block of 99 is at[1], not at[2].
      if (year == 0) continue;
      const std::int64_t at = static_cast<std::int64_t>(data.size());
      if (blockAt) blockAt->push_back(at);
      dir.entries[place] = {static_cast<std::int16_t>(year), static_cast<std::int32_t>(at)};
      std::string block = BuildYearBlock(at, 366), texts;
      std::int64_t next = at + static_cast<std::int64_t>(block.size());
      for (const auto& [p, index, record] : days) {
        if (p != place) continue;
        DayEntry e;
        e.dataOffset = static_cast<std::int32_t>(next);
        e.dataLength = static_cast<std::int32_t>(record.size());
        EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * kDayEntrySize);
        texts += record;
        next += static_cast<std::int64_t>(record.size());
      }
      // These are set after the records, so an entry given here replaces that of a record at the
      // same index.
      for (const auto& [p, index, e] : entries)
        if (p == place) EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * kDayEntrySize);
      data += block + texts;
    }
    EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
    return data;
  }
};

// Makes 96 fields, each ended by a tab, with all but fields 0 and 5 empty. Record("ab", "") is
// thus 2 + 96 = 98 bytes.
std::string Record(const std::string& field0, const std::string& field5) {
  std::string r = field0 + "\t";
  for (int i = 1; i < 96; ++i) r += (i == 5 ? field5 : std::string()) + "\t";
  return r;
}

}  // namespace

TEST(StoreCalendarFileCheck, AYearAfterAFreeEntryIsReported) {
  TempCalendar cal;
  std::vector<std::int64_t> at;
  const std::string data = Calendar{{{0, 98}, {1, 0}, {2, 99}}, {}, {}}.Build(&at);
  std::string log;
  EXPECT_EQ(CheckCalendarBytes(data, log), 0);
  EXPECT_EQ(log, "Damaged year directory entry\nYear: 1999\nBlock offset: " + std::to_string(at[1]) + "\n\n");
}

TEST(StoreCalendarFileCheck, Year160IsGoodAnd161IsBad) {
  TempCalendar cal;
  std::vector<std::int64_t> at;
  std::string log;
  // The key counts from 1900: 160 is 2060, the last year accepted.
  EXPECT_EQ(CheckCalendarBytes(Calendar{{{0, 160}}, {}, {}}.Build(), log), 1);
  EXPECT_EQ(log, "");
  EXPECT_EQ(CheckCalendarBytes(Calendar{{{0, 160}, {1, 161}}, {}, {}}.Build(&at), log), 0);
  EXPECT_EQ(log, "Damaged year directory entry\nYear: 2061\nBlock offset: " + std::to_string(at[1]) + "\n\n");
}

TEST(StoreCalendarFileCheck, APendingEntryIsNotValid) {
  TempCalendar cal;
  DayEntry pending;
  pending.dataOffset = 700;
  pending.pending = 1;
  pending.journalOffset = 26;
  pending.journalLength = 120;
  std::vector<std::int64_t> at;
  const std::string data = Calendar{{{0, 100}}, {}, {{0, 3, pending}}}.Build(&at);
  std::string log;
  // One bad day entry is enough to fail the file, unlike a bad record text, which is logged while
  // the result stays 1.
  EXPECT_EQ(CheckCalendarBytes(data, log), 0);
  EXPECT_EQ(log, "Damaged day entry\nYear: 2000  Day: 3\nBlock offset: " + std::to_string(at[0]) +
                     "\nData offset: 700\nData length: 0\nPending flag: 1\nJournal offset: 26\nJournal length: 120\n\n");
}

TEST(StoreCalendarFileCheck, AField5OfPlainTextFailsItsRecordWithAHexDump) {
  TempCalendar cal;
  std::vector<std::int64_t> at;
  const std::string bad = Record("ab", "ab");
  // Three records: text in field 0 passes, "ab" in field 5 fails, and field 5 passes once eight
  // bytes with the high bit set stand before its text.
  const std::string data =
      Calendar{{{0, 100}}, {{0, 1, Record("ab", "")}, {0, 2, bad}, {0, 4, Record("", std::string(8, '\x81') + "text")}}, {}}.Build(&at);
  std::string log;
  EXPECT_EQ(CheckCalendarBytes(data, log), 1) << "the records' findings are logged only";
  // Skips the block of 366 entries of 17 bytes, 6222, and the first record of 98 bytes: the bad
  // record lies 6320 bytes after the start of the block.
  const std::int64_t offset = at[0] + 366 * 17 + static_cast<std::int64_t>(Record("ab", "").size());
  std::string expected = "Damaged day record\nYear: 2000  Day: 2\nBlock offset: " + std::to_string(at[0]) +
                         "\nData offset: " + std::to_string(offset) + "\nData length: " + std::to_string(bad.size()) +
                         "\nPending flag: 0\nJournal offset: 0\nJournal length: 0\n" + HexDump(bad) + "\n";
  EXPECT_EQ(log, expected);
}

TEST(StoreCalendarFileCheck, TheHexDumpOfFiveBytes) {
  TempCalendar cal;
  // The tab is written as \t and the tilde as ~, the other bytes in hex. A wider gap parts the
  // groups of four, and twenty bytes fill a line, so the 21st byte below starts a new one.
  EXPECT_EQ(HexDump(std::string("\x41\x09\x7e\x42\x43", 5)), "Record bytes:\n41 \\t ~ 42   43 \n");
  EXPECT_EQ(HexDump(std::string(21, 'A')),
            "Record bytes:\n41 41 41 41   41 41 41 41   41 41 41 41   41 41 41 41   41 41 41 41 \n41 \n");
}

TEST(StoreCalendarFileCheck, FieldsAreCheckedAfterEachTilde) {
  // The check starts afresh after a tilde: a byte without the high bit among the first eight of a
  // part fails the field. Seven high bytes and then "y" fail, while three that end at a tilde
  // pass.
  struct Case {
    std::string field;
    int pass;
  } cases[] = {{"", 1}, {std::string(8, '\x80') + "plain", 1}, {"ab", 0}, {std::string(3, '\x80') + "~" + std::string(8, '\x90'), 1},
               {std::string(8, '\x80') + "x~" + std::string(7, '\x80') + "y", 0}, {"~~~~", 1}};
  for (const Case& c : cases) EXPECT_EQ(CheckSlotFieldText(c.field), c.pass) << c.field;
  // The length 4 keeps the NUL and the tab behind it; without it the string would end at "ab".
  EXPECT_EQ(CheckDayRecordText(std::string("ab\0\t", 4)), 0) << "a NUL fails the record";
}

TEST(StoreCalendarFileCheck, TheLogGoesBesideTheCalendarAndTheFileIsOnlyRead) {
  TempCalendar cal;
  const std::string data = Calendar{{{0, 100}}, {{0, 2, Record("", "ab")}}, {}}.Build();
  WriteFileBytes(cal.DataName(kScheduleKind), data);
  ::chmod(cal.DataName(kScheduleKind).c_str(), 0400);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  // Kept for comparison: a checker that put its log in the working folder would change this one.
  const std::string before = ReadFileBytes(std::string(here) + "/calendar.log");
  EXPECT_EQ(CalendarFileCheck(cal.base(), kScheduleKind), 1);
  const std::string log = ReadFileBytes(cal.folder() + "/calendar.log");
  EXPECT_NE(log.find("Damaged day record"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(std::string(here) + "/calendar.log"), before);
  EXPECT_EQ(ReadFileBytes(cal.DataName(kScheduleKind)), data);
  ::chmod(cal.DataName(kScheduleKind).c_str(), 0600);
}

TEST(StoreCalendarFileCheck, OtherKindsPassWithoutALogAndAMissingFileGivesAnEmptyOne) {
  TempCalendar cal;
  // Comes first because the schedule check below creates the log that must not exist yet.
  EXPECT_EQ(CalendarFileCheck(cal.base(), kCallsKind), 1);
  EXPECT_FALSE(sys::FileExists(cal.folder() + "/calendar.log"));
  EXPECT_EQ(CalendarFileCheck(cal.base(), kScheduleKind), 0);
  EXPECT_TRUE(sys::FileExists(cal.folder() + "/calendar.log"));
  EXPECT_EQ(ReadFileBytes(cal.folder() + "/calendar.log"), "");
}

TEST(StoreCalendarFileCheck, DamagedFilesNeverCrashTheChecker) {
  TempCalendar cal;
  const std::string good = Calendar{{{0, 99}, {1, 100}}, {{0, 1, Record("x", "ab")}, {1, 5, Record("", "")}}, {}}.Build();
  // A fixed seed gives the same damage in each run, so a failure can be repeated.
  std::mt19937 random(2126);
  int reported = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string d = good;
    for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i) d[random() % d.size()] = static_cast<char>(random());
    // The new length may be 0, so an empty file is among the possible inputs too.
    if (round % 5 == 0) d.resize(random() % d.size());
    std::string log;
    if (CheckCalendarBytes(d, log) == 0) ++reported;
  }
  EXPECT_GT(reported, 0);
}
