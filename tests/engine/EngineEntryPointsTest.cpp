/*
 * Drives the engine through its free functions, which work on the one object that
 * SlotEngineObject() returns. Reading or writing a schedule day through the store brings that
 * object into being; edits then change its events in memory, WriteDayRecord puts them into the
 * journal and SaveStoreFiles carries the journal into the data file. SlotEngineDestroy drops the
 * object together with what was not saved. The second group of tests therefore reads the files
 * with a separate OneDayEventIO, to tell what was stored from what was merely in memory.
 */
#include <gtest/gtest.h>

#include "engine/OneDayEventIO.h"
#include "engine/PaneDropRecord.h"
#include "engine/SlotEngine.h"
#include "store/DayRecord.h"
#include "store/ScheduleDayBridge.h"
#include "store/SlotRanges.h"
#include "store/StoreSave.h"
#include "store/StoreKinds.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine::PackRange;
using engine_test::Local;
using engine_test::Utc;

// A day's text comes in blocks of twelve slots, so slot s is found in block s / 12: slot 30 in
// block 2, slot 70 in block 5. SetUp links the engine to the store but creates no engine object; a
// test gets one by its first schedule read or write.
class EngineEntryPoints : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallScheduleDayEngine();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the engine goes first, then the store's link to
    // it, and the base fixture last.
    SlotEngineDestroy();
    store::SetScheduleDayEngine({});
    EngineTest::TearDown();
  }
  // The schedule day of `day` as the store hands it to the panes.
  store::DayBlocks ReadSchedule(TimeValue day) {
    store::DayBlocks blocks;
    EXPECT_GE(store::ReadDayRecord(base_, day, blocks, store::kScheduleKind, true, true), 0);
    return blocks;
  }
  static ScheduleEntry Entry(int h0, int m0, int h1, int m1, std::string subject, std::string note = "") {
    ScheduleEntry e;
    e.time = PackRange(h0, m0, h1, m1);
    // The flag is derived before `subject` is moved from on the next line; afterwards empty()
    // could no longer be relied on. An entry without the flag asks for a deletion.
    e.flags = 0x80808080u | (subject.empty() ? 0 : kFlagHasSubject);
    e.text = std::move(subject);
    e.note = std::move(note);
    return e;
  }
  // The blocks passed in are blank. With an engine loaded, the day written is made from the
  // engine's own events, which is why tests can call this straight after UpdateEvent_C.
  bool WriteSchedule(TimeValue day) {
    store::DayBlocks blocks;
    return store::WriteDayRecord(base_, day, blocks, true, store::kScheduleKind) == store::kStoreDone;
  }
};

TEST_F(EngineEntryPoints, ScheduleDaysPassThroughTheEngineBothWays) {
  Zone("EET-2");
  const TimeValue day = Local(2021, 6, 15, 12);
  ASSERT_TRUE(WriteSchedule(day));  // makes the data file
  ReadSchedule(day);
  ASSERT_NE(SlotEngineObject(), nullptr);
  EXPECT_EQ(UpdateEvent_C(Entry(1, 30, 2, 0, "early"), 0, 6, 0), 1);
  EXPECT_EQ(UpdateEvent_C(Entry(0, 0, 0, 0, ""), 0, 40, 0), 0) << "an empty position without subject";
  ASSERT_TRUE(WriteSchedule(day));
  SlotEngineDestroy();  // nothing kept in memory: the journal holds the day (it is deleted too)
  ASSERT_TRUE(WriteSchedule(day));
  // "early" had reached the journal but was not carried into the data file by SaveStoreFiles, so
  // it disappears with the journal.
  store::DayBlocks blocks = ReadSchedule(day);
  EXPECT_EQ(blocks[0].find("early"), std::string::npos) << "the journal went with the engine";

  // Written and read again without closing: the stored UTC day D-1 holds 23:30 UTC.
  ReadSchedule(day);
  ASSERT_EQ(UpdateEvent_C(Entry(1, 30, 2, 0, "early"), 0, 6, 0), 1);
  ASSERT_TRUE(WriteSchedule(day));
  // A second reader looks at the stored UTC day itself, without going through the engine object.
  OneDayEventIO fresh;
  ASSERT_EQ(fresh.OpenStoreFiles(), 1);
  std::unique_ptr<OneDayEvent> stored;
  ASSERT_EQ(fresh.LoadStoredDay(Utc(2021, 6, 14, 10), &stored), 1);
  SlotEvent* e = nullptr;
  // 23:30 is stored slot 94 (23 x 4 + 2), while the same event sits in slot 6 of the local day.
  ASSERT_EQ(stored->GetEventAt(&e, 94, 0), 1);
  EXPECT_EQ(e->Subject(), "early");
  blocks = ReadSchedule(day);
  EXPECT_NE(blocks[0].find("early"), std::string::npos);
}

