/*
 * Drives the year glance window with simulated mouse and keyboard input and checks what comes out:
 * period requests, opened days, status text, the shown year and beeps. The base fixture feeds the
 * window fixed periods for 2027 and records its callbacks in two vectors. A derived fixture
 * switches the setup bits so that the same window shows month blocks. The preferences page is
 * operated by a script that a timer runs once the page is visible, so the script has to be queued
 * before the page is opened.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "glance/GlancePreferences.h"
#include "glance/YearServices.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/YearGrid.h"
#include "platform/sys/Modules.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"
#include "print/feeds/CalendarDaySources.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

class YearWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    hv::test::EnableTestMode();
    frame::ResetFrameState();
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    // Replaces the period source with two fixed entries, whatever name is passed in: 8 to 19 March
    // 2027 and 1 to 14 July 2027. The hover test depends on these dates and names. It is installed
    // before the window exists, so the window never sees another source.
    print::DaySources().loadDatedPeriods = [](const std::string&, std::vector<print::DatedPeriod>& out) {
      out = {{Noon(2027, 3, 8), Noon(2027, 3, 19), 0, 12, "Project"}, {Noon(2027, 7, 1), Noon(2027, 7, 14), 1, 8, "Mornings"}};
      return 1;
    };
    WNDCLASSA wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "YearTestPage";
    RegisterClassA(&wc);
    page_ = CreateWindowExA(0, "YearTestPage", "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 640, nullptr, nullptr,
                            nullptr, nullptr);
    year_ = glance::CreateYearGlanceWindow(page_, nullptr);
    // Both handlers capture the fixture, so TearDown has to clear them before the fixture is
    // destroyed.
    glance::SetYearPeriodRequestHandler([this](const glance::PeriodRequest& r) { requests_.push_back(r); });
    glance::SetYearOpenDayHandler([this](TimeValue day) { opened_.push_back(day); });
    glance::SetYearGlanceDate(Noon(2027, 5, 1));
    hv::test::PumpUntilIdle();
  }
  void TearDown() override {
    glance::SetYearPeriodRequestHandler({});
    glance::SetYearOpenDayHandler({});
    print::ResetDaySources();
    if (page_) DestroyWindow(page_);
    hv::test::PumpUntilIdle();
  }
  // CivilDate counts years from 1900 and months from zero, so Noon(2027, 3, 8) passes {127, 2, 8}.
  // Midday is far enough from both midnights that a one-hour clock change leaves the date the
  // same.
  static TimeValue Noon(int year, int month, int day) {
    return glance::LocalMidnightOf(glance::CivilDate{year - 1900, month - 1, day}) + 12 * 3600;
  }
  // The middle of a day's half-cell, from the same geometry the window uses.
  QPoint Cell(int month, int day, int half) {
    RECT rc;
    GetClientRect(year_, &rc);
    const auto g = glance::ComputeYearGrid(127, rc.left + 5, rc.top + 5 + 61, rc.right - 6, rc.bottom - 8, 12);
    // Each month takes two grid rows, with half 0 above half 1. April with half 1 is row 2 * 3 + 1
    // = 7. Adding half a cell and half a row aims at the centre, away from the borders.
    return QPoint(g.firstDayX + glance::ColumnOfDay(g, month - 1, day) * g.cell + g.cell / 2,
                  g.gridTop + (2 * (month - 1) + half) * g.row + g.row / 2);
  }
  // Messages are pumped after each event so that the press is handled before the move, and the
  // move before the release.
  void Drag(QPoint from, QPoint to) {
    hv::test::Mouse(year_, QEvent::MouseButtonPress, from);
    hv::test::PumpUntilIdle();
    hv::test::Mouse(year_, QEvent::MouseMove, to, Qt::NoButton);
    hv::test::PumpUntilIdle();
    hv::test::Mouse(year_, QEvent::MouseButtonRelease, to);
    hv::test::PumpUntilIdle();
  }
  planner_test::TempCalendar calendar_;
  HWND page_ = nullptr;
  HWND year_ = nullptr;
  std::vector<glance::PeriodRequest> requests_;
  std::vector<TimeValue> opened_;
};

TEST_F(YearWindowTest, DragsMakeDatedPeriodsAndOneCellOpensTheDay) {
  hv::test::SavePng(hv::test::GrabWindow(year_), "year_grid.png");
  Drag(Cell(4, 5, 0), Cell(4, 9, 0));  // mornings
  Drag(Cell(4, 5, 0), Cell(4, 9, 1));  // mixed halves
  Drag(Cell(6, 1, 1), Cell(6, 1, 1));  // one cell
  // Three drags give only two requests, because the third starts and ends in the same half-cell
  // and goes to the open-day handler instead.
  ASSERT_EQ(requests_.size(), 2u);
  // A drag that stays in the upper halves asks for kind 1, while one that ends in the other half
  // asks for kind 0. Months count from zero here, so {127, 3, 5} is 5 April 2027.
  EXPECT_EQ(requests_[0].kind, 1);
  EXPECT_EQ(requests_[0].first, glance::LocalMidnightOf({127, 3, 5}));
  EXPECT_EQ(requests_[0].last, glance::LocalMidnightOf({127, 3, 9}));
  EXPECT_EQ(requests_[1].kind, 0);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], glance::LocalMidnightOf({127, 5, 1}));
}

TEST_F(YearWindowTest, HoverShowsThePeriodOfTheHalfDay) {
  hv::test::Mouse(year_, QEvent::MouseMove, Cell(3, 10, 0), Qt::NoButton);
  hv::test::PumpUntilIdle();
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the period's name.
  EXPECT_EQ(glance::YearStatusText().rfind("Project [", 0), 0u) << glance::YearStatusText();
  hv::test::Mouse(year_, QEvent::MouseMove, Cell(7, 3, 1), Qt::NoButton);  // an afternoon of a mornings period
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::YearStatusText().find("Mornings"), std::string::npos);
}

TEST_F(YearWindowTest, KeysStepTheYearAndBeepPast2029) {
  SetFocus(year_);
  hv::test::Key(year_, Qt::Key_Right);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::LocalDateOf(glance::YearGlanceDate()).year, 128);
  glance::SetYearGlanceDate(Noon(2029, 6, 1));
  // The beep count is compared with its value just before the key, so earlier beeps don't matter.
  // At 2029 the right arrow leaves the year at 129 and adds exactly one beep.
  const int beeps = hv::test::BeepCount();
  hv::test::Key(year_, Qt::Key_Right);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::LocalDateOf(glance::YearGlanceDate()).year, 129);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
}

}  // namespace

namespace {

// Runs `script` on the first visible window holding control 166 (the year page).
std::function<void(HWND)> g_pageScript;
// Returning FALSE ends the enumeration, which keeps the first match in the caller's variable.
BOOL CALLBACK FindYearPage(HWND window, LPARAM out) {
  if (IsWindowVisible(window) && GetDlgItem(window, 166)) {
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
  }
  return TRUE;
}
// Fires repeatedly until the page is visible. The timer is killed before the script runs, so
// messages pumped inside the script can't start it a second time.
void CALLBACK PollYearPage(HWND, UINT, UINT_PTR id, DWORD) {
  HWND found = nullptr;
  EnumWindows(FindYearPage, reinterpret_cast<LPARAM>(&found));
  if (!found) return;
  KillTimer(nullptr, id);
  auto script = std::move(g_pageScript);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  g_pageScript = nullptr;
  if (script) script(found);
}
// Call this before opening the page, since the timer has to fire while the page's own message loop
// is running. Only one script can wait at a time. With no window given, the system picks the timer
// id, and PollYearPage receives that id to stop it.
void OnYearPage(std::function<void(HWND)> script) {
  g_pageScript = std::move(script);
  SetTimer(nullptr, 0, 10, PollYearPage);
}

// The month-blocks style (Application Setup bit 0x100 or 0x200): drags of whole days, a click
// opens the day; the year page switches the style.
class YearBlocksTest : public YearWindowTest {
 protected:
  // The base SetUp has already built the window, so the changed bits need a new layout before any
  // day cell is looked up. The flags outlive the test, which is why the old value is kept and
  // TearDown puts it back.
  void SetUp() override {
    YearWindowTest::SetUp();
    flags_ = frame::ApplicationSetupFlags();
    frame::SetApplicationSetupFlags((flags_ & ~DWORD{0x300}) | 0x100);
    glance::LayoutYearGlanceWindow();
    hv::test::PumpUntilIdle();
    hv::test::GrabWindow(year_);
  }
  void TearDown() override {
    frame::SetApplicationSetupFlags(flags_);
    YearWindowTest::TearDown();
  }
  QPoint Day(int month, int day) {
    const glance::BlockBox c = glance::DayCell(glance::YearMonthBlocks(), month - 1, day);
    return QPoint((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  }
  DWORD flags_ = 0;
};

TEST_F(YearBlocksTest, ABackwardDragAsksForWholeDaysInOrderAndOneDayOpensIt) {
  requests_.clear();
  opened_.clear();
  // The drag runs from 10 May back to 2 April, yet the request must come out in date order: first
  // is 2 April (month 3) and last is 10 May (month 4).
  Drag(Day(5, 10), Day(4, 2));
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(glance::LocalDateOf(requests_[0].first).month, 3);
  EXPECT_EQ(glance::LocalDateOf(requests_[0].first).day, 2);
  EXPECT_EQ(glance::LocalDateOf(requests_[0].last).month, 4);
  EXPECT_EQ(glance::LocalDateOf(requests_[0].last).day, 10);
  EXPECT_EQ(requests_[0].kind, 0);
  Drag(Day(3, 9), Day(3, 9));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(glance::LocalDateOf(opened_[0]).day, 9);
  hv::test::SavePng(hv::test::GrabWindow(year_), "year_months.png");
}

TEST_F(YearBlocksTest, TheYearPageChoosesTheArrangement) {
  LoadLibraryA("pickfloa");
  OnYearPage([](HWND d) {
    hv::test::SavePng(hv::test::GrabWindow(d), "prefs_year.png");
    // Checks button 168 and clears the others from 166 up, then sends the command an OK click
    // would send. This choice must end as bit 0x200 alone.
    CheckRadioButton(d, 166, 168, 168);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(glance::RunYearPreferences(page_), 1);
  EXPECT_EQ(frame::ApplicationSetupFlags() & 0x300, 0x200u);
  // Down: February sits below January.
  EXPECT_EQ(glance::YearMonthBlocks().blocks[1].left, glance::YearMonthBlocks().blocks[0].left);
  // The second pass starts from 0x200 and picks button 166, which must clear both style bits.
  OnYearPage([](HWND d) {
    CheckRadioButton(d, 166, 168, 166);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(glance::RunYearPreferences(page_), 1);
  EXPECT_EQ(frame::ApplicationSetupFlags() & 0x300, 0u);
}

}  // namespace
