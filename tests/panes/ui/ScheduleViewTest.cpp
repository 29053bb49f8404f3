// The schedule fills its pane: a pane taller than the day's hours shows the later hours, then
// the earlier ones; the mouse wheel scrolls the lines; blocks and the current time cell are
// plain fills under their text.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/rules/ScheduleLayout.h"
#include "panes/ui/SchedulePane.h"
#include "platform/win/TestSupport.h"
#include "store/StoreKinds.h"

#include <set>

namespace {

class ScheduleRoom : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    StartCalendarServices();
    RegisterSchedulePaneKind();
    ASSERT_TRUE(MakeCalendar());
  }
  HWND Schedule() const { return Pane(store::kScheduleKind); }
  int Top() const { return static_cast<int>(PaneGetValue(Schedule(), kSelFirstVisible)); }
  // Whole rows below the title band.
  int Room() const {
    RECT rc{};
    GetClientRect(Schedule(), &rc);
    return (rc.bottom - static_cast<int>(PaneGetValue(Schedule(), kSelRowsTop))) / CalendarRowHeight();
  }
  std::vector<int> Slots() const {
    std::vector<int> shown;
    const ScheduleLayout& l = SchedulePaneLayout();
    for (int i = 0; i < l.lineCount; ++i) shown.push_back(l.lines[static_cast<std::size_t>(i)].slot);
    return shown;
  }
};

TEST_F(ScheduleRoom, ATallPaneShowsTheEveningAndThenTheEarlyMorningInsteadOfAnEmptyArea) {
  // The day's hours are 7:00 to 21:00 in half hours: 29 lines.
  MoveWindow(calendar_, 0, 0, 900, 900, TRUE);
  hv::test::PumpUntilIdle();
  const int room = Room();
  ASSERT_GT(room, 29 + 6) << "the pane has room for the whole evening and more";
  const std::vector<int> shown = Slots();
  ASSERT_GE(static_cast<int>(shown.size()), room);
  EXPECT_EQ(shown.back(), 94) << "the evening up to 23:30";
  EXPECT_LT(shown.front(), 28) << "then hours before 7:00";
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i] - shown[i - 1], 2) << "every half hour";
  hv::test::SavePng(hv::test::GrabWindow(Schedule()), "schedule_fills_a_tall_pane.png");
  // Smaller again: the day's own hours come back.
  MoveWindow(calendar_, 0, 0, 900, 400, TRUE);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Slots().front(), 28);
  EXPECT_EQ(Slots().back(), 84);
}

TEST_F(ScheduleRoom, TheMouseWheelScrollsThreeLinesANotch) {
  MoveWindow(calendar_, 0, 0, 900, 400, TRUE);
  hv::test::PumpUntilIdle();
  SendMessageA(Schedule(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  const int h = CalendarRowHeight();
  const QPoint inside(200, static_cast<int>(PaneGetValue(Schedule(), kSelRowsTop)) + 2 * h + h / 2);
  hv::test::Click(Schedule(), inside);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(Top(), 0);
  hv::test::Wheel(Schedule(), inside, -120);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Top(), 3);
  hv::test::Wheel(Schedule(), inside, 120);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Top(), 0);
}

// The colours met in an area of a picture.
std::set<QRgb> ColoursIn(const QImage& image, const QRect& area) {
  std::set<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
  return colours;
}

TEST_F(ScheduleRoom, BlocksAndTheCurrentTimeCellArePlainFillsUnderTheirText) {
  SendMessageA(Schedule(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  ScheduleEntry e;
  e.flags = kUnsetPackedWord | kScheduleHasText;
  e.text = "Dentist";
  SlotTimeRange(&e.time, 36, 120);  // 9:00 to 11:00
  ASSERT_EQ(AddEventFromEntry(e, Cal().currentDate, 36, 0), 1);
  GetEngineDayText(SchedulePaneDay());
  RebuildScheduleLayout();
  // The current row away from the block: the 7:30 line.
  const int h = CalendarRowHeight();
  const int rowsTop = static_cast<int>(PaneGetValue(Schedule(), kSelRowsTop));
  hv::test::Click(Schedule(), QPoint(300, rowsTop + h + h / 2));
  hv::test::PumpUntilIdle();
  RedrawWindow(Schedule(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  hv::test::PumpUntilIdle();
  const QImage picture = hv::test::GrabWindow(Schedule());
  hv::test::SavePng(picture, "schedule_plain_block_and_time_cell.png");
  const ScheduleLayout& l = SchedulePaneLayout();
  ASSERT_EQ(l.blocks.size(), 1u);
  ScheduleRect block{};
  ASSERT_TRUE(ScheduleBlockRect(ScheduleViewOf(Schedule()), l.blocks[0], &block));
  // Below the block's first line no text is drawn: one colour, not the window's.
  const QRect empty(block.left + 2, block.top + h + 2, block.right - block.left - 4, block.bottom - block.top - h - 4);
  const std::set<QRgb> fill = ColoursIn(picture, empty);
  EXPECT_EQ(fill.size(), 1u) << "a plain fill, no dot pattern";
  EXPECT_NE(*fill.begin(), QColor(Qt::white).rgb()) << "the block stands apart from the empty cells";
  // The current row's time cell: its left part, which the right-aligned time leaves free.
  const cal::PaneGrid grid = PaneGridOf(Schedule());
  const QRect cellLeft(grid.columns[1].left + 2, rowsTop + h + 2, 6, h - 3);
  EXPECT_EQ(ColoursIn(picture, cellLeft).size(), 1u) << "no hatch behind the time";
}

}  // namespace