TEST_F(EngineEntryPoints, EntriesQueriesAndIds) {
  const TimeValue day = Utc(2021, 6, 15, 12);
  ASSERT_TRUE(WriteSchedule(day));
  ReadSchedule(day);
  EXPECT_EQ(HasSubjectAt(30, 0), 1) << "an empty position counts as having a subject";
  // A range of 0:00 to 0:00 stands for no time given; slot 30 then supplies 07:30 and a length of
  // one hour.
  EXPECT_EQ(UpdateEvent_C(Entry(0, 0, 0, 0, "new at slot"), 0, 30, 0), 1);
  std::uint32_t range = 0;
  ASSERT_EQ(GetEventLocalTimes(&range, 30, 0), 1);
  EXPECT_EQ(range, PackRange(7, 30, 8, 30)) << "a new entry gets the slot's default range";
  std::uint32_t w0 = 0, w1 = 0;
  ASSERT_EQ(GetEventIdAt(&w0, &w1, 30, 0), 1);
  int slot = 0, index = 0;
  EXPECT_EQ(FindEventById(w0, w1, &slot, &index), 1);
  EXPECT_EQ(slot, 30);
  // A failed lookup overwrites both outputs with -1, so the slot found just before cannot be
  // mistaken for a result.
  EXPECT_EQ(FindEventById(w0 + 1, w1, &slot, &index), 0);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(index, -1);
  // An edit keeps the id; an entry without subject deletes and can be undone.
  EXPECT_EQ(UpdateEvent_C(Entry(7, 30, 9, 0, "edited", "with note"), 0, 30, 0), 1);
  std::uint32_t v0 = 0, v1 = 0;
  ASSERT_EQ(GetEventIdAt(&v0, &v1, 30, 0), 1);
  EXPECT_EQ(v0, w0);
  EXPECT_EQ(v1, w1);
  // The edited event runs from 07:30 to 09:00 and takes slots 30 to 35. One entry out of three
  // leaves room for another.
  EXPECT_EQ(CanPlaceSlotRange(30, 35), 1);
  EXPECT_EQ(IsLockedEventAt(30, 0), 0);
  // The kind of entry that is refused with 0 at an empty position deletes here and returns 1.
  EXPECT_EQ(UpdateEvent_C(Entry(0, 0, 0, 0, ""), 0, 30, 0), 1);
  EXPECT_EQ(GetEventIdAt(&v0, &v1, 30, 0), 0);
  DayTextBlocks blocks;
  // Undo brings the event back and also refills the blocks with the day's text, where the byte
  // 0x7F separates subject and note.
  EXPECT_EQ(EngineUndo(blocks), 1);
  EXPECT_EQ(GetEventIdAt(&v0, &v1, 30, 0), 1);
  EXPECT_NE(blocks[2].find("edited\x7Fwith note"), std::string::npos);
}

