// The month and year selectors: the held arrow's repeat, its pause off the arrow, the menus, the
// limit of 2029, and a picture.
#include "CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/MonthYearSelector.h"
#include "platform/maker/ZnTime.h"
#include "platform/win/TestSupport.h"

namespace caltest {
namespace {

class CalendarMonthYear : public CalendarTest {
 protected:
  // Counts months across years, so a step from December to January is also a difference of 1. The
  // date is copied because ZnLocalTime takes a pointer.
  int Month() {
    TimeValue t = Cal().currentDate;
    return ZnLocalTime(&t)->tm_mon + 12 * ZnLocalTime(&t)->tm_year;
  }
  // The centre of a part, packed as a mouse message carries it. Part 1 opens the menu and part 2
  // is the arrow that steps forward.
  LPARAM Centre(HWND selector, int part) {
    const RECT r = MonthYearPartRect(selector, part);
    return MAKELPARAM(static_cast<WORD>((r.left + r.right) / 2), static_cast<WORD>((r.top + r.bottom) / 2));
  }
};

TEST_F(CalendarMonthYear, AHeldArrowStepsAtOnceAfter400msThenEvery50ms) {
  // With the manual clock, time passes through AdvanceClock alone. The queue is pumped after each
  // advance because timer steps arrive as messages.
  hv::test::UseManualClock();
  ASSERT_TRUE(MakeCalendar());
  HWND selector = Cal().monthSelector;
  const int start = Month();
  SendMessageA(selector, WM_LBUTTONDOWN, MK_LBUTTON, Centre(selector, 2));
  EXPECT_EQ(Month(), start + 1) << "once at the press";
  hv::test::AdvanceClock(399);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Month(), start + 1);
  hv::test::AdvanceClock(1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Month(), start + 2) << "after 400 ms";
  // Each 50 ms is advanced and pumped on its own, so three ticks give three steps, from start + 2
  // to start + 5.
  for (int i = 0; i < 3; ++i) {
    hv::test::AdvanceClock(50);
    hv::test::PumpUntilIdle();
  }
  EXPECT_EQ(Month(), start + 5) << "then every 50 ms";
  // Off the arrow the steps pause, without releasing; back on it they resume.
  SendMessageA(selector, WM_MOUSEMOVE, MK_LBUTTON, Centre(selector, 1));
  hv::test::AdvanceClock(50);
  hv::test::PumpUntilIdle();
  hv::test::AdvanceClock(50);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Month(), start + 5);
  // The selector keeps the mouse capture during the pause; without it, moves outside its window
  // would not reach it and the button's release could be missed.
  EXPECT_EQ(GetCapture(), selector);
  SendMessageA(selector, WM_MOUSEMOVE, MK_LBUTTON, Centre(selector, 2));
  hv::test::AdvanceClock(50);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Month(), start + 6);
  SendMessageA(selector, WM_LBUTTONUP, 0, Centre(selector, 2));
  // 500 ms is longer than both the first delay of 400 ms and the repeat of 50 ms, so a timer left
  // running would show.
  hv::test::AdvanceClock(500);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Month(), start + 6) << "the release stops the repeat";
}

TEST_F(CalendarMonthYear, December2029BeepsAndStays) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2029, 12, 10, 9));
  HWND selector = Cal().monthSelector;
  // The beep counter runs on across tests, so the difference is checked and not the total.
  const int beeps = hv::test::BeepCount();
  SendMessageA(selector, WM_LBUTTONDOWN, MK_LBUTTON, Centre(selector, 2));
  SendMessageA(selector, WM_LBUTTONUP, 0, Centre(selector, 2));
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2029, 12, 10)), 0);
}

TEST_F(CalendarMonthYear, MenuChoicesClampMonthsButNotYears) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2010, 3, 31, 9));
  SendMessageA(Cal().monthSelector, WM_COMMAND, 13103, 0);  // February
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2010, 2, 28)), 0);
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2008, 2, 29, 9));
  // Year items are numbered from 13122 by their place in the decade of the current date, so + 9 is
  // 2009 here, while 13122 itself is 1990 for the date in 1998 below. 29 February does not exist
  // in 2009 and rolls over to 1 March.
  SendMessageA(Cal().yearSelector, WM_COMMAND, 13122 + 9, 0);  // 2009 in the 2000s
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2009, 3, 1)), 0) << "the year menu does not clamp";
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2008, 2, 29, 9));
  HWND years = Cal().yearSelector;
  SendMessageA(years, WM_LBUTTONDOWN, MK_LBUTTON, Centre(years, 2));
  SendMessageA(years, WM_LBUTTONUP, 0, Centre(years, 2));
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2009, 2, 28)), 0) << "the arrow does";
  // The year menu of a date in 1998 lists 1990 to 1999.
  SendMessageA(calendar_, CalMsgSetDate, 0, At(1998, 6, 1, 9));
  hv::test::ScriptPopupMenu(13122);
  // The press alone opens the menu, and the scripted choice is applied before SendMessage returns,
  // so no release is needed.
  SendMessageA(years, WM_LBUTTONDOWN, MK_LBUTTON, Centre(years, 1));
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(1990, 6, 1)), 0);
}

TEST_F(CalendarMonthYear, PictureOfTheSelectors) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2010, 9, 14, 9));
  HWND selector = Cal().monthSelector;
  // A fixed size keeps the arrows and the picture independent of the calendar's layout.
  MoveWindow(selector, 0, 0, 150, 18, TRUE);
  RedrawWindow(selector, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  QImage image = hv::test::GrabWindow(selector);
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(hv::test::SavePng(image, "month-year-selector.png").empty());
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0x800000) ++red;
  EXPECT_GT(red, 10) << "the dark red arrows";
}

}  // namespace
}  // namespace caltest
