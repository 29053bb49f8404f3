// The open stores: cached descriptors and index that always answer as a fresh open of the files
// would, whatever changed the files (another copy of the program, a restore, a failed save).
#include "PlannerTestSupport.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/EventTurn.h"
#include "store/StoreReplace.h"
#include "store/OpenStore.h"
#include "store/StoreHooks.h"
#include "store/StoreSave.h"
#include "store/StoreUndo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

using namespace store;
using namespace planner_test;

namespace {

DayBlocks Read(const std::string& base, std::int32_t date, int kind, bool preferJournal = true) {
  DayBlocks blocks;
  ReadDayRecord(base, date, blocks, kind, true, preferJournal);
  return blocks;
}

DayBlocks ReadFresh(const std::string& base, std::int32_t date, int kind, bool preferJournal = true) {
  DayBlocks blocks;
  ReadDayUncached(base, date, blocks, kind, preferJournal);
  return blocks;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

TEST(PlannerOpenStore, AFileReplacedUnderAnOpenStoreIsReadAfresh) {
  TempCalendar cal;
  const std::string other = cal.folder() + "/Other";
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "mine"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(other, date, DayWith(1, "theirs"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(other, Noon(2003, 3, 2), DayWith(4, "another day"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(other, other, kCallsKind), 1);
  ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));  // the index is cached now

  // Another copy of the program saves: its new file is renamed over ours.
  std::string otherData;
  StoreFileNames(&otherData, nullptr, other, kCallsKind);
  const std::string theirs = ReadFileBytes(otherData);
  ASSERT_TRUE(sys::ReplaceFileAtomically(cal.DataName(kCallsKind), theirs));
  EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "theirs"));
  EXPECT_EQ(Read(cal.base(), Noon(2003, 3, 2), kCallsKind), DayWith(4, "another day"));

  // A backup restored in place over the same file.
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(2, "pending and longer"), true, kCallsKind), 1);
  EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(2, "pending and longer"));
  std::filesystem::remove(cal.JournalName(kCallsKind));
  WriteFileBytes(cal.DataName(kCallsKind), ReadFileBytes(otherData).substr(0, 6848));  // the year's days, no record
  EXPECT_EQ(ReadDayRecord(cal.base(), date, *std::make_unique<DayBlocks>(), kCallsKind, true, true), 0);
  // And a deleted one.
  std::filesystem::remove(cal.DataName(kCallsKind));
  DayBlocks blocks;
  EXPECT_EQ(ReadDayRecord(cal.base(), date, blocks, kCallsKind, true, true), 0);
  EXPECT_EQ(WriteDayRecord(cal.base(), date, DayWith(3, "new"), true, kCallsKind), 1);
  EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)).size(), 6848u);
  EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(3, "new"));
}

// A restore that keeps times: another file of the same size and modification time renamed over
// the open store is another file all the same (its own inode; ours is left without links).
TEST(PlannerOpenStore, AFileOfTheSameSizeAndTimeRenamedOverTheStoreIsReadAfresh) {
  TempCalendar cal;
  const std::string other = cal.folder() + "/Other";
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "mine"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(other, date, DayWith(1, "them"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(other, other, kCallsKind), 1);
  ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));  // open, its index cached

  std::string otherData;
  StoreFileNames(&otherData, nullptr, other, kCallsKind);
  ASSERT_EQ(ReadFileBytes(otherData).size(), ReadFileBytes(cal.DataName(kCallsKind)).size());
  struct stat ours {};
  ASSERT_EQ(::stat(cal.DataName(kCallsKind).c_str(), &ours), 0);
  const timespec times[2] = {ours.st_atim, ours.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, otherData.c_str(), times, 0), 0);
  ASSERT_EQ(::rename(otherData.c_str(), cal.DataName(kCallsKind).c_str()), 0);
  EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "them"));
}

