// The program's start with the calendar: the calendar window with its stand-in panes in the
// main window, the day view entered, the schedule read through the slot engine, and the close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/InformationBox.h"
#include "calendar/PaneSelection.h"
#include "frame/MenuEnabling.h"
#include "platform/maker/ClockFile.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "platform/sys/AtomicFile.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/MainWindowClose.h"
#include "frame/NeighbourServices.h"
#include "frame/SingleInstance.h"
#include "frame/Views.h"
#include "frame/WinMain.h"
#include "glance/YearServices.h"
#include "calendar/files/PeriodLists.h"
#include "platform/win/Controls.h"
#include "platform/maker/IntlLibrary.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/IntlFormat.h"
#include "store/StoreHooks.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Settings.h"
#include "platform/win/TestSupport.h"
#include "tests/support/UserFolders.h"

namespace {

class CalendarStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hv-calstart-XXXXXX";
    root_ = ::mkdtemp(pattern);
    halvern_test::PointUserFoldersInto(root_);
    ::setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
    ::setenv("TZ", "UTC", 1);
    data_ = root_ + "/data/";
    std::filesystem::create_directories(data_);
    hv::test::Init();
    hv::test::EnableTestMode();
    frame::ResetFrameState();
    frame::ResetNeighbourServices();
    frame::ForgetDataFolder();
    CalendarWindowsWanted() = true;
    // The information box after the first paint is answered here, and noted.
    boxes_.clear();
    cal::SetInformationBoxRunner([this](HWND owner) {
      boxes_.push_back(owner);
      return IDOK;
    });
    sys::ReloadSettingsForTest();
    HMODULE resources = LoadLibraryA("uitext.dll");
    ASSERT_NE(resources, nullptr);
    IntlWriteStringSetting(resources, 35, 1339, data_.c_str());
    IntlWriteStringSetting(resources, 35, 4514, "1");  // set-up completed: no first-run wizard
    FreeLibrary(resources);
  }
  void TearDown() override {
    frame::FrameState& f = frame::Frame();
    if (f.mainWindow && IsWindow(f.mainWindow)) {
      frame::MainWindowClose(f.mainWindow, frame::kCloseReasonClose);
      hv::test::PumpUntilIdle();
    }
    if (f.mainWindow && IsWindow(f.mainWindow)) DestroyWindow(f.mainWindow);
    frame::ShutDown(0);
    frame::ReleaseSingleInstance();
    DestroyCalendarWindows();
    cal::SetInformationBoxRunner(nullptr);
    frame::ResetFrameState();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string root_, data_;
  std::vector<HWND> boxes_;
};

TEST_F(CalendarStartUp, TheDayViewIsTheCalendarWindowWithItsPanesMonthsAndSelectors) {
  // The data folder's "Planner" is the default calendar kept from the last run.
  const std::string planner = sys::JoinPath(data_, "Planner");
  ASSERT_TRUE(sys::ReplaceFileAtomically(cal::PlannerIniPath(planner), ""));
  HMODULE strings = LoadLibraryA("uitext.dll");
  IntlWriteStringSetting(strings, 2925, 14005, planner.c_str());
  FreeLibrary(strings);
  ASSERT_EQ(frame::StartUp(nullptr, nullptr, "", 1), frame::StartResult::Running);
  hv::test::PumpUntilIdle();
  HWND calendar = frame::Frame().calendarWindow;
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar, Cal().window);
  char name[64] = {};
  GetClassNameA(calendar, name, sizeof name);
  EXPECT_EQ(std::string(name), cal::CalendarText(RID_STRING(13504)));
  for (int kind = 13001; kind <= 13004; ++kind) EXPECT_NE(CalendarPaneOf(kind), nullptr) << kind;
  for (HWND month : Cal().months) EXPECT_NE(month, nullptr);
  if (frame::IsCalendarView()) {
    EXPECT_TRUE(IsWindowVisible(calendar));
    EXPECT_EQ(Cal().loadedDate, Cal().currentDate) << "the panes read their day";
  }
  // The calendar is the data folder's titled one, and the caption names it.
  EXPECT_EQ(CalendarPath(), sys::JoinPath(data_, "Planner"));
  // The store's hooks answer from the calendar: dates in the list format, and a store whose
  // journal holds records marks the calendar changed.
  ASSERT_TRUE(store::CurrentStoreHooks().formatListDate);
  char expected[INTL_DATE_TEXT_MAX];
  IntlFormatDateTime(expected, 1276596000, INTL_STYLE_LIST_DATE);
  EXPECT_EQ(store::FormatListDate(1276596000), expected);
  SetPlannerOption(0x2, 0);
  store::MarkStorePaneModified(13002);
  EXPECT_NE(TestPlannerOption(0x2), 0u);
  // The calls pane holds the mark too: the calendar would ask to save before closing.
  HWND calls = CalendarPaneOf(13002);
  ASSERT_NE(calls, nullptr);
  EXPECT_NE(SendMessageA(calls, WM_COMMAND, 13058, 0), 0);
  EXPECT_EQ(SendMessageA(calls, WM_COMMAND, 13057, 0), 1);
  EXPECT_EQ(SendMessageA(calls, WM_COMMAND, 13058, 0), 0);
  SetPlannerOption(0x2, 0);
  // Closing a calendar without changes lets the program end.
  EXPECT_EQ(SendMessageA(calendar, WM_CLOSE, 0, 0), 1);
}

