// Due alarms under a stepped clock: each alarm rings once in the window (last check, now], across
// skipped minutes and midnight; done entries stay silent; snoozed alarms ring again.
#include <gtest/gtest.h>

#include "panes/DueAlarms.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace panes;

// Steps a DueAlarmWatch through chosen minutes and records what rings. Put writes entries into
// days_, a map that takes the place of the calendar. Candidates gives the watch the alarms of the
// days it asks for through DaysToRead, and Step passes them to Check and notes each ring with its
// time. The watch keeps state between checks, so the order of the calls is part of each test.
// Local builds the times from a calendar month counted from 1 and leaves daylight saving to the
// conversion.
TimeValue Local(int y, int m, int d, int h = 0, int min = 0) {
  TimeFields f{};
  f.tm_year = y - 1900;
  f.tm_mon = m - 1;
  f.tm_mday = d;
  f.tm_hour = h;
  f.tm_min = min;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// The lead is split into hours and minutes because the flags hold them in separate fields: 90
// would become 1 and 30, 15 becomes 0 and 15. The entry's own time stays unset, so the alarm
// counts from the start of the slot it is put in.
ScheduleEntry AlarmEntry(const std::string& text, int leadMinutes, bool done = false) {
  ScheduleEntry e;
  e.flags = kUnsetPackedWord | kScheduleAlarmOn | kScheduleHasText | (done ? kScheduleDone : 0u);
  SetAlarmLeadHours(&e.flags, leadMinutes / 60, 0, 1);
  SetAlarmLeadMinutes(&e.flags, leadMinutes % 60, 0, 1);
  e.time = kUnsetPackedWord;
  e.text = text;
  return e;
}

class PanesDueAlarms : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal_;

  // The alarm entries of the days a check looks at, as the calendar reads them.
  std::vector<AlarmRecord> Candidates(const DueAlarmWatch& watch, TimeValue now) {
    std::vector<AlarmRecord> all;
    for (TimeValue day : watch.DaysToRead(now)) {
      auto it = days_.find(day);
      // A day that was never written adds no alarms, and using find keeps the lookup from creating
      // an empty record for it.
      if (it == days_.end()) continue;
      auto records = CollectDayAlarms(day, it->second);
      all.insert(all.end(), records.begin(), records.end());
    }
    return all;
  }
  // Writes the entry into its slot of the day record (the engine is not involved).
  void Put(TimeValue day, int slot, int index, const ScheduleEntry& e) {
    DayTextBlocks& blocks = days_[day];
    // The first entry of a day finds empty blocks, which are filled with tabs before the slot is
    // read from them.
    if (blocks[0].empty())
      for (auto& b : blocks) b.assign(12, '\t');
    ScheduleSlotEntries entries;
    // The slot is read before it is changed, so an entry already at another index survives. Two
    // entries can share slot 44 this way.
    ASSERT_GE(ReadScheduleSlot(entries, slot, blocks, kScheduleAllParts), 0);
    entries[static_cast<std::size_t>(index)] = e;
    ASSERT_TRUE(WriteScheduleSlot(entries, slot, blocks));
  }
  // Steps the clock a minute at a time; the minutes (as TimeValues) at which something rang.
  std::vector<std::pair<TimeValue, std::string>> Step(DueAlarmWatch& watch, TimeValue from, TimeValue to,
                                                      TimeValue step = 60) {
    std::vector<std::pair<TimeValue, std::string>> rang;
    // Both ends are included, so passing the same time twice makes exactly one check.
    for (TimeValue t = from; t <= to; t += step)
      for (const AlarmRecord& r : watch.Check(t, Candidates(watch, t))) rang.emplace_back(t, r.text);
    return rang;
  }
  std::map<TimeValue, DayTextBlocks> days_;
};

TEST_F(PanesDueAlarms, AnEntryAtTenWithAFifteenMinuteLeadRingsOnceAtQuarterToTen) {
  const TimeValue day = Local(2026, 12, 17);
  // Slots are quarter hours: 40 * 15 minutes is 10:00, and a lead of 15 minutes makes the alarm
  // due at 9:45.
  Put(day, 40, 0, AlarmEntry("Dentist", 15));
  DueAlarmWatch watch;
  auto rang = Step(watch, Local(2026, 12, 17, 9, 30), Local(2026, 12, 17, 10, 30));
  ASSERT_EQ(rang.size(), 1u);
  EXPECT_EQ(rang[0].first, Local(2026, 12, 17, 9, 45));
  EXPECT_EQ(rang[0].second, "Dentist");
}

TEST_F(PanesDueAlarms, AJumpOverTheDueMinuteStillRingsOnce) {
  Put(Local(2026, 12, 17), 40, 0, AlarmEntry("Dentist", 15));
  DueAlarmWatch watch;
  // This check only sets the start of the window. The next one, at 9:50, covers (9:40, 9:50],
  // which holds the due minute 9:45 although no check falls on it.
  EXPECT_TRUE(Step(watch, Local(2026, 12, 17, 9, 40), Local(2026, 12, 17, 9, 40)).empty());
  auto rang = Step(watch, Local(2026, 12, 17, 9, 50), Local(2026, 12, 17, 9, 50));
  EXPECT_EQ(rang.size(), 1u);
  EXPECT_TRUE(Step(watch, Local(2026, 12, 17, 9, 51), Local(2026, 12, 17, 10, 30)).empty());
  // The clock set back restarts the window, and what rang does not ring twice.
  EXPECT_TRUE(Step(watch, Local(2026, 12, 17, 9, 44), Local(2026, 12, 17, 9, 47)).empty());
}

