// The intermediate calendar form brought to the current one: every event filed under the day of
// its start, the occurrences of repeating entries linked to their series, the data folder's files
// rewritten, and nothing touched when any part cannot be carried over.
#include "store/CalendarStore.h"
#include "store/DataFilesBackup.h"
#include "store/DataFolderUpgrade.h"
#include "store/DayIndex.h"
#include "store/OpenStore.h"
#include "store/StoreStrings.h"
#include "store/StoreTime.h"
#include "tests/store/PlannerTestSupport.h"

#include <filesystem>
#include <map>
#include <random>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace store;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

// Makes a one-hour event whose time is written twice: in seconds in the body, and packed in the
// entry's range as start hour, start minute, end hour, end minute, one byte each. 10:14 gives
// 0x0A0E0B0E. The end hour is h + 1 with no wrap, so h must stay below 23.
StoreEvent EventAt(int y, int m, int d, int h, int min, const std::string& subject) {
  StoreEvent e;
  e.body.start = StoreTime(y, m, d, h, min, 0).Value();
  e.body.end = e.body.start + 3600;
  e.entry.range = (static_cast<std::uint32_t>(h) << 24) | (static_cast<std::uint32_t>(min) << 16) |
                  (static_cast<std::uint32_t>(h + 1) << 8) | static_cast<std::uint32_t>(min);
  e.entry.flags = 0x40;
  e.entry.subject = subject;
  return e;
}

// An intermediate-form calendar file: each stored day (full year, day index) holds its events.
std::string IntermediateFile(const std::map<std::pair<int, int>, std::vector<StoreEvent>>& days) {
  std::string data = BuildTagHeader(LoadStoreText(kScheduleUpgradeTagId, 9));
  data[12] = 'x';  // bytes after the tag are kept
  data.resize(kFirstBlockOffset, '\0');
  YearDirectory dir;
  int y = 0;
  // The map is sorted by year and day, so regrouping keeps the years ascending and the directory
  // fills from place 0 without gaps. The pointers refer into `days`, which outlives this table.
  std::map<int, std::vector<std::pair<int, const std::vector<StoreEvent>*>>> years;
  for (const auto& [key, events] : days) years[key.first].push_back({key.second, &events});
  for (const auto& [year, list] : years) {
    const std::int64_t at = static_cast<std::int64_t>(data.size());
    dir.entries[y++] = {static_cast<std::int16_t>(year - 1900), static_cast<std::int32_t>(at)};
    std::string block = BuildYearBlock(at, 366), texts;
    std::int64_t next = at + static_cast<std::int64_t>(block.size());
    for (const auto& [dayIndex, events] : list) {
      StoreDayList day;
      // AddEventToDay takes a pointer to a non-const event, so the caller's const events are
      // copied; the copies stay in scope until DayText has been taken.
      std::vector<StoreEvent> copies = *events;
      for (StoreEvent& e : copies) EXPECT_EQ(day.AddEventToDay(&e), 0);
      const std::string text = day.DayText();
      DayEntry e;
      e.dataOffset = static_cast<std::int32_t>(next);
      e.dataLength = static_cast<std::int32_t>(text.size());
      EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + dayIndex * kDayEntrySize);
      texts += text;
      next += static_cast<std::int64_t>(text.size());
    }
    data += block + texts;
  }
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  return data;
}

// Every event of a current-form file, "year/dayIndex slot subject".
std::vector<std::string> EventsOf(const std::string& bytes) {
  std::vector<std::string> out;
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(bytes.data()) + kDirectoryOffset);
  for (const auto& y : dir.entries) {
    if (y.yearKey == 0) continue;
    for (int d = 0; d < 366; ++d) {
      const DayEntry e = DecodeDayEntry(reinterpret_cast<const unsigned char*>(bytes.data()) + y.offset + d * kDayEntrySize);
      if (e.dataLength == 0) continue;
      StoreDayList day;
      EXPECT_EQ(day.ParseDayList(reinterpret_cast<const std::uint8_t*>(bytes.data()) + e.dataOffset,
                                 static_cast<std::size_t>(e.dataLength)),
                0);
      for (StoreDaySlot* s = day.FirstDaySlot(); s; s = day.NextDaySlot())
        for (int p = 0; p < 3; ++p)
          if (const StoreEvent* ev = s->SlotEventAt(p))
            out.push_back(std::to_string(y.yearKey + 1900) + "/" + std::to_string(d) + " " +
                          std::to_string(ev->EventSlotNumber()) + " " + ev->entry.subject);
    }
  }
  return out;
}

