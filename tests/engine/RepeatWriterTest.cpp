// Repeating entries written into and out of the stores' days: calls, day-list items and schedule
// series, the repeating-records file kept beside them, and failures part-way that put back
// every day.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/EventRepeatRule.h"
#include "engine/OneDayEventIO.h"
#include "engine/RepeatPatterns.h"
#include "engine/RepeatSeriesOps.h"
#include "engine/RepeatSeriesText.h"
#include "engine/RepeatWriter.h"
#include "engine/SlotEngine.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LittleEndian.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/RecordFields.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreKinds.h"
#include "store/StoreZone.h"
#include "store/StoreSpace.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine_test::Local;

store::RepeatRule Weekly(TimeValue first, TimeValue last, std::uint8_t weekdays, int interval = 1) {
  store::RepeatRule r;
  r.firstDate = first;
  r.lastDate = last;
  r.ruleType = store::kWeekly;
  r.interval = static_cast<std::int16_t>(interval);
  r.weekdayMask = weekdays;
  r.startSlot = -1;
  // Derived from the first date, so two rules starting at the same time share an id. Tests that
  // need series apart set or shift it afterwards.
  r.seriesId = static_cast<std::uint32_t>(first) + 7;
  r.changedAt = first;
  return r;
}

store::RepeatRule Daily(TimeValue first, TimeValue last) {
  store::RepeatRule r = Weekly(first, last, 0);
  r.ruleType = store::kDaily;
  return r;
}

RepeatSeriesEntry Entry(int kind, std::string text) {
  RepeatSeriesEntry e;
  e.entryKind = static_cast<std::int16_t>(kind);
  e.text = std::move(text);
  return e;
}

std::string ScheduleText(const std::string& subject, int h1, int m1, int h2, int m2) {
  // Each value sits in its own byte with the top bit set. 9:00 to 9:45 becomes 0x898089AD: 9 is
  // 0x89, 0 is 0x80, and 45, which is 0x2D, is 0xAD.
  const std::uint32_t range = (static_cast<std::uint32_t>(h1) << 24) | (static_cast<std::uint32_t>(m1) << 16) |
                              (static_cast<std::uint32_t>(h2) << 8) | static_cast<std::uint32_t>(m2) | 0x80808080u;
  return ScheduleSeriesText(range, 0x80808080u, subject, "");
}