TEST(PlannerOpenStore, FailedSavesRevertsAndConversionsLeaveTheCacheMatchingTheFiles) {
  TempCalendar cal;
  const TimeValue a = Noon(2003, 3, 1), b = Noon(2004, 7, 9);
  for (TimeValue d : {a, b}) ASSERT_EQ(WriteDayRecord(cal.base(), d, DayWith(1, "saved"), true, kDayListKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kDayListKind), 1);
  for (TimeValue d : {a, b}) ASSERT_EQ(WriteDayRecord(cal.base(), d, DayWith(2, "pending"), true, kDayListKind), 1);
  auto expectMatch = [&](const char* when) {
    for (TimeValue d : {a, b})
      for (bool journal : {true, false}) {
        const DayBlocks cached = Read(cal.base(), d, kDayListKind, journal);  // first: it may convert
        EXPECT_EQ(cached, ReadFresh(cal.base(), d, kDayListKind, journal)) << when;
      }
  };
  expectMatch("before");
  for (sys::AtomicStep step : {sys::AtomicStep::Write, sys::AtomicStep::Sync, sys::AtomicStep::Rename}) {
    sys::InjectAtomicFailureForTest(step);
    EXPECT_EQ(SaveStoreFiles(cal.base(), cal.base(), kDayListKind), kStoreFileError);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    expectMatch("after a failed save");
  }
  // A revert that fails after clearing one year's block and not the other's.
  int writes = 0;
  SetStoreWriteFailureForTesting([&](std::size_t) { return ++writes == 2 ? EIO : 0; });
  EXPECT_EQ(DiscardPendingChanges(cal.base(), kDayListKind), kStoreFileError);
  SetStoreWriteFailureForTesting({});
  expectMatch("after a failed revert");
  // An undo through its own files.
  std::int32_t length = 0;
  const std::int32_t offset = GetPendingDayEntry(cal.base(), b, length, kDayListKind);
  ASSERT_EQ(SetPendingDayRecord(cal.base(), b, b, 0, kDayListKind), 1);
  expectMatch("after an undo");
  ASSERT_EQ(SetPendingDayRecord(cal.base(), b, offset, length, kDayListKind), 1);
  expectMatch("after a redo");

  // A file in an older form, converted at the next call; then one whose conversion fails.
  const std::string current = ReadFileBytes(cal.DataName(kDayListKind));
  std::string older = current;
  older.replace(0, 26, BuildTagHeader(OlderStoreTag(kDayListKind)));
  WriteFileBytes(cal.DataName(kDayListKind), older);
  CurrentStoreHooks().convertOlderStoreForms = [&](int, const std::string& name) {
    WriteFileBytes(name, current);
    return true;
  };
  expectMatch("after a conversion");
  EXPECT_TRUE(TakeStoreConvertedFlag());
  WriteFileBytes(cal.DataName(kDayListKind), older);
  CurrentStoreHooks().convertOlderStoreForms = [](int, const std::string&) { return false; };
  EXPECT_EQ(Read(cal.base(), a, kDayListKind), Read(cal.folder() + "/Nothing", a, kDayListKind));
  CurrentStoreHooks().convertOlderStoreForms = nullptr;
}

TEST(PlannerOpenStore, BoundsAreCheckedAgainstTheFilesAsTheyAreNow) {
  TempCalendar cal;
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "saved"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 2), DayWith(1, "pending"), true, kCallsKind), 1);
  ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "saved"));
  // The saved record cut off the end of the data file, the pending one off the journal.
  const std::string data = ReadFileBytes(cal.DataName(kCallsKind));
  ASSERT_EQ(::truncate(cal.DataName(kCallsKind).c_str(), static_cast<off_t>(data.size() - 5)), 0);
  ASSERT_EQ(::truncate(cal.JournalName(kCallsKind).c_str(), 50), 0);
  DayBlocks blocks;
  EXPECT_EQ(ReadDayRecord(cal.base(), date, blocks, kCallsKind, true, true), 0);
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2003, 3, 2), blocks, kCallsKind, true, true), 0);
  std::vector<DayRead> days = {{date, 0, {}}, {Noon(2003, 3, 2), 0, {}}};
  ReadDayRange(cal.base(), kCallsKind, days, true, true);
  for (const DayRead& day : days) {
    EXPECT_EQ(day.result, 0);
    EXPECT_EQ(day.blocks, DayWith(0, ""));
  }
  // A year block cut in half.
  ASSERT_EQ(::truncate(cal.DataName(kCallsKind).c_str(), 3000), 0);
  EXPECT_EQ(ReadDayRecord(cal.base(), date, blocks, kCallsKind, true, true), 0);
  EXPECT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "again"), true, kCallsKind), 1);
}

