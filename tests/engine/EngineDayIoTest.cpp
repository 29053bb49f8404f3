/*
 * Checks that OneDayEventIO keeps events in files by UTC day and shows them by local day, in
 * quarter-hour slots numbered 0 to 95. The fixture's helpers store a row of events, then compare a
 * built local day with one worked out from the event times. The usual order of calls is to set the
 * zone, open the store files, build a local day, add or look up events, store the modified days
 * and close. Later tests replace, damage, close or starve the files and then check both the day in
 * memory and the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/OneDayEventIO.h"
#include "platform/sys/AtomicFile.h"
#include "store/DayRecord.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreJournal.h"
#include "store/StoreKinds.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine_test::Local;
using engine_test::Utc;

// Both helpers treat an event's start time as its identity and step by half hours with inclusive
// bounds, so storing and checking must be given the same `from` and `to`.
class EngineDayIo : public engine_test::EngineTest {
 protected:
  // Stores a ten-minute event at every half hour from `from` to `to` (UTC), one stored day at a
  // time, through the engine's own writer.
  void StoreHalfHourEvents(TimeValue from, TimeValue to) {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    // Steps by UTC midnights, as a UTC day is 86400 seconds whatever the local zone does. From 14
    // June 00:00 to 17 June 23:30 this saves four days of 48 events.
    for (TimeValue day = engine::UtcMidnight(from); day <= to; day += 86400) {
      OneDayEvent stored(day + 36000);
      // The first day begins at `from` and the last stops at `to`; if `to` is itself a midnight,
      // that last day gets one event. Ten minutes keep an event within one slot, so no slot fills
      // up.
      for (TimeValue t = std::max(day, from); t < day + 86400 && t <= to; t += 1800)
        ASSERT_EQ(stored.AddEvent(std::make_unique<SlotEvent>(t, t + 600, std::to_string(t), "").release()), 1);
      ASSERT_EQ(io.SaveStoredDay(&stored), 1);
      EXPECT_EQ(stored.IsModified(), 0);
    }
    io.CloseStoreFiles();
  }

  // Every stored event whose local start falls on the local day of `dayTime` sits at its local
  // start slot; no other event is shown.
  void ExpectLocalDay(TimeValue dayTime, TimeValue from, TimeValue to) {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    ASSERT_EQ(io.BuildLocalDay(dayTime), 1);
    // The day is the half-open span from m0 to m1. The next midnight is looked up rather than
    // taken as m0 + 86400, because a day with a clock change lasts 23 or 25 hours.
    const TimeValue m0 = engine::LocalMidnight(dayTime), m1 = engine::NextLocalMidnight(dayTime);
    // Keyed by start time, which is unique among the stored events, so the size of the map can be
    // compared with the number of events expected.
    std::map<TimeValue, int> shown;
    io.LocalDay().ForEachEvent([&](SlotEvent* e, int slot, int) { shown[e->Start()] = slot; });
    int expected = 0;
    for (TimeValue t = from; t <= to; t += 1800) {
      if (t < m0 || t >= m1) {
        EXPECT_EQ(shown.count(t), 0u) << "event at " << t << " is not on this day";
        continue;
      }
      ++expected;
      const TimeFields f = engine::LocalFieldsOf(t);
      ASSERT_EQ(shown.count(t), 1u) << "event at local " << f.tm_hour << ":" << f.tm_min << " missing";
      // The slot follows the local clock: at UTC+5:45 the event of 18:30 UTC reads 00:15 and
      // belongs in slot 1.
      EXPECT_EQ(shown[t], engine::StartSlotOf(f)) << "event at local " << f.tm_hour << ":" << f.tm_min;
    }
    EXPECT_EQ(static_cast<int>(shown.size()), expected);
    // Keeps the check from passing because nothing was expected. A plain day has 48 half-hour
    // starts, a 23-hour day 46 and a 25-hour day 50.
    EXPECT_GE(expected, 44);
    io.CloseStoreFiles();
  }
};

TEST_F(EngineDayIo, LocalDayFromStoredUtcDaysInManyZones) {
  const TimeValue from = Utc(2021, 6, 14, 0), to = Utc(2021, 6, 17, 23, 30);
  StoreHalfHourEvents(from, to);
  // POSIX zone strings count hours west of UTC, so the sign looks reversed: "EET-2" is two hours
  // ahead of UTC and "XXX9:30" nine and a half behind.
  for (const char* zone : {"UTC0", "EET-2", "EST5", "IST-5:30", "NPT-5:45", "XXX9:30", "LINT-14"}) {
    SCOPED_TRACE(zone);
    // The zone has to be set before Local() works out noon. The stored range covers the extremes:
    // at UTC+14 the local 15 June starts at 10:00 UTC on the 14th.
    Zone(zone);
    ExpectLocalDay(Local(2021, 6, 15, 12), from, to);
  }
}

TEST_F(EngineDayIo, EastAndWestZonesTakeTheRightStoredSlots) {
  const TimeValue from = Utc(2021, 6, 14, 0), to = Utc(2021, 6, 16, 23, 30);
  StoreHalfHourEvents(from, to);
  Zone("EET-2");
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Local(2021, 6, 15, 12)), 1);
  SlotEvent* e = nullptr;
  // Local midnight at UTC+2 is 22:00 UTC on 14 June, and 22 x 4 gives stored slot 88.
  ASSERT_EQ(io.LocalDay().GetEventAt(&e, 0, 0), 1);
  EXPECT_EQ(e->Start(), Utc(2021, 6, 14, 22)) << "local slots 0-7 come from UTC slots 88-95 of the day before";
  // Slot 8 is 02:00 local, where the second stored day takes over at 00:00 UTC.
  ASSERT_EQ(io.LocalDay().GetEventAt(&e, 8, 0), 1);
  EXPECT_EQ(e->Start(), Utc(2021, 6, 15, 0));
  io.CloseStoreFiles();
  Zone("EST5");
  // A separate object reads the same files in the western zone, so no day built under EET-2 can
  // influence the result.
  OneDayEventIO west;
  ASSERT_EQ(west.OpenStoreFiles(), 1);
  ASSERT_EQ(west.BuildLocalDay(Local(2021, 6, 15, 12)), 1);
  ASSERT_EQ(west.LocalDay().GetEventAt(&e, 0, 0), 1);
  EXPECT_EQ(e->Start(), Utc(2021, 6, 15, 5));
  // Slot 76 is 19:00 local, which at UTC-5 is midnight UTC.
  ASSERT_EQ(west.LocalDay().GetEventAt(&e, 76, 0), 1);
  EXPECT_EQ(e->Start(), Utc(2021, 6, 16, 0)) << "local slots 76-95 come from UTC slots 0-19 of the next day";
}

// The rule strings put the changes on the second Sunday of March and the first of November in the
// north, and on the first Sundays of October and April in the south. The dates in the table are
// those Sundays in 2021.
TEST_F(EngineDayIo, DaylightChangeDaysOfANorthernAndASouthernZone) {
  struct Case {
    const char* zone;
    int year, month, day;
  } cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", 2021, 3, 14},
      {"EST5EDT,M3.2.0,M11.1.0", 2021, 11, 7},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 2021, 4, 4},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 2021, 10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone + std::string(" ") + std::to_string(c.month) + "/" + std::to_string(c.day));
    // The margin covers the whole local day in both zones. In the southern one, 4 April starts at
    // 13:00 UTC on the 3rd, still on summer time, and ends at 14:00 UTC on the 4th.
    const TimeValue from = Utc(c.year, c.month, c.day - 2), to = Utc(c.year, c.month, c.day + 2);
    Zone("UTC0");
    StoreHalfHourEvents(from, to);
    Zone(c.zone);
    ExpectLocalDay(Local(c.year, c.month, c.day, 12), from, to);
  }
  // The fall-back day of New York shows 01:00 summer and 01:00 standard time in one slot.
  Zone("EST5EDT,M3.2.0,M11.1.0");
  // Uses the events the loop stored for 7 November. 01:00 summer time is 05:00 UTC and 01:00
  // standard time is 06:00 UTC, so they share slot 4, the earlier one at index 0.
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Local(2021, 11, 7, 12)), 1);
  const DaySlot* slot = io.LocalDay().SlotAt(4);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot->events[0], nullptr);
  EXPECT_NE(slot->events[1], nullptr);
  EXPECT_EQ(slot->events[1]->Start() - slot->events[0]->Start(), 3600);
}

TEST_F(EngineDayIo, EventWrittenInOneZoneIsReadInAnother) {
  Zone("EST5");
  {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    ASSERT_EQ(io.BuildLocalDay(Local(2021, 6, 15, 12)), 1);
    // 21:00 to 23:00 at UTC-5 is 02:00 to 04:00 UTC on 16 June, so an event shown on the local
    // 15th is stored in the next UTC day.
    ASSERT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Local(2021, 6, 15, 21), Local(2021, 6, 15, 23), "late", "")), 1);
    SlotEvent* e = nullptr;
    ASSERT_EQ(io.LocalDay().GetEventAt(&e, 84, 0), 1);
    EXPECT_EQ(io.StoreModifiedDays(), 1);
    io.CloseStoreFiles();
  }
  Zone("EET-2");
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Local(2021, 6, 16, 12)), 1);
  SlotEvent* e = nullptr;
  ASSERT_EQ(io.LocalDay().GetEventAt(&e, 16, 0), 1) << "21:00 at UTC-5 is 04:00 at UTC+2 the next day";
  EXPECT_EQ(e->Subject(), "late");
  // 04:00 to 06:00 covers slots 16 to 23. The end is exclusive, so slot 24 is empty, which may
  // mean a null slot or a count of 0.
  EXPECT_EQ(io.LocalDay().SlotAt(23)->count, 1);
  EXPECT_EQ(io.LocalDay().SlotAt(24) ? io.LocalDay().SlotAt(24)->count : 0, 0);
}

TEST_F(EngineDayIo, TheLocalDayIsReadThroughTheOpenStoreAndFollowsReplacedFiles) {
  StoreHalfHourEvents(Utc(2021, 6, 15, 0), Utc(2021, 6, 15, 23));
  const auto shownCount = [](const OneDayEventIO& io) {
    int shown = 0;
    io.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
    return shown;
  };
  // Counts the process's open descriptors through Linux's /proc. Listing the folder opens one
  // itself, so the numbers mean something only when compared with each other.
  const auto descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  // The baseline is taken with the shared stores closed, and the test ends by closing them again
  // and expecting the same number, so a leaked descriptor shows up.
  store::CloseOpenStores();
  const auto before = descriptors();
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  EXPECT_EQ(shownCount(io), 47);  // 00:00 to 23:00, every half hour
  // The store's own readers share the engine's two descriptors.
  store::DayBlocks blocks;
  store::ReadDayRecord(base_, Utc(2021, 6, 15, 12), blocks, store::kScheduleKind, true, true);
  EXPECT_LE(descriptors(), before + 2);

  // Another copy of the program saved a calendar with one event over these files.
  const std::string other = folder_ + "/Other";
  {
    OneDayEventIO writer;
    // The base path is set before opening; it keeps this writer's calendar apart from the one `io`
    // has open.
    writer.SetBasePath(other);
    ASSERT_EQ(writer.OpenStoreFiles(), 1);
    OneDayEvent day(Utc(2021, 6, 15, 10));
    ASSERT_EQ(day.AddEvent(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 9), Utc(2021, 6, 15, 10), "theirs", "").release()), 1);
    ASSERT_EQ(writer.SaveStoredDay(&day), 1);
    writer.CloseStoreFiles();
  }
  // The first pass copies the data file, the second the journal; StoreFileNames fills in the name
  // whose pointer is not null. SaveStoredDay writes its record to the journal, so the data file
  // alone would not carry the event across.
  for (bool journal : {false, true}) {
    std::string from, to;
    store::StoreFileNames(journal ? nullptr : &from, journal ? &from : nullptr, other, store::kScheduleKind);
    store::StoreFileNames(journal ? nullptr : &to, journal ? &to : nullptr, base_, store::kScheduleKind);
    std::ifstream in(from, std::ios::binary);
    ASSERT_TRUE(sys::ReplaceFileAtomically(to, std::string(std::istreambuf_iterator<char>(in), {})));
  }
  // `io` was neither closed nor reopened, so this build must notice by itself that its files are
  // new ones: 47 events become 1.
  ASSERT_EQ(io.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  ASSERT_EQ(shownCount(io), 1);
  SlotEvent* e = nullptr;
  ASSERT_EQ(io.LocalDay().GetEventAt(&e, 36, 0), 1);
  EXPECT_EQ(e->Subject(), "theirs");
  io.CloseStoreFiles();
  store::CloseOpenStores();
  EXPECT_EQ(descriptors(), before);
}

TEST_F(EngineDayIo, FailedJournalWriteKeepsTheDayModifiedAndReportsTheError) {
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  ASSERT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 9), Utc(2021, 6, 15, 10), "x", "")), 1);
  store::SetFreeSpaceProbeForTesting([](const std::string&) { return std::int64_t{10}; });
  EXPECT_EQ(io.StoreModifiedDays(), store::kStoreNoSpace);
  // An empty probe takes the fake one away; left in place, it would make the last
  // StoreModifiedDays fail too.
  store::SetFreeSpaceProbeForTesting({});
  // This pointer is used across the closing and reopening below. CloseStoreFiles must leave loaded
  // days in memory, or the retry would have nothing to write.
  OneDayEvent* day = io.Days().FindDay(Utc(2021, 6, 15, 9));
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->IsModified(), 1);
  // Files gone from under the engine: a file error, and still modified.
  io.CloseStoreFiles();
  EXPECT_EQ(io.StoreModifiedDays(), store::kStoreFileError);
  EXPECT_EQ(day->IsModified(), 1);
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  EXPECT_EQ(io.StoreModifiedDays(), 1);
  EXPECT_EQ(day->IsModified(), 0);
}

TEST_F(EngineDayIo, ReplacingByAnEventThatCollidesKeepsTheOldOne) {
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  // Three events are the most a slot holds, so slots 56 to 59 are now full. The replacement from
  // 14:00 to 14:30 needs 56 and 57 and is refused.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 14), Utc(2021, 6, 15, 15), "busy", "")), 1);
  ASSERT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 9), Utc(2021, 6, 15, 10), "old", "")), 1);
  std::unique_ptr<SlotEvent> old;
  // An owned copy stays usable after the day's own event has been replaced; its id tells
  // ReplaceEvent which event is meant.
  ASSERT_EQ(io.GetEventCopyAt(&old, 36, 0), 1);
  EXPECT_EQ(io.ReplaceEvent(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 14), Utc(2021, 6, 15, 14, 30), "new", ""), old.get()), 0);
  SlotEvent* e = nullptr;
  ASSERT_EQ(io.LocalDay().GetEventAt(&e, 36, 0), 1);
  EXPECT_EQ(e->Subject(), "old");
  EXPECT_EQ(io.ReplaceEvent(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 16), Utc(2021, 6, 15, 17), "moved", ""), old.get()), 1);
  EXPECT_EQ(io.LocalDay().GetEventAt(&e, 36, 0), 0);
  ASSERT_EQ(io.LocalDay().GetEventAt(&e, 64, 0), 1);
  EXPECT_EQ(e->Subject(), "moved");
  EXPECT_EQ(EventIdEqual(e->GetId(), old->GetId()), 1) << "a replacement keeps the event's id";
}

TEST_F(EngineDayIo, LoadedDaysRefuseAFourthEventAndReportTheFirstFullSlot) {
  {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    for (TimeValue day : {Utc(2021, 6, 15), Utc(2021, 6, 20)}) {
      OneDayEvent stored(day + 36000);
      // 10:30 to 10:45 fills slot 42 and no other.
      for (int i = 0; i < 3; ++i)
        ASSERT_EQ(stored.AddEvent(std::make_unique<SlotEvent>(day + 37800, day + 38700, "busy", "").release()), 1);
      ASSERT_EQ(io.SaveStoredDay(&stored), 1);
    }
  }
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  int full = -1;
  // 10:00 to 11:00 needs slots 40 to 43. Slots 40 and 41 are free, so the first full one is 42.
  EXPECT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 10), Utc(2021, 6, 15, 11), "4th", ""), &full), 0);
  EXPECT_EQ(full, 42);
  // A day away from the one on show is looked at in its files.
  full = -1;
  // `full` was reset, so this 42 must come from the second call.
  EXPECT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Utc(2021, 6, 20, 10, 30), Utc(2021, 6, 20, 10, 40), "far", ""), &full), 0);
  EXPECT_EQ(full, 42);
  EXPECT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Utc(2021, 6, 20, 11), Utc(2021, 6, 20, 12), "fits", "")), 1);
  std::unique_ptr<SlotEvent> found;
  EXPECT_EQ(io.FindEventCopyById(&found, EventId(0, 0), Utc(2021, 6, 20), Utc(2021, 6, 20)), 0);
}

TEST_F(EngineDayIo, DamagedStoredRecordShowsAnEmptyDayAndStaysAsStored) {
  {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    OneDayEvent stored(Utc(2021, 6, 15, 10));
    ASSERT_EQ(stored.AddEvent(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 10), Utc(2021, 6, 15, 11), "kept", "").release()), 1);
    ASSERT_EQ(io.SaveStoredDay(&stored), 1);
  }
  std::string journalName;
  store::StoreFileNames(nullptr, &journalName, base_, store::kScheduleKind);
  std::string bytes;
  {
    std::ifstream in(journalName, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The record body is searched for by its marker bytes, so the test does not depend on how much
  // precedes it in the journal.
  const std::size_t body = bytes.find("\xFF\xFE\xFE\xFF");
  ASSERT_NE(body, std::string::npos);
  bytes[body + 36] = '\1';  // the short text now claims a length far past the record
  bytes[body + 40] = '\x7F';
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the engine opens it.
  std::ofstream(journalName, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  int shown = 0;
  io.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
  EXPECT_EQ(shown, 0);
  // The day that could not be read counts as unmodified, so storing succeeds without writing and
  // the empty view does not replace the record.
  EXPECT_EQ(io.StoreModifiedDays(), 1);
  io.CloseStoreFiles();
  std::ifstream in(journalName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "nothing was written over it";
}

TEST_F(EngineDayIo, EventStoredWithoutBodyTakesItsTimesFromItsSlot) {
  // Builds a stored day by hand: the mark, then one tab-ended field per slot. 40 empty fields, the
  // one for slot 40 and 55 more make 96.
  std::string record;
  PutInt32(record, kDayMark);
  record += std::string(40, '\t');
  PutInt32(record, engine::PackRange(10, 5, 10, 35));
  PutInt32(record, 0x80808080u | kFlagHasSubject | (2u << 8));
  record += "Old form\x7F~~~\t" + std::string(55, '\t');
  {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    io.CloseStoreFiles();
    store::StoreIo data, journal;
    std::string dataName, journalName;
    store::StoreFileNames(&dataName, &journalName, base_, store::kScheduleKind);
    data = store::OpenStoreFile(dataName, store::kOpenReadWrite);
    journal = store::OpenStoreFile(journalName, store::kOpenReadWrite);
    // 121 counts years from 1900. 165 is the zero-based day of the year: 151 days up to the end of
    // May, plus 15, less 1.
    ASSERT_EQ(store::AppendStoredDay(data, journal, record, 121, 165), 1);  // 15 June 2021
  }
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  ASSERT_EQ(io.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  SlotEvent* e = nullptr;
  // 10:05 lies in slot 40, which runs from 10:00 to 10:15. The exact minutes come from the packed
  // range at the head of the field.
  ASSERT_EQ(io.LocalDay().GetEventAt(&e, 40, 0), 1);
  EXPECT_EQ(e->Start(), Utc(2021, 6, 15, 10, 5));
  EXPECT_EQ(e->End(), Utc(2021, 6, 15, 10, 35));
  EXPECT_EQ(e->AlarmSound(), 2);
}

// A rewrite killed half-way leaves a hidden temporary beside the data file; opening the store
// files removes it.
TEST_F(EngineDayIo, OpeningTheStoreRemovesTemporariesOfKilledRewrites) {
  std::string dataName;
  ASSERT_TRUE(store::StoreFileNames(&dataName, nullptr, base_, store::kScheduleKind));
  const std::string folder = dataName.substr(0, dataName.rfind('/'));
  // A leading dot and a suffix around the data file's own name, in the same folder, give the form
  // of name the clean-up has to recognise.
  const std::string stale = folder + "/." + dataName.substr(folder.size() + 1) + ".k1LLed";
  std::ofstream(stale) << "half a store";
  OneDayEventIO io;
  ASSERT_EQ(io.OpenStoreFiles(), 1);
  EXPECT_FALSE(std::ifstream(stale).good());
  io.CloseStoreFiles();
}

}  // namespace