TEST_F(EngineEntryPoints, AnEntryOfAFullSlotCanBeEditedInPlaceButNoFourthIsAdded) {
  const TimeValue day = Utc(2021, 6, 15, 12);
  ASSERT_TRUE(WriteSchedule(day));
  ReadSchedule(day);
  // Index i equals the number of entries already in the slot, which asks for a new entry instead
  // of an edit.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(UpdateEvent_C(Entry(9, 0, 10, 0, "entry " + std::to_string(i)), 0, 36, i), 1);
  ASSERT_EQ(CanPlaceSlotRange(36, 36), 0) << "the slot holds three entries";
  OneDayEventIO& io = *SlotEngineObject();
  struct Edit {
    int index;
    ScheduleEntry entry;
    std::uint32_t range;
  };
  // The three edits must reach three different entries, or one of the old subjects would still be
  // in the text at the end. An edit that shifted the other entries to new indexes would fail
  // there.
  const Edit edits[] = {
      {1, Entry(9, 0, 10, 0, "renamed"), PackRange(9, 0, 10, 0)},
      {0, Entry(9, 0, 10, 0, "noted", "a note"), PackRange(9, 0, 10, 0)},
      {2, Entry(9, 0, 11, 30, "longer"), PackRange(9, 0, 11, 30)},
  };
  for (const Edit& edit : edits) {
    std::uint32_t w0 = 0, w1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(GetEventIdAt(&w0, &w1, 36, edit.index), 1);
    EXPECT_EQ(UpdateEvent_C(edit.entry, 0, 36, edit.index), 1) << edit.entry.text;
    int slot = -1, index = -1;
    // The position is looked up again by id, so these checks do not assume that an edited entry
    // keeps its index.
    ASSERT_EQ(FindEventById(w0, w1, &slot, &index), 1) << "the edit keeps the id";
    EXPECT_EQ(slot, 36);
    std::unique_ptr<SlotEvent> copy;
    ASSERT_EQ(io.GetEventCopyAt(&copy, slot, index), 1);
    EXPECT_EQ(copy->Subject(), edit.entry.text);
    std::uint32_t range = 0;
    ASSERT_EQ(GetEventLocalTimes(&range, slot, index), 1);
    EXPECT_EQ(range, edit.range);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetEventIdAt(&v0, &v1, 36, i), 1) << "still three entries";
  }
  EXPECT_EQ(CanPlaceSlotRange(36, 36), 0) << "the count did not grow or shrink";
  // Index 3 lies past the last entry, so this is a request for a new one; a full slot answers -1,
  // not 0.
  EXPECT_EQ(UpdateEvent_C(Entry(9, 0, 10, 0, "fourth"), 0, 36, 3), -1) << "a full slot takes no new entry";

  DayTextBlocks shown;
  GetEngineDayText(shown);
  for (const char* text : {"entry 0", "entry 1", "entry 2"}) EXPECT_EQ(shown[3].find(text), std::string::npos) << text;
  // The literal is split after the hex escape because the "a" that follows is a hex digit and
  // would be read as part of it.
  for (const char* text : {"renamed", "noted\x7F" "a note", "longer"})
    EXPECT_NE(shown[3].find(text), std::string::npos) << text;
}

