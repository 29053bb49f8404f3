// The day index and the journal: byte layouts of new files, lookups, writes and their refusals.
#include "PlannerTestSupport.h"

#include "store/DayRecordRepair.h"
#include "store/StoreJournal.h"
#include "store/StoreSave.h"
#include "store/StoreStrings.h"

#include <cerrno>
#include <set>

using namespace store;
using namespace planner_test;

namespace {

// Runs day reads and writes against store files in a temporary calendar, then checks the raw bytes
// as well as the answers. A write appends the joined day text to the journal and marks the day's
// entry in the data file as pending; a save moves the text into the data file, where it survives
// the loss of the journal. The data file holds a 26-byte header, a directory of 100 years and,
// from offset 626, the year blocks. Tests of refused or failed writes compare both files with
// copies taken before the call. Hooks replace free space, block size and write results, so a full
// disk can be played without one.
std::string Record(const DayBlocks& blocks) { return JoinDayText(blocks, kCallsKind); }

// The two years check the day index on either side of a leap day: counted from 0, 1 March is 31 +
// 28 = 59 in 2003 and 60 in 2004. The block has 366 entries in both.
TEST(PlannerDayRecords, FirstWriteOfFirstMarchBuildsOneYearBlock) {
  for (int year : {2003, 2004}) {
    TempCalendar cal;
    DayBlocks day = DayWith(5, "call text");
    ASSERT_EQ(WriteDayRecord(cal.base(), Noon(year, 3, 1), day, true, kCallsKind), 1);
    std::string data = ReadFileBytes(cal.DataName(kCallsKind));
    // 626 is the 26-byte header plus 100 directory entries of 6 bytes; 6222 is 366 day entries of
    // 17 bytes. The day's text adds nothing to this size, because until a save it is only in the
    // journal.
    ASSERT_EQ(data.size(), 626u + 6222u);
    EXPECT_EQ(data.substr(0, 26), BuildTagHeader(LoadStoreText(13261)));
    YearDirectory dir = DirectoryOf(data);
    EXPECT_EQ(dir.entries[0], (YearDirectoryEntry{static_cast<std::int16_t>(year - 1900), 626}));
    for (int i = 1; i < 100; ++i) EXPECT_EQ(dir.entries[i], YearDirectoryEntry{});
    const int pendingIndex = year == 2004 ? 60 : 59;
    for (int i = 0; i < 366; ++i) {
      DayEntry e = EntryAt(data, 626, i);
      if (i == pendingIndex) {
        // 6848 is the end of the new file, 626 + 6222, and stands in each entry as the data offset
        // with a saved length of 0. The written day adds the pending mark, journal offset 0 and
        // the record's length.
        EXPECT_EQ(e, (DayEntry{6848, 0, 1, 0, static_cast<std::int32_t>(Record(day).size())}));
      } else {
        ASSERT_EQ(e, (DayEntry{6848, 0, 0, 0, 0})) << i;
      }
    }
    EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)), Record(day));
  }
}

TEST(PlannerDayRecords, ToDoListFileHoldsFiveEntries) {
  TempCalendar cal;
  DayBlocks list = DayWith(0, "task");
  ASSERT_EQ(WriteDayRecord(cal.base(), ToDoKey(103, 2), list, true, kToDoKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kToDoKind));
  // A to-do year takes five entries of 17 bytes instead of 366, so the file ends at 626 + 85 =
  // 711. The second part of the key is the entry's index in that short block.
  ASSERT_EQ(data.size(), 711u);
  for (int i = 0; i < 5; ++i) {
    DayEntry e = EntryAt(data, 626, i);
    EXPECT_EQ(e.dataOffset, 711);
    EXPECT_EQ(e.pending, i == 2 ? 1 : 0);
  }
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), ToDoKey(103, 2), back, kToDoKind, true, true), 1);
  EXPECT_EQ(back, list);
}

