// The planner pages and the day feeds reading a real calendar once the calendar has started its
// services: a timed entry, a labelled call and a holiday written into a temporary calendar come
// back through ReadPlannerDay, the feeds' hooks and a printed pocket-planner page.
#include <QPdfDocument>
#include <cstdio>
#include <memory>

#include "PlannerTestFixture.h"
#include "calendar/CalendarFileSeams.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "engine/OneDayEventIO.h"
#include "engine/SlotEngine.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "platform/maker/IntlSettings.h"
#include "panes/CallOrdering.h"
#include "panes/PickLists.h"
#include "print/feeds/PeriodFeeds.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerWriters.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace print::planner;

// Checks what planner pages, feeds and pick lists read back from a temporary calendar holding one
// day's entries. SetUp makes the calendar's folder the data folder, writes a timed entry, a
// labelled call and two holidays through the store's writers, then starts the slot engine and
// installs the print sources. Settings, pick lists and day sources live outside the fixture, so
// SetUp sets what the tests rely on and TearDown resets the sources before it destroys the engine.
// A failed ASSERT in a writer ends just that writer, but GoogleTest then skips the test body.
class PrintCalendarPlannerDays : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    // The calendar's own folder is the data folder (no default periods file there).
    const std::string folder = calendar_.base().substr(0, calendar_.base().rfind('/') + 1);
    // The setting is written before the remembered folder is forgotten, so the GetDataFolder calls
    // in AddHoliday look it up afresh and find the calendar's folder.
    IntlWriteStringSetting(frame::Frame().resources, 35, 1339, folder.c_str());
    frame::ForgetDataFolder();
    day_ = Day(2027, 3, 3);
    // Cal() outlives a test, and the grid test changes these hours and the interval; starting from
    // the defaults keeps the tests independent of their order.
    Cal().file.schedule = cal::ScheduleSettings{};
    panes::CurrentPickLists() = panes::DefaultPickLists();
    // The new label lands at index 1, behind the empty choice at 0. WriteCall below stores that
    // index, so the order of the entries matters.
    ASSERT_EQ(panes::AddPickListEntry("Urgent Matter", panes::kCallLabelList), 2);
    WriteTimed(9, 0, 10, 30, "Dentist visit");
    WriteCall("Ring the garage", 1);
    AddHoliday("Founders Day", 2, 3, false);
    AddHoliday("Struck Day", 2, 3, true);
    InstallScheduleDayEngine();
    ASSERT_EQ(SlotEngineCreate(), 1);  // the schedule pane makes it with its first day
    InstallCalendarPrintSources();  // over the fixture's made-up days
  }
  void TearDown() override {
    print::ResetDaySources();
    SlotEngineDestroy();
    frame::ForgetDataFolder();
    PlannerTest::TearDown();
  }
  void WriteTimed(int h0, int m0, int h1, int m1, const std::string& text) {
    OneDayEventIO io;
    io.SetBasePath(calendar_.base());
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    // day_ is one second past midnight, so this is 12:00:01, well inside the day.
    OneDayEvent stored(day_ + 12 * 3600);
    // Clock times count from true midnight: 9:00 becomes midnight + 32400 and 10:30 midnight +
    // 37800. Adding them to day_ itself would put both one second late.
    const TimeValue midnight = day_ - 1;
    ASSERT_EQ(stored.AddEvent(std::make_unique<SlotEvent>(midnight + h0 * 3600 + m0 * 60, midnight + h1 * 3600 + m1 * 60,
                                                          text, "")
                                  .release()),
              1);
    ASSERT_EQ(io.SaveStoredDay(&stored), 1);
    io.CloseStoreFiles();
  }
  void WriteCall(const std::string& text, std::uint32_t label) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kCallsKind);
    store::CallSlotRecord call;
    store::InitCallRecord(call);
    call.text1 = text;
    // The label is an index kept in the bits of kCallLabelMask and ORed in without a shift.
    // Clearing those bits first drops their initial value and leaves the rest of the word alone.
    call.words[5] = (call.words[5] & ~panes::kCallLabelMask) | label;
    ASSERT_EQ(store::WriteSlotRecord(call, 0, blocks, 7), 1);
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day_, blocks, true, store::kCallsKind), 1);
  }
  // A fixed-date holiday every year; a deleted one stays in the file but is no holiday.
  void AddHoliday(const std::string& name, int month0, int day, bool deleted) {
    calfiles::RecordList list;
    // Loads the list, adds one record and saves the whole list, so the second call in SetUp keeps
    // the first holiday.
    calfiles::LoadHolidays(calendar_.base(), frame::GetDataFolder(), list);
    store::PeriodRecord r{};
    calfiles::StampNewRecord(r, day_);
    calfiles::HolidayRule rule;
    rule.kind = 1;
    // Months count from 0, so 2 with day 3 is 3 March, the date of day_.
    rule.month = month0;
    rule.day = day;
    rule.name = name;
    calfiles::WriteHolidayRule(r, rule);
    const std::size_t i = list.Append(r);
    if (deleted) list.states[i] = calfiles::kRecordDeleted;
    ASSERT_EQ(calfiles::SaveHolidays(calendar_.base(), frame::GetDataFolder(), list), 1);
  }
  planner_test::TempCalendar calendar_;
  TimeValue day_ = 0;
};

