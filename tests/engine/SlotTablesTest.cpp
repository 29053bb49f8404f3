/*
 * Checks the in-memory table of a day: AddEvent puts an event in its first slot and raises the
 * count of each slot it covers, and removal lowers those counts again. A refused event stays with
 * the caller, while an accepted one belongs to the OneDayEvent. The LocalDayEvent tests add events
 * carried over from another day and compare two ways of placing a time.
 */
#include <gtest/gtest.h>

#include "engine/DaySlotTable.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine::PackRange;
using engine_test::Utc;

class SlotTables : public engine_test::EngineTest {};

// The table takes the event over.
SlotEvent* Event(TimeValue start, TimeValue end) { return std::make_unique<SlotEvent>(start, end, "s", "").release(); }

TEST_F(SlotTables, SlotRangesOfEvents) {
  struct Case {
    TimeValue start, end;
    int first, last;
  } cases[] = {
      {Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 11), 40, 43},
      {Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 10), 40, 40},
      {Utc(2021, 5, 3, 23), Utc(2021, 5, 4, 0), 92, 95},
  };
  // The end is exclusive: 11:00 would be slot 44, so an hour from 10:00 covers 40 to 43. An event
  // without length still covers one slot, and a slot that does not exist counts as 0.
  for (const auto& c : cases) {
    OneDayEvent day(Utc(2021, 5, 3, 10));
    ASSERT_EQ(day.AddEvent(Event(c.start, c.end)), 1);
    for (int s = 0; s < 96; ++s) {
      const DaySlot* slot = day.SlotAt(s);
      EXPECT_EQ(slot ? slot->count : 0, s >= c.first && s <= c.last ? 1 : 0) << s;
    }
    EXPECT_EQ(day.IsModified(), 1);
  }
}

TEST_F(SlotTables, FullSlotRefusesAndReportsTheFirstFullSlot) {
  OneDayEvent day(Utc(2021, 5, 3, 10));
  // The three events fill slot 42 (10 * 4 + 2). The wide event covers 40 to 43 and is refused
  // there, with slot 40 still untouched, so the whole range is checked before anything is written.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(day.AddEvent(Event(Utc(2021, 5, 3, 10, 30), Utc(2021, 5, 3, 10, 45))), 1);
  auto wide = std::make_unique<SlotEvent>(Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 11), "w", "");
  int full = -1;
  EXPECT_EQ(day.AddEvent(wide.get(), &full), -1);
  EXPECT_EQ(full, 42);
  EXPECT_EQ(day.SlotAt(40), nullptr) << "a refusal changes nothing";

  OneDayEvent second(Utc(2021, 5, 3, 10));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(second.AddEvent(Event(Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 10, 10))), 1);
  auto fourth = std::make_unique<SlotEvent>(Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 10, 10), "4", "");
  EXPECT_EQ(second.AddEvent(fourth.get(), &full), -1);
  EXPECT_EQ(full, 40);
}

TEST_F(SlotTables, CountsNeverGoBelowZeroAndAbsentIdsChangeNothing) {
  OneDayEvent day(Utc(2021, 5, 3, 10));
  day.IncrementEventsCount(5, 5, 1);
  day.DecrementEventsCount(5, 5, 3);
  EXPECT_EQ(day.SlotAt(5)->count, 0);
  // Cleared so that the next check shows whether removing an unknown id marks the day as modified.
  day.SetModified(0);
  EXPECT_EQ(day.RemoveEventById(EventId(1, 2)), 0);
  EXPECT_EQ(day.IsModified(), 0);
  SlotEvent* e = Event(Utc(2021, 5, 3, 8), Utc(2021, 5, 3, 9));
  ASSERT_EQ(day.AddEvent(e), 1);
  const EventId id = e->GetId();
  EXPECT_EQ(day.RemoveEventById(id), 1);
  EXPECT_EQ(day.SlotAt(32), nullptr);
  EXPECT_EQ(day.SlotAt(33) ? day.SlotAt(33)->count : 0, 0);
}

