// Imported events reach the calendar's own stores: one-off events into their day, repeating ones
// as series with every occurrence, through the repeat store.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/OneDayEventIO.h"
#include "engine/RepeatWriter.h"
#include "engine/SlotEngine.h"
#include "exchange/EventStoreServices.h"
#include "exchange/ImportServices.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Clock.h"
#include "store/StoreKinds.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine_test::Local;

class ExchangeEventStore : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(zn::DataFolder());
    sys::SetClockOverride(Local(2026, 6, 15, 12));
    exch::ResetEventStore();
  }
  void TearDown() override {
    sys::SetClockOverride(std::nullopt);
    SlotEngineDestroy();
    EngineTest::TearDown();
  }
  // What `line` writes of every timed entry of a local day.
  template <class Line>
  std::vector<std::string> EntriesOf(TimeValue day, Line line) {
    EXPECT_EQ(SlotEngineCreate(), 1);
    RepeatStore s;
    EXPECT_EQ(OpenRepeatStore(s, base_, store::kScheduleKind), 1);
    store::DayBlocks blocks;
    EngineReadDay(&s.dataFile, &s.journalFile, day, blocks);
    std::vector<std::string> out;
    SlotEngineObject()->LocalDay().ForEachEvent([&](SlotEvent* e, int, int) { out.push_back(line(e)); });
    CloseRepeatStore(s);
    return out;
  }
  // "HH:MM subject" of every timed entry of a local day.
  std::vector<std::string> Events(TimeValue day) {
    return EntriesOf(day, [](SlotEvent* e) {
      const TimeFields* f = ZnLocalTime(&e->body->start);
      char b[8];
      std::snprintf(b, sizeof b, "%02d:%02d ", f->tm_hour, f->tm_min);
      return b + e->Subject();
    });
  }
  // "HH:MM-HH:MM subject" of every timed entry of a local day, with " alarm H:MM" for its alarm.
  std::vector<std::string> Details(TimeValue day) {
    return EntriesOf(day, [](SlotEvent* e) {
      const TimeFields start = *ZnLocalTime(&e->body->start);
      const TimeFields end = *ZnLocalTime(&e->body->end);
      char b[48];
      std::snprintf(b, sizeof b, "%02d:%02d-%02d:%02d ", start.tm_hour, start.tm_min, end.tm_hour, end.tm_min);
      std::string line = b + e->Subject();
      if (e->flags & 0x02) {
        std::snprintf(b, sizeof b, " alarm %u:%02u", (e->flags >> 24) & 0x1F, (e->flags >> 16) & 0x3F);
        line += b;
      }
      return line;
    });
  }
};

TEST_F(ExchangeEventStore, ImportedEventsAndSeriesLandInTheSchedule) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260702T090000\r\nDTEND:20260702T100000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260706T080000\r\nDTEND:20260706T083000\r\nSUMMARY:Stand-up\r\n"
      "RRULE:W1 MO #3\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  exch::ImportOutcome outcome;
  ASSERT_EQ(exch::ImportVCalendarText(text, &outcome), 1);
  EXPECT_EQ(outcome.imported, 2) << (outcome.skipped.empty() ? "" : outcome.skipped.front());
  EXPECT_EQ(Events(Local(2026, 7, 2, 12)), std::vector<std::string>{"09:00 Dentist"});
  for (int day : {6, 13, 20}) EXPECT_EQ(Events(Local(2026, 7, day, 12)), std::vector<std::string>{"08:00 Stand-up"}) << day;
  EXPECT_TRUE(Events(Local(2026, 7, 27, 12)).empty()) << "the series ends after three times";
}