class EngineRepeatWriter : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(zn::DataFolder());
    // Deleting from or before today depends on the current time, so it is fixed at noon on 15 June
    // 2026.
    sys::SetClockOverride(Local(2026, 6, 15, 12));
  }
  void TearDown() override {
    // The clock, the answerer and the slot engine are shared by the whole process. They are put
    // back before the base class tears down, or the next test would start with them.
    sys::SetClockOverride(std::nullopt);
    SetFullDayAnswerer({});
    SlotEngineDestroy();
    EngineTest::TearDown();
  }
  void Open(int kind) {
    ASSERT_EQ(OpenRepeatStore(store_, base_, kind), 1);
    ASSERT_EQ(LoadRepeatPatterns(store_), 1);
  }
  // The subjects of the calls or day-list items of a day, in slot order.
  std::vector<std::string> Subjects(int kind, TimeValue day) {
    store::DayBlocks blocks;
    store::ReadDayBlocks(store_.dataFile, &store_.journalFile, day, blocks, kind, true, true);
    std::vector<std::string> out;
    for (int slot = 0; slot < 96; ++slot) {
      const std::string field = store::CopySlotField(blocks.data(), slot);
      // A field of at most one byte counts as an empty slot. The result leaves such slots out, so
      // an index into it is not a slot number.
      if (field.size() <= 1) continue;
      std::string subject;
      store::ParseSlotFieldText(subject, field, kind);
      out.push_back(subject);
    }
    return out;
  }
  // The schedule's events of a local day as "HH:MM subject".
  std::vector<std::string> Events(TimeValue day) {
    store::DayBlocks blocks;
    // Loads the day into the one slot engine object, where it stays current afterwards. Some calls
    // to Events are made for that effect alone, before an event is changed.
    EngineReadDay(&store_.dataFile, &store_.journalFile, day, blocks);
    std::vector<std::string> out;
    SlotEngineObject()->LocalDay().ForEachEvent([&](SlotEvent* e, int, int) {
      const TimeFields* f = ZnLocalTime(&e->body->start);
      char b[8];
      std::snprintf(b, sizeof b, "%02d:%02d ", f->tm_hour, f->tm_min);
      out.push_back(b + e->Subject());
    });
    return out;
  }
  std::string RecFileBytes() {
    std::ifstream in(store::RecFilePath(zn::DataFolder()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The nth store write from now on finds the disk full.
  void FailNthWrite(int n) {
    // The probe is asked once per store write and gives 0 bytes on the nth call and 2^40 on the
    // others. Only that one write fails, so the writes that put the days back find space. The
    // count is shared with the probe, which lives on after this function returns.
    auto count = std::make_shared<int>(0);
    store::SetFreeSpaceProbeForTesting([count, n](const std::string&) -> std::int64_t {
      return ++*count == n ? 0 : (std::int64_t{1} << 40);
    });
  }
  RepeatStore store_;
};

TEST_F(EngineRepeatWriter, AWeeklyCallSeriesIsWrittenAndRemovedBySubjectIgnoringCase) {
  Open(store::kCallsKind);
  // Bit 1 is Monday. 5 January 2026 is the first Monday of the year and 28 December the last, so
  // both ends of the series are checked, with Tuesday the 6th as a day that must stay empty.
  const auto rule = Weekly(Local(2026, 1, 5, 9), Local(2026, 12, 31, 9), 1 << 1);
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kCallsKind, CallSeriesText("Call Mum", "", false)), false), 1);
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 1, 5)), std::vector<std::string>{"Call Mum"});
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 12, 28)), std::vector<std::string>{"Call Mum"});
  EXPECT_TRUE(Subjects(store::kCallsKind, Local(2026, 1, 6)).empty());
  // The user edits one occurrence to another subject; the series text differs in case only.
  store::DayBlocks blocks;
  store::ReadDayBlocks(store_.dataFile, &store_.journalFile, Local(2026, 3, 2), blocks, store::kCallsKind, true, true);
  std::string edited = CallSeriesText("Call Dad", "", false);
  store::ReplaceSlotField(blocks, 0, edited, false);
  ASSERT_EQ(store::WriteDayBlocks(store_.dataFile, store_.journalFile, Local(2026, 3, 2), blocks, true, base_, store::kCallsKind), 1);
  // Changed only in memory, so the stored occurrences still read Call Mum while the series now
  // reads CALL MUM. The removal has to match the two regardless of case.
  store_.entries[0].text = CallSeriesText("CALL MUM", "", false);
  ASSERT_EQ(DeleteSeriesByIndex(nullptr, store_, 0, kRemoveAll), 1);
  EXPECT_TRUE(Subjects(store::kCallsKind, Local(2026, 1, 5)).empty());
  EXPECT_TRUE(Subjects(store::kCallsKind, Local(2026, 12, 28)).empty());
  // 2 March is a Monday of the series, but its subject no longer matches, so the user's own change
  // survives the removal.
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 3, 2)), std::vector<std::string>{"Call Dad"});
}

TEST_F(EngineRepeatWriter, DayListOccurrencesShowTheirOwnDates) {
  Open(store::kDayListKind);
  const auto rule = Daily(Local(2026, 2, 1, 9), Local(2026, 2, 3, 9));
  // The text is built with 1 January, a day outside the series. Each occurrence has to carry the
  // day it is written to instead.
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule,
                             Entry(store::kDayListKind, DayListSeriesText("Water plants", "", 0, Local(2026, 1, 1))), false),
            1);
  for (int d = 1; d <= 3; ++d) {
    store::DayBlocks blocks;
    store::ReadDayBlocks(store_.dataFile, &store_.journalFile, Local(2026, 2, d), blocks, store::kDayListKind, true, true);
    store::CalItem item;
    store::GetCalItem(item, 0, blocks, 7);
    const TimeValue first = store::ItemFirstDate(item);
    const TimeFields* f = ZnLocalTime(&first);
    EXPECT_EQ(f->tm_mday, d);
    EXPECT_EQ(f->tm_mon, 1);
  }
}

