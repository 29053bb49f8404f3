// A whole intermediate-form calendar brought to the current form in one run: its schedule, its
// form-30 calls log and to-do lists, the previous planner's holidays and periods file, a form-30
// repeating-records file and the name list, each read back through the store afterwards, with
// every original in the one backup folder.
#include "store/DataFolderUpgrade.h"

#include "platform/sys/LastError.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "store/CalendarStore.h"
#include "store/CallSlotRecord.h"
#include "store/DataFilesBackup.h"
#include "store/DayIndex.h"
#include "store/NameList.h"
#include "store/OpenStore.h"
#include "store/PeriodsFile.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreDayList.h"
#include "store/StoreStrings.h"
#include "store/StoreTime.h"
#include "tests/store/PlannerTestSupport.h"

#include <cstring>
#include <filesystem>

using namespace store;
using planner_test::Noon;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

void AppendU16(std::string& s, std::uint16_t v) {
  char b[2];
  sys::StoreU16(b, v);
  s.append(b, 2);
}

void AppendU32(std::string& s, std::uint32_t v) {
  char b[4];
  sys::StoreU32(b, v);
  s.append(b, 4);
}

// A file of the older day form of `kind` with one stored day (full year, day index) of `text`.
std::string OlderDayFile(int kind, int year, int index, const std::string& text) {
  std::string data = BuildTagHeader(OlderStoreTag(kind));
  // Padding up to the first block makes the string's length equal the file position at which the
  // block is appended, so the offsets stored below are true.
  data.resize(kFirstBlockOffset, '\0');
  YearDirectory dir;
  // The directory keys years from 1900, so 2026 is stored as 126.
  dir.entries[0] = {static_cast<std::int16_t>(year - 1900), kFirstBlockOffset};
  std::string block = BuildYearBlock(kFirstBlockOffset, DaysPerYearBlock(kind));
  DayEntry e;
  // The text follows the year block directly, so its absolute offset is the block's start plus the
  // block's size. The return statement has to join the parts in that same order.
  e.dataOffset = static_cast<std::int32_t>(kFirstBlockOffset + block.size());
  e.dataLength = static_cast<std::int32_t>(text.size());
  // Overwrites one entry inside the already sized block. The index counts from 0 and must be below
  // DaysPerYearBlock(kind), as nothing here checks it.
  EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * kDayEntrySize);
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  return data + block + text;
}

// The argument brings its own closing tab, so the result has 96 tab-ended fields with only the
// first one filled.
std::string Fields(const std::string& first) { return first + std::string(95, '\t'); }

// An intermediate-form schedule (string 13267) with the given events all stored under one day.
std::string IntermediateSchedule(int year, int index, std::vector<StoreEvent> events) {
  // The events come in by value because AddEventToDay takes a pointer to a non-const event, and
  // the caller's copies stay untouched.
  StoreDayList day;
  for (StoreEvent& e : events) EXPECT_EQ(day.AddEventToDay(&e), 0);
  const std::string text = day.DayText();
  std::string data = BuildTagHeader(LoadStoreText(kScheduleUpgradeTagId, 9));
  data.resize(kFirstBlockOffset, '\0');
  YearDirectory dir;
  dir.entries[0] = {static_cast<std::int16_t>(year - 1900), kFirstBlockOffset};
  // The layout matches OlderDayFile, but the tag comes from a string resource and the block always
  // has 366 entries, so day index 60 is valid in any year.
  std::string block = BuildYearBlock(kFirstBlockOffset, 366);
  DayEntry e;
  e.dataOffset = static_cast<std::int32_t>(kFirstBlockOffset + block.size());
  e.dataLength = static_cast<std::int32_t>(text.size());
  EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * kDayEntrySize);
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  return data + block + text;
}

StoreEvent EventAt(int y, int m, int d, int h, const std::string& subject) {
  StoreEvent e;
  e.body.start = StoreTime(y, m, d, h, 0, 0).Value();
  e.body.end = e.body.start + 3600;
  // The hour is held a second time, packed with the start hour in the top byte and the end hour in
  // bits 8 to 15. For h = 14 this gives 0x0E000F00, which has to match the start and end times
  // above.
  e.entry.range = (static_cast<std::uint32_t>(h) << 24) | (static_cast<std::uint32_t>(h + 1) << 8);
  e.entry.flags = 0x40;
  e.entry.subject = subject;
  return e;
}

