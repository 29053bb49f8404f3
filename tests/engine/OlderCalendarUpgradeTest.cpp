// An older schedule file opened through the store: converted once with a backup, its entries at
// their local times in the engine's day, and a failure that changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/OlderCalendarUpgrade.h"
#include "engine/OneDayEventIO.h"
#include "engine/SaveUpgradedCalendar.h"
#include "engine/SlotEngine.h"
#include "platform/sys/LittleEndian.h"
#include "store/DataFilesBackup.h"
#include "store/DayIndex.h"
#include "store/DayRecord.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/StoreDayList.h"
#include "store/StoreStrings.h"
#include "store/StoreTime.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Gives the four bytes of a word, low byte first, as a string. The string is sized beforehand
// because StoreU32 writes into its buffer.
std::string Word(std::uint32_t w) {
  std::string s(4, '\0');
  sys::StoreU32(s.data(), w);
  return s;
}

// An older field: one entry from h1:m1 to h2:m2 and two empty ones.
std::string Entry(int h1, int m1, int h2, int m2, const std::string& subject) {
  const std::string empty = Word(0x80808080u) + Word(0x80808080u) + "\x7f~";
  // Each time part is one byte with its top bit set, so 09:15 to 10:45 becomes 0x898F8AAD. Without
  // that bit hour 9 would be byte 0x09, the same as the TAB that closes the slot.
  return Word(0x80808080u | (h1 << 24) | (m1 << 16) | (h2 << 8) | m2) + Word(0x808080C0u) + subject + "\x7f~" + empty +
         empty + "\t";
}

// A 13270 file holding one day (full year, day index) whose slot `slot` has `field`.
std::string OlderSchedule(int year, int index, int slot, const std::string& field) {
  std::string data = store::BuildTagHeader(store::OlderStoreTag(store::kScheduleKind));
  // The padding makes room for the year directory, which is encoded into this string below, and
  // puts the block at the offset the directory names.
  data.resize(store::kFirstBlockOffset, '\0');
  store::YearDirectory dir;
  dir.entries[0] = {static_cast<std::int16_t>(year - 1900), store::kFirstBlockOffset};
  std::string day;
  // A slot without entries is a lone TAB, so the text always has 96 closed fields.
  for (int s = 0; s < 96; ++s) day += s == slot ? field : std::string("\t");
  // The block has one 17-byte entry for each of 366 days, 6222 bytes in all. The entry of day
  // index 40 starts 680 bytes in.
  std::string block(366 * 17, '\0');
  store::DayEntry e;
  // The day text follows the block directly, so this offset holds only while the parts are joined
  // in the order data, block, day.
  e.dataOffset = store::kFirstBlockOffset + 366 * 17;
  e.dataLength = static_cast<std::int32_t>(day.size());
  store::EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * 17);
  store::EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + store::kDirectoryOffset);
  return data + block + day;
}

// Reads in binary mode so that comparisons are exact. A file that cannot be opened gives an empty
// string, so a folder without the data file is not counted as a backup.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Installs the conversion of older files for each test and takes it out again afterwards. The
// helpers look at a day through a new OneDayEventIO each time, so they see what is in the store
// and not what an earlier call had loaded.
class EngineOlderCalendar : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallOlderCalendarUpgrade();
    // Taking the message also clears it, so one left by an earlier test cannot be mistaken for
    // this test's.
    store::TakeUpgradeMessage();
  }
  void TearDown() override {
    // The hook is shared by the whole process and would otherwise stay set for later tests. The
    // stores are closed before the base class removes the folder.
    store::CurrentStoreHooks().convertOlderStoreForms = nullptr;
    SlotEngineDestroy();
    store::CloseOpenStores();
    EngineTest::TearDown();
  }
  std::string DataName() const {
    std::string name;
    store::StoreFileNames(&name, nullptr, base_, store::kScheduleKind);
    return name;
  }
  // Returns -1 when the store cannot be opened or the day cannot be built, so that a failure
  // differs from a day without events.
  int EventCount(TimeValue day) {
    OneDayEventIO io;
    if (io.OpenStoreFiles() != 1 || io.BuildLocalDay(day) != 1) return -1;
    int count = 0;
    io.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++count; });
    io.CloseStoreFiles();
    return count;
  }
  // The subject and start of the first event of a local slot, through the engine.
  bool EventAt(TimeValue day, int slot, std::string& subject, TimeValue& start) {
    OneDayEventIO io;
    if (io.OpenStoreFiles() != 1 || io.BuildLocalDay(day) != 1) return false;
    SlotEvent* e = nullptr;
    const bool found = io.LocalDay().GetEventAt(&e, slot, 0) == 1 && e;
    // Subject and start are copied out here because io, through which the event was reached, ends
    // with this call.
    if (found) {
      subject = e->Subject();
      start = e->Start();
    }
    io.CloseStoreFiles();
    return found;
  }
};

}  // namespace