TEST_F(EngineRepeatWriter, ASeriesOnAFullDayAsksBeforeTakingTheLastField) {
  Open(store::kCallsKind);
  store::DayBlocks full;
  store::ClearDayRecord(full, store::kCallsKind);
  for (int slot = 0; slot < 96; ++slot) store::ReplaceSlotField(full, slot, CallSeriesText("x", "", false), false);
  ASSERT_EQ(store::WriteDayBlocks(store_.dataFile, store_.journalFile, Local(2026, 2, 2), full, true, base_, store::kCallsKind), 1);
  int asked = 0;
  // Answers 0, a refusal, the first time and 1 after that. The refused add returns 0; the accepted
  // one returns 1 and puts b in the last slot, since all 96 are in use.
  SetFullDayAnswerer([&](void*, TimeValue) { return ++asked == 1 ? 0 : 1; });
  const auto rule = Daily(Local(2026, 2, 2, 9), Local(2026, 2, 2, 9));
  EXPECT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kCallsKind, CallSeriesText("a", "", false)), false), 0);
  EXPECT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kCallsKind, CallSeriesText("b", "", false)), false), 1);
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 2, 2)).back(), "b");
}

TEST_F(EngineRepeatWriter, AScheduleSeriesLandsInTheLocalDaysOfEitherZone) {
  for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
    SCOPED_TRACE(zone);
    Zone(zone);
    CloseRepeatStore(store_);
    std::filesystem::remove(PatternFilePath(base_));
    Open(store::kScheduleKind);
    // Berlin moves its clocks forward on 29 March 2026, inside the series, while New York does so
    // on 8 March, before it. In both zones the event must stay at 9:00 local time, not at a fixed
    // distance of 24 hours.
    auto rule = Daily(Local(2026, 3, 27, 9), Local(2026, 3, 30, 9));
    rule.seriesId += static_cast<std::uint32_t>(zone[0]);
    ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kScheduleKind, ScheduleText("Run", 9, 0, 9, 45)), false), 1);
    for (int d = 27; d <= 30; ++d) EXPECT_EQ(Events(Local(2026, 3, d, 12)), std::vector<std::string>{"09:00 Run"}) << d;
    ASSERT_EQ(DeleteSeriesByIndex(nullptr, store_, 0, kRemoveAll), 1);
    for (int d = 27; d <= 30; ++d) EXPECT_TRUE(Events(Local(2026, 3, d, 12)).empty()) << d;
  }
}

TEST_F(EngineRepeatWriter, AScheduleSeriesIsKeptInTheRepeatingRecordsFileUntilDeleted) {
  Open(store::kScheduleKind);
  const auto rule = Daily(Local(2026, 3, 2, 9), Local(2026, 3, 6, 9));
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kScheduleKind, ScheduleText("Gym", 9, 0, 10, 0)), false), 1);
  store::RepeatRecordFile file;
  ASSERT_EQ(file.OpenRecFile(store::RecFilePath(zn::DataFolder())), 1);
  ASSERT_EQ(file.SeriesCount(), 1u);
  EXPECT_EQ(file.SeriesKeyAt(0), rule.seriesId);
  EXPECT_EQ(file.SeriesAt(0)->firstText, "Gym");
  file.CloseRecFile();
  // Deleting one occurrence in the engine records it deleted; moving another records its new start.
  Events(Local(2026, 3, 3, 12));
  OneDayEventIO* io = SlotEngineObject();
  std::unique_ptr<SlotEvent> copy;
  // Slots are quarter hours, so 36 is 9:00, and index 0 is the first event there.
  ASSERT_EQ(io->GetEventCopyAt(&copy, 36, 0), 1);
  ASSERT_EQ(io->DeleteEvent(*copy), 1);
  ASSERT_EQ(WriteEngineDay(&store_.dataFile, &store_.journalFile), 1);
  Events(Local(2026, 3, 4, 12));
  std::unique_ptr<SlotEvent> old;
  ASSERT_EQ(io->GetEventCopyAt(&old, 36, 0), 1);
  auto moved = std::make_unique<SlotEvent>(*old, 1);
  moved->body->start = Local(2026, 3, 4, 14);
  moved->body->end = Local(2026, 3, 4, 15);
  // The range is derived from the body's start and end, so it has to be worked out again after
  // they change.
  moved->ComputeRange();
  // The engine takes over moved, while old stays with the test and only tells which event to
  // replace. The exception is checked without a WriteEngineDay in between, so the replace itself
  // has to record it.
  ASSERT_EQ(io->ReplaceEvent(std::move(moved), old.get()), 1);
  ASSERT_EQ(file.OpenRecFile(store::RecFilePath(zn::DataFolder())), 1);
  // Refers into the file object, so the checks come before CloseRecFile. The exceptions stand in
  // the order they were made: the deleted 3 March first, then the moved 4 March with its old and
  // new start.
  const auto& items = file.SeriesAt(0)->exceptions;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].deleted, 1);
  EXPECT_EQ(items[0].formerStart, Local(2026, 3, 3, 9));
  EXPECT_EQ(items[0].idTime, rule.seriesId);
  EXPECT_EQ(items[1].deleted, 0);
  EXPECT_EQ(items[1].formerStart, Local(2026, 3, 4, 9));
  EXPECT_EQ(items[1].newStart, Local(2026, 3, 4, 14));
  file.CloseRecFile();
  // Clearing a day marks its occurrence deleted.
  ASSERT_EQ(ClearEngineRange(zn::DataFolder(), Local(2026, 3, 5, 12), Local(2026, 3, 5, 12)), 1);
  ASSERT_EQ(file.OpenRecFile(store::RecFilePath(zn::DataFolder())), 1);
  EXPECT_EQ(file.SeriesAt(0)->exceptions.back().formerStart, Local(2026, 3, 5, 9));
  EXPECT_EQ(file.SeriesAt(0)->exceptions.back().deleted, 1);
  file.CloseRecFile();
  // A full delete takes it out of the file.
  ASSERT_EQ(DeleteSeriesByIndex(nullptr, store_, 0, kRemoveAll), 1);
  // The records file is not removed with its last series; 28 bytes remain when it holds none.
  EXPECT_EQ(RecFileBytes().size(), 28u);
}