TEST_F(EngineEntryPoints, RecordBridges) {
  const TimeValue day = Utc(2021, 6, 15, 12);
  ASSERT_TRUE(WriteSchedule(day));
  ReadSchedule(day);
  CalendarEventRecord record;
  record.start = Utc(2021, 6, 15, 9);
  record.end = Utc(2021, 6, 15, 10);
  record.subject = "From record";
  record.done = 1;
  record.leadMinutes = 15;
  record.alarmSound = 3;
  ASSERT_EQ(AddEventFromRecord(record), 1);
  EXPECT_TRUE(record.idWord0 != 0 || record.idWord1 != 0) << "the record receives the new id";
  int slot = -1, index = -1;
  ASSERT_EQ(FindEventById(record.idWord0, record.idWord1, &slot, &index), 1);
  EXPECT_EQ(slot, 36);
  CalendarEventRecord back;
  std::unique_ptr<SlotEvent> copy;
  ASSERT_EQ(SlotEngineObject()->GetEventCopyAt(&copy, slot, index), 1);
  ASSERT_EQ(EventToRecord(copy.get(), &back), 1);
  EXPECT_FALSE(back.note.has_value());
  EXPECT_EQ(back.done, 1);
  EXPECT_EQ(back.leadMinutes, 15);
  EXPECT_EQ(back.alarmSound, 3);
  // Packing, unpacking and packing again must give identical bytes, which exposes a field dropped
  // or altered on the way. The two offsets checked below also pin the layout, which a round trip
  // alone would not.
  const auto bytes = PackCalendarEventRecord(back);
  const CalendarEventRecord unpacked = UnpackCalendarEventRecord(bytes);
  EXPECT_EQ(PackCalendarEventRecord(unpacked), bytes);
  EXPECT_EQ(bytes[50], 1);
  EXPECT_EQ(bytes[53], 3);

  // Moved by the sheet to another day: found by its id between its previous times.
  back.previousStart = back.start;
  // The old times are copied before the new ones overwrite them, since they tell the engine where
  // to look for the stored event.
  back.previousEnd = back.end;
  back.start = Utc(2021, 6, 20, 9);
  back.end = Utc(2021, 6, 20, 10);
  // No slot or index is given (-1, -1), so the id has to lead to the event. The day on show is
  // still the 15th, where the id is then no longer found.
  EXPECT_EQ(StoreEventFromRecord(back, -1, -1), 1);
  EXPECT_EQ(FindEventById(back.idWord0, back.idWord1, &slot, &index), 0);
  std::unique_ptr<SlotEvent> moved;
  EXPECT_EQ(SlotEngineObject()->FindEventCopyById(&moved, EventId(back.idWord0, back.idWord1), Utc(2021, 6, 20),
                                                   Utc(2021, 6, 20)), 1);

  // The sheet is not there yet: it answers "cancelled" and nothing changes.
  CalendarEventRecord sheet;
  EXPECT_EQ(EditEventWithSheet(nullptr, sheet, 40, -1), 0);
  // Slot 40 starts at 10:00 (40 x 15 minutes), and the record receives that hour as its times
  // although the answer is 0.
  EXPECT_EQ(sheet.start, Utc(2021, 6, 15, 10));
  EXPECT_EQ(sheet.end, Utc(2021, 6, 15, 11));
}

// No schedule day is read or written here, so these calls meet a missing engine object and must
// answer 0. The sync switch differs: it keeps its value without an engine.
TEST_F(EngineEntryPoints, EntriesWithoutAnEngineDoNothing) {
  DayTextBlocks blocks;
  EXPECT_EQ(EngineUndo(blocks), 0);
  EXPECT_EQ(UpdateEvent_C(Entry(1, 0, 2, 0, "x"), 0, 4, 0), 0);
  EXPECT_EQ(RefreshHomeZone(), 0);
  SetSyncAllowed(0);
  EXPECT_EQ(IsSyncAllowed(), 0);
  SetSyncAllowed(1);
  EXPECT_EQ(IsSyncAllowed(), 1);
}

TEST_F(EngineEntryPoints, RowsOfAnotherPaneBecomeEvents) {
  const TimeValue day = Utc(2021, 6, 15, 12);
  ASSERT_TRUE(WriteSchedule(day));
  ReadSchedule(day);
  // A calls-log day with one call in slot 12 (its fixed head, then the texts).
  store::DayBlocks calls;
  store::ClearDayRecord(calls, store::kCallsKind);
  // A calls field is a head of 24 bytes, then the texts, ended by a tab. As the first field of
  // block 1 it belongs to slot 12, and eleven more tabs complete slots 12 to 23.
  const std::string field = std::string(24, '\x80') + "Call Bob\x7F" + "555 0100\t";
  calls[1] = field + std::string(11, '\t');
  std::string journalName;
  store::StoreFileNames(nullptr, &journalName, base_, store::kCallsKind);
  ASSERT_EQ(store::WriteDayRecord(base_, day, calls, true, store::kCallsKind), store::kStoreDone);
  // The day just written is the sole record in this journal, so the drop can describe it as offset
  // 0 and the length of the file.
  const auto length = static_cast<std::int32_t>(std::filesystem::file_size(journalName));

  PaneDropRecord drop;
  drop.sourceKind = store::kCallsKind;
  drop.targetKind = store::kScheduleKind;
  drop.sourceRow = 12;
  drop.dropRow = 40;
  drop.rowCount = 1;
  drop.journalOffsets[0] = 0;
  drop.journalLengths[0] = length;
  DayTextBlocks blocks;
  // Row 12 of the calls log lands on row 40 of the schedule and gets that slot's default hour,
  // 10:00 to 11:00.
  ASSERT_EQ(DropFromOtherPane(nullptr, blocks, base_, drop), 1);
  std::uint32_t range = 0;
  ASSERT_EQ(GetEventLocalTimes(&range, 40, 0), 1);
  EXPECT_EQ(range, PackRange(10, 0, 11, 0));
  EXPECT_NE(blocks[3].find("Call Bob\x7F" "555 0100"), std::string::npos);
  EXPECT_EQ(EngineUndo(blocks), 1);
  EXPECT_EQ(GetEventLocalTimes(&range, 40, 0), 0);

  drop.dropRow = 50;
  // The drop row is now 50, yet the event has to appear at 70: the row given to EnginePaste
  // decides.
  ASSERT_EQ(CopyRowsForPaste(nullptr, calls, nullptr, drop), 1);
  ASSERT_EQ(EnginePaste(blocks, 70), 1);
  ASSERT_EQ(GetEventLocalTimes(&range, 70, 0), 1);
  EXPECT_NE(blocks[5].find("Call Bob"), std::string::npos);
}

