// The month calendar control: clicks on days and arrows, hover timers, keys, its shared drawing
// objects, and a picture of it.
#include "CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/MiniCalendar.h"
#include "calendar/files/Holidays.h"
#include "frame/shared/TextEdition.h"
#include "platform/maker/ZnTime.h"
#include "platform/win/TestSupport.h"

namespace caltest {
namespace {

std::vector<std::pair<UINT, LPARAM>> g_parentCalls;

LRESULT CALLBACK RecordingParent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == CalMsgSetDate || m == CalMsgSaveReload) g_parentCalls.emplace_back(m, lp);
  return DefWindowProcA(w, m, wp, lp);
}

class CalendarMiniCalendar : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingParent;
    wc.lpszClassName = "MiniCalendarParent";
    RegisterClassA(&wc);
    // A child of the stand-in main window: one top-level window keeps activation still.
    parent_ = CreateWindowExA(0, "MiniCalendarParent", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, main_, nullptr,
                              nullptr, nullptr);
    g_parentCalls.clear();
  }
  void TearDown() override {
    for (HWND c : controls_)
      if (IsWindow(c)) DestroyWindow(c);
    DestroyWindow(parent_);
    CalendarTest::TearDown();
  }
  HWND Make(int id, TimeValue date, WPARAM arrows = 0x30) {
    HWND c = CreateMiniCalendar(parent_, nullptr, id, 9);
    MoveWindow(c, 10, 10, 240, 170, TRUE);
    SendMessageA(c, CalMsgSetDate, arrows | 8, date);
    controls_.push_back(c);
    g_parentCalls.clear();
    return c;
  }
  POINT CellCentre(HWND c, int index) {
    MiniCalendarView v;
    ReadMiniCalendar(c, v);
    const RECT& r = v.cellRects[index];
    return POINT{(r.left + r.right) / 2 + 1, (r.top + r.bottom) / 2 + 1};
  }
  void Click(HWND c, POINT p) {
    SendMessageA(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(c, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  HWND parent_ = nullptr;
  std::vector<HWND> controls_;
};

TEST_F(CalendarMiniCalendar, AClickOnADayAsksTheParentToMoveThere) {
  HWND c = Make(1, At(2010, 1, 4, 9));  // January 2010 starts on a Friday (cell 5)
  Click(c, CellCentre(c, 5 + 19));       // the 20th
  ASSERT_EQ(g_parentCalls.size(), 2u);
  EXPECT_EQ(g_parentCalls[0].first, CalMsgSetDate);
  EXPECT_EQ(g_parentCalls[1].first, CalMsgSaveReload);
  EXPECT_EQ(cal::CompareDates(static_cast<TimeValue>(g_parentCalls[0].second), At(2010, 1, 20)), 0);
  MiniCalendarView v;
  ReadMiniCalendar(c, v);
  EXPECT_EQ(v.cells[5 + 19].state, 1) << "the chosen day carries the mark";
  EXPECT_EQ(v.cells[5 + 3].state, 2);
  // A day of the month before does nothing.
  g_parentCalls.clear();
  Click(c, CellCentre(c, 2));
  EXPECT_TRUE(g_parentCalls.empty());
}

TEST_F(CalendarMiniCalendar, ArrowsAskForTheNextOrPreviousMonthWithinTheWorkingYears) {
  HWND c = Make(1, At(2010, 1, 31, 9));
  RECT rc;
  GetClientRect(c, &rc);
  Click(c, POINT{rc.right - 7, 7});
  ASSERT_EQ(g_parentCalls.size(), 2u);
  TimeValue asked = static_cast<TimeValue>(g_parentCalls[0].second);
  EXPECT_EQ(ZnLocalTime(&asked)->tm_mon, 1);
  EXPECT_EQ(ZnLocalTime(&asked)->tm_mday, 28);
  MiniCalendarView v;
  ReadMiniCalendar(c, v);
  EXPECT_EQ(v.shown, At(2010, 1, 31, 9)) << "the control waits for its parent";
  // January 1980's left arrow: the parent gets the date unchanged.
  HWND first = Make(2, At(1980, 1, 15, 9));
  Click(first, POINT{7, 7});
  ASSERT_EQ(g_parentCalls.size(), 2u);
  EXPECT_EQ(g_parentCalls[0].second, At(1980, 1, 15, 9));
}

TEST_F(CalendarMiniCalendar, HoverTimersOnlyWatchThePointerLeave) {
  HWND c = Make(1, At(2010, 5, 5));
  SendMessageA(c, WM_MOUSEMOVE, 0, MAKELPARAM(7, 7));
  EXPECT_TRUE(MiniCalendarArrowHover(1));
  // The pointer is still there: the timer keeps the hover.
  POINT over{7, 7};
  ClientToScreen(c, &over);
  SetCursorPos(over.x, over.y);
  SendMessageA(c, WM_TIMER, kMiniLeftTimer, 0);
  EXPECT_TRUE(MiniCalendarArrowHover(1));
  EXPECT_TRUE(g_parentCalls.empty()) << "a hover never steps";
  // It left: the next timer clears the hover.
  POINT away{120, 120};
  ClientToScreen(c, &away);
  SetCursorPos(away.x, away.y);
  SendMessageA(c, WM_TIMER, kMiniLeftTimer, 0);
  EXPECT_FALSE(MiniCalendarArrowHover(1));
  // Moving onto the right arrow and off it again: hover on, then off at once.
  SendMessageA(c, WM_MOUSEMOVE, 0, MAKELPARAM(233, 7));
  EXPECT_TRUE(MiniCalendarArrowHover(2));
  SendMessageA(c, WM_MOUSEMOVE, 0, MAKELPARAM(120, 100));
  EXPECT_FALSE(MiniCalendarArrowHover(2));
}

TEST_F(CalendarMiniCalendar, ArrowKeysMoveTheDateAcrossMonths) {
  HWND c = Make(1, At(2010, 5, 1, 9));  // 1 May 2010, a Saturday in cell 6
  SendMessageA(c, WM_KEYDOWN, VK_LEFT, 0);
  MiniCalendarView v;
  ReadMiniCalendar(c, v);
  EXPECT_EQ(cal::CompareDates(v.shown, At(2010, 4, 30)), 0);
  MSG posted{};
  int seen = 0;
  while (PeekMessageA(&posted, parent_, CalMsgSetDate, CalMsgSaveReload, PM_REMOVE)) ++seen;
  EXPECT_EQ(seen, 2) << "posted to the parent";
  SendMessageA(c, CalMsgSetDate, 8, v.shown);  // the parent answers with the new month
  SendMessageA(c, WM_KEYDOWN, VK_RIGHT, 0);
  ReadMiniCalendar(c, v);
  EXPECT_EQ(cal::CompareDates(v.shown, At(2010, 5, 1)), 0);
  // Display-only controls ignore input; their month still follows 1425.
  HWND shown = CreateMiniCalendar(parent_, nullptr, 10000, 4);
  controls_.push_back(shown);
  MoveWindow(shown, 0, 0, 200, 150, TRUE);
  SendMessageA(shown, CalMsgSetDate, 0, At(2011, 3, 3));
  SendMessageA(shown, WM_KEYDOWN, VK_LEFT, 0);
  ReadMiniCalendar(shown, v);
  EXPECT_EQ(v.shown, At(2011, 3, 3));
}

TEST_F(CalendarMiniCalendar, SharedObjectsGoWithTheLastControlNotWithId6) {
  std::vector<HWND> made;
  for (int id = 1; id <= 6; ++id) made.push_back(Make(id, At(2010, 5, 5)));
  ASSERT_TRUE(MiniCalendarObjectsExist());
  DestroyWindow(made[5]);  // id 6 first
  EXPECT_TRUE(MiniCalendarObjectsExist()) << "the other five still draw with them";
  SendMessageA(made[0], WM_PAINT, 0, 0);
  for (int i = 0; i < 5; ++i) DestroyWindow(made[static_cast<std::size_t>(i)]);
  EXPECT_FALSE(MiniCalendarObjectsExist());
  Make(7, At(2010, 5, 5));
  EXPECT_TRUE(MiniCalendarObjectsExist()) << "the next control makes them again";
}

TEST_F(CalendarMiniCalendar, PictureOfAMonth) {
  now_ = At(2010, 5, 12, 9);
  HWND c = Make(1, At(2010, 5, 12, 9));
  RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage image = hv::test::GrabWindow(c);
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(hv::test::SavePng(image, "mini-calendar.png").empty());
  // The cream background and some dark day numbers.
  int dark = 0;
  for (int y = 30; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 50);
  EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 2) & 0xFFFFFF, 0xFFFBF0u);
}