// The prefix of the name decides. The order of the result is unspecified, so callers check the
// count before they use folders[0].
std::vector<std::string> BackupFolders(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& f : std::filesystem::directory_iterator(folder))
    if (f.is_directory() && f.path().filename().string().rfind("Backup", 0) == 0) out.push_back(f.path().string());
  return out;
}

// TearDown runs before the members are destroyed, so open stores are closed before `cal` goes.
// `name` is built from `cal` and must stay declared after it.
class StoreCalendarStore : public ::testing::Test {
 protected:
  void SetUp() override { TakeUpgradeMessage(); }
  void TearDown() override { CloseOpenStores(); }
  TempCalendar cal;
  std::string name = cal.DataName(kScheduleKind);
};

}  // namespace

TEST_F(StoreCalendarStore, AFolderWithoutACalendarFileGetsTheTagAndAnEmptyDirectory) {
  CalendarStore store;
  std::string error;
  ASSERT_TRUE(store.Read(CalendarStorePathsFor(cal.base()), error)) << error;
  CalendarStoreOutput out;
  ASSERT_TRUE(store.Build(out, error)) << error;
  ASSERT_EQ(out.calendar.size(), 626u);
  EXPECT_EQ(out.calendar.substr(0, 10), std::string("HVWCALE50\0", 10));
  EXPECT_EQ(out.calendar.substr(10), std::string(616, '\0'));
}

TEST_F(StoreCalendarStore, EventsAreFiledUnderTheDayOfTheirStartAcrossTheCentury) {
  // The 1 January event is stored under 31 December: it moves to its own day and year.
  const std::string original = IntermediateFile({
      {{1999, 364}, {EventAt(1999, 12, 31, 10, 14, "a"), EventAt(1999, 12, 31, 10, 15, "b"),
                     EventAt(2000, 1, 1, 9, 0, "c")}},
  });
  WriteFileBytes(name, original);
  ASSERT_TRUE(UpgradeDataFolder(name, nullptr)) << TakeUpgradeMessage();
  const std::string now = ReadFileBytes(name);
  EXPECT_EQ(now.substr(0, 10), std::string("HVWCALE50\0", 10));
  EXPECT_EQ(now[12], 'x') << "the header's bytes after the tag stay as read";
  const YearDirectory dir = planner_test::DirectoryOf(now);
  EXPECT_EQ(dir.entries[0].yearKey, 99);
  EXPECT_EQ(dir.entries[1].yearKey, 100);
  const DayEntry dec31 = planner_test::EntryAt(now, 626, 364);
  // The second year block comes after the first one's 366 * 17 = 6222 bytes and the text of its
  // one day with events.
  EXPECT_EQ(dir.entries[1].offset, 626 + 6222 + dec31.dataLength);
  // Slots are numbered from 1: 9:00 is 36 quarters after midnight and gets 37. 10:15 is 41
  // quarters and gets 42, and 10:14 shares that slot, so the start is not simply rounded down. Day
  // indexes count from 0: 364 is 31 December in 1999.
  EXPECT_EQ(EventsOf(now), (std::vector<std::string>{"1999/364 42 a", "1999/364 42 b", "2000/0 37 c"}));
  // The original is in a backup folder beside the calendar, byte for byte.
  const auto folders = BackupFolders(cal.folder());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(ReadFileBytes(folders[0] + "/" + std::filesystem::path(name).filename().string()), original);
  // Once current, it is never upgraded again.
  EXPECT_FALSE(UpgradeDataFolder(name, nullptr));
  // False also means that there was nothing to do, so the bytes are compared to show that no
  // rewrite took place.
  EXPECT_EQ(ReadFileBytes(name), now);
}

TEST_F(StoreCalendarStore, AFourthEventInOneQuarterHourFailsTheUpgradeNamingTheDay) {
  // Index 9 and index 10 each hold no more than three events, so the file itself can be built. All
  // four start at 8:00 on 10 January, and refiling puts them in one slot with room for three.
  const std::string original = IntermediateFile({
      {{2001, 9}, {EventAt(2001, 1, 10, 8, 0, "1"), EventAt(2001, 1, 10, 8, 0, "2"), EventAt(2001, 1, 10, 8, 0, "3")}},
      {{2001, 10}, {EventAt(2001, 1, 10, 8, 0, "4")}},
  });
  WriteFileBytes(name, original);
  EXPECT_FALSE(UpgradeDataFolder(name, nullptr));
  EXPECT_EQ(ReadFileBytes(name), original);
  const std::string message = TakeUpgradeMessage();
  EXPECT_NE(message.find(cal.base()), std::string::npos) << message;
  EXPECT_NE(message.find("Backup"), std::string::npos) << message;
}