// The previous planner's periods file: two holidays, and a periods section whose second record
// ends before it starts (out of range: dropped).
std::string OlderPeriodsFile() {
  auto record = [](std::int32_t start, std::int32_t end, const char* name) {
    // A fixed 59-byte record: start at 0, end at 4, two single bytes at 8 and 9, and the name from
    // 10. The zero fill ends the name, which must therefore stay within 48 characters.
    std::string r(59, '\0');
    sys::StoreU32(r.data(), static_cast<std::uint32_t>(start));
    sys::StoreU32(r.data() + 4, static_cast<std::uint32_t>(end));
    r[8] = 2;
    r[9] = 7;
    std::memcpy(r.data() + 10, name, std::strlen(name));
    return r;
  };
  const std::int32_t term = static_cast<std::int32_t>(StoreTime(2026, 4, 1, 0, 0, 0).Value());
  const std::string holidays = record(0x01020304, 0x05060708, "New Year") + record(1, 2, "Midsummer");
  // The second record ends at 0, long before its start, so the upgrade should keep only "Term".
  const std::string periods = record(term, term + 14 * 86400, "Term") + record(term, 0, "Broken");
  std::string file(126, '\0');
  std::memcpy(file.data(), "HVPDATA35", 9);
  auto section = [&](int i, int kind, int count, const std::string& body, std::uint32_t at) {
    // Section entries are 10 bytes each from byte 26, so the 126-byte header has room for ten. The
    // two used here fill bytes 26 to 45 and the rest stay zero.
    char* p = file.data() + 26 + i * 10;
    sys::StoreU16(p, static_cast<std::uint16_t>(kind));
    sys::StoreU16(p + 2, static_cast<std::uint16_t>(count));
    sys::StoreU16(p + 4, static_cast<std::uint16_t>(body.size()));
    sys::StoreU32(p + 6, at);
  };
  section(0, 13019, 2, holidays, 126);
  // The holidays take 2 * 59 = 118 bytes, so the periods begin at 126 + 118 = 244.
  section(1, 13020, 2, periods, static_cast<std::uint32_t>(126 + holidays.size()));
  return file + holidays + periods;
}

// A form-30 repeating-records file with one daily series, 1-3 March 2026 at 09:00-10:00.
std::string FormThirtyRepeatFile() {
  std::string record(30, '\0');
  sys::StoreU32(record.data(), static_cast<std::uint32_t>(StoreTime(2026, 3, 1, 9, 0, 0).Value()));
  sys::StoreU32(record.data() + 4, static_cast<std::uint32_t>(StoreTime(2026, 3, 3, 9, 0, 0).Value()));
  sys::StoreU16(record.data() + 10, kDaily);
  sys::StoreU16(record.data() + 12, 1);
  // The same packing as in EventAt: 9 to 10 o'clock becomes 0x09000A00.
  sys::StoreU32(record.data() + 22, (9u << 24) | (10u << 8));
  // Equals 0x40 | 1, the flags that the test gives the stored occurrence of this series.
  sys::StoreU32(record.data() + 26, 0x41);
  // Byte 0x7F parts the title from the note and the tab ends the text, making the record 30 + 9 =
  // 39 bytes long.
  record += "Gym\x7Fnote\t";
  std::string file = std::string("OLDREC30") + std::string(18, '\0');
  AppendU16(file, 1);
  AppendU16(file, kSeriesRecordKind);
  AppendU16(file, static_cast<std::uint16_t>(record.size()));
  // The record's file position: 26 bytes of tag and padding, then 10 bytes for the count, kind,
  // size and this offset.
  AppendU32(file, 36);
  return file + record;
}

class StoreDataFolderUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::ReloadSettingsForTest();
    // A message left by an earlier test would otherwise fail the last check, which expects none to
    // be pending.
    TakeUpgradeMessage();
    // The name list's folder comes from the program's registry value: this calendar's folder.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProgramRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::string folder = cal.folder();
    // REG_SZ data includes its terminating NUL, hence size() + 1. The value must be in place
    // before the test body asks for the store paths.
    RegSetValueExA(key, LoadStoreText(RID_STRING(4349), 64).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(folder.c_str()), static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
  }
  void TearDown() override {
    // The fixture's calendar is destroyed only after TearDown, so the stores are closed while its
    // folder object still exists.
    CloseOpenStores();
    sys::ReloadSettingsForTest();
  }
  // Looks only at directories directly inside the calendar folder whose names begin with "Backup".
  // Directory order is unspecified, so a caller may rely on an index only after checking the
  // count.
  std::vector<std::string> BackupFolders() const {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(cal.folder()))
      if (f.is_directory() && f.path().filename().string().rfind("Backup", 0) == 0) out.push_back(f.path().string());
    return out;
  }

  TempCalendar cal;
};

}  // namespace