// iCalendar's shapes of an event's times reach the schedule: an end from DURATION, a weekly
// series without the date its EXDATE leaves out (kept as the series' deleted exception item), a
// further RDATE as an entry of its own, a VALARM as the entry's alarm; what cannot be kept is named.
TEST_F(ExchangeEventStore, DurationsExclusionsFurtherDatesAndAlarmsReachTheSchedule) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260702T090000\r\nDURATION:PT1H30M\r\nSUMMARY:Dentist\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT20M\r\nEND:VALARM\r\n"
      "BEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER:-P1D\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260706T080000\r\nDTEND:20260706T083000\r\nSUMMARY:Stand-up\r\n"
      "RRULE:FREQ=WEEKLY;COUNT=5\r\nEXDATE:20260720T080000\r\nRDATE;VALUE=DATE:20260812\r\n"
      "BEGIN:VALARM\r\nTRIGGER;RELATED=END:-PT40M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  exch::ImportOutcome outcome;
  ASSERT_EQ(exch::ImportVCalendarText(text, &outcome), 1);
  EXPECT_EQ(outcome.imported, 2) << (outcome.skipped.empty() ? "" : outcome.skipped.front());
  EXPECT_EQ(outcome.entriesBeside, 1);
  EXPECT_EQ(Details(Local(2026, 7, 2, 12)), std::vector<std::string>{"09:00-10:30 Dentist alarm 0:20"});
  for (int day : {6, 13, 27})
    EXPECT_EQ(Details(Local(2026, 7, day, 12)), std::vector<std::string>{"08:00-08:30 Stand-up alarm 0:10"}) << day;
  EXPECT_TRUE(Details(Local(2026, 7, 20, 12)).empty()) << "the date its EXDATE leaves out";
  EXPECT_EQ(Details(Local(2026, 8, 3, 12)), std::vector<std::string>{"08:00-08:30 Stand-up alarm 0:10"});
  EXPECT_EQ(Details(Local(2026, 8, 12, 12)), std::vector<std::string>{"08:00-08:30 Stand-up alarm 0:10"}) << "its RDATE";
  EXPECT_TRUE(Details(Local(2026, 8, 10, 12)).empty()) << "five dates from the rule, one of them left out";
  RepeatStore s;
  ASSERT_EQ(OpenRepeatStore(s, base_, store::kScheduleKind), 1);
  ASSERT_EQ(LoadRepeatPatterns(s), 1);
  ASSERT_EQ(s.Count(), 1);
  ASSERT_EQ(s.exceptions[0].size(), 1u);
  EXPECT_EQ(s.exceptions[0][0].deleted, 1);
  EXPECT_EQ(s.exceptions[0][0].formerStart, Local(2026, 7, 20, 8));
  CloseRepeatStore(s);
  ASSERT_EQ(outcome.changed.size(), 1u);
  EXPECT_NE(outcome.changed[0].find("Event 1"), std::string::npos) << outcome.changed[0];
  EXPECT_NE(outcome.changed[0].find("e-mail"), std::string::npos) << outcome.changed[0];
}

// An event whose every date its EXDATE leaves out is imported nowhere and named among the skipped,
// with or without further dates that are left out or fall on its start.
TEST_F(ExchangeEventStore, AnEventWhoseEveryDateIsLeftOutIsReportedAsSkipped) {
  for (const char* further : {"", "RDATE:20260702T090000\r\n", "RDATE:20260703T090000\r\nEXDATE:20260703T090000\r\n"}) {
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                             "BEGIN:VEVENT\r\nDTSTART:20260702T090000\r\nDTEND:20260702T100000\r\nSUMMARY:Gone\r\n"
                             "EXDATE:20260702T090000\r\n" + std::string(further) + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    exch::ImportOutcome outcome;
    exch::ImportVCalendarText(text, &outcome);
    EXPECT_EQ(outcome.imported + outcome.entriesBeside, 0) << further;
    ASSERT_EQ(outcome.skipped.size(), 1u) << further;
    EXPECT_NE(outcome.skipped[0].find("EXDATE"), std::string::npos) << outcome.skipped[0];
    EXPECT_TRUE(Events(Local(2026, 7, 2, 12)).empty()) << further;
  }
}