TEST(PlannerOpenStore, AtMostTwoDescriptorsAStoreAndNoneLeftWhenCalendarsClose) {
  TempCalendar cal;
  const std::string bases[2] = {cal.base(), cal.folder() + "/Second"};
  const std::vector<std::pair<int, std::int32_t>> days = {{kScheduleKind, Noon(2003, 3, 1)},
                                                          {kCallsKind, Noon(2003, 3, 1)},
                                                          {kDayListKind, Noon(2003, 3, 1)},
                                                          {kToDoKind, ToDoKey(103, 1)}};
  for (const std::string& base : bases)
    for (auto [kind, day] : days)
      ASSERT_EQ(WriteDayRecord(base, day, DayWith(1, std::string(4, '\x81') + base), true, kind), 1);
  CloseOpenStores();
  const int before = OpenDescriptors();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    const std::string& base = bases[cycle % 2];
    SetOpenCalendarBasePath(base);  // the other calendar's stores close
    for (auto [kind, day] : days) {
      DayBlocks blocks;
      ASSERT_EQ(ReadDayRecord(base, day, blocks, kind, true, true), 1) << cycle;
    }
    if (cycle % 100 == 0) {
      ASSERT_EQ(WriteDayRecord(base, days[1].second, DayWith(2, "x"), true, kCallsKind), 1);
    }
    ASSERT_LE(OpenDescriptors(), before + 2 * static_cast<int>(days.size())) << cycle;
    if (cycle % 10 == 9) CloseOpenStores();  // the calendar closes
  }
  CloseOpenStores();
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(OpenStoreCount(), 0u);
}

// Writes, saves, reverts, undos and reads of many days in a seeded random order; every read
// through the open stores must give what a fresh open of the files gives.
TEST(PlannerOpenStore, RandomInterleavingsReadAsAFreshOpenWould) {
  TempCalendar cal;
  std::mt19937 random(16121);
  const std::vector<int> kinds = {kCallsKind, kDayListKind, kToDoKind};
  std::vector<std::int32_t> dates;
  for (int i = 0; i < 24; ++i) dates.push_back(Noon(2003 + i % 3, 1 + i % 12, 1 + (i * 7) % 28));
  auto pickDay = [&](int kind) {
    return kind == kToDoKind ? ToDoKey(103 + static_cast<int>(random() % 2), static_cast<int>(random() % 5))
                             : dates[random() % dates.size()];
  };
  int reads = 0;
  for (int step = 0; step < 3000; ++step) {
    const int kind = kinds[random() % kinds.size()];
    const std::int32_t day = pickDay(kind);
    const unsigned op = random() % 100;
    if (op < 40) {
      const std::string text = random() % 8 ? "step " + std::to_string(step) + std::string(random() % 300, 'w') : "";
      const int r = WriteDayRecord(cal.base(), day, DayWith(static_cast<int>(random() % 96), text), true, kind);
      ASSERT_EQ(r, 1) << step;
    } else if (op < 42) {
      ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), 1) << step;
    } else if (op < 44) {
      ASSERT_EQ(DiscardPendingChanges(cal.base(), kind), 1) << step;
    } else if (op < 48) {
      std::int32_t length = 0;
      const std::int32_t offset = GetPendingDayEntry(cal.base(), day, length, kind);
      if (offset >= 0 && length > 0) (void)SetPendingDayRecord(cal.base(), day, day, 0, kind);
    } else if (op < 55) {
      std::vector<DayRead> range;
      for (int i = 0; i < 6; ++i) range.push_back({pickDay(kind), 0, {}});
      const bool journal = random() % 2;
      ReadDayRange(cal.base(), kind, range, true, journal);
      for (const DayRead& read : range) {
        DayBlocks fresh;
        const int r = ReadDayUncached(cal.base(), read.dateOrKey, fresh, kind, journal);
        ASSERT_EQ(read.result, r) << step;
        ASSERT_EQ(read.blocks, fresh) << step;
        ++reads;
      }
    } else {
      const bool journal = random() % 4 != 0;
      DayBlocks cached, fresh;
      const int r = ReadDayRecord(cal.base(), day, cached, kind, true, journal);
      ASSERT_EQ(r, ReadDayUncached(cal.base(), day, fresh, kind, journal)) << step;
      ASSERT_EQ(cached, fresh) << step;
      ++reads;
    }
  }
  EXPECT_GT(reads, 1000);
}

}  // namespace