// The map of originals serves twice: it is written out as the input, and after the single upgrade
// it is the expected content of the backup folder. Everything between checks the rewritten files,
// partly from raw bytes and partly through the store's own readers.
TEST_F(StoreDataFolderUpgrade, AWholeIntermediateCalendarIsUpgradedAndEveryFileReadsBackThroughTheStore) {
  const CalendarStorePaths paths = CalendarStorePathsFor(cal.base());
  ASSERT_FALSE(paths.nameList.empty());
  // 2 March 2026 (day index 60): a single event and an occurrence of the series.
  StoreEvent occurrence = EventAt(2026, 3, 2, 9, "Gym");
  occurrence.entry.note = "note";
  occurrence.entry.flags |= 1;
  // The repeat file built above carries no such number. After the upgrade the test requires this
  // field to equal the series id, without fixing what the shared value is.
  occurrence.body.idTime = 777;
  const std::map<std::string, std::string> originals = {
      {paths.calendar, IntermediateSchedule(2026, 60, {EventAt(2026, 3, 2, 14, "Review"), occurrence})},
      {cal.DataName(kCallsKind),
       OlderDayFile(kCallsKind, 2026, 60, Fields(std::string(4, '\x80') + "Call Ann\x7f" "about lunch\t"))},
      {cal.DataName(kToDoKind),
       OlderDayFile(kToDoKind, 2026, 2, Fields(std::string(32, '\x81') + "Plan trip\x7f" "notes\t"))},
      {paths.periods, OlderPeriodsFile()},
      {paths.repeat, FormThirtyRepeatFile()},
      {paths.nameList, NameList::Serialize({"b", "A", "a"})},
  };
  for (const auto& [path, bytes] : originals) WriteFileBytes(path, bytes);
  // An upgrade killed before left a temporary beside each file it writes.
  std::vector<std::string> stale;
  for (const std::string& path : {paths.calendar, paths.periods, paths.repeat, paths.nameList}) {
    const std::filesystem::path p(path);
    // The leftover sits in the target's own folder under a dot, the full file name and a suffix,
    // so "x.dat" gives ".x.dat.Zq81xA".
    stale.push_back((p.parent_path() / ("." + p.filename().string() + ".Zq81xA")).string());
    WriteFileBytes(stale.back(), "half a rewrite");
  }

  // The streamed message is evaluated only when the assertion fails, so after a success any
  // pending message is still there for the last check.
  ASSERT_TRUE(UpgradeDataFolder(paths.calendar, nullptr)) << TakeUpgradeMessage();
  for (const std::string& temp : stale) EXPECT_FALSE(std::filesystem::exists(temp)) << temp;

  // Schedule: current tag, both events on their day.
  const std::string schedule = ReadFileBytes(paths.calendar);
  ASSERT_TRUE(TagMatches(reinterpret_cast<const unsigned char*>(schedule.data()), CurrentStoreTag(kScheduleKind)));
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(schedule.data()) + kDirectoryOffset);
  ASSERT_EQ(dir.entries[0].yearKey, 126);
  // January and February 2026 have 31 + 28 = 59 days, so 1 March is index 59 and 2 March is index
  // 60.
  const DayEntry entry =
      DecodeDayEntry(reinterpret_cast<const unsigned char*>(schedule.data()) + dir.entries[0].offset + 60 * kDayEntrySize);
  // The length is signed, and a negative one would turn into a huge size in the cast below.
  ASSERT_GT(entry.dataLength, 0);
  StoreDayList events;
  ASSERT_EQ(events.ParseDayList(reinterpret_cast<const std::uint8_t*>(schedule.data()) + entry.dataOffset,
                                static_cast<std::size_t>(entry.dataLength)),
            0);
  // Holds pointers obtained from the day list, so the list must stay alive and unchanged until the
  // series link is checked. Keying by subject counts an event once even if several slots return
  // it.
  std::map<std::string, const StoreEvent*> bySubject;
  for (StoreDaySlot* s = events.FirstDaySlot(); s; s = events.NextDaySlot())
    for (int p = 0; p < 3; ++p)
      if (const StoreEvent* e = s->SlotEventAt(p)) bySubject[e->entry.subject] = e;
  ASSERT_EQ(bySubject.size(), 2u);
  EXPECT_EQ(bySubject["Review"]->body.start, StoreTime(2026, 3, 2, 14, 0, 0).Value());

  // Repeating records: the form-30 series is current, keyed by its occurrence.
  RepeatRecordFile repeat;
  ASSERT_EQ(repeat.OpenRecFile(paths.repeat), 1);
  // The explicit length of 9 takes the NUL into the comparison; without it the expected string
  // would end before the NUL.
  EXPECT_EQ(ReadFileBytes(paths.repeat).substr(0, 9), std::string("HVWREC50\0", 9));
  ASSERT_EQ(repeat.SeriesCount(), 1u);
  RepeatingEvent* series = repeat.SeriesAt(0);
  EXPECT_EQ(series->firstText, "Gym");
  EXPECT_EQ(series->secondText, "note");
  // 1, 2 and 3 March, with the last day included.
  EXPECT_EQ(series->RuleDates().size(), 3u);
  EXPECT_EQ(bySubject["Gym"]->body.idTime, series->rule.seriesId) << "the occurrence links to its series";

  // Calls log and to-do lists: current tags, the form-30 days whole.
  const std::string calls = ReadFileBytes(cal.DataName(kCallsKind));
  EXPECT_TRUE(TagMatches(reinterpret_cast<const unsigned char*>(calls.data()), CurrentStoreTag(kCallsKind)));
  DayBlocks callDay;
  ASSERT_EQ(ReadDayRecord(cal.base(), Noon(2026, 3, 2), callDay, kCallsKind, true, true), 1);
  CallSlotRecord call;
  // Slot 0 is the one field that was filled. Its four leading \x80 bytes must not turn up in
  // either text.
  ASSERT_EQ(ReadSlotRecord(call, 0, callDay, kRecordWords | kRecordText1 | kRecordText2), 1);
  EXPECT_EQ(call.text1, "Call Ann");
  EXPECT_EQ(call.text2, "about lunch");
  const std::string todo = ReadFileBytes(cal.DataName(kToDoKind));
  EXPECT_TRUE(TagMatches(reinterpret_cast<const unsigned char*>(todo.data()), CurrentStoreTag(kToDoKind)));
  DayBlocks list;
  // The key takes the year counted from 1900 and the list index, so (126, 2) names the list
  // written above as 2026, index 2.
  ASSERT_EQ(ReadDayRecord(cal.base(), ToDoKey(126, 2), list, kToDoKind, true, true), 1);
  // Comparing the whole joined text also shows that the 95 empty fields and the leading bytes
  // survived.
  EXPECT_EQ(JoinDayText(list, kToDoKind), Fields(std::string(32, '\x81') + "Plan trip\x7f" "notes\t"));

  // Holidays and periods: the current form, the out-of-range period dropped.
  const std::string periodsBytes = ReadFileBytes(paths.periods);
  EXPECT_EQ(periodsBytes.substr(0, 10), std::string("HVWDATA50\0", 10));
  PeriodsFileState periods;
  DataFileCounts counts;
  ASSERT_EQ(ParsePeriodsFile(periodsBytes, periods, counts), PeriodsFileResult::Read);
  ASSERT_EQ(periods.holidays.size(), 2u);
  // Names begin at byte 22 of a current record, while the older record had them at byte 10.
  EXPECT_STREQ(reinterpret_cast<const char*>(periods.holidays[0].data() + 22), "New Year");
  EXPECT_STREQ(reinterpret_cast<const char*>(periods.holidays[1].data() + 22), "Midsummer");
  ASSERT_EQ(periods.periods.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(periods.periods[0].data() + 22), "Term");

  // Name list: b, A, a became A, b.
  NameList names(paths.nameList);
  ASSERT_EQ(names.Load(), NameListLoad::Loaded);
  EXPECT_EQ(names.Names(), (std::vector<std::string>{"A", "b"}));
  // Load might tidy the names in memory, so the bytes on disk are compared too, which proves that
  // the file itself was rewritten.
  EXPECT_EQ(ReadFileBytes(paths.nameList), NameList::Serialize({"A", "b"}));

  // One backup folder holds every original byte for byte.
  const auto folders = BackupFolders();
  // Separate backups for each store would give more than one folder, and the loop below reads only
  // the first.
  ASSERT_EQ(folders.size(), 1u);
  for (const auto& [path, bytes] : originals)
    EXPECT_EQ(ReadFileBytes(folders[0] + "/" + sys::FileNamePart(path)), bytes) << path;
  // A successful upgrade leaves no message behind, even though it dropped a period and merged two
  // names.
  EXPECT_EQ(TakeUpgradeMessage(), "");
}
