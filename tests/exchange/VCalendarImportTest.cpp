/*
 * Feeds calendar text to the importer and checks what it stores, shows and reports. The fixture
 * replaces the event store and the calendar window's day display with hooks that record into
 * stored_ and shownDays_, while messages_ comes from the shared test base. A test builds its text
 * with Event() and Calendar(), runs the import, then checks those records and the lists in
 * ImportOutcome. The layout of the built text matters, since the expected reports name event and
 * line numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExchangeTestSupport.h"
#include "exchange/ImportServices.h"
#include "platform/maker/ZnTime.h"

namespace {

// The repeat member keeps its defaults when the store was given no repeat record, so it means
// something only while repeating is true.
struct Stored {
  CalendarEventRecord record;
  bool repeating = false;
  exch::ImportRepeatRecord repeat;
};

class ExchangeVCalendarImport : public exchtest::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // Returns 1 for a stored event and -1 for a failure, which a test forces by naming a subject
    // in failSubject_. The records are copied so that they can be checked after the import is
    // over.
    exch::EventStore().storeCalendarEvent = [this](CalendarEventRecord& r, const exch::ImportRepeatRecord* rep) {
      if (failSubject_ && r.subject == failSubject_) return -1;
      stored_.push_back({r, rep != nullptr, rep ? *rep : exch::ImportRepeatRecord{}});
      return 1;
    };
    exch::CalendarWindow().showDayOfEvent = [this](TimeValue t) { shownDays_.push_back(t); };
  }
  static std::string Calendar(const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + events + "END:VCALENDAR\r\n";
  }
  static std::string Event(const std::string& summary, const std::string& start, const std::string& rule = {}) {
    return "BEGIN:VEVENT\r\nDTSTART:" + start + "\r\nSUMMARY:" + summary + "\r\n" +
           (rule.empty() ? "" : "RRULE:" + rule + "\r\n") + "END:VEVENT\r\n";
  }
  std::vector<Stored> stored_;
  std::vector<TimeValue> shownDays_;
  const char* failSubject_ = nullptr;
};

TEST_F(ExchangeVCalendarImport, EventsAndSeriesAreStoredAndTheLastEventsDayIsShown) {
  exch::ImportOutcome outcome;
  int r = exch::ImportVCalendarText(Calendar(Event("One", "19990405T143000") + Event("Two", "19990406T090000", "D2 #5")) +
                                        Calendar(Event("Three", "19990407T100000")),
                                    &outcome);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(stored_.size(), 3u);
  EXPECT_EQ(*stored_[0].record.subject, "One");
  EXPECT_FALSE(stored_[0].repeating);
  EXPECT_TRUE(stored_[1].repeating);
  // The rule D2 #5 reads as every second day, five times.
  EXPECT_EQ(stored_[1].repeat.kind, exch::kRepeatDaily);
  EXPECT_EQ(stored_[1].repeat.interval, 2);
  EXPECT_EQ(stored_[1].repeat.count, 5u);
  // Three events in two calendars show a single day: once per import, not once per calendar.
  ASSERT_EQ(shownDays_.size(), 1u);
  EXPECT_EQ(shownDays_[0], stored_[2].record.start);
  EXPECT_TRUE(messages_.empty());
}

// A zone the time library does not know is read as home time and named in the report, with the
// count of the imported events; a clean import asked for by a command tells the count alone, as a
// notice.
TEST_F(ExchangeVCalendarImport, AnUnknownZoneIsReadAsHomeTimeAndReported) {
  std::vector<std::string> notices;
  exch::CalendarWindow().showNotice = [&](const std::string& t) { notices.push_back(t); };
  exch::ImportOutcome outcome;
  exch::ImportVCalendarText("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Review\r\n"
                            "DTSTART;TZID=W. Europe Standard Time:20240301T090000\r\n"
                            "DTEND;TZID=W. Europe Standard Time:20240301T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                            &outcome, true);
  ASSERT_EQ(stored_.size(), 1u);
  TimeFields f{};
  // The fields count as in struct tm: year 124 is 2024 and month 2 is March. The -1 below leaves
  // summer time to the time library.
  f.tm_year = 124;
  f.tm_mon = 2;
  f.tm_mday = 1;
  f.tm_hour = 9;
  f.tm_isdst = -1;
  EXPECT_EQ(stored_[0].record.start, ZnMakeTime(&f));
  ASSERT_EQ(outcome.changed.size(), 1u);  // once for the event, not once for each of its times
  EXPECT_EQ(outcome.changed[0],
            "Event 1, line 5: the time zone \"W. Europe Standard Time\" is not known: its times were read as home time");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("1 event was imported into the calendar.", 0), 0u) << messages_[0];
  EXPECT_NE(messages_[0].find(outcome.changed[0]), std::string::npos);
  EXPECT_TRUE(notices.empty());
  exch::ImportVCalendarText(Calendar(Event("One", "19990405T143000") + Event("Two", "19990406T143000")));
  EXPECT_TRUE(notices.empty()) << "a drop on the calendar shows its events, not a box";
  // The text is that of the drop above; the last argument, true, is what brings the notice. No
  // outcome has to be passed.
  exch::ImportVCalendarText(Calendar(Event("One", "19990405T143000") + Event("Two", "19990406T143000")), nullptr, true);
  EXPECT_EQ(notices, std::vector<std::string>{"2 events were imported into the calendar."});
}

// One refused rule rejects the whole import, so the event "Fine" is not stored either. A failed
// store or a bad date, tested below, costs only its own event.
TEST_F(ExchangeVCalendarImport, ARefusedRuleStoresNothingAndNamesItsEvent) {
  for (const auto& [rule, message] : std::vector<std::pair<std::string, std::string>>{
           {"MP1 2- MO #12", "does not support"}, {"X1 #2", "cannot be read"}}) {
    // Both rules run in one fixture, so the first pass's records must go before the second.
    stored_.clear();
    messages_.clear();
    exch::ImportOutcome outcome;
    int r = exch::ImportVCalendarText(Calendar(Event("Fine", "19990405T090000") + Event("Refused", "19990405T090000", rule)),
                                      &outcome);
    EXPECT_LT(r, 0) << rule;
    EXPECT_TRUE(stored_.empty()) << rule;
    ASSERT_EQ(outcome.skipped.size(), 1u) << rule;
    EXPECT_EQ(outcome.skipped[0].rfind("Event 2, line 7:", 0), 0u) << outcome.skipped[0];
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_[0].find(message), std::string::npos) << messages_[0];
  }
}

TEST_F(ExchangeVCalendarImport, AFailedStoreIsReportedAndTheOthersAreStored) {
  failSubject_ = "Broken";
  exch::ImportOutcome outcome;
  exch::ImportVCalendarText(Calendar(Event("Broken", "19990405T090000") + Event("Kept", "19990406T090000")), &outcome);
  ASSERT_EQ(stored_.size(), 1u);
  EXPECT_EQ(*stored_[0].record.subject, "Kept");
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_NE(outcome.skipped[0].find("Event 1, line 3"), std::string::npos);
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(ExchangeVCalendarImport, BadDatesSkipTheirEventAndAreReported) {
  exch::ImportOutcome outcome;
  // "1999040" is one digit short of a date, and 2040 lies past the accepted years. The skipped
  // list keeps the order of the events.
  exch::ImportVCalendarText(
      Calendar(Event("Short", "1999040") + Event("Late", "20400101T000000") + Event("Fine", "19990405T090000Z")),
      &outcome);
  ASSERT_EQ(stored_.size(), 1u);
  // 09:00 UTC is 11:00 in the summer time of the pinned zone.
  TimeValue start = stored_[0].record.start;
  TimeFields f = *ZnLocalTime(&start);
  EXPECT_EQ(f.tm_hour, 11);
  ASSERT_EQ(outcome.skipped.size(), 2u);
  EXPECT_NE(outcome.skipped[0].find("cannot be read"), std::string::npos);
  EXPECT_NE(outcome.skipped[1].find("outside 1980-2029"), std::string::npos);
}

TEST_F(ExchangeVCalendarImport, ToDosAreReadButNotStoredAndNoCalendarStoresNothingSilently) {
  exch::ImportVCalendarText(Calendar("BEGIN:VTODO\r\nDUE:19990405T090000\r\nSUMMARY:Todo\r\nEND:VTODO\r\n"));
  exch::ImportVCalendarText("nothing here");
  EXPECT_TRUE(stored_.empty());
  EXPECT_TRUE(shownDays_.empty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ExchangeVCalendarImport, WithoutTheEventStoreEveryEventIsReportedAsNotStored) {
  // This must come after SetUp, which put the recording hook in place. The window's hook stays, so
  // an empty shownDays_ proves that no day is shown when nothing was stored.
  exch::ResetEventStore();
  exch::ImportOutcome outcome;
  exch::ImportVCalendarText(Calendar(Event("One", "19990405T090000")), &outcome);
  EXPECT_EQ(outcome.imported, 0);
  EXPECT_EQ(outcome.skipped.size(), 1u);
  EXPECT_TRUE(shownDays_.empty());
}

}  // namespace