TEST_F(EngineEntryPoints, ClearingARangeOfDaysRemovesTheirEventsOnly) {
  Zone("EST5");
  const TimeValue day = Local(2021, 6, 15, 12);
  ASSERT_TRUE(WriteSchedule(day));
  ReadSchedule(day);
  // This reference is valid for as long as the engine object lives, so SlotEngineDestroy must not
  // be called while it is in use.
  OneDayEventIO& io = *SlotEngineObject();
  // At UTC-5, 23:00 on the 15th is 04:00 UTC on the 16th, and 00:00 on the 16th is 05:00 UTC. An
  // event to be cleared and one to be kept thus share a stored day, so whole stored days cannot
  // simply be dropped.
  for (int d : {14, 15, 16})
    for (int hour : {0, 12, 23})
      ASSERT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(Local(2021, 6, d, hour), Local(2021, 6, d, hour, 30), "e", "")), 1);
  // The same time for both ends clears that whole local day; the range is inclusive.
  ASSERT_EQ(ClearEngineRange(folder_, day, day), 1);
  int shown = 0;
  io.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
  EXPECT_EQ(shown, 0);
  ASSERT_TRUE(WriteSchedule(day));
  SlotEngineObject()->SetDay(day);
  ASSERT_EQ(RebuildLocalDay(Local(2021, 6, 16, 12)), 1);
  shown = 0;
  // Events are visited once each, not once per slot: three half-hour events cover six slots and
  // still count as 3.
  io.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
  EXPECT_EQ(shown, 3) << "the next day keeps its events, 23:00 local included";
  ASSERT_EQ(RebuildLocalDay(Local(2021, 6, 14, 12)), 1);
  shown = 0;
  io.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
  EXPECT_EQ(shown, 3);
  DayTextBlocks printed;
  // The 14th is on show at this point, so the cleared day has to be fetched for printing. Twelve
  // tabs are twelve empty fields, which proves that the midnight event is gone.
  EXPECT_EQ(ReadDayForPrint(nullptr, nullptr, Local(2021, 6, 15, 12), printed), 1);
  EXPECT_EQ(printed[0], std::string(12, '\t'));
}

}  // namespace