// Counts the pixels of a cell whose colour passes the test.
template <typename Test>
int PixelsIn(const QImage& image, const RECT& r, Test test) {
  int n = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image.height()); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()); ++x)
      if (test(QColor(image.pixel(x, y)))) ++n;
  return n;
}

TEST_F(CalendarMiniCalendar, TheJapaneseEditionMarksVisibleHolidaysInRedAndTodayInBlue) {
  // Wednesday 19 May 2010 is a visible holiday of the calendar; today is Wednesday 12 May.
  CalSettings().calendarPath = base_;
  UseFolderAsDataFolder(folder_);
  calfiles::RecordList list;
  store::PeriodRecord record{};
  calfiles::HolidayRule rule;
  rule.kind = 1;
  rule.month = 4;
  rule.day = 19;
  rule.name = "Shown day";
  calfiles::WriteHolidayRule(record, rule);
  list.Append(record);
  ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, list), 1);
  calfiles::SetVisibleHolidays("Shown day\n");
  now_ = At(2010, 5, 12, 9);
  auto red = [](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
  auto darkRed = [](QColor c) { return c.red() > 90 && c.red() < 170 && c.green() < 60 && c.blue() < 60; };
  auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 90 && c.green() < 90; };
  for (const bool japanese : {false, true}) {
    SetJapaneseEdition(japanese ? TRUE : FALSE);
    HWND c = Make(japanese ? 2 : 1, At(2010, 5, 3, 9));  // the 3rd is selected (inverted)
    RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const QImage image = hv::test::GrabWindow(c);
    MiniCalendarView v;
    ReadMiniCalendar(c, v);
    // May 2010 begins on a Saturday: cell 6 is the 1st, 12 is cell 17, 19 is cell 24, Sunday 9 is cell 14.
    const RECT today = v.cellRects[17], holiday = v.cellRects[24], sunday = v.cellRects[14];
    if (japanese) {
      EXPECT_GT(PixelsIn(image, today, blue), 0) << "today in blue";
      EXPECT_GT(PixelsIn(image, holiday, red), 0) << "the visible holiday in red";
      EXPECT_GT(PixelsIn(image, sunday, red), 0) << "Sunday in red";
      hv::test::SavePng(image, "mini-calendar-japanese.png");
    } else {
      EXPECT_GT(PixelsIn(image, today, red), 0) << "today in red";
      EXPECT_EQ(PixelsIn(image, holiday, red) + PixelsIn(image, holiday, darkRed), 0) << "no holiday colour";
      EXPECT_GT(PixelsIn(image, sunday, darkRed), 0) << "Sunday in dark red";
    }
    DestroyWindow(c);
  }
  SetJapaneseEdition(FALSE);
  calfiles::ReleaseVisibleHolidays();
}

}  // namespace
}  // namespace caltest