namespace {

TEST(PlannerOpenStore, OpeningAStoreRemovesTemporariesOfKilledSaves) {
  for (int kind : {kCallsKind, kDayListKind}) {
    TempCalendar cal;
    const TimeValue date = Noon(2003, 3, 1);
    ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "saved"), true, kind), 1);
    ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), 1);
    CloseOpenStores();
    const std::string data = cal.DataName(kind);
    const std::string folder = data.substr(0, data.rfind('/'));
    const std::string stale = folder + "/." + data.substr(folder.size() + 1) + ".k1LLed";
    WriteFileBytes(stale, "half a store");
    EXPECT_EQ(Read(cal.base(), date, kind), DayWith(1, "saved"));
    EXPECT_FALSE(std::filesystem::exists(stale)) << "kind " << kind;
  }
}

}  // namespace

// Within one turn of the event loop the files are looked at once, and reads after that cost
// only their record; every change made before a turn began, or by this process during it, is
// still read: another program's save between turns, one during a nested loop (a dialog) of the
// turn, a store file this process replaced.
TEST(PlannerOpenStore, ALookWithinATurnHoldsUntilTheTurnEndsOrThisProcessWrites) {
  TempCalendar cal;
  const std::string other = cal.folder() + "/Other";
  const TimeValue date = Noon(2003, 3, 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "mine"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(other, date, DayWith(1, "theirs"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(other, other, kCallsKind), 1);
  std::string theirs;
  {
    std::string otherData;
    StoreFileNames(&otherData, nullptr, other, kCallsKind);
    theirs = ReadFileBytes(otherData);
  }
  const std::string mine = ReadFileBytes(cal.DataName(kCallsKind));
  const std::string mineJournal = ReadFileBytes(cal.JournalName(kCallsKind));
  {
    const sys::EventTurn turn;
    ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));
    const std::uint64_t looks = IdentityLookCount();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));
    EXPECT_EQ(IdentityLookCount(), looks) << "one look a turn";
  }
  // Another program's save between two turns.
  ASSERT_TRUE(sys::ReplaceFileAtomically(cal.DataName(kCallsKind), theirs));
  {
    const sys::EventTurn turn;
    EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "theirs"));
  }
  // During a nested loop of a turn: the turn's look ends with it.
  ASSERT_TRUE(sys::ReplaceFileAtomically(cal.DataName(kCallsKind), mine));
  {
    const sys::EventTurn turn;
    ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));
    {
      const sys::EventTurn dialog;
      ASSERT_TRUE(sys::ReplaceFileAtomically(cal.DataName(kCallsKind), theirs));
    }
    EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "theirs"));
    // A store file this process replaces in the same turn.
    ASSERT_TRUE(ReplaceStoreFile(cal.DataName(kCallsKind), mine));
    EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));
  }
  // Outside every turn each read looks.
  const std::uint64_t looks = IdentityLookCount();
  ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));
  EXPECT_GT(IdentityLookCount(), looks);
}

// A write never trusts the turn's look: another program's save that replaced the data file
// after a read of the same turn takes the write, which lands in the file its name now reaches.
TEST(PlannerOpenStore, AWriteLooksAgainWithinATurn) {
  TempCalendar cal;
  const std::string other = cal.folder() + "/Other";
  const TimeValue date = Noon(2003, 3, 1), next = Noon(2003, 3, 2);
  ASSERT_EQ(WriteDayRecord(cal.base(), date, DayWith(1, "mine"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(other, date, DayWith(1, "theirs"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(other, other, kCallsKind), 1);
  std::string otherData;
  StoreFileNames(&otherData, nullptr, other, kCallsKind);
  const std::string theirs = ReadFileBytes(otherData);
  {
    const sys::EventTurn turn;
    ASSERT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "mine"));
    ASSERT_TRUE(sys::ReplaceFileAtomically(cal.DataName(kCallsKind), theirs));
    ASSERT_EQ(WriteDayRecord(cal.base(), next, DayWith(1, "written"), true, kCallsKind), 1);
  }
  EXPECT_EQ(Read(cal.base(), date, kCallsKind), DayWith(1, "theirs"));
  EXPECT_EQ(Read(cal.base(), next, kCallsKind), DayWith(1, "written"));
}
