// Saving, reverting, undo pairs and the clipboard file of the planner stores.
#include "PlannerTestSupport.h"

#include "platform/sys/AtomicFile.h"
#include "store/DayClipboardFile.h"
#include "store/StoreStrings.h"
#include "store/StoreHooks.h"
#include "store/StoreSave.h"
#include "store/StoreUndo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace store;
using namespace planner_test;

namespace {

// Drops the result code, so a missing day and a stored empty one may look alike; tests that must
// tell them apart call ReadDayRecord and expect 0. With preferJournal the pending change wins,
// without it the day comes from the data file as last saved.
DayBlocks Read(const std::string& base, TimeValue date, int kind, bool preferJournal) {
  DayBlocks blocks;
  ReadDayRecord(base, date, blocks, kind, true, preferJournal);
  return blocks;
}

// Each write adds a record to the journal, and the save must carry over only the newest. The exact
// size of the data file proves that the two older texts leave nothing behind.
TEST(PlannerSave, DayWrittenThreeTimesLeavesOneRecord) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 3, 1);
  for (const char* text : {"one", "two", "three, the newest"})
    ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(7, text), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  EXPECT_FALSE(StoreFileExists(cal.JournalName(kCallsKind)));
  std::string record = JoinDayText(DayWith(7, "three, the newest"), kCallsKind);
  std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  // The day table of the first year starts at byte 626 and holds 366 entries of 17 bytes, 6222 in
  // all, so the first record begins at 626 + 6222 = 6848.
  ASSERT_EQ(data.size(), 6848u + record.size());
  EXPECT_EQ(data.substr(6848), record);
  for (int i = 0; i < 366; ++i) {
    DayEntry e = EntryAt(data, 626, i);
    // March 1 is entry 59 in 2003, after 31 + 28 days counted from zero. Empty days have length 0
    // but still carry the running offset: 6848 before the record, and the record's end after it.
    EXPECT_EQ(e, i == 59 ? (DayEntry{6848, 0, 0, static_cast<std::int32_t>(record.size()), 0})
                         : (DayEntry{i < 59 ? 6848 : static_cast<std::int32_t>(6848 + record.size()), 0, 0, 0, 0}))
        << i;
  }
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, false), DayWith(7, "three, the newest"));
}

TEST(PlannerSave, SavingWithoutJournalChangesNothing) {
  TempCalendar cal;
  // With no journal there is nothing to merge, so the save succeeds without creating a data file.
  EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  EXPECT_FALSE(StoreFileExists(cal.DataName(kCallsKind)));
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "x"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  std::string saved = ReadFileBytes(cal.DataName(kCallsKind));
  EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)), saved);
}

TEST(PlannerSave, SaveAsCopiesOrMergesAndRevertsTheSource) {
  TempCalendar cal;
  const std::string other = cal.folder() + "/Other";
  const TimeValue date = Noon(2005, 8, 9);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "saved"), true, kDayListKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kDayListKind), 1);
  // Nothing is pending, so saving under another base is a plain copy, byte for byte.
  ASSERT_EQ(SaveStoreFiles(cal.base(), other, kDayListKind), 1);
  EXPECT_EQ(ReadFileBytes(cal.DataName(kDayListKind)), ReadFileBytes(other + "DAYL.HVW"));

  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(2, "changed"), true, kDayListKind), 1);
  // With changes pending, the merged result goes to the other base alone. The source loses its
  // journal and falls back to its own last save, so the change lives on only in the copy.
  ASSERT_EQ(SaveStoreFiles(cal.base(), other, kDayListKind), 1);
  EXPECT_EQ(Read(other, date, kDayListKind, true), DayWith(2, "changed"));
  EXPECT_FALSE(StoreFileExists(cal.JournalName(kDayListKind)));
  EXPECT_EQ(Read(cal.base(), date, kDayListKind, true), DayWith(1, "saved"));
}