TEST(PlannerDayRecords, MissingStoreReadsAsEmptyDay) {
  TempCalendar cal;
  DayBlocks blocks;
  // A store without files is no error, just a day with nothing in it. The fifth argument decides
  // what a miss does to the caller's blocks: true fills them with the TABs of an empty day, false
  // leaves them alone.
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2003, 3, 1), blocks, kDayListKind, true, true), 0);
  for (const auto& b : blocks) EXPECT_EQ(b, std::string(12, '\t'));
  DayBlocks untouched;
  untouched[0] = "keep";
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2003, 3, 1), untouched, kDayListKind, false, true), 0);
  EXPECT_EQ(untouched[0], "keep");
}

TEST(PlannerDayRecords, EmptyDayHidesSavedRecordAndRewritesPointAtNewest) {
  TempCalendar cal;
  const TimeValue date = Noon(2010, 6, 15);
  DayBlocks first = DayWith(3, "first"), second = DayWith(4, "second"), empty;
  ClearDayRecord(empty, kCallsKind);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, first, true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, second, true, kCallsKind), 1);
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), date, back, kCallsKind, true, true), 1);
  EXPECT_EQ(back, second);
  // The journal only grows: the second write is appended behind the first, and the entry is
  // pointed at the newer record. The older one stays in the file, unreferenced by the day.
  EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)).size(), Record(first).size() + Record(second).size());
  // Nothing saved yet: the saved record is absent.
  EXPECT_EQ(ReadDayRecord(cal.base(), date, back, kCallsKind, true, false), 0);
  // An empty day is written as a record too, 96 TABs, since its pending entry must hide whatever
  // lies beneath it. Reading it gives 0, as for a day that was never written.
  ASSERT_EQ(WriteDayRecord(cal.base(), date, empty, true, kCallsKind), 1);
  EXPECT_EQ(ReadDayRecord(cal.base(), date, back, kCallsKind, true, true), 0);
  EXPECT_EQ(back, empty);
  // With the fourth argument false the call still answers 1 but the journal does not grow: it
  // keeps the 101 + 102 + 96 = 299 bytes of the three writes before.
  EXPECT_EQ(WriteDayRecord(cal.base(), date, first, false, kCallsKind), 1);
  EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)).size(),
            Record(first).size() + Record(second).size() + 96u);
}

TEST(PlannerDayRecords, NewYearGetsBlockAtFormerEndAndFirstFreeEntry) {
  TempCalendar cal;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kDayListKind), 1);
  // Only the journal holds day text so far, so the data file ends at 6848 and the block for 2007
  // must start there. The file then grows to 6848 + 6222 = 13070 bytes.
  std::int64_t before = StoreFileSize(cal.DataName(kDayListKind));
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2007, 1, 2), DayWith(1, "b"), true, kDayListKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kDayListKind));
  EXPECT_EQ(data.size(), static_cast<std::size_t>(before) + 6222u);
  YearDirectory dir = DirectoryOf(data);
  EXPECT_EQ(dir.entries[1], (YearDirectoryEntry{107, static_cast<std::int32_t>(before)}));
  EXPECT_EQ(EntryAt(data, static_cast<std::size_t>(before), 1).pending, 1);
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2007, 1, 2), back, kDayListKind, true, true), 1);
  EXPECT_EQ(back, DayWith(1, "b"));
}

TEST(PlannerDayRecords, FullDirectoryRefusesTheWriteWithoutTouchingTheJournal) {
  TempCalendar cal;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kDayListKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kDayListKind));
  YearDirectory dir = DirectoryOf(data);
  // Keys 201 to 299 use up every free entry, and none of them matches 104, the key of 2004. The
  // write therefore finds neither its year nor room for a new one, and no record may be left in
  // the journal that no entry points at.
  for (int i = 1; i < 100; ++i) dir.entries[i] = {static_cast<std::int16_t>(200 + i), 626};
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + 26);
  WriteFileBytes(cal.DataName(kDayListKind), data);
  std::string journal = ReadFileBytes(cal.JournalName(kDayListKind));
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(2004, 3, 1), DayWith(2, "b"), true, kDayListKind), kStoreFileError);
  EXPECT_EQ(ReadFileBytes(cal.JournalName(kDayListKind)), journal);
  EXPECT_EQ(ReadFileBytes(cal.DataName(kDayListKind)), data);
}