TEST_F(PanesDueAlarms, AnAlarmWhoseLeadReachesBackOverMidnightRingsTheDayBefore) {
  // The due time is 23:45 on the 17th while the entry is stored under the 18th. It can ring only
  // if DaysToRead also names the following day late in the evening.
  Put(Local(2026, 12, 18), 1, 0, AlarmEntry("Night train", 30));  // 00:15 tomorrow
  DueAlarmWatch watch;
  auto rang = Step(watch, Local(2026, 12, 17, 23, 30), Local(2026, 12, 18, 0, 30));
  ASSERT_EQ(rang.size(), 1u);
  EXPECT_EQ(rang[0].first, Local(2026, 12, 17, 23, 45));
}

TEST_F(PanesDueAlarms, DoneEntriesNeverRingAndTwoEntriesOfOneSlotRingTogether) {
  const TimeValue day = Local(2026, 12, 17);
  Put(day, 40, 0, AlarmEntry("Done already", 15, true));
  Put(day, 44, 0, AlarmEntry("First", 0));
  Put(day, 44, 1, AlarmEntry("Second", 0));
  DueAlarmWatch watch;
  auto rang = Step(watch, Local(2026, 12, 17, 9, 0), Local(2026, 12, 17, 12, 0));
  ASSERT_EQ(rang.size(), 2u);
  EXPECT_EQ(rang[0].first, Local(2026, 12, 17, 11, 0));
  // Slot 44 starts at 11:00 and both leads are zero, so one check returns both records, in the
  // order of their index in the slot.
  EXPECT_EQ(rang[1].first, rang[0].first);
  EXPECT_EQ(rang[0].second + rang[1].second, "FirstSecond");
}

TEST_F(PanesDueAlarms, TheFirstCheckCoversTheCurrentMinute) {
  Put(Local(2026, 12, 17), 40, 0, AlarmEntry("Dentist", 15));
  DueAlarmWatch watch;
  // There is no earlier check to open the window here. At 9:45:40 the alarm due at 9:45:00 must
  // still ring, so the first window reaches back to the start of the minute.
  EXPECT_EQ(Step(watch, Local(2026, 12, 17, 9, 45) + 40, Local(2026, 12, 17, 9, 45) + 40).size(), 1u);
}

TEST_F(PanesDueAlarms, ASnoozeOfFiveMinutesRingsOnceMoreAtTenToTen) {
  Put(Local(2026, 12, 17), 40, 0, AlarmEntry("Dentist", 15));
  DueAlarmWatch watch;
  std::vector<TimeValue> rang;
  for (TimeValue t = Local(2026, 12, 17, 9, 30); t <= Local(2026, 12, 17, 10, 30); t += 60) {
    for (const AlarmRecord& r : watch.Check(t, Candidates(watch, t))) {
      rang.push_back(t);
      // Only the first ring is snoozed, which is why this test runs its own loop and not Step.
      // Snoozed at 9:45 for 5 minutes, it returns at 9:50; snoozing every ring would repeat it
      // without end.
      if (rang.size() == 1) watch.Snooze(r, 5, t);
    }
  }
  ASSERT_EQ(rang.size(), 2u);
  EXPECT_EQ(rang[1], Local(2026, 12, 17, 9, 50));
}

TEST_F(PanesDueAlarms, TheKeptListHoldsTheDaysAlarmsAndRingsFromThem) {
  const TimeValue day = Local(2026, 12, 17);
  Put(day, 40, 0, AlarmEntry("Dentist", 15));
  Put(day, 41, 0, AlarmEntry("Done", 15, true));
  ScheduleEntry silent = AlarmEntry("No alarm", 0);
  // Clearing the one bit leaves a normal entry with text, so it is the missing alarm flag that
  // keeps it off the list.
  silent.flags &= ~kScheduleAlarmOn;
  Put(day, 42, 0, silent);
  const KeptAlarmList kept = BuildKeptAlarmList(day, days_[day]);
  // Of the three entries, the done one on slot 41 and the silent one on slot 42 are left out when
  // the list is built.
  ASSERT_EQ(kept.records.size(), 1u);
  EXPECT_EQ(kept.records[0].slot, 40);
  EXPECT_EQ(kept.records[0].leadMinutes, 15);
  EXPECT_EQ(kept.records[0].slotStart, Local(2026, 12, 17, 10, 0));
  DueAlarmWatch watch;
  int rings = 0;
  // The same list goes into all 61 checks and is never shortened. Ringing once therefore depends
  // on the state of the watch and not on removing records that have rung.
  for (TimeValue t = Local(2026, 12, 17, 9, 30); t <= Local(2026, 12, 17, 10, 30); t += 60)
    rings += static_cast<int>(watch.Check(t, kept.records).size());
  EXPECT_EQ(rings, 1);
}

TEST_F(PanesDueAlarms, AlarmTextsAreCutAtAWholeCharacter) {
  // The accented character takes bytes 47 and 48, counted from 0. The cut would fall inside it, so
  // the whole character goes and 47 letters remain.
  const std::string text = std::string(47, 'a') + "\xC3\xA9" + "zz";
  EXPECT_EQ(CutAlarmText(text), std::string(47, 'a'));
  EXPECT_EQ(CutAlarmText("short"), "short");
}

}  // namespace