TEST(PlannerSave, YearsOutsideTheKeptRangeAreDropped) {
  TempCalendar cal;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2004, 3, 1), DayWith(1, "b"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2029, 3, 1), DayWith(1, "c"), true, kCallsKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  YearDirectory dir = DirectoryOf(data);
  // The keys count from 1900: 79 is 1979 and 130 is 2030, one year to either side of 1980 to 2029.
  // Writing has already put the three years into the data file's directory, so it can be altered
  // before the first save.
  dir.entries[0].yearKey = 79;
  dir.entries[1].yearKey = 130;
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + 26);
  WriteFileBytes(cal.DataName(kCallsKind), data);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  std::string saved = ReadFileBytes(cal.DataName(kCallsKind));
  YearDirectory after = DirectoryOf(saved);
  EXPECT_EQ(after.entries[0], YearDirectoryEntry{});
  EXPECT_EQ(after.entries[1], YearDirectoryEntry{});
  // The surviving year keeps its place in the directory, third, although the two before it are now
  // blank. Its day table moves up to byte 626, where the first year's table would be.
  EXPECT_EQ(after.entries[2], (YearDirectoryEntry{129, 626}));
  EXPECT_EQ(saved.size(), 6848u + JoinDayText(DayWith(1, "c"), kCallsKind).size());
  EXPECT_EQ(Read(cal.base(), Noon(2029, 3, 1), kCallsKind, true), DayWith(1, "c"));
}

TEST(PlannerSave, EmptiedAndDamagedDaysAreResolvedByTheMerge) {
  TempCalendar cal;
  const TimeValue a = Noon(2003, 3, 1), b = Noon(2003, 3, 2), c = Noon(2003, 3, 3);
  for (TimeValue d : {a, b, c}) ASSERT_EQ(WriteDayRecord(cal.base(), d, DayWith(1, "saved"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  DayBlocks empty;
  ClearDayRecord(empty, kCallsKind);
  // An empty day in the journal is a change like another: the merge must remove the saved day, not
  // fall back to it.
  ASSERT_EQ(WriteDayRecord(cal.base(), a, empty, true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), b, DayWith(2, "newer"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), c, DayWith(3, "lost in the journal"), true, kCallsKind), 1);
  // The journal loses the tail of its last record.
  std::string journal = ReadFileBytes(cal.JournalName(kCallsKind));
  // Records are added at the journal's end, so cutting ten bytes damages only the day written
  // last, c. The merge then keeps what was saved for c and still takes over a and b.
  WriteFileBytes(cal.JournalName(kCallsKind), journal.substr(0, journal.size() - 10));
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), a, back, kCallsKind, true, true), 0);
  EXPECT_EQ(Read(cal.base(), b, kCallsKind, true), DayWith(2, "newer"));
  EXPECT_EQ(Read(cal.base(), c, kCallsKind, true), DayWith(1, "saved"));
}

TEST(PlannerSave, LowSpaceLeavesTheStoreAsItWasAndOffersRetry) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "x"), true, kCallsKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  std::string journal = ReadFileBytes(cal.JournalName(kCallsKind));
  SetFreeSpaceProbeForTesting([](const std::string&) { return std::int64_t{10}; });
  int asked = 0;
  // The hook answers yes twice and no the third time, so the save tests the space three times
  // before it gives up.
  CurrentStoreHooks().retryAfterLowSpace = [&](const std::string&) { return ++asked < 3; };
  EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), kStoreNoSpace);
  CurrentStoreHooks().retryAfterLowSpace = nullptr;
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)), data);
  EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)), journal);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(cal.folder()))
    if (e.is_regular_file()) names.push_back(e.path().filename());
  // Just the data file and the journal may remain; a third name would be a temporary file left by
  // the failed save.
  EXPECT_EQ(names.size(), 2u);
}

TEST(PlannerSave, TheSpaceTestOfASaveAsksForTheMergedFileNotForDataAndJournal) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 3, 1);
  const std::string text(1000, 'x');
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, text + std::to_string(i)), true, kCallsKind), 1);
  // About 200 KB of data file and journal merge into 6,848 + 1,099 bytes: two 4 KB blocks.
  ASSERT_GT(StoreFileSize(cal.JournalName(kCallsKind)), 190000);
  SetBlockSizeForTesting(4096);
  // The record is 1003 characters of text and 96 tabs, 1099 bytes, and 7947 bytes in all round up
  // to 8192. Free space equal to the need is still refused; it takes one byte more, as the next
  // probe shows.
  SetFreeSpaceProbeForTesting([](const std::string&) { return std::int64_t{8192}; });
  EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), kStoreNoSpace);
  EXPECT_TRUE(StoreFileExists(cal.JournalName(kCallsKind)));
  SetFreeSpaceProbeForTesting([](const std::string&) { return std::int64_t{8193}; });
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  EXPECT_EQ(StoreFileSize(cal.DataName(kCallsKind)), 6848 + 1099);
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, false), DayWith(1, text + "199"));
}