TEST(PlannerDayRecords, LowSpaceRefusesBeforeAnythingIsWritten) {
  TempCalendar cal;
  // A first write needs the whole 6848-byte data file plus the journal record, so 1000 free bytes
  // must be refused before either file is created.
  SetFreeSpaceProbeForTesting([](const std::string&) { return std::int64_t{1000}; });
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kCallsKind), kStoreNoSpace);
  EXPECT_FALSE(StoreFileExists(cal.DataName(kCallsKind)));
  EXPECT_FALSE(StoreFileExists(cal.JournalName(kCallsKind)));
  SetFreeSpaceProbeForTesting({});
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kCallsKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  std::string journal = ReadFileBytes(cal.JournalName(kCallsKind));
  // Here the year block exists and only a small record is to be added, but that still takes 96
  // TABs and one letter, 97 bytes, which is more than 50.
  SetFreeSpaceProbeForTesting([](const std::string&) { return std::int64_t{50}; });
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 2), DayWith(1, "b"), true, kCallsKind), kStoreNoSpace);
  EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)), data);
  EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)), journal);
}

TEST(PlannerDayRecords, TheSpaceTestCountsTheWholeBlocksAWriteTakes) {
  TempCalendar cal;
  SetBlockSizeForTesting(4096);
  // A journal that ends 96 bytes short of its first block's end.
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, std::string(4000 - 96, 'x')), true, kCallsKind), 1);
  ASSERT_EQ(StoreFileSize(cal.JournalName(kCallsKind)), 4000);
  const std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  const std::string journal = ReadFileBytes(cal.JournalName(kCallsKind));
  struct Case {
    TimeValue date;
    std::int64_t free;  // more than the bytes written, fewer than the blocks taken
  };
  // The second case starts from a data file of 6848 bytes, which fills two blocks of 4096. Adding
  // 6222 gives 13070 bytes in four blocks, so the write takes 8192 for the data and 4096 for the
  // journal, 12288 in all. The 10318 bytes offered cover the 6422 bytes written but not those
  // blocks.
  const Case cases[] = {
      {Noon(2003, 3, 2), 300},           // 200 bytes crossing into the journal's second block
      {Noon(2004, 3, 2), 6222 + 4096},   // a year block of 6,222 bytes takes two more blocks
  };
  for (const Case& c : cases) {
    SetFreeSpaceProbeForTesting([&](const std::string&) { return c.free; });
    EXPECT_EQ(WriteDayRecord(cal.base(), c.date, DayWith(2, std::string(104, 'y')), true, kCallsKind), kStoreNoSpace);
    EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)), data);
    EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)), journal);
  }
  // One byte more than the 12288 the blocks take is enough, so the test does not refuse writes
  // that fit.
  SetFreeSpaceProbeForTesting([](const std::string&) { return std::int64_t{4096 + 8192 + 1}; });
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(2004, 3, 2), DayWith(2, std::string(104, 'y')), true, kCallsKind), 1);
}

