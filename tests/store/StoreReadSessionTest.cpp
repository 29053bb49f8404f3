// The store read session of print runs: it answers as a fresh open of the files would, inside and
// outside a pass, and a write made between passes by any path is seen at the next one.
#include "PlannerTestSupport.h"

#include "store/OpenStore.h"
#include "store/StoreReadSession.h"
#include "store/StoreSave.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>

using namespace store;
using namespace planner_test;

namespace {

DayBlocks ReadFresh(const std::string& base, std::int32_t date, int kind, bool preferJournal) {
  DayBlocks blocks;
  ReadDayUncached(base, date, blocks, kind, preferJournal);
  return blocks;
}

DayBlocks ReadIn(StoreReadSession& session, std::int32_t date, bool preferJournal = true) {
  DayBlocks blocks;
  session.ReadDay(date, blocks, true, preferJournal);
  return blocks;
}

class StoreReadSessionTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseOpenStores(); }
};

TEST_F(StoreReadSessionTest, ReadsWhatAFreshOpenOfTheFilesReads) {
  TempCalendar cal;
  const TimeValue saved = Noon(2003, 3, 1), pending = Noon(2003, 3, 2), both = Noon(2003, 3, 3),
                  otherYear = Noon(2004, 12, 31), missing = Noon(2003, 3, 9), noYear = Noon(2010, 1, 1);
  for (int kind : {kCallsKind, kDayListKind}) {
    ASSERT_EQ(WriteDayRecord(cal.base(), saved, DayWith(1, "saved"), true, kind), 1);
    ASSERT_EQ(WriteDayRecord(cal.base(), both, DayWith(2, "saved first"), true, kind), 1);
    ASSERT_EQ(WriteDayRecord(cal.base(), otherYear, DayWith(40, "next year"), true, kind), 1);
    ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), 1);
    ASSERT_EQ(WriteDayRecord(cal.base(), pending, DayWith(5, "pending"), true, kind), 1);
    ASSERT_EQ(WriteDayRecord(cal.base(), both, DayWith(7, "then changed"), true, kind), 1);
    CloseOpenStores();

    StoreReadSession session;
    session.Open(cal.base(), kind);
    ASSERT_TRUE(session.HasData());
    for (bool inPass : {false, true})
      for (bool preferJournal : {true, false}) {
        const std::optional<StoreReadSession::Pass> pass =
            inPass ? std::make_optional<StoreReadSession::Pass>(&session) : std::nullopt;
        for (TimeValue day : {saved, pending, both, otherYear, missing, noYear}) {
          DayBlocks blocks;
          const int r = session.ReadDay(day, blocks, true, preferJournal);
          DayBlocks fresh;
          EXPECT_EQ(r, ReadDayUncached(cal.base(), day, fresh, kind, preferJournal)) << kind << " " << day;
          EXPECT_EQ(blocks, fresh) << kind << " " << day << " pass " << inPass << " journal " << preferJournal;
        }
      }
    EXPECT_EQ(ReadIn(session, both), DayWith(7, "then changed"));
    EXPECT_EQ(ReadIn(session, both, false), DayWith(2, "saved first"));
  }
  // No data file: every day is absent, and the blocks come back empty when asked.
  StoreReadSession none;
  none.Open(cal.base(), kToDoKind);
  EXPECT_FALSE(none.HasData());
  DayBlocks blocks = DayWith(3, "left over");
  EXPECT_EQ(none.ReadDay(saved, blocks, true, true), kStoreNothing);
  EXPECT_EQ(blocks, DayWith(0, ""));
  // A closed session reads nothing.
  StoreReadSession closed;
  EXPECT_EQ(closed.ReadDay(saved, blocks, false, true), kStoreNothing);
  EXPECT_EQ(closed.Data(), nullptr);
}

TEST_F(StoreReadSessionTest, AWriteBetweenPassesIsSeenWhicheverPathMadeIt) {
  TempCalendar cal;
  const TimeValue a = Noon(2003, 3, 1), b = Noon(2003, 3, 2);
  ASSERT_EQ(WriteDayRecord(cal.base(), a, DayWith(1, "first a"), true, kCallsKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), b, DayWith(1, "first b"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  // Another program's calendar, saved before the session starts.
  const std::string other = cal.folder() + "/Other";
  ASSERT_EQ(WriteDayRecord(other, b, DayWith(9, "theirs"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(other, other, kCallsKind), 1);

  StoreReadSession session;
  session.Open(cal.base(), kCallsKind);
  auto page = [&](TimeValue day) {
    const StoreReadSession::Pass pass(&session);
    return ReadIn(session, day);
  };
  ASSERT_EQ(page(a), DayWith(1, "first a"));  // the index is cached now

  // Through the calendar's open store (the panes' writes).
  ASSERT_EQ(WriteDayRecord(cal.base(), a, DayWith(2, "second a"), true, kCallsKind), 1);
  EXPECT_EQ(page(a), DayWith(2, "second a"));
  EXPECT_EQ(page(a), ReadFresh(cal.base(), a, kCallsKind, true));

  // In place through a descriptor of its own, the files' size and time left as they were: only
  // the process's write count tells. Day b's entry is made a copy of day a's (pending, pointing
  // at a's record in the journal).
  std::string dataName;
  StoreFileNames(&dataName, nullptr, cal.base(), kCallsKind);
  struct stat before {};
  ASSERT_EQ(::stat(dataName.c_str(), &before), 0);
  {
    StoreIo data = OpenStoreFile(dataName, kOpenReadWrite);
    ASSERT_TRUE(data.IsOpen());
    const YearDirectory dir = DirectoryOf(ReadFileBytes(dataName));
    const std::int64_t block = dir.entries[static_cast<std::size_t>(dir.Find(103))].offset;
    const std::int64_t entryA = block + 59 * kDayEntrySize, entryB = block + 60 * kDayEntrySize;
    DayEntry entry;
    ASSERT_TRUE(ReadDayEntryAt(data, entryA, entry));
    ASSERT_TRUE(WriteDayEntryAt(data, entryB, entry));
  }
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, dataName.c_str(), times, 0), 0);
  EXPECT_EQ(page(b), DayWith(2, "second a"));
  EXPECT_EQ(page(b), ReadFresh(cal.base(), b, kCallsKind, true));

  // By another program: its saved file renamed over the data file (no write of this process).
  std::string otherData;
  StoreFileNames(&otherData, nullptr, other, kCallsKind);
  ASSERT_EQ(::rename(otherData.c_str(), dataName.c_str()), 0);
  std::filesystem::remove(cal.JournalName(kCallsKind));
  EXPECT_EQ(page(b), DayWith(9, "theirs"));
  EXPECT_EQ(page(a), ReadFresh(cal.base(), a, kCallsKind, true));

  // And the data file deleted: the days are gone at the next pass.
  std::filesystem::remove(dataName);
  EXPECT_EQ(page(b), DayWith(0, ""));
  EXPECT_FALSE(session.HasData());
}

}  // namespace