// A folder that cannot be looked into must not pass for one without a journal, since a save with
// no journal reports success and the pending change would seem stored.
TEST(PlannerSave, AFolderThatCannotBeLookedIntoFailsTheSave) {
  TempCalendar cal;
  const std::vector<std::pair<int, std::int32_t>> days = {{kScheduleKind, Noon(2003, 3, 1)},
                                                          {kCallsKind, Noon(2003, 3, 1)},
                                                          {kDayListKind, Noon(2003, 3, 1)},
                                                          {kToDoKind, ToDoKey(103, 2)}};
  for (auto [kind, day] : days)
    ASSERT_EQ(WriteDayRecord(cal.base(), day, DayWith(1, std::string(4, '\x81') + "unsaved"), true, kind), 1);
  // Without the right to look into the folder, stat() fails with "permission denied": a
  // superuser passes that check, so the failure is made for it.
  const bool superuser = ::geteuid() == 0;
  if (superuser) SetStoreStatFailureForTesting([](const std::string&) { return EACCES; });
  else ASSERT_EQ(::chmod(cal.folder().c_str(), 0), 0);
  // EXPECT lets the loop run on after a mismatch. An ASSERT here would leave the test before the
  // folder's rights, or the normal stat, are restored below.
  for (auto [kind, day] : days) EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), kStoreFileError) << kind;
  if (superuser) SetStoreStatFailureForTesting({});
  else ASSERT_EQ(::chmod(cal.folder().c_str(), 0700), 0);
  for (auto [kind, day] : days) {
    EXPECT_TRUE(StoreFileExists(cal.JournalName(kind))) << kind;
    EXPECT_EQ(Read(cal.base(), day, kind, true), DayWith(1, std::string(4, '\x81') + "unsaved")) << kind;
    // The failed attempt left the journal whole, so the same save goes through once the folder can
    // be read again.
    EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), 1) << kind;
  }
}

TEST(PlannerSave, DiscardRestoresTheSavedDays) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "saved"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "changed"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2009, 3, 1), DayWith(1, "new year"), true, kCallsKind), 1);
  // Discarding drops the journal without merging it: the changed day shows its saved text again,
  // and the day in a year that existed only as a change is gone.
  EXPECT_EQ(DiscardPendingChanges(cal.base(), kCallsKind), 1);
  EXPECT_FALSE(StoreFileExists(cal.JournalName(kCallsKind)));
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, true), DayWith(1, "saved"));
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2009, 3, 1), back, kCallsKind, true, true), 0);
}

TEST(PlannerSave, UndoPairsPointTheDayBack) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "saved"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  std::int32_t length = -1;
  // Offset 0 does not mean "nothing pending", because the first record of a journal also starts at
  // 0, as seen after the first change. Only the length tells the two apart.
  EXPECT_EQ(GetPendingDayEntry(cal.base(), date, length, kCallsKind), 0);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "first change"), true, kCallsKind), 1);
  std::int32_t offset = GetPendingDayEntry(cal.base(), date, length, kCallsKind);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(length, static_cast<std::int32_t>(JoinDayText(DayWith(1, "first change"), kCallsKind).size()));
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "second change"), true, kCallsKind), 1);
  // Undo the second change, then the first.
  ASSERT_EQ(SetPendingDayRecord(cal.base(), date, offset, length, kCallsKind), 1);
  DayBlocks back;
  EXPECT_EQ(ReadDayRecordAt(cal.base(), offset, length, back, kCallsKind), 1);
  EXPECT_EQ(back, DayWith(1, "first change"));
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, true), DayWith(1, "first change"));
  // A length of 0 stands for the saved state, and the offset then carries the date itself, so that
  // ReadDayRecordAt can find the day in the data file.
  ASSERT_EQ(SetPendingDayRecord(cal.base(), date, date, 0, kCallsKind), 1);
  EXPECT_EQ(ReadDayRecordAt(cal.base(), date, 0, back, kCallsKind), 1);
  EXPECT_EQ(back, DayWith(1, "saved"));
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, true), DayWith(1, "saved"));
  // A pair past the journal's end, or a year not in the file, is refused.
  EXPECT_EQ(SetPendingDayRecord(cal.base(), date, 1 << 20, 200, kCallsKind), kStoreFileError);
  EXPECT_EQ(SetPendingDayRecord(cal.base(), Noon(2020, 1, 1), 0, 0, kCallsKind), kStoreFileError);
  // An offset of -1 reads as a day that is not there: the call succeeds and gives the same blocks
  // as a date in a year without records.
  EXPECT_EQ(ReadDayRecordAt(cal.base(), -1, 5, back, kCallsKind), 1);
  EXPECT_EQ(back, Read(cal.base(), Noon(2020, 1, 1), kCallsKind, true));
  EXPECT_EQ(ReadDayRecordAt(cal.base(), 0, 5, back, kPeriodsKind), kStoreBadArgument);
}