TEST_F(EngineRepeatWriter, AChangedScheduleSeriesReplacesItsRecordAndACallSeriesLeavesTheFileAlone) {
  Open(store::kScheduleKind);
  const auto rule = Daily(Local(2026, 3, 2, 9), Local(2026, 3, 4, 9));
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kScheduleKind, ScheduleText("Gym", 9, 0, 10, 0)), false), 1);
  auto longer = rule;
  longer.lastDate = Local(2026, 3, 8, 9);
  ASSERT_EQ(ChangeSeriesInStore(nullptr, store_, 0, longer, Entry(store::kScheduleKind, ScheduleText("Swim", 9, 0, 10, 0)), false), 1);
  EXPECT_EQ(Events(Local(2026, 3, 8, 12)), std::vector<std::string>{"09:00 Swim"});
  EXPECT_TRUE(Events(Local(2026, 3, 9, 12)).empty());
  store::RepeatRecordFile file;
  ASSERT_EQ(file.OpenRecFile(store::RecFilePath(zn::DataFolder())), 1);
  ASSERT_EQ(file.SeriesCount(), 1u);
  EXPECT_EQ(file.SeriesAt(0)->firstText, "Swim");
  EXPECT_EQ(file.SeriesAt(0)->rule.lastDate, longer.lastDate);
  file.CloseRecFile();
  // Taken after the schedule change, so the comparison at the end shows what the call series alone
  // did, even though it uses the same rule and id.
  const std::string before = RecFileBytes();
  CloseRepeatStore(store_);
  Open(store::kCallsKind);
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kCallsKind, CallSeriesText("c", "", false)), false), 1);
  EXPECT_EQ(RecFileBytes(), before);
}

TEST_F(EngineRepeatWriter, ACallSeriesMarkedDoneCarriesTheStoresDoneFlag) {
  const std::string done = CallSeriesText("c", "", true);
  const std::string open = CallSeriesText("c", "", false);
  // The flags are read as a 32-bit word at bytes 20 to 23, which needs a text of at least 24
  // bytes.
  ASSERT_GE(done.size(), 24u);
  EXPECT_TRUE(sys::LoadU32(done.data() + 20) & store::kCallDoneFlag);
  EXPECT_FALSE(sys::LoadU32(done.data() + 20) & 0x100000u);
  EXPECT_FALSE(sys::LoadU32(open.data() + 20) & store::kCallDoneFlag);
  EXPECT_TRUE(sys::LoadU32(open.data() + 20) & 0x1000000u) << "the repeat mark";
}