TEST_F(PrintCalendarPlannerDays, ADayReadsItsTimedEntryCallAndHolidayFromTheCalendar) {
  const PlannerDay d = ReadPlannerDay(day_, kReadSchedule | kReadCalls | kReadDayList | kReadToDo | kReadHolidays);
  EXPECT_TRUE(d.scheduleUsable && d.callsUsable && d.dayListUsable && d.toDoUsable);
  ASSERT_EQ(d.timed.size(), 1u);
  EXPECT_EQ(d.timed[0].subject, "Dentist visit");
  // Slots are quarter hours from midnight: 9:00 is 9 * 4 = 36 and 10:30 is 10 * 4 + 2 = 42.
  EXPECT_EQ(d.timed[0].startSlot, 36);
  EXPECT_EQ(d.timed[0].endSlot, 42);
  ASSERT_EQ(d.calls.size(), 1u);
  EXPECT_EQ(d.calls[0].subject, "Ring the garage");
  EXPECT_EQ(d.calls[0].label, "UM") << "the label list's initials, as the pane shows them";
  EXPECT_EQ(d.holidays, "Founders Day") << "the deleted holiday stays out";
  EXPECT_TRUE(d.dayList.empty());
  // Another day: nothing, but every part usable (its panels print their rows).
  const PlannerDay other = ReadPlannerDay(day_ + 86400, kReadSchedule | kReadCalls | kReadHolidays);
  EXPECT_TRUE(other.scheduleUsable && other.callsUsable);
  EXPECT_TRUE(other.timed.empty() && other.calls.empty() && other.holidays.empty());
}

TEST_F(PrintCalendarPlannerDays, ThePocketGridFollowsTheSchedulePanesSettings) {
  Cal().file.schedule.startHour = 6;
  Cal().file.schedule.endHour = 20;
  Cal().file.schedule.endMinute = 30;
  Cal().file.schedule.interval = 60;
  // The grid is set as a side effect of reading a day's schedule, so changed settings show after
  // the next read.
  ReadPlannerDay(day_, kReadSchedule);
  EXPECT_EQ(PlannerScheduleGrid().startHour, 6);
  // The end at 20:30 rounds up to the full hour 21, which keeps the part hour inside the grid.
  EXPECT_EQ(PlannerScheduleGrid().endHour, 21);
  EXPECT_EQ(PlannerScheduleGrid().interval, 60);
  Cal().file.schedule.interval = 25;  // not a grid the pane draws: its default
  ReadPlannerDay(day_, kReadSchedule);
  EXPECT_EQ(PlannerScheduleGrid().interval, 30);
}