TEST(PlannerSave, ClipboardFileCarriesOneOrTwoDays) {
  TempCalendar cal;
  const std::string path = DayClipboardFilePath();
  // Finding the prefix at position 0 shows that the path lies in the user's runtime folder.
  // XDG_RUNTIME_DIR has to be set, since its value is used directly as a string.
  EXPECT_EQ(path.rfind(std::getenv("XDG_RUNTIME_DIR"), 0), 0u);
  DayBlocks first = DayWith(2, "first"), second = DayWith(3, "second"), a, b;
  ASSERT_EQ(WriteDayClipboardFile(path, first, &second, kDayListKind), 1);
  std::string bytes = ReadFileBytes(path);
  // Two 32-bit lengths open the file, at bytes 0 and 4, and the texts follow. For the day list the
  // second day is left out even though it is passed in, so its length is 0; the to-do kind below
  // stores both.
  EXPECT_EQ(LoadU32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4), 0u);
  EXPECT_EQ(ReadDayClipboardFile(path, a, b, kDayListKind), 1);
  EXPECT_EQ(a, first);
  ASSERT_EQ(WriteDayClipboardFile(path, first, &second, kToDoKind), 1);
  bytes = ReadFileBytes(path);
  EXPECT_EQ(LoadU32(reinterpret_cast<const unsigned char*>(bytes.data())), JoinDayText(first, kToDoKind).size());
  EXPECT_EQ(LoadU32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4), JoinDayText(second, kToDoKind).size());
  EXPECT_EQ(ReadDayClipboardFile(path, a, b, kToDoKind), 1);
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, second);
  // The length now claims far more than the file holds. Added to the header and the first text it
  // would also overflow a signed 32-bit sum, so a reader has to check it against the bytes really
  // left.
  StoreU32(reinterpret_cast<unsigned char*>(bytes.data()) + 4, 0x7FFFFFF0u);
  WriteFileBytes(path, bytes);
  EXPECT_EQ(ReadDayClipboardFile(path, a, b, kToDoKind), kStoreFileError);
}

}  // namespace

namespace {

TEST(PlannerCalendarFiles, OlderFormsReadAsAbsentAndAreLeftAlone) {
  TempCalendar cal;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "x"), true, kDayListKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kDayListKind), 1);
  std::string data = ReadFileBytes(cal.DataName(kDayListKind));
  // Only the 26 bytes of the header are exchanged, so the store is known as an older form by its
  // tag alone while the rest still has the present layout.
  data.replace(0, 26, BuildTagHeader(OlderStoreTag(kDayListKind)));
  WriteFileBytes(cal.DataName(kDayListKind), data);
  int converterCalls = 0;
  // Returning false means that no conversion took place. Reads must then find no day, writes must
  // fail, and the bytes on disk must stay as they are. The lambda refers to locals, so the hook is
  // cleared before they go out of scope.
  CurrentStoreHooks().convertOlderStoreForms = [&](int kind, const std::string& name) {
    ++converterCalls;
    EXPECT_EQ(kind, kDayListKind);
    EXPECT_EQ(name, cal.DataName(kDayListKind));
    return false;
  };
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2003, 3, 1), back, kDayListKind, true, true), 0);
  EXPECT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 2), DayWith(1, "y"), true, kDayListKind), kStoreFileError);
  // The refused write left no journal, so this save has nothing to merge and succeeds without
  // touching the older file.
  EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kDayListKind), 1);
  CurrentStoreHooks().convertOlderStoreForms = nullptr;
  EXPECT_GE(converterCalls, 2);
  EXPECT_FALSE(TakeStoreConvertedFlag());
  EXPECT_EQ(ReadFileBytes(cal.DataName(kDayListKind)), data);
}