TEST_F(StoreCalendarStore, ThePeriodsFileAndTheDayStoresOfTheCalendarComeAlong) {
  const std::string periodsPath = CalendarStorePathsFor(cal.base()).periods;
  // An older periods file: the tag of string 2957 and no sections.
  std::string older = BuildTagHeader(OlderPeriodsTag());
  older.resize(126, '\0');
  WriteFileBytes(periodsPath, older);
  WriteFileBytes(name, IntermediateFile({{{2005, 0}, {EventAt(2005, 1, 1, 12, 0, "x")}}}));
  std::string calls = BuildTagHeader(CurrentStoreTag(kCallsKind));
  calls.resize(626, '\0');
  WriteFileBytes(cal.DataName(kCallsKind), calls);
  ASSERT_TRUE(UpgradeDataFolder(name, nullptr)) << TakeUpgradeMessage();
  EXPECT_EQ(ReadFileBytes(periodsPath).substr(0, 10), std::string("HVWDATA50\0", 10));
  EXPECT_EQ(ReadFileBytes(cal.DataName(kCallsKind)), calls) << "a current calls file is kept byte for byte";
  const auto folders = BackupFolders(cal.folder());
  // One backup folder serves the whole run: the old periods file lies in it too, not in a folder
  // of its own.
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(ReadFileBytes(folders[0] + "/" + std::filesystem::path(periodsPath).filename().string()), older);
}

TEST_F(StoreCalendarStore, AFailedStepOfTheRewriteLeavesEveryFileAsItWas) {
  const std::string original = IntermediateFile({{{2005, 3}, {EventAt(2005, 1, 4, 12, 0, "x")}}});
  WriteFileBytes(name, original);
  // Stands for a step of the rewrite that fails. With it, the call that succeeds elsewhere with
  // nullptr must return false, leave the calendar as it was and have a message ready.
  auto refuse = [](std::string&, std::string& error) {
    error = "refused";
    return false;
  };
  EXPECT_FALSE(UpgradeDataFolder(name, refuse));
  EXPECT_EQ(ReadFileBytes(name), original);
  EXPECT_FALSE(TakeUpgradeMessage().empty());
}

TEST_F(StoreCalendarStore, TwoOccurrencesOfOneKeyLinkToTheSeriesThatMatchesThem) {
  CalendarStore store;
  store.hasRepeat = true;
  auto series = std::make_unique<RepeatingEvent>();
  series->rule.firstDate = StoreTime(2026, 3, 1, 9, 0, 0).Value();
  series->rule.lastDate = StoreTime(2026, 3, 5, 9, 0, 0).Value();
  series->rule.ruleType = kDaily;
  series->rule.interval = 1;
  series->rule.seriesId = 5;
  // 9:00 to 10:00 in the packing of EventAt. Range, subject and dates agree with the occurrences;
  // what still keeps them apart is the key, 5 in the series and 777 in both occurrences.
  series->entry.range = (9u << 24) | (10u << 8);
  series->entry.subject = "daily";
  store.repeat.PutSeries(std::move(series));
  for (int d : {2, 3}) {
    auto o = std::make_unique<StoreEvent>(EventAt(2026, 3, d, 9, 0, "daily"));
    o->entry.flags |= 1;  // repeat mark
    o->body.idTime = 777;
    o->body.zoneId = 0;
    store.occurrences.push_back(std::move(o));
  }
  store.LinkOccurrences();
  RepeatingEvent* s = store.repeat.SeriesAt(0);
  ASSERT_NE(s, nullptr);
  // The series takes over the key of its occurrences, not the other way round: 5 gives way to 777.
  EXPECT_EQ(s->rule.seriesId, 777u);
  EXPECT_TRUE(s->HasSeriesKey());
  EXPECT_EQ(store.occurrences[0]->marks[0], 1);
  EXPECT_EQ(store.occurrences[1]->marks[0], 1);
}