namespace {

// Adds a view of the files that bypasses the engine object. StoredDay opens and closes its own
// reader and leaves SlotEngineObject() null if it was null before, so a test can inspect the disk
// without starting the engine.
class ScheduleWriteFirstThing : public EngineEntryPoints {
 protected:
  // The local day as the files hold it, read without the engine object.
  store::DayBlocks StoredDay(TimeValue day) {
    OneDayEventIO io;
    store::DayBlocks blocks;
    EXPECT_EQ(io.OpenStoreFiles(), 1);
    io.ReadLocalDay(blocks, day);
    io.CloseStoreFiles();
    return blocks;
  }
  static bool Shows(const store::DayBlocks& blocks, const std::string& text) {
    for (const auto& block : blocks)
      if (block.find(text) != std::string::npos) return true;
    return false;
  }
};

// Before any schedule read there is no engine: a write may not report success unless the day it
// was handed is what the files hold afterwards.
TEST_F(ScheduleWriteFirstThing, WriteBeforeAnyReadIsJournalledOrRefused) {
  const TimeValue day = Local(2021, 6, 15, 12);
  ASSERT_TRUE(WriteSchedule(day)) << "an empty day on a new calendar is what the files hold";
  ReadSchedule(day);
  ASSERT_EQ(UpdateEvent_C(Entry(9, 0, 10, 0, "kept"), 0, 36, 0), 1);
  ASSERT_TRUE(WriteSchedule(day));
  // Without this save, "kept" would be in the journal alone and would be lost in the
  // SlotEngineDestroy that follows.
  ASSERT_EQ(store::SaveStoreFiles(base_, base_, store::kScheduleKind), 1);
  SlotEngineDestroy();

  // The day unchanged: the write stands and leaves the engine loaded on it.
  const store::DayBlocks saved = StoredDay(day);
  ASSERT_TRUE(Shows(saved, "kept"));
  ASSERT_EQ(SlotEngineObject(), nullptr);
  // The blocks match what the files hold, so the write can be reported as done although no engine
  // was loaded when it was called.
  EXPECT_EQ(store::WriteDayRecord(base_, day, saved, true, store::kScheduleKind), store::kStoreDone);
  EXPECT_NE(SlotEngineObject(), nullptr);
  SlotEngineDestroy();
  EXPECT_TRUE(Shows(StoredDay(day), "kept"));

  // The day changed in text only: refused, and the files keep what was saved.
  store::DayBlocks changed = saved;
  // "lost" is as long as "kept", so the changed day has the same size and fields. A comparison by
  // length would let it through; the text itself has to be compared.
  for (auto& block : changed)
    if (auto at = block.find("kept"); at != std::string::npos) block.replace(at, 4, "lost");
  EXPECT_EQ(store::WriteDayRecord(base_, day, changed, true, store::kScheduleKind), store::kStoreEngineWriteFailed);
  // Drops the engine so that the next read has to come from the files and cannot be answered from
  // memory.
  SlotEngineDestroy();
  const store::DayBlocks back = ReadSchedule(day);
  EXPECT_TRUE(Shows(back, "kept"));
  EXPECT_FALSE(Shows(back, "lost"));
}


// Closing the engine throws the unsaved days away; no day entry may keep pointing at the deleted
// journal, or a later session's journal would be read at its old offsets.
TEST_F(ScheduleWriteFirstThing, DestroyLeavesNoEntryPointingIntoALaterJournal) {
  // Day 1 gets one saved and one unsaved event, day 2 an unsaved one, and day 3 is written by the
  // next session. The first two days are the ones that could keep a stale journal position.
  const TimeValue day1 = Local(2021, 6, 15, 12), day2 = Local(2021, 6, 17, 12), day3 = Local(2021, 6, 20, 12);
  ASSERT_TRUE(WriteSchedule(day1));
  ReadSchedule(day1);
  ASSERT_EQ(UpdateEvent_C(Entry(9, 0, 10, 0, "saved one"), 0, 36, 0), 1);
  ASSERT_TRUE(WriteSchedule(day1));
  ASSERT_EQ(store::SaveStoreFiles(base_, base_, store::kScheduleKind), 1);
  ASSERT_EQ(UpdateEvent_C(Entry(10, 0, 11, 0, "unsaved one"), 0, 40, 0), 1);
  ASSERT_TRUE(WriteSchedule(day1));
  ReadSchedule(day2);
  ASSERT_EQ(UpdateEvent_C(Entry(9, 0, 10, 0, "unsaved two"), 0, 36, 0), 1);
  ASSERT_TRUE(WriteSchedule(day2));
  // From here the unsaved records of days 1 and 2 are gone, and day 1 must fall back to its copy
  // in the data file.
  SlotEngineDestroy();

  // The next session's engine opens the files itself and starts a new journal.
  {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    ASSERT_EQ(io.BuildLocalDay(day3), 1);
    const TimeValue start = Utc(2021, 6, 20, 2);
    ASSERT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(start, start + 3600, "third day, new journal", "")), 1);
    // This puts day 3 into the new journal, where it may occupy offsets the older days once used.
    // A leftover entry would then show "third day" text on day 1.
    ASSERT_EQ(io.StoreModifiedDays(), 1);
    io.CloseStoreFiles();
  }
  const store::DayBlocks first = StoredDay(day1), second = StoredDay(day2), third = StoredDay(day3);
  EXPECT_TRUE(Shows(first, "saved one"));
  EXPECT_FALSE(Shows(first, "unsaved one"));
  EXPECT_FALSE(Shows(first, "third day"));
  // Day 2 was never saved, so 96 fields holding just their tab are expected, neither an error nor
  // text of another day.
  EXPECT_EQ(store::DayFields(second), std::vector<std::string>(96, "\t")) << "unsaved, so cleanly absent";
  EXPECT_TRUE(Shows(third, "third day, new journal"));
  EXPECT_TRUE(Shows(ReadSchedule(day1), "saved one"));
}

