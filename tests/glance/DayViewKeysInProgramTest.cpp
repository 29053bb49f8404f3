// The calendar's day view inside the running program: an entry dragged by its head to another
// time comes back with Ctrl+Z, through the calendar's accelerators and Edit > Undo.
#include <gtest/gtest.h>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/InformationBox.h"
#include "calendar/ListPaneState.h"
#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "frame/Views.h"
#include "panes/rules/ScheduleLayout.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/SchedulePane.h"
#include "calendar/rules/PlannerIni.h"
#include "platform/win/TestSupport.h"
#include "store/StoreKinds.h"
#include "tests/frame/FrameTestFixture.h"

namespace {

// Midday UTC falls on the same calendar date in any zone less than twelve hours away.
TimeValue Noon(int year, int month, int day) { return static_cast<TimeValue>(frametest::UtcSeconds(year, month, day) + 12 * 3600); }

// Starts the whole program for each test with the calendar on 16 June 2027, and reaches the
// schedule pane through messages and pane values.
class DayViewKeysInProgram : public frametest::FrameTest {
 protected:
  void SetUp() override {
    setupFlags_ = frame::ApplicationSetupFlags();
    FrameTest::SetUp();
    CalendarWindowsWanted() = true;
    // Answers the information box at once, since a real modal box would wait for a user.
    cal::SetInformationBoxRunner([](HWND) { return IDOK; });
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_NE(Cal().window, nullptr);
    SendMessageA(Cal().window, CalMsgSetDate, 0, Noon(2027, 6, 16));
    SendMessageA(Cal().window, CalMsgSaveReload, 0, Noon(2027, 6, 16));
    hv::test::PumpUntilIdle();
    SendMessageA(Schedule(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    hv::test::PumpUntilIdle();
  }
  void TearDown() override {
    WritePaneDaysNow();  // the days are in the store: nothing to ask at the close
    SetPlannerOption(0x2, 0);
    Stop();
    DestroyCalendarWindows();
    cal::SetInformationBoxRunner(nullptr);
    FrameTest::TearDown();
    frame::SetApplicationSetupFlags(setupFlags_);
  }
  DWORD setupFlags_ = 0;
  HWND Schedule() const { return CalendarPaneOf(store::kScheduleKind); }
  HWND Editor() const { return reinterpret_cast<HWND>(PaneGetValue(Schedule(), kSelEditor)); }
  // The middle of the text cell of the line that holds the slot.
  QPoint LinePoint(int slot) const {
    // The line's index in the layout, less the first visible line, gives the row on screen. With
    // rows 20 high starting at 30, row 4 has its middle at 30 + 80 + 10 = 120.
    const int h = CalendarRowHeight();
    const int row = FindLineOfSlot(SchedulePaneLayout(), slot) - static_cast<int>(PaneGetValue(Schedule(), kSelFirstVisible));
    return QPoint(200, static_cast<int>(PaneGetValue(Schedule(), kSelRowsTop)) + row * h + h / 2);
  }
  std::string TextAt(int slot) {
    ScheduleSlotEntries entries;
    // The slot is read from a copy, so the pane's own day is not handed to the reader.
    store::DayBlocks copy = SchedulePaneDay();
    if (ReadScheduleSlot(entries, slot, copy, kScheduleAllParts) <= 0) return {};
    // An empty result means either no entry in the slot or an entry without text.
    return (entries[0].flags & kScheduleHasText) ? entries[0].text : std::string();
  }
  void CtrlZ() {
    hv::test::Key(GetFocus(), Qt::Key_Z, Qt::ControlModifier);
    // The pump gets the accelerator table and main window, so the queued key can become the Undo
    // command.
    hv::test::PumpUntilIdle(nullptr, frame::Frame().accelerators, frame::Frame().mainWindow);
  }
};

// Slots are quarter hours from midnight: 36 is 9:00, 48 is 12:00 and 60 is 15:00.
TEST_F(DayViewKeysInProgram, CtrlZPutsAnEntryDraggedToAnotherTimeBack) {
  // Typed on the 9:00 line and committed.
  hv::test::Click(Schedule(), LinePoint(36));
  hv::test::PumpUntilIdle();
  hv::test::TypeText(Editor(), "Standup");
  hv::test::PumpUntilIdle();
  hv::test::Click(Schedule(), LinePoint(60));
  hv::test::PumpUntilIdle();
  ASSERT_EQ(TextAt(36), "Standup");
  // Dragged by its head onto the 12:00 line.
  hv::test::Click(Schedule(), LinePoint(36));
  hv::test::PumpUntilIdle();
  SendMessageA(Editor(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 4));
  const QPoint noon = LinePoint(48);
  // The button was pressed in the editor, so its release goes there too, and the target point must
  // be changed from the pane's coordinates to the editor's.
  POINT at{noon.x(), noon.y()};
  MapWindowPoints(Schedule(), Editor(), &at, 1);
  SendMessageA(Editor(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  hv::test::PumpUntilIdle();
  ASSERT_EQ(TextAt(48), "Standup");
  ASSERT_EQ(TextAt(36), "");
  CtrlZ();
  EXPECT_EQ(TextAt(36), "Standup") << "back at 9:00";
  EXPECT_EQ(TextAt(48), "") << "gone from 12:00";
}

}  // namespace