TEST_F(StoreCalendarStore, WithTwoSeriesAndOneKeyEachOccurrencePairsWithItsOwnSeries) {
  CalendarStore store;
  store.hasRepeat = true;
  // The two series differ in their hour and their id, and the occurrences below differ in the hour
  // alone, so the pairing has to come from the time of day and not from subject or key.
  for (int hour : {9, 14}) {
    auto series = std::make_unique<RepeatingEvent>();
    series->rule.firstDate = StoreTime(2026, 3, 1, hour, 0, 0).Value();
    series->rule.lastDate = StoreTime(2026, 3, 5, hour, 0, 0).Value();
    series->rule.ruleType = kDaily;
    series->rule.interval = 1;
    series->rule.seriesId = static_cast<std::uint32_t>(hour);
    series->entry.range = (static_cast<std::uint32_t>(hour) << 24) | (static_cast<std::uint32_t>(hour + 1) << 8);
    series->entry.subject = "daily";
    store.repeat.PutSeries(std::move(series));
  }
  for (int hour : {9, 14}) {
    auto o = std::make_unique<StoreEvent>(EventAt(2026, 3, 2, hour, 0, "daily"));
    o->entry.flags |= 1;
    o->body.idTime = 4242;  // both carry one key: the counts differ, step 3 is skipped
    store.occurrences.push_back(std::move(o));
  }
  store.LinkOccurrences();
  RepeatingEvent* morning = store.repeat.SeriesAt(0);
  RepeatingEvent* afternoon = store.repeat.SeriesAt(1);
  ASSERT_TRUE(morning && afternoon);
  EXPECT_TRUE(morning->HasSeriesKey());
  EXPECT_TRUE(afternoon->HasSeriesKey());
  EXPECT_EQ(morning->rule.seriesId, 4242u);
  EXPECT_NE(afternoon->rule.seriesId, 4242u) << "a key one series holds is not given to a second";
  EXPECT_EQ(store.occurrences[0]->body.idTime, morning->rule.seriesId);
  // This occurrence came in with 4242, which the morning series now holds. As it must equal the
  // different key of the afternoon series, linking also rewrites idTime in the occurrence.
  EXPECT_EQ(store.occurrences[1]->body.idTime, afternoon->rule.seriesId);
}

TEST_F(StoreCalendarStore, AnOlderCallsLogOfTheCalendarIsConvertedWithIt) {
  // One older-form day of calls: flag word, text 1, DEL, text 2.
  std::string calls = BuildTagHeader(OlderStoreTag(kCallsKind));
  calls.resize(kFirstBlockOffset, '\0');
  YearDirectory dir;
  dir.entries[0] = {105, kFirstBlockOffset};
  std::string block = BuildYearBlock(kFirstBlockOffset, 366);
  // The literal is split after \x7f because a hex escape takes in all hex digits that follow, and
  // the "ab" of "about" would be among them. With the 95 tabs added, the day has 96 tab-ended
  // fields and text in the first alone.
  const std::string day = std::string(4, '\x80') + "Call Ann\x7f" "about lunch\t" + std::string(95, '\t');
  DayEntry e;
  e.dataOffset = static_cast<std::int32_t>(kFirstBlockOffset + block.size());
  e.dataLength = static_cast<std::int32_t>(day.size());
  EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + 10 * kDayEntrySize);
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(calls.data()) + kDirectoryOffset);
  calls += block + day;
  WriteFileBytes(cal.DataName(kCallsKind), calls);
  WriteFileBytes(name, IntermediateFile({{{2005, 0}, {EventAt(2005, 1, 1, 12, 0, "x")}}}));
  ASSERT_TRUE(UpgradeDataFolder(name, nullptr)) << TakeUpgradeMessage();
  const std::string now = ReadFileBytes(cal.DataName(kCallsKind));
  EXPECT_TRUE(TagMatches(reinterpret_cast<const unsigned char*>(now.data()), CurrentStoreTag(kCallsKind)));
  EXPECT_NE(now.find("Call Ann\x7f" "about lunch"), std::string::npos);
  const auto folders = BackupFolders(cal.folder());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(ReadFileBytes(folders[0] + "/" + std::filesystem::path(cal.DataName(kCallsKind)).filename().string()), calls);
}

