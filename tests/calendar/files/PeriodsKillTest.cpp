// A process killed while it saves holidays and dated periods leaves a whole periods file: the
// one before the save or the one after it, never a mixture or a missing file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"
#include "tests/calendar/rules/RulesTestSupport.h"

namespace {

// Forks a child that saves over and over, kills it after a random short delay, then loads the
// files in the parent and checks what the kill left. The helper methods fill record lists from a
// number, so parent and child build like records without sharing anything but the files under the
// test's folder. One test covers the periods and holidays lists, the other a calendar's saved days
// and a Save As copy. Both write good files before the first fork, because a kill may come before
// the child has saved anything.
class CalendarFilesKilledSave : public rules_test::RulesTest {
 protected:
  static void AddPeriod(calfiles::RecordList& list, int n) {
    store::PeriodRecord r{};
    // The remainder keeps the day within 1 to 28, so the same day exists in February, which the
    // next line needs. For n = 9 the two words hold 10 January and 10 February 2010 at 05:00.
    calfiles::SetRecordWord(r, 12, static_cast<std::uint32_t>(At(2010, 1, 1 + n % 28, 5)));
    calfiles::SetRecordWord(r, 16, static_cast<std::uint32_t>(At(2010, 2, 1 + n % 28, 5)));
    calfiles::SetRecordName(r, "period " + std::to_string(n));
    list.Append(r);
  }
  static void AddHoliday(calfiles::RecordList& list, int n) {
    store::PeriodRecord r{};
    calfiles::HolidayRule h;
    h.day = 1 + n % 28;
    h.name = "holiday " + std::to_string(n);
    calfiles::WriteHolidayRule(r, h);
    list.Append(r);
  }
};

TEST_F(CalendarFilesKilledSave, AKilledSaveLeavesTheFileWhole) {
  // The first save makes the file; every later one writes 10 or 20 records of each kind.
  calfiles::RecordList periods, holidays;
  for (int i = 0; i < 10; ++i) {
    AddPeriod(periods, i);
    AddHoliday(holidays, i);
  }
  // Both saves must succeed before the loop: with a delay of 0 the child may die before its first
  // save, and the loads below still expect a file with 10 records.
  ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, periods), 1);
  ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, holidays), 1);
  std::mt19937 random(2026);
  for (int run = 0; run < 300; ++run) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      calfiles::RecordList p, h;
      // Runs alternate between 10 and 20 records, so a child usually replaces a file of the other
      // length, and a mixture could show as a count such as 13.
      const int n = (run % 2) ? 20 : 10;
      for (int i = 0; i < n; ++i) {
        AddPeriod(p, i);
        AddHoliday(h, i);
      }
      // The loop has no exit, so the child cannot fall through into the parent's checks; the kill
      // is what ends it.
      for (;;) {
        calfiles::SaveDatedPeriods(base_, folder_, p);
        calfiles::SaveHolidays(base_, folder_, h);
      }
    }
    // Waits 0 to 2999 microseconds, so the kill falls at varied points of a save. The fixed seed
    // repeats the delays, but not the exact point reached.
    usleep(static_cast<useconds_t>(random() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure that it has stopped writing before the parent reads.
    waitpid(child, &status, 0);
    calfiles::RecordList read;
    ASSERT_EQ(calfiles::LoadDatedPeriods(base_, folder_, read), 1) << "run " << run;
    EXPECT_TRUE(read.Count() == 10 || read.Count() == 20) << read.Count();
    ASSERT_EQ(calfiles::LoadHolidays(base_, folder_, read), 1) << "run " << run;
    EXPECT_TRUE(read.Count() == 10 || read.Count() == 20) << read.Count();
  }
}

TEST_F(CalendarFilesKilledSave, AKilledSaveOrSaveAsLeavesTheCalendarsSavedDaysIntact) {
  const int all = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
  store::SetOpenCalendarBasePath(base_);
  auto writeDay = [&](int day, const std::string& text) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kCallsKind);
    store::CallSlotRecord call;
    store::InitCallRecord(call);
    call.text1 = text;
    store::WriteSlotRecord(call, 0, blocks, all);
    return store::WriteDayRecord(base_, At(2010, 6, day, 12), blocks, true, store::kCallsKind);
  };
  auto readDay = [&](const std::string& base, int day) {
    store::DayBlocks blocks;
    // The "?" is neither a saved text nor empty, so a failed read fails the checks on the base and
    // on the copy alike.
    if (store::ReadDayRecord(base, At(2010, 6, day, 12), blocks, store::kCallsKind, true, true) < 0) return std::string("?");
    store::CallSlotRecord call;
    store::ReadSlotRecord(call, 0, blocks, all);
    return call.text1;
  };
  // The child later writes these same texts to the same days, so the expected text of a day
  // doesn't depend on how far the child got.
  for (int day = 1; day <= 20; ++day) ASSERT_EQ(writeDay(day, "saved " + std::to_string(day)), 1);
  ASSERT_EQ(store::SaveStoreFiles(base_, base_, store::kCallsKind), 1);
  const std::string copy = folder_ + "/Copy";
  std::mt19937 random(13);
  for (int run = 0; run < 200; ++run) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Save (the journal merged into the data file) and Save As, over and over.
      for (int i = 0;; ++i) {
        writeDay(1 + i % 20, "saved " + std::to_string(1 + i % 20));
        // Even rounds save onto the base itself, odd rounds onto the copy.
        store::SaveStoreFiles(base_, (i % 2) ? copy : base_, store::kCallsKind);
      }
    }
    usleep(static_cast<useconds_t>(random() % 4000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The flags live in the parent's memory, which the child's work doesn't touch, so they are
    // cleared before reading files that another process has changed.
    store::ClearJournalCheckedFlags();
    for (int day : {1, 7, 20}) ASSERT_EQ(readDay(base_, day), "saved " + std::to_string(day)) << "run " << run;
    const std::string copied = readDay(copy, 7);
    // Empty is allowed because the child may die before its first Save As, which comes in its
    // second round.
    EXPECT_TRUE(copied == "saved 7" || copied.empty()) << "run " << run << ": " << copied;
  }
}

}  // namespace