TEST_F(EngineRepeatWriter, DeletingByScopeCutsAtCalendarDates) {
  Open(store::kCallsKind);
  // Now is 15 June 2026, 12:00: a daily series from the 13th to the 17th.
  const auto rule = Daily(Local(2026, 6, 13, 18), Local(2026, 6, 17, 18));
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kCallsKind, CallSeriesText("c", "", false)), false), 1);
  // Starts as true, so the false checked below has to come from the call. False means that part of
  // the series is left.
  bool whole = true;
  ASSERT_EQ(DeleteSeriesByIndex(nullptr, store_, 0, kRemoveFromToday, &whole), 1);
  EXPECT_FALSE(whole);
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 6, 14)).size(), 1u);
  EXPECT_TRUE(Subjects(store::kCallsKind, Local(2026, 6, 15)).empty()) << "today's occurrence goes too";
  EXPECT_TRUE(Subjects(store::kCallsKind, Local(2026, 6, 16)).empty());
  // The series now ends with the last second before today: 14 June 23:59 plus 59 seconds.
  EXPECT_EQ(store_.rules[0].lastDate, Local(2026, 6, 14, 23, 59) + 59);
  EXPECT_EQ(store_.entries[0].state, kPatternStored);
  // Nothing is left from today on after the first cut, so the same request is refused.
  EXPECT_EQ(DeleteSeriesByIndex(nullptr, store_, 0, kRemoveFromToday), kRepeatNoOccurrence);

  // At 8:00, four hours before the fixed time, today's occurrence is already over, yet it stays:
  // the cut goes by date, not by hour. The series above checks the other side, with 18:00 still to
  // come.
  const auto later = Daily(Local(2026, 6, 13, 8), Local(2026, 6, 17, 8));
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, later, Entry(store::kCallsKind, CallSeriesText("d", "", false)), false), 1);
  ASSERT_EQ(DeleteSeriesByIndex(nullptr, store_, 1, kRemoveBeforeToday, &whole), 1);
  EXPECT_FALSE(whole);
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 6, 14)).size(), 1u) << "only c is left on the 14th";
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 6, 15)), std::vector<std::string>{"d"}) << "today stays";
  EXPECT_EQ(store_.rules[1].firstDate, Local(2026, 6, 15, 8));
}

TEST_F(EngineRepeatWriter, TheFourHundredEightyFirstSeriesIsRefused) {
  Open(store::kDayListKind);
  for (int i = 0; i < kMaxRepeatPatterns; ++i) {
    auto rule = Daily(Local(2026, 1, 1, 9), Local(2026, 1, 1, 9));
    rule.seriesId = static_cast<std::uint32_t>(i + 1);
    // Appended straight to the list, without writing a day. The kinds are calls and schedule while
    // the new series is a day-list item, so the limit has to count patterns of the other kinds as
    // well.
    store_.Append(rule, Entry(i % 2 ? store::kCallsKind : store::kScheduleKind, "x"));
  }
  const auto rule = Daily(Local(2026, 1, 1, 9), Local(2026, 1, 1, 9));
  EXPECT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kDayListKind, DayListSeriesText("y", "", 0, 0)), false),
            kRepeatTooMany);
  // The list is still full, but the empty text is what gets reported.
  EXPECT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kDayListKind, ""), true), kRepeatNoSubject);
}

TEST_F(EngineRepeatWriter, ChangingASeriesToItselfIsADuplicate) {
  Open(store::kCallsKind);
  const auto rule = Daily(Local(2026, 2, 1, 9), Local(2026, 2, 3, 9));
  const std::string text = CallSeriesText("c", "", false);
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kCallsKind, text), false), 1);
  EXPECT_EQ(ChangeSeriesInStore(nullptr, store_, 0, rule, Entry(store::kCallsKind, text), false), kRepeatDuplicate);
  auto longer = rule;
  longer.lastDate = Local(2026, 2, 5, 9);
  ASSERT_EQ(ChangeSeriesInStore(nullptr, store_, 0, longer, Entry(store::kCallsKind, CallSeriesText("e", "", false)), false), 1);
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 2, 1)), std::vector<std::string>{"e"});
  EXPECT_EQ(Subjects(store::kCallsKind, Local(2026, 2, 5)), std::vector<std::string>{"e"});
  EXPECT_EQ(store_.rules[0].seriesId, rule.seriesId);
}