// A journal lost while the engine was away (deleted, or never copied with the data file): the
// engine's own opening starts a new one and the days pending in the lost one read as saved.
TEST_F(ScheduleWriteFirstThing, ANewJournalInheritsNoPendingEntry) {
  const TimeValue day1 = Local(2021, 6, 15, 12), day3 = Local(2021, 6, 20, 12);
  ASSERT_TRUE(WriteSchedule(day1));
  ReadSchedule(day1);
  ASSERT_EQ(UpdateEvent_C(Entry(9, 0, 10, 0, "saved one"), 0, 36, 0), 1);
  ASSERT_TRUE(WriteSchedule(day1));
  // The first event is now in the data file. The one added after it exists in the journal and in
  // memory only, which makes it the pending change that the test loses.
  ASSERT_EQ(store::SaveStoreFiles(base_, base_, store::kScheduleKind), 1);
  ASSERT_EQ(UpdateEvent_C(Entry(10, 0, 11, 0, "unsaved one"), 0, 40, 0), 1);
  ASSERT_TRUE(WriteSchedule(day1));
  std::string journalName;
  ASSERT_TRUE(store::StoreFileNames(nullptr, &journalName, base_, store::kScheduleKind));
  // The result is asserted so that the test cannot pass without there having been a journal to
  // lose.
  ASSERT_TRUE(std::filesystem::remove(journalName));
  {
    OneDayEventIO io;
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    ASSERT_EQ(io.BuildLocalDay(day3), 1);
    const TimeValue start = Utc(2021, 6, 20, 2);
    ASSERT_EQ(io.AddEventToDays(std::make_unique<SlotEvent>(start, start + 3600, "third day, new journal", "")), 1);
    ASSERT_EQ(io.StoreModifiedDays(), 1);
    io.CloseStoreFiles();
  }
  const store::DayBlocks first = StoredDay(day1);
  // Read through a separate reader: the saved version of day 1 is back, without the pending event
  // and without text from the new journal.
  EXPECT_TRUE(Shows(first, "saved one"));
  EXPECT_FALSE(Shows(first, "unsaved one"));
  EXPECT_FALSE(Shows(first, "third day"));
  EXPECT_TRUE(Shows(StoredDay(day3), "third day, new journal"));
}

// A calendar without schedule files: reading its first day starts the engine on empty days, so
// the first entry made there is journalled by the next write.
TEST_F(ScheduleWriteFirstThing, FirstEntryOfANewCalendarReachesTheJournal) {
  const TimeValue day = Local(2021, 6, 15, 12);
  // The test depends on there being no engine yet; the read on the next line has to create it.
  ASSERT_EQ(SlotEngineObject(), nullptr);
  EXPECT_EQ(store::DayFields(ReadSchedule(day)), std::vector<std::string>(96, "\t"));
  ASSERT_NE(SlotEngineObject(), nullptr);
  ASSERT_EQ(UpdateEvent_C(Entry(9, 0, 10, 0, "first entry"), 0, 36, 0), 1);
  ASSERT_TRUE(WriteSchedule(day));
  // UpdateEvent_C answers 1 for a change in memory, so the entry is looked for in the files as
  // well, through a separate reader.
  EXPECT_TRUE(Shows(StoredDay(day), "first entry"));
}

}  // namespace