TEST_F(PrintCalendarPlannerDays, APrintedPocketPageShowsTheCalendarsEntries) {
  // The second panel's code sits 4 bits above the first panel's.
  PlannerPageRecord r = Record(kPocketKind, day_, day_, 0x40 | kSchedulePanel | (kCallsPanel << 4) | kHeader);
  for (int i = 1; i <= 4; ++i) r.words[i] = 50;
  ConvertPlannerFontsAt(r, kPocketKind, 0, 600);
  WritePocketPlannerPanelPages(nullptr, nullptr, r);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 1);
  const QString text = doc->getAllText(0).text();
  for (const char* expected : {"Dentist visit", "Ring the garage", "Founders Day"})
    EXPECT_TRUE(text.contains(expected)) << expected << " in\n" << text.toStdString();
  EXPECT_FALSE(text.contains("Struck Day"));
}

TEST_F(PrintCalendarPlannerDays, TheFeedsHooksAnswerTheCalendarsHolidaysPeriodsAndLabels) {
  print::HolidayFeed holidays;
  ASSERT_EQ(print::OpenHolidayFeed(calendar_.base(), holidays), 1);
  // The name ends with a carriage return and a line feed; a day without holidays gives an empty
  // text, not a blank line.
  EXPECT_EQ(print::HolidayTextForDay(day_, holidays), "Founders Day\r\n");
  EXPECT_EQ(print::HolidayTextForDay(day_ + 86400, holidays), "");
  print::CloseHolidayFeed(holidays);

  calfiles::RecordList periods;
  store::PeriodRecord p{};
  calfiles::StampNewRecord(p, day_);
  // Bytes 12 and 16 of the record hold the first and the last day. The period runs from 2 to 4
  // March, so day_ lies inside it and not on an edge.
  calfiles::SetRecordWord(p, 12, static_cast<std::uint32_t>(day_ - 86400));
  calfiles::SetRecordWord(p, 16, static_cast<std::uint32_t>(day_ + 86400));
  // Byte 21 is the colour index that comes back as on[0].colour.
  p[21] = 5;
  calfiles::SetRecordName(p, "Spring term");
  periods.Append(p);
  ASSERT_EQ(calfiles::SaveDatedPeriods(calendar_.base(), frame::GetDataFolder(), periods), 1);
  std::vector<print::PeriodEntry> on;
  ASSERT_EQ(print::CollectPeriodsOnDay(calendar_.base(), day_, 3, on), 1);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].name, "Spring term");
  EXPECT_EQ(on[0].colour, 5);
  // The periods' save kept the holidays.
  ASSERT_EQ(print::OpenHolidayFeed(calendar_.base(), holidays), 1);
  EXPECT_EQ(print::HolidayTextForDay(day_, holidays), "Founders Day\r\n");
  print::CloseHolidayFeed(holidays);

  std::vector<std::string> labels;
  std::string none;
  // Fills the list and, apart from it, the text for no label, which equals entry 0.
  print::DaySources().callLabels(labels, none);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0], panes::EmptyChoiceText());
  EXPECT_EQ(labels[1], "Urgent Matter");
  EXPECT_EQ(none, panes::EmptyChoiceText());
}

TEST_F(PrintCalendarPlannerDays, PickListsAreSavedAndReadWithTheCalendar) {
  ASSERT_EQ(SaveCalendarPickLists(calendar_.base()), 1);
  // Back to the defaults, so that the find below succeeds through the loaded file and not through
  // lists left in memory.
  panes::CurrentPickLists() = panes::DefaultPickLists();
  ASSERT_EQ(LoadCalendarPickLists(calendar_.base()), 1);
  int index = -1;
  bool deleted = true;
  EXPECT_EQ(panes::FindPickListText("Urgent Matter", &index, &deleted, panes::kCallLabelList), 3);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(SaveCalendarPickLists(calendar_.base() + "/no/such/folder/Cal"), 0);
  // A damaged file: 0, the lists in use stay.
  {
    std::FILE* f = std::fopen(panes::PickListFilePath(calendar_.base()).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("damaged", f);
    std::fclose(f);
  }
  EXPECT_EQ(LoadCalendarPickLists(calendar_.base()), 0);
  EXPECT_EQ(panes::FindPickListText("Urgent Matter", &index, &deleted, panes::kCallLabelList), 3);
}

}  // namespace
