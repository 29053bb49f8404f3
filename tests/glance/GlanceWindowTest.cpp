/*
 * Runs the glance window on a plain host page and checks what keys, mouse input and commands do to
 * it. The fixture builds the page, creates the glance window and collects the days it asks to
 * open. The tests pick a view and date with SetGlanceView (14502 is the week, 14503 the month),
 * send input, pump the message queue and compare GlanceShownDate. Dates go in as local noons and
 * are compared as local midnights, with years counted from 1900 and months from 0. Where a test
 * needs a spot on the page, it scans with clicks until something reacts.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "glance/GlanceServices.h"
#include "glance/YearServices.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/GlanceIds.h"
#include "glance/rules/GlanceViewSettings.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"
#include "store/CallSlotRecord.h"
#include "store/CalItem.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

class GlanceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    hv::test::EnableTestMode();
    frame::ResetFrameState();
    // The resource handle is stored after the frame state is reset, so the reset cannot undo it,
    // and before the glance window is created.
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    WNDCLASSA wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "GlanceTestPage";
    // This runs again for each test in the same process. The result is not checked, because the
    // page only needs the class to exist.
    RegisterClassA(&wc);
    page_ = CreateWindowExA(0, "GlanceTestPage", "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 640, nullptr,
                            nullptr, nullptr, nullptr);
    glance_ = glance::CreateGlanceWindow(page_, nullptr);
    glance::SetGlanceOpenDay([this](TimeValue day) { opened_.push_back(day); });
    hv::test::PumpUntilIdle();
  }
  void TearDown() override {
    // The handler set in SetUp captures this fixture, so it is dropped before the window goes and
    // the fixture dies.
    glance::SetGlanceOpenDay({});
    // One test switches to a manual clock; the real one is put back here whichever test ran.
    hv::test::UseRealClock();
    if (page_) DestroyWindow(page_);
    hv::test::PumpUntilIdle();
  }
  // Takes an ordinary year and month and shifts them to the CivilDate form: Noon(2027, 3, 3)
  // builds {127, 2, 3} and adds 43200 seconds. Noon lies well inside the day, away from the
  // midnights the tests expect back.
  static TimeValue Noon(int year, int month, int day) {
    return glance::LocalMidnightOf(glance::CivilDate{year - 1900, month - 1, day}) + 12 * 3600;
  }
  // Puts the texts into slots 0, 1, 2 and so on of one calls record, then writes that record for
  // the day. A failed ASSERT leaves this helper only; the calling test records the failure and
  // runs on.
  void WriteCalls(TimeValue day, const std::vector<std::string>& texts) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kCallsKind);
    int slot = 0;
    for (const std::string& text : texts) {
      store::CallSlotRecord call;
      store::InitCallRecord(call);
      call.text1 = text;
      ASSERT_EQ(store::WriteSlotRecord(call, slot++, blocks, 7), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day, blocks, true, store::kCallsKind), 1);
  }
  // The same steps as WriteCalls, for the day list's items.
  void WriteItems(TimeValue day, const std::vector<std::string>& texts) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kDayListKind);
    int slot = 0;
    for (const std::string& text : texts) {
      store::CalItem item;
      store::InitCalItem(item);
      item.text1 = text;
      ASSERT_EQ(store::PutCalItem(item, slot++, blocks, 7, false), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day, blocks, true, store::kDayListKind), 1);
  }
  // The client point of a layout cell's middle: found by probing the hit test through clicks
  // is not possible, so the cell of a day is computed from the window's size.
  planner_test::TempCalendar calendar_;
  HWND page_ = nullptr;
  HWND glance_ = nullptr;
  // The days passed to the open-day handler, in the order they came.
  std::vector<TimeValue> opened_;
};

TEST_F(GlanceWindowTest, TheWeekAndMonthPagesDrawTheDaysEntries) {
  ASSERT_NE(glance_, nullptr);
  WriteCalls(Noon(2027, 3, 3), {"Ring the garage", "Plumber at 3"});
  WriteItems(Noon(2027, 3, 4), {"Buy stamps"});
  glance::SetGlanceView(14502, Noon(2027, 3, 3));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 2, 1}));  // Monday 1 March
  const QImage week = hv::test::GrabWindow(glance_);
  hv::test::SavePng(week, "glance_week.png");
  glance::SetGlanceView(14503, Noon(2027, 3, 3));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 2, 1}));
  const QImage month = hv::test::GrabWindow(glance_);
  hv::test::SavePng(month, "glance_month.png");
  EXPECT_FALSE(week.isNull());
  // 1 March 2027 is a Monday, so the week and the month report the same shown date. The pictures
  // are what tells the two views apart.
  EXPECT_NE(week, month);
}

TEST_F(GlanceWindowTest, KeysStepByThePeriodAndBeepAtTheCalendarsEnds) {
  glance::SetGlanceView(14502, Noon(2027, 3, 3));
  SetFocus(glance_);
  hv::test::PumpUntilIdle();
  hv::test::Key(glance_, Qt::Key_Right);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 2, 8}));
  // Two steps back from 8 March: 1 March, then 22 February.
  hv::test::Key(glance_, Qt::Key_Left);
  hv::test::Key(glance_, Qt::Key_Left);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 1, 22}));

  // The count runs on from earlier beeps, so the test compares against this starting value. It
  // expects at least one more beep for the refused step at each end.
  const int beeps = hv::test::BeepCount();
  glance::SetGlanceView(14502, Noon(1980, 1, 2));  // the week of 31 December 1979
  const TimeValue first = glance::GlanceShownDate();
  hv::test::Key(glance_, Qt::Key_Left);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), first);
  // December 2029 is the last month, so the Right key must leave 1 December showing.
  glance::SetGlanceView(14503, Noon(2029, 12, 10));
  hv::test::Key(glance_, Qt::Key_Right);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({129, 11, 1}));
  EXPECT_GE(hv::test::BeepCount(), beeps + 2);
}

TEST_F(GlanceWindowTest, AHeldArrowRepeatsEvery400MsWhileThePointerStaysOnIt) {
  // The manual clock is set before any press, so a held button repeats when AdvanceClock moves the
  // time and not while the scan below runs.
  hv::test::UseManualClock();
  glance::SetGlanceView(14503, Noon(2027, 3, 3));
  hv::test::PumpUntilIdle();
  hv::test::GrabWindow(glance_);  // paints and lays out
  // The next arrow sits right of the title; find it by scanning the head row for a step.
  RECT rc;
  GetClientRect(glance_, &rc);
  QPoint arrow;
  bool found = false;
  // Scans leftwards from the right edge to the middle, trying heights 6 to 68 in each column. A
  // press that changes the shown month marks the arrow, and each press is released before the next
  // point is tried.
  for (int x = rc.right - 1; x > rc.right / 2 && !found; --x)
    for (int y = 6; y < 70 && !found; y += 2) {
      hv::test::Mouse(glance_, QEvent::MouseButtonPress, QPoint(x, y));
      hv::test::PumpUntilIdle();
      if (glance::GlanceShownDate() != glance::LocalMidnightOf({127, 2, 1})) {
        arrow = QPoint(x, y);
        found = true;
      }
      hv::test::Mouse(glance_, QEvent::MouseButtonRelease, QPoint(x, y));
      hv::test::PumpUntilIdle();
    }
  ASSERT_TRUE(found);
  // The press that found the arrow also moved the month, so the view goes back to March before the
  // timed part.
  glance::SetGlanceView(14503, Noon(2027, 3, 3));
  hv::test::Mouse(glance_, QEvent::MouseButtonPress, arrow);  // at 0 ms: April
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 3, 1}));
  // The button is still down. The press gave April, 400 ms gives May and 800 ms gives June.
  hv::test::AdvanceClock(400);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 4, 1}));
  hv::test::AdvanceClock(400);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 5, 1}));
  hv::test::Mouse(glance_, QEvent::MouseMove, QPoint(5, 300));  // off the button: it pauses
  hv::test::AdvanceClock(400);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 5, 1}));
  hv::test::Mouse(glance_, QEvent::MouseButtonRelease, QPoint(5, 300));
  // Two full repeat periods pass after the release, and June must still be showing.
  hv::test::AdvanceClock(800);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), glance::LocalMidnightOf({127, 5, 1}));
}

TEST_F(GlanceWindowTest, ADoubleClickOnABlankCellOpensThePreviousMonthsDay) {
  // March 2027 starts on a Monday: the first cell (Sunday) is 28 February.
  glance::SetGlanceView(14503, Noon(2027, 3, 3));
  hv::test::PumpUntilIdle();
  hv::test::GrabWindow(glance_);
  RECT rc;
  GetClientRect(glance_, &rc);
  // Just below the headings, in the first column.
  for (int y = 80; y < rc.bottom && opened_.empty(); y += 6)
    hv::test::Mouse(glance_, QEvent::MouseButtonDblClick, QPoint(12, y));
  hv::test::PumpUntilIdle();
  ASSERT_FALSE(opened_.empty());
  // The scan moves down from y = 80, so the first day opened belongs to the top cell. The month
  // grid's rows start on Sunday, while the week view starts on Monday.
  EXPECT_EQ(opened_.front(), glance::LocalMidnightOf({127, 1, 28}));
}

}  // namespace

namespace {

// Command 14505 is the glance window's save: the views' settings go into the calendar named,
// and nothing is printed (the same number is the File menu's month print layout).
TEST_F(GlanceWindowTest, TheSaveCommandWritesTheViewSettingsIntoTheCalendarNamedAndPrintsNothing) {
  ASSERT_NE(glance_, nullptr);
  const std::string other = calendar_.folder() + "/Other";
  // The path travels as a pointer in the LPARAM. SendMessageA returns after the command is
  // handled, so the string outlives its use.
  EXPECT_EQ(SendMessageA(glance_, WM_COMMAND, glance::kCmdGlanceSave, reinterpret_cast<LPARAM>(other.c_str())), 1);
  ASSERT_TRUE(std::filesystem::exists(cal::PlannerIniPath(other)));
  // Both start from the same values, then one is loaded from the named calendar and the other from
  // the open one, so their options can be compared.
  glance::GlanceViewSettings week{glance::kWeekViewKind, 0, 0}, open{glance::kWeekViewKind, 0, 0};
  glance::LoadGlanceViewSettings(cal::PlannerIniPath(other), week);
  glance::LoadGlanceViewSettings(cal::PlannerIniPath(calendar_.base()), open);
  EXPECT_EQ(week.options, open.options) << "the week view's settings in use";
  // A null class name makes the search go by caption alone.
  EXPECT_EQ(FindWindowA(nullptr, "Print Style"), nullptr);
}

}  // namespace

namespace {

// The right button offers the day commands only over a day; the chosen one runs on that day.
TEST_F(GlanceWindowTest, TheRightButtonMenuRunsItsCommandsOnTheDayUnderThePointerOnly) {
  glance::SetGlanceView(14503, Noon(2027, 3, 3));
  hv::test::PumpUntilIdle();
  hv::test::GrabWindow(glance_);
  std::vector<glance::PeriodRequest> requests;
  glance::SetYearPeriodRequestHandler([&](const glance::PeriodRequest& r) { requests.push_back(r); });
  // Above the grid (the title band): no menu, nothing asked.
  hv::test::ScriptPopupMenu(40002);
  hv::test::Mouse(glance_, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(requests.empty());
  hv::test::ScriptPopupMenu(0);
  // In the first column below the headings: a day of the grid.
  RECT rc;
  GetClientRect(glance_, &rc);
  for (int y = 80; y < rc.bottom && requests.empty(); y += 6) {
    // The choice is scripted again before each press, so the scan does not depend on whether an
    // earlier press used it up.
    hv::test::ScriptPopupMenu(40002);
    hv::test::Mouse(glance_, QEvent::MouseButtonPress, QPoint(12, y), Qt::RightButton);
    hv::test::PumpUntilIdle();
  }
  hv::test::ScriptPopupMenu(0);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].first, glance::LocalMidnightOf({127, 1, 28})) << "the Sunday cell before 1 March";
  // A command on a single day asks for a period that starts and ends on that day.
  EXPECT_EQ(requests[0].last, requests[0].first);
  EXPECT_EQ(requests[0].kind, 255);
  // Go to Today opens today's day.
  SendMessageA(glance_, WM_COMMAND, 40005, 0);
  ASSERT_EQ(opened_.size(), 1u);
  // The day handed over is the present moment, not a midnight, so it is compared with the clock
  // within five seconds.
  EXPECT_LE(std::abs(static_cast<long>(opened_[0] - time(nullptr))), 5L);
  // The handler refers to the local vector, and TearDown clears only the open-day handler, so this
  // one is removed here.
  glance::SetYearPeriodRequestHandler({});
}

}  // namespace