TEST_F(EngineOlderCalendar, AnOlderScheduleIsConvertedOnceAndItsEntryKeepsItsLocalTime) {
  // These zones have no summer time; they lie at UTC, five hours behind it and five and a half
  // hours ahead, since the sign in such a zone string counts westward.
  for (const char* zone : {"UTC0", "EST5", "IST-5:30"}) {
    SCOPED_TRACE(zone);
    Zone(zone);
    RefreshHomeZone();
    // Each round writes a new file under the same name, so the stores of the previous round are
    // closed and its backup folders removed. Otherwise the count of backups below would not start
    // from zero.
    store::CloseOpenStores();
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      if (e.is_directory() && e.path().filename().string().rfind("Backup", 0) == 0) std::filesystem::remove_all(e.path());
    // 10 February 2001 (day index 40), 09:15-10:45 local, slot 37.
    const std::string older = OlderSchedule(2001, 40, 37, Entry(9, 15, 10, 45, "Dentist"));
    std::ofstream(DataName(), std::ios::binary | std::ios::trunc) << older;
    store::DayBlocks blocks;
    // This read is what sets off the conversion; the blocks it fills are not looked at.
    store::ReadDayRecord(base_, engine_test::Local(2001, 2, 10, 12), blocks, store::kScheduleKind, true, true);
    const std::string now = Bytes(DataName());
    ASSERT_TRUE(store::TagMatches(reinterpret_cast<const unsigned char*>(now.data()),
                                  store::CurrentStoreTag(store::kScheduleKind)));
    EXPECT_EQ(store::TakeUpgradeMessage(), "");
    std::string subject;
    TimeValue start = 0;
    // Slot 37 is 9 * 4 + 1, the quarter hour from 09:15. This opens the converted file again, and
    // the single backup counted below shows that no second conversion took place.
    ASSERT_TRUE(EventAt(engine_test::Local(2001, 2, 10, 12), 37, subject, start));
    EXPECT_EQ(subject, "Dentist");
    EXPECT_EQ(start, engine_test::Local(2001, 2, 10, 9, 15));
    EXPECT_EQ(EventCount(engine_test::Local(2001, 2, 10, 12)), 1);
    int backups = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      if (e.is_directory() && Bytes(e.path().string() + "/" + std::filesystem::path(DataName()).filename().string()) == older)
        ++backups;
    EXPECT_EQ(backups, 1);
  }
}

TEST_F(EngineOlderCalendar, ADamagedOlderScheduleStaysAsItWasAndTheUserIsToldOnce) {
  std::string older = OlderSchedule(2001, 40, 37, Entry(9, 15, 10, 45, "Dentist"));
  // The day entry still gives the old length, so the text now also ends one byte short of it.
  older.pop_back();  // the day's last TAB is gone
  std::ofstream(DataName(), std::ios::binary | std::ios::trunc) << older;
  store::DayBlocks blocks;
  store::ReadDayRecord(base_, engine_test::Local(2001, 2, 10, 12), blocks, store::kScheduleKind, true, true);
  // A second read, for another day, meets the same damaged file; it must neither change the file
  // nor leave a second message.
  store::ReadDayRecord(base_, engine_test::Local(2001, 2, 11, 12), blocks, store::kScheduleKind, true, true);
  EXPECT_EQ(Bytes(DataName()), older);
  const std::string message = store::TakeUpgradeMessage();
  EXPECT_NE(message.find(base_), std::string::npos);
  EXPECT_EQ(store::TakeUpgradeMessage(), "");
}