TEST_F(EngineRepeatWriter, AFailurePartWayPutsBackEveryDayAndThePattern) {
  for (int kind : {store::kCallsKind, store::kScheduleKind}) {
    SCOPED_TRACE(kind);
    CloseRepeatStore(store_);
    std::filesystem::remove(PatternFilePath(base_));
    Open(kind);
    auto text = [&](const std::string& s) {
      return kind == store::kCallsKind ? CallSeriesText(s, "", false) : ScheduleText(s, 9, 0, 10, 0);
    };
    auto seen = [&](int d) {
      return kind == store::kCallsKind ? Subjects(kind, Local(2026, 4, d)) : Events(Local(2026, 4, d, 12));
    };
    auto snapshot = [&] {
      std::vector<std::vector<std::string>> days;
      // 1 to 6 April covers the dates of the three rules used here: 1 to 4, 2 to 5 and 1 to 6.
      for (int d = 1; d <= 6; ++d) days.push_back(seen(d));
      return days;
    };
    auto rule = Daily(Local(2026, 4, 1, 9), Local(2026, 4, 4, 9));
    rule.seriesId += static_cast<std::uint32_t>(kind);
    ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(kind, text("old")), false), 1);
    const auto before = snapshot();
    const std::string recFile = RecFileBytes();
    // Add: the third day's write fails.
    FailNthWrite(3);
    auto other = Daily(Local(2026, 4, 2, 9), Local(2026, 4, 5, 9));
    other.seriesId = rule.seriesId + 100;
    EXPECT_EQ(AddSeriesToStore(nullptr, store_, other, Entry(kind, text("new")), false), kRepeatNoSpace);
    store::SetFreeSpaceProbeForTesting({});
    EXPECT_EQ(store_.Count(), 1);
    EXPECT_EQ(snapshot(), before);
    // Change: the new occurrences fail half-way, after the old were removed.
    FailNthWrite(6);
    auto changed = rule;
    changed.lastDate = Local(2026, 4, 6, 9);
    EXPECT_EQ(ChangeSeriesInStore(nullptr, store_, 0, changed, Entry(kind, text("changed")), false), kRepeatNoSpace);
    store::SetFreeSpaceProbeForTesting({});
    EXPECT_EQ(store_.rules[0], rule);
    EXPECT_EQ(store_.entries[0].state, kPatternStored);
    EXPECT_EQ(snapshot(), before);
    // Delete: the second removal fails.
    FailNthWrite(2);
    EXPECT_EQ(DeleteSeriesByIndex(nullptr, store_, 0, kRemoveAll), kRepeatNoSpace);
    store::SetFreeSpaceProbeForTesting({});
    EXPECT_EQ(store_.entries[0].state, kPatternStored);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(RecFileBytes(), recFile);
    // The same delete works once there is space again, so the failures have left the store usable.
    ASSERT_EQ(DeleteSeriesByIndex(nullptr, store_, 0, kRemoveAll), 1);
  }
}

TEST_F(EngineRepeatWriter, PatternsRoundTripThroughTheFileAndDeletedOnesVanish) {
  Open(store::kCallsKind);
  for (int i = 0; i < 3; ++i) {
    auto rule = Daily(Local(2026, 2, 1 + i, 9), Local(2026, 2, 1 + i, 9));
    ASSERT_EQ(AddSeriesToStore(nullptr, store_, rule, Entry(store::kCallsKind, CallSeriesText("s" + std::to_string(i), "", false)), false), 1);
  }
  // Put in by hand on the third series, so that the file has an exception list to carry. The
  // rule's own count isn't set here; the last check expects 1 after loading.
  store_.exceptions[2].push_back(store::RepeatException{1, 2, 0, 3, 4});
  ASSERT_EQ(DeleteSeriesByIndex(nullptr, store_, 1, kRemoveAll), 1);
  ASSERT_EQ(SaveRepeatPatterns(store_), 1);
  RepeatStore back;
  ASSERT_EQ(OpenRepeatStore(back, base_, store::kCallsKind), 1);
  ASSERT_EQ(LoadRepeatPatterns(back), 1);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.entries[0].text, store_.entries[0].text);
  // The deleted series keeps its place in store_, so the third is still index 2 there. It is not
  // written to the file, which makes the third index 1 in the loaded list.
  EXPECT_EQ(back.entries[1].text, store_.entries[2].text);
  EXPECT_EQ(back.exceptions[1], store_.exceptions[2]);
  EXPECT_EQ(back.rules[1].exceptionCount, 1);
}