TEST_F(StoreCalendarStore, DamagedCalendarFilesGetAnErrorAndStayUntouched) {
  const std::string good = IntermediateFile({
      {{2003, 40}, {EventAt(2003, 2, 10, 9, 0, "one"), EventAt(2003, 2, 10, 11, 30, "two")}},
      {{2004, 100}, {EventAt(2004, 4, 10, 17, 45, "three")}},
  });
  std::mt19937 random(29);
  int failed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bad = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
      // Edits spare the first ten bytes: with a damaged tag the file would not be taken for the
      // intermediate form, and the reading of its contents would go untested.
      const std::size_t at = 10 + random() % (bad.size() - 10);  // keep the tag
      bad[at] = static_cast<char>(random());
    }
    if (random() % 8 == 0) bad.resize(10 + random() % (bad.size() - 10));
    WriteFileBytes(name, bad);
    // Most rounds read and rebuild in memory; every twentieth runs the whole upgrade.
    if (round % 20 != 0) {
      CalendarStore store;
      std::string error;
      CalendarStoreOutput out;
      // Either step may refuse the file. What counts is that a refusal gives an error text and
      // that a success yields bytes which EventsOf can parse again.
      if (store.Read(CalendarStorePathsFor(cal.base()), error) && store.Build(out, error)) {
        ASSERT_EQ(out.calendar.substr(0, 10), std::string("HVWCALE50\0", 10));
        EventsOf(out.calendar);
      } else {
        ++failed;
        EXPECT_FALSE(error.empty());
      }
      ASSERT_EQ(ReadFileBytes(name), bad) << "reading changes nothing";
      continue;
    }
    // The file has been rewritten without going through the stores, so any store still open from
    // an earlier round is closed first.
    CloseOpenStores();
    // Both outcomes are allowed for damaged input, but nothing between: false leaves the bytes as
    // they were, true leaves a readable file in the current form.
    if (!UpgradeDataFolder(name, nullptr)) {
      ASSERT_EQ(ReadFileBytes(name), bad) << "round " << round;
    } else {
      const std::string now = ReadFileBytes(name);
      ASSERT_EQ(now.substr(0, 10), std::string("HVWCALE50\0", 10));
      EventsOf(now);  // what was written reads back whole
    }
    // 150 of the 3000 rounds run the whole upgrade; their backup folders are removed so that they
    // do not pile up.
    for (const auto& f : BackupFolders(cal.folder())) std::filesystem::remove_all(f);
  }
  EXPECT_GT(failed, 0);
}

TEST_F(StoreCalendarStore, AKilledUpgradeLeavesTheOldCalendarOrTheWholeNewOne) {
  std::map<std::pair<int, int>, std::vector<StoreEvent>> days;
  // Four years of 365 days with two events a day, 2920 events, give the upgrade enough work for a
  // kill to fall within it.
  for (int year = 2000; year < 2004; ++year)
    for (int d = 0; d < 365; ++d) {
      const StoreTime noon = StoreTime(year, 1, 1, 12, 0, 0);
      StoreTime t = noon;
      t.AddDayTime(d, 0, 0, 0);
      const TimeFields f = t.StoreTimeFields();
      days[{year, d}] = {EventAt(year, f.tm_mon + 1, f.tm_mday, 9, 0, "morning " + std::to_string(d)),
                         EventAt(year, f.tm_mon + 1, f.tm_mday, 15, 30, "afternoon")};
    }
  const std::string original = IntermediateFile(days);
  const std::string periodsPath = CalendarStorePathsFor(cal.base()).periods;
  std::string olderPeriods = BuildTagHeader(OlderPeriodsTag());
  olderPeriods.resize(126, '\0');
  std::mt19937 random(114);
  int converted = 0;
  for (int round = 0; round < 16; ++round) {
    // Closed before the fork so that the child does not inherit stores left open by an earlier
    // round.
    CloseOpenStores();
    WriteFileBytes(name, original);
    WriteFileBytes(periodsPath, olderPeriods);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs no test teardown of its own and the folder it
    // shares with the parent stays.
    if (child == 0) {
      UpgradeDataFolder(name, nullptr);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(random() % 60000));
    ::kill(child, SIGKILL);
    // The child is waited for before the files are read, so none of its writes can still be under
    // way.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = ReadFileBytes(name);
    if (now != original) {
      ++converted;
      ASSERT_EQ(now.substr(0, 10), std::string("HVWCALE50\0", 10));
      ASSERT_EQ(EventsOf(now).size(), 4u * 365 * 2);
      // The periods file went in before the calendar.
      EXPECT_EQ(ReadFileBytes(periodsPath).substr(0, 9), "HVWDATA50");
    }
    for (const auto& folder : BackupFolders(cal.folder())) {
      const std::string copy = folder + "/" + std::filesystem::path(name).filename().string();
      // A kill during the backup may leave a short copy, which is passed over; one of full length
      // has to hold the right bytes.
      if (std::filesystem::exists(copy) && std::filesystem::file_size(copy) == original.size()) {
        EXPECT_EQ(ReadFileBytes(copy), original);
      }
      std::filesystem::remove_all(folder);
    }
  }
  // The next run finishes what a killed one left.
  CloseOpenStores();
  // The periods file is not written again, so this run meets it in whatever form the last killed
  // one left it.
  WriteFileBytes(name, original);
  ASSERT_TRUE(UpgradeDataFolder(name, nullptr)) << TakeUpgradeMessage();
  // How many rounds got as far as the new file depends on timing, so the number is recorded and
  // not checked.
  RecordProperty("converted", converted);
}