TEST_F(EngineOlderCalendar, TheEngineOpeningAnOlderScheduleConvertsItWithItsPendingDayMerged) {
  Zone("EST5");
  RefreshHomeZone();
  // The saved copy of 10 February is outdated; its pending copy in the journal holds the change.
  std::string older = OlderSchedule(2001, 40, 37, Entry(9, 15, 10, 45, "before"));
  // The pending text goes behind 26 filler bytes, so its journal offset is 26.
  std::string journal(26, '\0');
  std::string day;
  for (int s = 0; s < 96; ++s) day += s == 40 ? Entry(10, 0, 11, 0, "after") : std::string("\t");
  // The entry is decoded and written back so that its data offset and length stay valid. Only the
  // pending mark and the journal position are added, which leaves both copies of the day
  // reachable.
  store::DayEntry e = store::DecodeDayEntry(reinterpret_cast<const unsigned char*>(older.data()) + store::kFirstBlockOffset + 40 * 17);
  e.pending = 1;
  e.journalOffset = static_cast<std::int32_t>(journal.size());
  e.journalLength = static_cast<std::int32_t>(day.size());
  journal += day;
  store::EncodeDayEntry(e, reinterpret_cast<unsigned char*>(older.data()) + store::kFirstBlockOffset + 40 * 17);
  std::string journalName;
  store::StoreFileNames(nullptr, &journalName, base_, store::kScheduleKind);
  std::ofstream(DataName(), std::ios::binary | std::ios::trunc) << older;
  std::ofstream(journalName, std::ios::binary | std::ios::trunc) << journal;
  std::string subject;
  TimeValue start = 0;
  // The saved copy's entry at 09:15 must be gone. EventAt also returns false when opening fails,
  // so it is the next check, on slot 40, that shows the day was read.
  EXPECT_FALSE(EventAt(engine_test::Local(2001, 2, 10, 12), 37, subject, start));
  ASSERT_TRUE(EventAt(engine_test::Local(2001, 2, 10, 12), 40, subject, start));
  EXPECT_EQ(subject, "after");
  EXPECT_EQ(start, engine_test::Local(2001, 2, 10, 10, 0));
  EXPECT_TRUE(store::TagMatches(reinterpret_cast<const unsigned char*>(Bytes(DataName()).data()),
                                store::CurrentStoreTag(store::kScheduleKind)));
}

TEST_F(EngineOlderCalendar, InASummerTimeZoneTheSummerAndTheChangeDaysKeepTheirTimes) {
  // The zone string applies the same rule to every year: summer time from the second Sunday of
  // March to the first Sunday of November. In 2001 it therefore begins on 11 March.
  Zone("EST5EDT,M3.2.0,M11.1.0");
  RefreshHomeZone();
  // 10 July 2001 (index 190) in summer time.
  const std::string summer = OlderSchedule(2001, 190, 37, Entry(9, 15, 10, 45, "Summer"));
  std::ofstream(DataName(), std::ios::binary | std::ios::trunc) << summer;
  std::string subject;
  TimeValue start = 0;
  ASSERT_TRUE(EventAt(engine_test::Local(2001, 7, 10, 12), 37, subject, start));
  EXPECT_EQ(subject, "Summer");
  EXPECT_EQ(start, engine_test::Local(2001, 7, 10, 9, 15));
  // 11 March 2001 (index 69), the change to summer time.
  store::CloseOpenStores();
  const std::string change = OlderSchedule(2001, 69, 37, Entry(9, 15, 10, 45, "Change"));
  std::ofstream(DataName(), std::ios::binary | std::ios::trunc) << change;
  ASSERT_TRUE(EventAt(engine_test::Local(2001, 3, 11, 12), 37, subject, start));
  EXPECT_EQ(subject, "Change");
  // Summer time is four hours behind UTC, so 09:15 is 13:15 UTC. With the standard offset it would
  // be 14:15.
  EXPECT_EQ(start, engine_test::Utc(2001, 3, 11, 13, 15)) << "09:15 summer time";
  EXPECT_EQ(EventCount(engine_test::Local(2001, 3, 11, 12)), 1) << "unused positions are no events";
}