TEST_F(EngineRepeatWriter, APatternFileNotReadWholeIsRefusedAndNeverRewritten) {
  Open(store::kCallsKind);
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, Daily(Local(2026, 2, 1, 9), Local(2026, 2, 1, 9)),
                             Entry(store::kCallsKind, CallSeriesText("s", "", false)), false), 1);
  ASSERT_EQ(SaveRepeatPatterns(store_), 1);
  const std::string path = PatternFilePath(base_);
  std::ifstream in(path, std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), {}};
  std::string tooMany = good, shortPattern = good, wrongTag = good, older = good;
  // The count stands at byte 26, and 481 is one more than the limit. The directory starts at byte
  // 28 with 8 bytes a pattern: kind at 0, length at 2, offset at 4.
  sys::StoreU16(tooMany.data() + 26, 481);
  // A length of 40 is shorter than the 54 bytes that stand before the text, so the rule can't be
  // whole.
  sys::StoreU16(shortPattern.data() + 28 + 2, 40);
  wrongTag[0] = 'X';
  // An older tag over a directory that points past the end: the upgrade cannot convert it.
  const std::string olderTag = "HVRPAT3";
  std::copy(olderTag.begin(), olderTag.end(), older.begin());
  sys::StoreU32(older.data() + 28 + 4, static_cast<std::uint32_t>(older.size()));
  for (const std::string& bad : {good.substr(0, good.size() - 3), tooMany, shortPattern, wrongTag, older}) {
    std::ofstream(path, std::ios::binary) << bad;
    RepeatStore s;
    ASSERT_EQ(OpenRepeatStore(s, base_, store::kCallsKind), 1);
    EXPECT_EQ(LoadRepeatPatterns(s), kRepeatFileError);
    EXPECT_EQ(s.Count(), 0);
    // With the patterns unread, an added series would leave occurrences in the days that the
    // pattern file doesn't name, so the add has to be refused as well as the save.
    EXPECT_EQ(AddSeriesToStore(nullptr, s, Daily(Local(2026, 3, 1, 9), Local(2026, 3, 1, 9)),
                               Entry(store::kCallsKind, CallSeriesText("t", "", false)), false),
              kRepeatFileError);
    EXPECT_EQ(SaveRepeatPatterns(s), kRepeatFileError);
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bad);
  }
}

TEST_F(EngineRepeatWriter, ACountedMonthlyImportKeepsAllItsOccurrences) {
  Open(store::kScheduleKind);
  EventRepeatRule repeat;
  repeat.typeBits = kImportMonthlyByDay;
  repeat.interval = 1;
  // Bit 0 is the 1st of the month, so bit 19 is the 20th. A count of 3 from 10 January gives 20
  // January, 20 February and 20 March; the 10th itself is no occurrence and doesn't use up the
  // count.
  repeat.firstMask = 1u << 19;  // the 20th
  repeat.count = 3;
  CalendarEventRecord record;
  record.start = Local(2026, 1, 10, 9);
  record.end = Local(2026, 1, 10, 10);
  record.subject = "Rent";
  record.repeatRule = &repeat;
  EXPECT_EQ(RepeatEndDate(record), Local(2026, 3, 20, 9));
  store::RepeatRule rule;
  ASSERT_EQ(RuleFromEventRecord(&record, &rule), 1);
  std::vector<TimeValue> dates;
  ASSERT_EQ(ExpandRepeatDates(rule, dates), 1);
  EXPECT_EQ(dates.size(), 3u);
  // AddImportedEvent gets no store from the caller, so the test closes its own first and opens it
  // again to see what was stored.
  CloseRepeatStore(store_);
  ASSERT_EQ(AddImportedEvent(record), 1);
  Open(store::kScheduleKind);
  EXPECT_EQ(store_.Count(), 1);
  EXPECT_EQ(Events(Local(2026, 3, 20, 12)), std::vector<std::string>{"09:00 Rent"});
  EXPECT_EQ(ApplyRepeatScope(nullptr, store_.rules[0].seriesId, kRemoveAll), 1);
  EXPECT_TRUE(Events(Local(2026, 3, 20, 12)).empty());
}

// An imported weekly series that ends earlier on the day it starts has no occurrence: it is
// refused as ending before its start, and nothing is stored on that day.
TEST_F(EngineRepeatWriter, AWeeklyImportEndingEarlierOnItsFirstDayIsRefused) {
  EventRepeatRule repeat;
  repeat.typeBits = kImportWeekly;
  // The end lies on the start's own day but nine hours before it: 9:00 against 18:00. Comparing
  // days alone would let it through.
  repeat.endDate = Local(2024, 5, 6, 9);
  CalendarEventRecord record;
  record.start = Local(2024, 5, 6, 18);  // a Monday
  record.end = Local(2024, 5, 6, 19);
  record.subject = "Late";
  record.repeatRule = &repeat;
  EXPECT_EQ(AddImportedEvent(record), kRepeatEndBeforeStart);
  Open(store::kScheduleKind);
  EXPECT_EQ(store_.Count(), 0);
  ASSERT_TRUE(SlotEngineCreate());
  EXPECT_TRUE(Events(Local(2024, 5, 6, 12)).empty());
}