TEST_F(CalendarStartUp, WithoutADefaultCalendarAnUntitledOneIsMadeInTheDataFolder) {
  ASSERT_EQ(frame::StartUp(nullptr, nullptr, "", 1), frame::StartResult::Running);
  hv::test::PumpUntilIdle();
  const std::string path = CalendarPath();
  EXPECT_EQ(sys::ParentFolder(path) + "/", data_);
  EXPECT_EQ(sys::FileNamePart(path).substr(0, 1), "~");
  EXPECT_NE(TestPlannerOption(0x40), 0u) << "untitled";
  EXPECT_TRUE(sys::FileExists(cal::PlannerIniPath(path))) << "its settings file reserves the name";
}

TEST_F(CalendarStartUp, WithoutAWorldClockListTheInformationBoxOpensOnceAfterTheFirstPaint) {
  ASSERT_EQ(frame::StartUp(nullptr, nullptr, "", 1), frame::StartResult::Running);
  hv::test::PumpUntilIdle();
  ASSERT_TRUE(frame::IsCalendarView());
  HWND calendar = frame::Frame().calendarWindow;
  ASSERT_EQ(boxes_, std::vector<HWND>{calendar}) << "owned by the calendar window";
  EXPECT_FALSE(frame::Frame().localCityNotice);
  // Later paints, and a request made again after the first paint, open nothing more.
  frame::Frame().localCityNotice = true;
  InvalidateRect(calendar, nullptr, FALSE);
  UpdateWindow(calendar);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(CalendarStartUp, AWorldClockListWithAHomeClockOpensNoInformationBox) {
  zn::ClockList clocks;
  clocks[0].city = "Lisbon";
  clocks[0].home = true;
  ASSERT_TRUE(zn::WriteClockFile(data_ + zn::kClockFileName, clocks));
  ASSERT_EQ(frame::StartUp(nullptr, nullptr, "", 1), frame::StartResult::Running);
  hv::test::PumpUntilIdle();
  ASSERT_TRUE(frame::IsCalendarView());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(CalendarStartUp, ARowSelectionInAPaneEnablesTheEditMenusCutAndCopy) {
  ASSERT_EQ(frame::StartUp(nullptr, nullptr, "", 1), frame::StartResult::Running);
  hv::test::PumpUntilIdle();
  ASSERT_TRUE(frame::IsCalendarView());
  HWND main = frame::Frame().mainWindow;
  HMENU bar = GetMenu(main);
  ASSERT_NE(bar, nullptr);
  auto greyed = [bar](UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0; };
  auto initMenu = [&] { SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0); };
  HWND calls = CalendarPaneOf(13002);
  ASSERT_NE(calls, nullptr);
  SetFocus(nullptr);  // no edit control has the focus
  initMenu();
  for (UINT id : {2102u, 2103u}) EXPECT_TRUE(greyed(id)) << id;
  // Rows 2 to 4 of the calls pane, and no edit control holding the focus.
  SetPaneSelection(calls, 2, 4, TRUE);
  ASSERT_NE(HasPaneSelection(), 0);
  ASSERT_FALSE(frame::FocusIsEdit());
  initMenu();
  for (UINT id : {2102u, 2103u}) EXPECT_FALSE(greyed(id)) << id;
  ClearPaneSelection(calls, FALSE);
  initMenu();
  EXPECT_TRUE(greyed(2102));
}

// A dated period made by a drag in the year view shows at once: the year window inside the
// frame's page repaints.
void CALLBACK NameAndAcceptPeriod(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA("#32770", nullptr);
  if (!dialog) return;
  KillTimer(nullptr, id);
  SetDlgItemTextA(dialog, 1016, "Ski trip");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1010)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  if (IsWindow(dialog)) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(CalendarStartUp, ADatedPeriodDraggedInTheYearViewRepaintsIt) {
  ASSERT_EQ(frame::StartUp(nullptr, nullptr, "", 1), frame::StartResult::Running);
  hv::test::PumpUntilIdle();
  SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 309, 0);
  hv::test::PumpUntilIdle();
  ASSERT_TRUE(frame::IsYearView());
  HWND year = GetWindow(frame::Frame().yearWindow, GW_CHILD);
  ASSERT_NE(year, nullptr);
  RECT pending{};
  ASSERT_FALSE(GetUpdateRect(year, &pending, FALSE));
  SetTimer(nullptr, 0, 20, NameAndAcceptPeriod);
  const TimeValue now = static_cast<TimeValue>(time(nullptr));
  glance::RequestDatedPeriod(glance::PeriodRequest{now, now + 2 * 86400, 0});
  calfiles::RecordList periods;
  ASSERT_EQ(calfiles::LoadDatedPeriods(CalendarPath(), frame::GetDataFolder(), periods), 1);
  EXPECT_EQ(periods.Count(), 1u);
  EXPECT_TRUE(GetUpdateRect(year, &pending, FALSE)) << "the year window waits to repaint with the new period";
  SetPlannerOption(0x2, 0);  // nothing to save at the close
}

}  // namespace
