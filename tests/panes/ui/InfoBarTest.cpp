// The information bar under the calendar's panes: it is there in the day view, names the dated
// period covering the calendar's date, and follows the panes' current rows and the date.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/InfoBar.h"
#include "calendar/ListPaneState.h"
#include "calendar/files/PeriodLists.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/SchedulePane.h"
#include "panes/ui/ToDoPane.h"
#include "platform/sys/ResourceIds.h"
#include "calendar/rules/CalendarText.h"
#include "platform/win/TestSupport.h"
#include "store/StoreKinds.h"

namespace {

class CalendarInfoBar : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    caltest::UseFolderAsDataFolder(folder_);
    StartCalendarServices();
    RegisterSchedulePaneKind();
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    RegisterToDoPaneKind();
  }
  // "Summer school" covers 3-15 June 2010 (the calendar's date is 15 June).
  void WritePeriod() {
    calfiles::RecordList periods;
    store::PeriodRecord r{};
    calfiles::StampNewRecord(r, now_);
    calfiles::SetRecordWord(r, 12, static_cast<std::uint32_t>(At(2010, 6, 3, 12)));
    calfiles::SetRecordWord(r, 16, static_cast<std::uint32_t>(At(2010, 6, 15, 12)));
    r[20] = 0;
    r[21] = 3;
    calfiles::SetRecordName(r, "Summer school");
    periods.Append(r);
    ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, periods), 1);
  }
  // The calendar's child of the bar's class, found as the user would see it: by its window.
  HWND Bar() const {
    struct Search {
      std::string name;
      HWND found = nullptr;
    } search{cal::CalendarText(RID_STRING(13509)), nullptr};
    EnumChildWindows(
        calendar_,
        [](HWND child, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          char name[64] = {};
          GetClassNameA(child, name, sizeof name);
          if (s->name == name) s->found = child;
          return s->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  QImage Picture(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hv::test::PumpUntilIdle();
    return hv::test::GrabWindow(window);
  }
  static int Teal(const QImage& image, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.green() - c.red() > 40 && c.blue() - c.red() > 40 ? 1 : 0;
      }
    return n;
  }
  static bool Same(const QImage& a, const QImage& b, const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
  }
};

TEST_F(CalendarInfoBar, TheBarSitsUnderThePanesAndNamesTheDatesPeriod) {
  WritePeriod();
  ASSERT_TRUE(MakeCalendar());
  HWND bar = Bar();
  ASSERT_NE(bar, nullptr) << "the calendar made its information bar";
  ASSERT_TRUE(IsWindowVisible(bar));
  RECT barRect{};
  GetWindowRect(bar, &barRect);
  EXPECT_GT(barRect.right - barRect.left, 300);
  EXPECT_GE(barRect.bottom - barRect.top, CalendarRowHeight());
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind}) {
    SCOPED_TRACE(kind);
    RECT pane{};
    GetWindowRect(Pane(kind), &pane);
    EXPECT_LE(pane.bottom, barRect.top) << "no pane runs under the bar";
  }
  RECT client{};
  GetClientRect(bar, &client);
  const RECT middle = InfoBarPaneRect(client, CalendarRowHeight(), 2);
  const QImage image = Picture(bar);
  EXPECT_FALSE(hv::test::SavePng(Picture(calendar_), "information_bar.png").empty());
  EXPECT_GT(Teal(image, middle), 15) << "the period's name in teal";

  // Another day: no period covers it, and the bar says so without being asked to repaint.
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2010, 6, 16, 9));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Teal(hv::test::GrabWindow(bar), middle), 0);
}

TEST_F(CalendarInfoBar, ARowChosenWithTheMouseShowsInTheBar) {
  ASSERT_TRUE(MakeCalendar());
  HWND bar = Bar();
  ASSERT_NE(bar, nullptr);
  RECT client{};
  GetClientRect(bar, &client);
  const RECT left = InfoBarPaneRect(client, CalendarRowHeight(), 1);
  const RECT middle = InfoBarPaneRect(client, CalendarRowHeight(), 2);
  const QImage before = Picture(bar);
  // The calls pane stands in the left column of the default layout: a press on its fourth row.
  HWND calls = Pane(store::kCallsKind);
  ASSERT_NE(PaneGetValue(calls, kSelLeftColumn), 0);
  hv::test::Click(calls, QPoint(60, CalendarRowHeight() + 5 + 3 * CalendarRowHeight() + CalendarRowHeight() / 2));
  hv::test::PumpUntilIdle();
  ASSERT_EQ(LOWORD(PaneGetValue(calls, kSelCurrent)), 3);
  const QImage after = hv::test::GrabWindow(bar);
  EXPECT_FALSE(Same(before, after, left)) << "the left pane shows the calls pane's new row";
  EXPECT_TRUE(Same(before, after, middle));
}

// The default layout has three list windows: the fourth slot's half of the right pane stays
// blank, while its first half shows the third window's row.
TEST_F(CalendarInfoBar, ASlotWithoutAListWindowShowsNoRow) {
  ASSERT_TRUE(MakeCalendar());
  ASSERT_EQ(CalendarPaneOf(CalLayout().panes[3]), nullptr) << "the default layout leaves its fourth slot empty";
  HWND bar = Bar();
  ASSERT_NE(bar, nullptr);
  RECT client{};
  GetClientRect(bar, &client);
  const RECT right = InfoBarPaneRect(client, CalendarRowHeight(), 3);
  const int middle = (right.left + right.right) / 2;
  const QImage image = Picture(bar);
  hv::test::SavePng(image, "information_bar_three_panes.png");
  auto darkPixels = [&](int from, int to) {
    int n = 0;
    for (int y = right.top + 1; y < right.bottom - 1; ++y)
      for (int x = from; x < to; ++x) n += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return n;
  };
  EXPECT_GT(darkPixels(right.left + 2, middle), 10) << "the third window's row is shown";
  EXPECT_EQ(darkPixels(middle, right.right - 2), 0) << "nothing for the empty slot";
}

}  // namespace