TEST(PlannerDayRecords, AWriteThatFailsOnAFullDiskSaysSoAndLeavesNothingBehind) {
  TempCalendar cal;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "saved"), true, kCallsKind), 1);
  const std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  const std::string journal = ReadFileBytes(cal.JournalName(kCallsKind));
  struct Case {
    TimeValue date;
    int failingWrite;  // 1 the journal record, 2 the day entry or the new year block, 3 its directory entry
  };
  // The order of writes is journal record, then year block, then directory entry. Each later
  // failure leaves more to take back: in the last case the record and a whole 6222-byte block are
  // already in place and must be cut off again.
  const Case cases[] = {{Noon(2003, 3, 2), 1}, {Noon(2003, 3, 2), 2}, {Noon(2005, 3, 2), 2}, {Noon(2005, 3, 2), 3}};
  for (const Case& c : cases) {
    // Counted afresh for each case, so that the chosen number refers to the writes of this one
    // call.
    int writes = 0;
    SetStoreWriteFailureForTesting([&](std::size_t) { return ++writes == c.failingWrite ? ENOSPC : 0; });
    EXPECT_EQ(WriteDayRecord(cal.base(), c.date, DayWith(2, "lost"), true, kCallsKind), kStoreNoSpace)
        << c.failingWrite;
    SetStoreWriteFailureForTesting({});
    EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)), data) << c.failingWrite;
    EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)), journal) << c.failingWrite;
  }
  // Another failure stays a file error.
  SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 2), DayWith(2, "lost"), true, kCallsKind), kStoreFileError);
  SetStoreWriteFailureForTesting({});
  EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)), journal);
}

TEST(PlannerDayRecords, DatesOutsideTheKeptYearsAreRefused) {
  TempCalendar cal;
  // The accepted dates below show the kept range reaching from 1980 to 2029, so 2030 is the first
  // year too late. To-do lists are numbered 0 to 4, which makes 5 the first number refused.
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(2030, 1, 1), DayWith(1, "a"), true, kCallsKind), kStoreBadArgument);
  EXPECT_EQ(WriteDayRecord(cal.base(), ToDoKey(103, 5), DayWith(1, "a"), true, kToDoKind), kStoreBadArgument);
  EXPECT_FALSE(StoreFileExists(cal.DataName(kCallsKind)));
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(1980, 1, 1), DayWith(1, "a"), true, kCallsKind), 1);
  EXPECT_EQ(WriteDayRecord(cal.base(), ToDoKey(129, 4), DayWith(1, "a"), true, kToDoKind), 1);
}

TEST(PlannerDayRecords, MissingJournalResetsStalePendingEntriesOnce) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 5, 5);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "saved"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(2, "unsaved"), true, kCallsKind), 1);
  // The entry now has a saved record and a pending mark whose text is gone. The next read must
  // drop the mark and fall back to the saved text, not report the day as empty.
  std::filesystem::remove(cal.JournalName(kCallsKind));
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), date, back, kCallsKind, true, true), 1);
  EXPECT_EQ(back, DayWith(1, "saved"));
  std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  // The reset covers the whole year block, not just the day that was asked for.
  for (int i = 0; i < 366; ++i) EXPECT_EQ(EntryAt(data, 626, i).pending, 0);
}

TEST(PlannerDayRecords, NewJournalNeverInheritsStalePendingEntries) {
  TempCalendar cal;
  const TimeValue a = Noon(2003, 5, 5), b = Noon(2003, 5, 6);
  ASSERT_EQ(WriteDayRecord(cal.base(), a, DayWith(1, "a saved"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  // This entry names 118 bytes of a journal that is about to vanish. If it kept its mark, the next
  // journal could put the record of the other day in that range, and this day would show foreign
  // text.
  ASSERT_EQ(WriteDayRecord(cal.base(), a, DayWith(1, "a unsaved, longer text"), true, kCallsKind), 1);
  std::filesystem::remove(cal.JournalName(kCallsKind));
  MarkJournalChecked(kCallsKind);  // the reset on reading has already been spent
  // Creating the journal has to clear old marks by itself, because no read will do so any more.
  ASSERT_EQ(WriteDayRecord(cal.base(), b, DayWith(2, "b"), true, kCallsKind), 1);
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), a, back, kCallsKind, true, true), 1);
  EXPECT_EQ(back, DayWith(1, "a saved"));
}