TEST_F(ExchangeEventStore, AnImportStoresADaysEventsAsTheyWouldBeStoredOneByOne) {
  // Seven events at nine on one day: more than its slot takes, so some are refused, the same
  // ones whether the day is written once for all of them or once for each.
  std::string events;
  for (int i = 0; i < 7; ++i)
    events += "BEGIN:VEVENT\r\nDTSTART:20260702T0900" + std::string(i < 5 ? "00" : "30") +
              "\r\nDTEND:20260702T100000\r\nSUMMARY:Meeting " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
  events += "BEGIN:VEVENT\r\nDTSTART:20260703T090000\r\nDTEND:20260703T100000\r\nSUMMARY:Next day\r\nEND:VEVENT\r\n";
  const std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + events + "END:VCALENDAR\r\n";
  exch::ImportOutcome outcome;
  exch::ImportVCalendarText(text, &outcome);
  const std::vector<std::string> together = Events(Local(2026, 7, 2, 12));
  EXPECT_EQ(Events(Local(2026, 7, 3, 12)), std::vector<std::string>{"09:00 Next day"});
  EXPECT_EQ(outcome.imported, static_cast<int>(together.size()) + 1);
  EXPECT_EQ(outcome.skipped.size(), 8u - outcome.imported);

  SlotEngineRelease();
  base_ = folder_ + "/OneByOne";
  store::SetOpenCalendarBasePath(base_);
  exch::EventStore().storeCalendarEvents = nullptr;  // each event on its own
  exch::ImportVCalendarText(text);
  exch::ResetEventStore();
  EXPECT_EQ(Events(Local(2026, 7, 2, 12)), together);
  EXPECT_GT(together.size(), 0u);
  EXPECT_LT(together.size(), 7u) << "the slot took every event: the test shows nothing";
}

TEST_F(ExchangeEventStore, AnImportThatCannotBeKeptWholeLeavesNothingAndSaysSoForEveryEvent) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260702T090000\r\nDTEND:20260702T100000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260706T080000\r\nDTEND:20260706T083000\r\nSUMMARY:Stand-up\r\n"
      "RRULE:D1 #2\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  // Each whole-file write of the import in turn fails (the undo file, the records and pattern
  // files, putting files back): the import is then kept whole or not at all.
  int refused = 0;
  for (int nth = 1; nth <= 8; ++nth) {
    SlotEngineRelease();
    base_ = folder_ + "/Cal" + std::to_string(nth);
    store::SetOpenCalendarBasePath(base_);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename, nth);
    exch::ImportOutcome outcome;
    exch::ImportVCalendarText(text, &outcome);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    const std::vector<std::string> dentist = Events(Local(2026, 7, 2, 12)), first = Events(Local(2026, 7, 6, 12)),
                                   second = Events(Local(2026, 7, 7, 12));
    if (outcome.imported == 0) {
      ++refused;
      EXPECT_EQ(outcome.skipped.size(), 2u) << nth;
      EXPECT_TRUE(dentist.empty() && first.empty() && second.empty()) << "failed write " << nth;
    } else {
      EXPECT_EQ(outcome.imported, 2) << nth;
      EXPECT_EQ(dentist.size() + first.size() + second.size(), 3u) << "failed write " << nth;
    }
  }
  EXPECT_GT(refused, 0) << "no failed write reached the import";
}

TEST_F(ExchangeEventStore, AnIntervalTheStoreCannotHoldIsRefused) {
  CalendarEventRecord record;
  record.start = Local(2026, 7, 2, 9);
  record.end = Local(2026, 7, 2, 10);
  exch::ImportRepeatRecord repeat;
  repeat.kind = exch::kRepeatDaily;
  repeat.interval = 40000;
  repeat.count = 2;
  EXPECT_EQ(exch::EventStore().storeCalendarEvent(record, &repeat), -2);
  EXPECT_TRUE(Events(Local(2026, 7, 2, 12)).empty());
}

}  // namespace