namespace {

// An intermediate-form schedule (string 13267) holding one day with one event at h:m UTC.
std::string IntermediateSchedule(int year, int month, int day, int h, int m, const std::string& subject) {
  store::StoreEvent e;
  // The start is a UTC time in seconds, and the event lasts 1800 seconds, half an hour.
  e.body.start = StoreTime(year, month, day, h, m, 0).Value();
  e.body.end = e.body.start + 1800;
  e.entry.range = (static_cast<std::uint32_t>(h) << 24) | (static_cast<std::uint32_t>(m) << 16) |
                  (static_cast<std::uint32_t>(h) << 8) | static_cast<std::uint32_t>(m + 30);
  e.entry.flags = 0x40;
  e.entry.subject = subject;
  store::StoreDayList list;
  // Here 0 is the expected result, whereas the engine calls in these tests give 1.
  EXPECT_EQ(list.AddEventToDay(&e), 0);
  const std::string text = list.DayText();
  std::string data = store::BuildTagHeader(store::LoadStoreText(store::kScheduleUpgradeTagId, 9));
  data.resize(store::kFirstBlockOffset, '\0');
  store::YearDirectory dir;
  dir.entries[0] = {static_cast<std::int16_t>(year - 1900), store::kFirstBlockOffset};
  std::string block(366 * 17, '\0');
  store::DayEntry entry;
  entry.dataOffset = store::kFirstBlockOffset + 366 * 17;
  entry.dataLength = static_cast<std::int32_t>(text.size());
  // The day's place in the block comes from its day of the year, counted from 0: 20 May 2003 is
  // 139, so its entry starts at byte 2363.
  TimeFields f = StoreTime(year, month, day, 0, 0, 0).StoreTimeFields();
  store::EncodeDayEntry(entry, reinterpret_cast<unsigned char*>(block.data()) + f.tm_yday * 17);
  store::EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + store::kDirectoryOffset);
  return data + block + text;
}

}  // namespace

TEST_F(EngineOlderCalendar, AnIntermediateCalendarIsUpgradedOnOpeningAndReadByTheEngine) {
  Zone("UTC0");
  RefreshHomeZone();
  const std::string original = IntermediateSchedule(2003, 5, 20, 14, 30, "Review");
  std::ofstream(DataName(), std::ios::binary | std::ios::trunc) << original;
  std::string subject;
  TimeValue start = 0;
  // 14:30 is slot 14 * 4 + 2 = 58, and in this zone the stored UTC time is also the local time. If
  // the event is missing, the upgrade message is printed with the failure.
  ASSERT_TRUE(EventAt(engine_test::Local(2003, 5, 20, 12), 58, subject, start)) << store::TakeUpgradeMessage();
  EXPECT_EQ(subject, "Review");
  EXPECT_EQ(start, engine_test::Local(2003, 5, 20, 14, 30));
  const std::string now = Bytes(DataName());
  EXPECT_TRUE(store::TagMatches(reinterpret_cast<const unsigned char*>(now.data()),
                                store::CurrentStoreTag(store::kScheduleKind)));
  int backups = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_))
    if (e.is_directory() && Bytes(e.path().string() + "/" + std::filesystem::path(DataName()).filename().string()) == original)
      ++backups;
  EXPECT_EQ(backups, 1);
}

TEST_F(EngineOlderCalendar, RewritingStoredDaysRefusesADayTheEngineCannotRead) {
  std::string bytes = IntermediateSchedule(2003, 5, 20, 14, 30, "Review");
  std::string error;
  // The undamaged copy has to pass first, so that the refusal below can only come from the three
  // bytes cut off.
  std::string good = bytes;
  ASSERT_TRUE(RewriteStoredDays(good, error)) << error;
  std::string damaged = bytes;
  damaged.resize(damaged.size() - 3);  // the day runs past the end
  const std::string before = damaged;
  EXPECT_FALSE(RewriteStoredDays(damaged, error));
  // A refused rewrite leaves the caller's bytes exactly as they were.
  EXPECT_EQ(damaged, before);
}