TEST_F(EngineRepeatWriter, AWeeklyImportWithoutWeekdaysRepeatsOnItsStartWeekday) {
  EventRepeatRule repeat;
  repeat.typeBits = kImportWeekly;
  repeat.endDate = Local(2026, 1, 31, 9);
  CalendarEventRecord record;
  record.start = Local(2026, 1, 7, 9);  // a Wednesday
  record.end = Local(2026, 1, 7, 10);
  record.repeatRule = &repeat;
  store::RepeatRule rule;
  ASSERT_EQ(RuleFromEventRecord(&record, &rule), 1);
  // No weekday mask was given, so it comes from the start date: Wednesday is bit 3 with Sunday as
  // bit 0.
  EXPECT_EQ(rule.weekdayMask, 1 << 3);
  repeat.typeBits = kImportMonthlyByWeek;
  repeat.firstMask = 0x20;
  repeat.secondMask = 0x1;
  ASSERT_EQ(RuleFromEventRecord(&record, &rule), 1);
  // The week mask moves one place down, from 0x20 to 0x10. The weekday mask moves one place up,
  // from bit 0 to bit 1, because the import has Monday as bit 0 and the store has Sunday there.
  EXPECT_EQ(rule.weekMask, 0x10);
  EXPECT_EQ(rule.weekdayMask, 1 << 1);
  EXPECT_EQ(RuleFromEventRecord(nullptr, &rule), -1);
}

}  // namespace

TEST_F(EngineRepeatWriter, AnOlderPatternFileIsConvertedOnceAndItsSeriesLoad) {
  Open(store::kCallsKind);
  ASSERT_EQ(AddSeriesToStore(nullptr, store_, Daily(Local(2026, 2, 1, 9), Local(2026, 2, 1, 9)),
                             Entry(store::kCallsKind, CallSeriesText("Call Mum", "", false)), false), 1);
  ASSERT_EQ(SaveRepeatPatterns(store_), 1);
  const std::string path = PatternFilePath(base_);
  std::ifstream in(path, std::ios::binary);
  const std::string current{std::istreambuf_iterator<char>(in), {}};
  // The same series in the oldest form: its 22 rule bytes, then its text.
  const std::size_t at = sys::LoadU32(current.data() + 28 + 4), length = sys::LoadU16(current.data() + 28 + 2);
  std::string rule22(22, '\0');
  const store::RepeatRule& rule = store_.rules[0];
  sys::StoreU32(rule22.data(), static_cast<std::uint32_t>(rule.firstDate));
  sys::StoreU32(rule22.data() + 4, static_cast<std::uint32_t>(rule.lastDate));
  sys::StoreU16(rule22.data() + 10, static_cast<std::uint16_t>(rule.ruleType));
  sys::StoreU16(rule22.data() + 12, static_cast<std::uint16_t>(rule.interval));
  const std::string text = current.substr(at + 54, length - 54);
  // Seven letters and 19 zeros make 26 bytes, and the two-byte count of 1 fills the header up to
  // 28.
  std::string older = std::string("HVRPAT3").append(19, '\0');
  older += std::string("\x01\x00", 2);
  std::string entry(8, '\0');
  sys::StoreU16(entry.data(), static_cast<std::uint16_t>(store::kCallsKind));
  sys::StoreU16(entry.data() + 2, static_cast<std::uint16_t>(22 + text.size()));
  // The pattern comes right after the header and its one entry: 28 + 8 = 36.
  sys::StoreU32(entry.data() + 4, 36);
  older += entry + rule22 + text;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << older;
  RepeatStore s;
  ASSERT_EQ(OpenRepeatStore(s, base_, store::kCallsKind), 1);
  ASSERT_EQ(LoadRepeatPatterns(s), 1);
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.entries[0].text, text);
  EXPECT_EQ(s.rules[0].firstDate, rule.firstDate);
  EXPECT_EQ(s.rules[0].ruleType, rule.ruleType);
  // The 22 rule bytes built above set no zone, so the conversion has to fill in the home zone.
  EXPECT_EQ(s.rules[0].zoneId, HomeStoreZoneId());
  std::ifstream again(path, std::ios::binary);
  const std::string now{std::istreambuf_iterator<char>(again), {}};
  // The load itself has rewritten the file, so the next load meets the current tag and has nothing
  // to convert.
  EXPECT_EQ(now.substr(0, 8), std::string("HVRPAT5") + '\0');
}