TEST(PlannerDayRecords, DamagedDirectoryIsRepairedByTheReset) {
  TempCalendar cal;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 5, 5), DayWith(1, "x"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2004, 5, 5), DayWith(1, "y"), true, kCallsKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  YearDirectory dir = DirectoryOf(data);
  // The entry for 2004 gets a key far outside the kept years, and a third entry is added that
  // shares the first one's block. The repair must drop the bad entry and move the third up into
  // its place, leaving no gap in the directory.
  dir.entries[1].yearKey = 250;
  dir.entries[2] = {105, 626};
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + 26);
  WriteFileBytes(cal.DataName(kCallsKind), data);
  StoreIo io = OpenStoreFile(cal.DataName(kCallsKind), kOpenReadWrite);
  EXPECT_EQ(ResetStalePendingEntries(io, kCallsKind), 0);
  std::string after = ReadFileBytes(cal.DataName(kCallsKind));
  YearDirectory repaired = DirectoryOf(after);
  EXPECT_EQ(repaired.entries[0], (YearDirectoryEntry{103, 626}));
  EXPECT_EQ(repaired.entries[1], (YearDirectoryEntry{105, 626}));
  EXPECT_EQ(repaired.entries[2], YearDirectoryEntry{});
  // The block before the damaged entry was reset, the one after it was not visited.
  EXPECT_EQ(EntryAt(after, 626, 124).pending, 0);
}

TEST(PlannerDayRecords, PendingEntryWithoutJournalFallsBackAndIsCleared) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 5, 5);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "x"), true, kCallsKind), 1);
  // Opened for writing, because the lookup itself clears the pending mark when it is given no
  // journal to read from.
  StoreIo data = OpenStoreFile(cal.DataName(kCallsKind), kOpenReadWrite);
  DayLocation where;
  // The result is 0 since the day was never saved and has nothing to fall back on. The cleared
  // entry keeps its data offset 6848, the same as an entry never used.
  EXPECT_EQ(LocateDayEntry(date, where, data, nullptr, kCallsKind, true), 0);
  std::string bytes = ReadFileBytes(cal.DataName(kCallsKind));
  EXPECT_EQ(EntryAt(bytes, 626, 124), (DayEntry{6848, 0, 0, 0, 0}));
}

TEST(PlannerDayRecords, ScheduleLookupUsesTheUtcDate) {
  TempCalendar cal;
  // 1 January 2004 00:30 in a zone one hour east of Greenwich is 31 December 2003 23:30 UTC.
  const TimeValue lateDecember = 1072915200 - 1800;
  ASSERT_EQ(WriteDayRecord(cal.base(), lateDecember, DayWith(0, std::string(4, '\x81') + "event"), true,
                           kScheduleKind), 1);
  StoreIo data = OpenStoreFile(cal.DataName(kScheduleKind), kOpenRead);
  std::string bytes = ReadFileBytes(cal.DataName(kScheduleKind));
  EXPECT_EQ(DirectoryOf(bytes).entries[0].yearKey, 103);
  // 31 December is index 364 in 2003, a year of 365 days; a lookup by local date would have picked
  // index 0 of 2004.
  EXPECT_EQ(EntryAt(bytes, 626, 364).pending, 1);
  // The starting values are all wrong on purpose, so the checks pass only if the lookup sets the
  // offset and clears the flag that tells a saved record from one in the journal.
  std::int64_t offset = -1;
  std::int32_t length = 0;
  bool inData = true;
  EXPECT_EQ(FindStoredDay(data, lateDecember, offset, length, inData), 1);
  EXPECT_FALSE(inData);
  EXPECT_EQ(offset, 0);
  // An hour later it is 00:30 UTC on 1 January 2004, a year without a block, so nothing is found.
  EXPECT_EQ(FindStoredDay(data, lateDecember + 3600, offset, length, inData), 0);
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), lateDecember, back, kScheduleKind, true, true), 1);
  EXPECT_EQ(back, DayWith(0, std::string(4, '\x81') + "event"));
}

TEST(PlannerDayRecords, RecordsAreReadWholeWhateverTheirLength) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 7, 7);
  // The 96 TABs are taken off so that the records have exactly these lengths. The first two lie on
  // either side of 32,000, and 70,000 is also more than a 16-bit length could hold.
  for (std::size_t size : {31999u, 32000u, 70000u}) {
    DayBlocks big = DayWith(13, std::string(size - 96, 'x'));
    ASSERT_EQ(WriteDayRecord(cal.base(), date, big, true, kDayListKind), 1);
    DayBlocks back;
    EXPECT_EQ(ReadDayRecord(cal.base(), date, back, kDayListKind, true, true), 1);
    EXPECT_EQ(back, big) << size;
  }
}

