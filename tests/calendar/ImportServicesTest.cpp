// The vCalendar import with the calendar window up: the schedule is asked to read its day again
// for each stored event, the calendar moves to the last event's day, refusals show a message.
#include "CalendarTestSupport.h"

#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarSettings.h"
#include "exchange/CalendarWindowServices.h"
#include "exchange/EventStoreServices.h"
#include "exchange/ImportServices.h"
#include "platform/win/TestSupport.h"

namespace caltest {
namespace {

// Swaps the event store for one that notes start times, so an import runs through to the calendar
// without writing any event.
class CalendarImportServices : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    StartCalendarServices();
    // Returning 1 reports the event as stored. The lambda holds this fixture, so TearDown resets
    // the store before the fixture goes away.
    exch::EventStore().storeCalendarEvent = [this](CalendarEventRecord& r, const exch::ImportRepeatRecord*) {
      starts_.push_back(r.start);
      return 1;
    };
  }
  void TearDown() override {
    exch::ResetEventStore();
    exch::ResetCalendarWindow();
    CalendarTest::TearDown();
  }
  // Builds the smallest calendar text with one event; the RRULE line appears only when a rule is
  // given.
  static std::string OneEvent(const std::string& start, const std::string& rule = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:" + start + "\r\nSUMMARY:Dentist\r\n" +
           (rule.empty() ? "" : "RRULE:" + rule + "\r\n") + "END:VEVENT\r\nEND:VCALENDAR\r\n";
  }
  std::vector<TimeValue> starts_;
};

const std::vector<UINT> kReload = {CalMsgSaveReload};

TEST_F(CalendarImportServices, AnEventOnAnotherDayMovesTheCalendarThereAfterTheScheduleRefresh) {
  ASSERT_TRUE(MakeCalendar());
  // Cleared first, so the check at the end proves that the import set it.
  SetPlannerOption(cal::kOptChanged, 0);
  EXPECT_EQ(exch::ImportVCalendarText(OneEvent("20100620T090000")), 1);
  ASSERT_EQ(starts_.size(), 1u);
  // Only the day is compared: 09:00 and noon on 20 June count as equal.
  EXPECT_EQ(cal::CompareDates(starts_[0], At(2010, 6, 20, 12)), 0);
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, starts_[0]), 0);
  EXPECT_EQ(cal::CompareDates(Cal().loadedDate, starts_[0]), 0) << "the day panes read the event's day";
  const std::vector<std::string> reloads = CallNames(kReload, {});
  // The first reload is the schedule's own refresh; at least one more follows when the date moves
  // and the panes read the new day.
  ASSERT_GE(reloads.size(), 2u);
  EXPECT_EQ(reloads.front(), "13001 1426") << "the schedule reads its day again before the date moves";
  EXPECT_TRUE(TestPlannerOption(cal::kOptChanged)) << "the schedule holds changes to save";
  // The message after the assertion is evaluated only when it fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty()) << hv::test::MessageBoxCalls().front().text;
}

TEST_F(CalendarImportServices, AnEventOnTheShownDayOnlyRefreshesTheSchedule) {
  ASSERT_TRUE(MakeCalendar());
  const TimeValue shown = Cal().currentDate;
  // SetUp's clock stands on 15 June 2010, so this event falls on the shown day and a single reload
  // is expected.
  EXPECT_EQ(exch::ImportVCalendarText(OneEvent("20100615T140000")), 1);
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(cal::CompareDates(starts_[0], shown), 0);
  EXPECT_EQ(Cal().currentDate, shown);
  EXPECT_EQ(CallNames(kReload, {}), (std::vector<std::string>{"13001 1426"}));
}

TEST_F(CalendarImportServices, ARefusedRuleShowsAnErrorBoxAndLeavesTheDate) {
  ASSERT_TRUE(MakeCalendar());
  const TimeValue shown = Cal().currentDate;
  // A refused rule gives a negative result and must stop the import before the store is called.
  EXPECT_EQ(exch::ImportVCalendarText(OneEvent("20100620T090000", "YM1 6")), -3);
  EXPECT_TRUE(starts_.empty());
  EXPECT_EQ(Cal().currentDate, shown);
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_FALSE(hv::test::MessageBoxCalls().front().text.empty());
  EXPECT_EQ(hv::test::MessageBoxCalls().front().type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
}

// MakeCalendar is not called here, so the services run with no calendar window to refresh.
TEST_F(CalendarImportServices, WithoutACalendarWindowTheImportStillStoresAndTouchesNoWindow) {
  EXPECT_EQ(exch::ImportVCalendarText(OneEvent("20100620T090000")), 1);
  EXPECT_EQ(starts_.size(), 1u);
  EXPECT_EQ(Cal().currentDate, 0);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace caltest
