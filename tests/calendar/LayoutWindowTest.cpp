// The calendar window's panes, month strip and selectors in place; splitter drags; the toolbar;
// a picture of the day view.
#include "CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/CalendarWindowLayout.h"
#include "calendar/ListPaneState.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/TestSupport.h"

namespace caltest {
namespace {

using CalendarLayoutWindow = CalendarTest;

// Window rectangles come in screen coordinates and the layout's in the calendar's client area, so
// both corners are converted before they are compared.
RECT ClientRectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(parent, &a);
  ScreenToClient(parent, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

TEST_F(CalendarLayoutWindow, PanesSitInTheirPositionsAndTheLeftOnesKnowIt) {
  ASSERT_TRUE(MakeCalendar());
  const cal::CalendarLayout& l = CalLayout();
  const RECT dayList = ClientRectIn(Pane(13003), calendar_);
  EXPECT_EQ(dayList.left, l.rects[0].left);
  EXPECT_EQ(dayList.top, l.rects[0].top);
  EXPECT_EQ(dayList.right, l.rects[0].right);
  const RECT schedule = ClientRectIn(Pane(13001), calendar_);
  EXPECT_EQ(schedule.left, l.rects[2].left);
  EXPECT_GT(schedule.left, dayList.right);
  SetPaneSides();
  // The flag is 1 for the day list and the calls pane in the left column and 0 for the schedule on
  // the right.
  EXPECT_EQ(PaneGetValue(Pane(13003), kSelLeftColumn), 1);
  EXPECT_EQ(PaneGetValue(Pane(13002), kSelLeftColumn), 1);
  EXPECT_EQ(PaneGetValue(Pane(13001), kSelLeftColumn), 0);
  // The big month and the toolbar are shown.
  EXPECT_TRUE(IsWindowVisible(Cal().months[0]));
  EXPECT_TRUE(IsWindowVisible(Cal().toolbar));
  EXPECT_EQ(SendMessageA(Cal().toolbar, TB_BUTTONCOUNT, 0, 0), 9);
}

TEST_F(CalendarLayoutWindow, DraggingTheSplittersMovesTheRatios) {
  ASSERT_TRUE(MakeCalendar());
  // A reference to the live layout: after each drag the same names hold the new rectangles and
  // ratios, so values needed for comparison are copied first.
  const cal::CalendarLayout& l = CalLayout();
  // The splitter between positions 1 and 2, dragged 40 pixels down.
  const int x = (l.rects[0].left + l.rects[0].right) / 2;
  // The middle of the gap between the two positions, where a press grabs the splitter and not a
  // pane.
  const int y = (l.rects[0].bottom + l.rects[1].top) / 2;
  const double before = l.leftSplit;
  const int top1 = l.rects[0].bottom;
  SendMessageA(calendar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(calendar_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y + 40));
  SendMessageA(calendar_, WM_LBUTTONUP, 0, MAKELPARAM(x, y + 40));
  EXPECT_GT(l.leftSplit, before);
  // One pixel of tolerance, because the position passes through a ratio and is rounded back.
  EXPECT_NEAR(l.rects[0].bottom, y + 40, 1) << "position 1 now ends at the line";
  EXPECT_GT(l.rects[0].bottom, top1);
  EXPECT_EQ(ClientRectIn(Pane(13003), calendar_).bottom, l.rects[0].bottom);
  // The column splitter, dragged far left, stops at 200 pixels of left column.
  const int cx = (l.rects[0].right + l.rects[2].left) / 2;
  const int cy = (l.rects[2].top + l.rects[2].bottom) / 2;
  SendMessageA(calendar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
  SendMessageA(calendar_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, cy));
  SendMessageA(calendar_, WM_LBUTTONUP, 0, MAKELPARAM(20, cy));
  const cal::PaneRect area = CalendarPaneArea(calendar_);
  // The pointer goes to x 20 but the left column stops at 200 pixels, so the ratio is 200 over the
  // width of the pane area; a width of 800 would give 0.25.
  EXPECT_DOUBLE_EQ(l.columnRatio, 200.0 / area.Width());
  // A drag of less than half a row changes nothing.
  const double ratio = l.columnRatio;
  // The previous drag moved the splitter, so its place is worked out again.
  const int nx = (l.rects[0].right + l.rects[2].left) / 2;
  SendMessageA(calendar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(nx, cy));
  SendMessageA(calendar_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(nx + 3, cy));
  SendMessageA(calendar_, WM_LBUTTONUP, 0, MAKELPARAM(nx + 3, cy));
  // Compared exactly, not nearly: a drag of 3 pixels must leave the stored ratio untouched,
  // without even a rounding change.
  EXPECT_EQ(l.columnRatio, ratio);
}

TEST_F(CalendarLayoutWindow, TheToolbarCanBeHiddenAndItsTipsNamed) {
  ASSERT_TRUE(MakeCalendar());
  const cal::PaneRect shown = CalendarPaneArea(calendar_);
  ShowCalendarToolbarFlag(false);
  EXPECT_FALSE(IsWindowVisible(Cal().toolbar));
  // The panes gain the 22 pixels the toolbar took, so their area starts that much higher.
  EXPECT_EQ(CalendarPaneArea(calendar_).top, shown.top - 22);
  ShowCalendarToolbarFlag(true);
  EXPECT_TRUE(IsWindowVisible(Cal().toolbar));
  EXPECT_EQ(ToolTipIdForCommand(13054), 2475);
  EXPECT_EQ(ToolTipIdForCommand(6049), 4438);
  // A command without a tip gives -1.
  EXPECT_EQ(ToolTipIdForCommand(1), -1);
}

TEST_F(CalendarLayoutWindow, PictureOfTheDayView) {
  now_ = At(2010, 6, 15, 10, 30);
  ASSERT_TRUE(MakeCalendar());
  // Paints the window and all its children at once, so the picture does not depend on paint
  // messages still waiting.
  RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  hv::test::PumpUntilIdle();
  const QImage image = hv::test::GrabWindow(calendar_);
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(hv::test::SavePng(image, "calendar-day-view.png").empty());
  // The schedule's title band shows in the right column.
  const cal::PaneRect& right = CalLayout().rects[2];
  // A point 30 pixels in and 5 down lies within the title band at the top of the schedule.
  const QRgb band = image.pixel(right.left + 30, right.top + 5);
  // The mask drops the alpha byte, leaving red 8C, green BD and blue D6.
  EXPECT_EQ(band & 0xFFFFFF, 0x8CBDD6u);
}

}  // namespace
}  // namespace caltest