TEST(PlannerDayRecords, RecordChecksAndDescendingYears) {
  // A sound record has 96 TABs and at least one byte more. 96 TABs alone are short, and 97 bytes
  // with only 95 TABs are damaged.
  EXPECT_EQ(CountsAsDayRecord(std::string(96, '\t')), RecordCheck::Short);
  EXPECT_EQ(CountsAsDayRecord(std::string(95, '\t') + "xx"), RecordCheck::Damaged);
  EXPECT_EQ(CountsAsDayRecord(std::string(96, '\t') + "x"), RecordCheck::Sound);
  // Bytes next to TAB in value, or TAB with its high bit set, never count; TABs at any place do.
  std::string near;
  // The length is passed because the bytes include a zero, which would otherwise end the string.
  // Runs of 0 to 6 bytes keep shifting the distance between the 95 TABs.
  for (int i = 0; i < 95; ++i) near += std::string("\x89\x08\x0a\xff\x00\x49", static_cast<std::size_t>(i % 7)) + "\t";
  EXPECT_EQ(CountsAsDayRecord(near + "\x89\x89\x89\x89\x89\x89\x89\x89\x89"), RecordCheck::Damaged);
  EXPECT_EQ(CountsAsDayRecord(near + "\x89\x89\x89\x89\x89\x89\x89\x89\t"), RecordCheck::Sound);
  std::vector<int> years{99, 98, 96};
  EXPECT_EQ(InsertYearDescending(years, 97), 2);
  EXPECT_EQ(years, (std::vector<int>{99, 98, 97, 96}));
  // 0 is the answer both for a year already in the list and for one put in front. 50 then gets
  // index 5, behind 120, 99, 98, 97 and 96.
  EXPECT_EQ(InsertYearDescending(years, 98), 0);
  EXPECT_EQ(InsertYearDescending(years, 120), 0);
  EXPECT_EQ(InsertYearDescending(years, 50), 5);
  std::vector<int> none;
  EXPECT_EQ(InsertYearDescending(none, 7), 0);
  EXPECT_EQ(none, std::vector<int>{7});
}

}  // namespace

namespace {

TEST(PlannerStoreNames, EveryKindHasItsFilesAndDistinctTags) {
  TempCalendar cal;
  std::set<std::string> names;
  for (int kind : kStoreKindList) {
    std::string data, journal;
    ASSERT_TRUE(StoreFileNames(&data, &journal, "/c/Cal", kind)) << kind;
    EXPECT_EQ(data.rfind("/c/Cal", 0), 0u);
    EXPECT_NE(data, journal);
    EXPECT_TRUE(names.insert(data).second) << data;
  }
  // Filled beforehand to show that an unknown kind clears both names, so a caller that ignores the
  // result is not left with old ones.
  std::string data = "x", journal = "y";
  EXPECT_FALSE(StoreFileNames(&data, &journal, "/c/Cal", 13005));
  EXPECT_TRUE(data.empty() && journal.empty());
  // Current and older tags share one set, since the tag in the header is what tells a file in an
  // older form from a current one; two equal tags would make that impossible.
  std::set<std::string> tags;
  for (int kind = kScheduleKind; kind <= kToDoKind; ++kind) {
    for (const std::string& tag : {CurrentStoreTag(kind), OlderStoreTag(kind)}) {
      EXPECT_FALSE(tag.empty());
      EXPECT_LE(tag.size(), 9u);
      EXPECT_TRUE(tags.insert(tag).second) << tag;
    }
  }
  for (int id : {13250, 13267}) EXPECT_TRUE(tags.insert(LoadStoreText(id, 9)).second) << id;
}

}  // namespace