TEST(PlannerCalendarFiles, CalendarWideChecksAndJournals) {
  TempCalendar cal;
  for (int kind : {kScheduleKind, kCallsKind, kDayListKind})
    ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, std::string(4, '\x81') + "x"), true, kind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), ToDoKey(103, 0), DayWith(1, "x"), true, kToDoKind), 1);
  WriteFileBytes(cal.DataName(kPeriodsKind), "periods");
  WriteFileBytes(cal.DataName(kRepeatPatternsKind), "patterns");
  EXPECT_EQ(CheckStoreFilesWritable(cal.base()), 1);
  EXPECT_EQ(CheckStoreDiskSpace(cal.folder()), 1);
  std::int64_t total = 0;
  // A store whose file does not exist may report a negative size, which max keeps from lowering
  // the sum.
  for (int kind : kStoreKindList) total += std::max<std::int64_t>(0, StoreFileSize(cal.DataName(kind)));
  SetFreeSpaceProbeForTesting([&](const std::string&) { return total; });
  // Free space equal to the size of all the stores is not enough; the check passes from one byte
  // more.
  EXPECT_EQ(CheckStoreDiskSpace(cal.folder()), 0);
  SetFreeSpaceProbeForTesting([&](const std::string&) { return total + 1; });
  EXPECT_EQ(CheckStoreDiskSpace(cal.folder()), 1);
  SetFreeSpaceProbeForTesting({});

  const std::string other = cal.folder() + "/Copy";
  // The destination comes first and the source second. Copying a calendar onto itself, further
  // down, must count as success.
  EXPECT_EQ(CopyPeriodAndPatternFiles(other, cal.base()), 1);
  std::string otherPeriods;
  StoreFileNames(&otherPeriods, nullptr, other, kPeriodsKind);
  EXPECT_EQ(ReadFileBytes(otherPeriods), "periods");
  EXPECT_EQ(CopyPeriodAndPatternFiles(cal.base(), cal.base()), 1);

  // No base is passed, so the calendar whose journals go is found from state outside the call. The
  // data files stay; since no save was made, none of the pending days can be read afterwards.
  DeleteStoreJournals();
  for (int kind : {kScheduleKind, kCallsKind, kDayListKind, kToDoKind})
    EXPECT_FALSE(StoreFileExists(cal.JournalName(kind))) << kind;
  // The pending days fall back to what was saved: nothing, here.
  DayBlocks back;
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2003, 3, 1), back, kCallsKind, true, true), 0);
}

TEST(PlannerCalendarFiles, AFailedReplacementLeavesTheStoreAsItWas) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "saved"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "pending"), true, kCallsKind), 1);
  const std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  const std::string journal = ReadFileBytes(cal.JournalName(kCallsKind));
  // Each step of replacing the data file fails in turn. The journal must outlive all three,
  // because until the rename is done it holds the only copy of the pending day.
  for (sys::AtomicStep step : {sys::AtomicStep::Write, sys::AtomicStep::Sync, sys::AtomicStep::Rename}) {
    sys::InjectAtomicFailureForTest(step);
    EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), kStoreFileError);
    // Cleared in every round, so that the last injected failure cannot reach the final save, which
    // has to succeed.
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)), data);
    EXPECT_EQ(ReadFileBytes(cal.JournalName(kCallsKind)), journal);
  }
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, true), DayWith(1, "pending"));
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, false), DayWith(1, "saved"));
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  EXPECT_EQ(Read(cal.base(), date, kCallsKind, false), DayWith(1, "pending"));
}

}  // namespace