TEST_F(SlotTables, LocalDayPlacesEventsCarriedAcrossTheWholeDayAndGoesOn) {
  LocalDayEvent local;
  local.SetLocalDate(Utc(2021, 5, 3, 12));
  auto longer = std::make_unique<SlotEvent>(Utc(2021, 5, 2, 20), Utc(2021, 5, 4, 2), "spans", "");
  // Ends at 1:30, the start of slot 6, so it covers slots 0 to 5 of this day; the longer event
  // covers all 96. Both stay owned by the test's pointers.
  auto evening = std::make_unique<SlotEvent>(Utc(2021, 5, 2, 22), Utc(2021, 5, 3, 1, 30), "carried", "");
  EXPECT_EQ(local.AddEvents({longer.get(), evening.get()}), 1);
  SlotEvent* at = nullptr;
  ASSERT_EQ(local.GetEventAt(&at, 0, 0), 1);
  EXPECT_EQ(at, longer.get());
  ASSERT_EQ(local.GetEventAt(&at, 0, 1), 1);
  EXPECT_EQ(at, evening.get());
  EXPECT_EQ(local.SlotAt(95)->count, 1);
  EXPECT_EQ(local.SlotAt(5)->count, 2);
  evening->ComputeDisplayRange(0);
  EXPECT_EQ(evening->range, PackRange(0, 0, 1, 30));
  EXPECT_EQ(local.TakeOutEvent(*longer), 1);
  EXPECT_EQ(local.SlotAt(95)->count, 0) << "taking out lowers every slot it counted";
  EXPECT_EQ(local.SlotAt(5)->count, 1);
}

TEST_F(SlotTables, DisplayRangesAndMoves) {
  SlotEvent e(Utc(2021, 5, 3, 10, 5), Utc(2021, 5, 3, 10, 55), "x", "");
  e.ComputeDisplayRange(40);
  EXPECT_EQ(e.range, PackRange(10, 5, 10, 55));
  SlotEvent late(Utc(2021, 5, 3, 23), Utc(2021, 5, 4, 2), "x", "");
  late.ComputeDisplayRange(92);
  // An end past midnight is cut to 24:00, not 0:00, so the end stays after the start.
  EXPECT_EQ(late.range, PackRange(23, 0, 24, 0));
  SlotEvent move(Utc(2021, 5, 3, 10, 5), Utc(2021, 5, 3, 11, 5), "", "n");
  EXPECT_EQ(move.flags & (kFlagHasSubject | kFlagHasNote), kFlagHasNote);
  // Slot 60 starts at 15:00. The five minutes into the old slot and the length of one hour are
  // kept, giving 15:05 to 16:05.
  move.MoveToSlot(Utc(2021, 5, 3, 10), 60);
  EXPECT_EQ(move.Start(), Utc(2021, 5, 3, 15, 5));
  EXPECT_EQ(move.End(), Utc(2021, 5, 3, 16, 5));
  EXPECT_EQ(move.body->previousStart, Utc(2021, 5, 3, 10, 5));
  // The second argument decides on the id: 1 keeps it, 0 gives the copy a new one.
  SlotEvent keep(move, 1), fresh(move, 0);
  EXPECT_EQ(EventIdEqual(keep.GetId(), move.GetId()), 1);
  EXPECT_EQ(EventIdEqual(fresh.GetId(), move.GetId()), 0);
}

}  // namespace

namespace {

// The local day places the times of its own span without converting them: the answers must be
// the converted ones, in zones of every kind of offset.
TEST_F(SlotTables, TheUniformSpanPlacesTimesAsTheConversionDoes) {
  for (const char* zone : {"UTC0", "<+0545>-5:45", "<-0330>3:30", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    Zone(zone);
    // One date in summer and one in winter cover both offsets of the zone with summer time.
    // Neither day has a clock change, so a single offset holds from midnight to midnight.
    for (const TimeValue noon : {Utc(2021, 6, 15, 12), Utc(2021, 1, 10, 12)}) {
      LocalDayEvent converted, spanned;
      converted.SetLocalDate(noon);
      spanned.SetLocalDate(noon);
      const TimeValue midnight = converted.DayStart();
      const std::int32_t offset = engine::LocalOffsetSeconds(midnight);
      spanned.SetUniformSpan(midnight, midnight + 86400, offset);
      // Goes an hour beyond the span on both sides, where the answers must agree too. Steps of
      // seven minutes reach every minute within a quarter hour, as 7 and 15 share no factor.
      for (TimeValue t = midnight - 3600; t <= midnight + 86400 + 3600; t += 420) {
        // The starting values differ, so the comparison fails if neither call sets its minute.
        int minuteA = -1, minuteB = -2;
        EXPECT_EQ(spanned.DayKeyOf(t, &minuteA), converted.DayKeyOf(t, &minuteB)) << zone << " " << t;
        EXPECT_EQ(minuteA, minuteB) << zone << " " << t;
      }
    }
  }
}

}  // namespace
