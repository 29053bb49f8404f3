// The mouse in the calls, day-list and to-do panes: rows dragged by their marker cell into
// another pane, rows dropped on the frame's drop icon, the row menu of a right press, help mode,
// and the call entry dialog opened from the date cell.
#include "tests/calendar/CalendarTestSupport.h"

#include <cerrno>
#include <functional>
#include <string>

#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarSettings.h"
#include "frame/DesktopOpener.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/OrganiserFrame.h"
#include "frame/ViewIds.h"
#include "panes/CallOrdering.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/ToDoPane.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/TestSupport.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/OpenStore.h"
#include "store/StoreIo.h"
#include "store/StoreKinds.h"

namespace {

constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

class PanesListMouse : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    RegisterToDoPaneKind();
    frame::Frame().currentView = frame::kDayView;
  }
  void TearDown() override {
    frame::SetUrlOpener(nullptr);
    frame::ResetHelpState();
    frame::Frame().currentView = 0;
    CalendarTest::TearDown();
  }
  // Rows from slot 0 of today's day (calls or day list) or of the year's first to-do list.
  void Write(int kind, const std::vector<std::string>& texts) {
    store::DayBlocks day;
    store::ClearDayRecord(day, kind);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const int slot = static_cast<int>(i);
      if (kind == store::kCallsKind) {
        store::CallSlotRecord call;
        store::InitCallRecord(call);
        call.text1 = texts[i];
        ASSERT_EQ(store::WriteSlotRecord(call, slot, day, kAll), 1);
      } else {
        store::CalItem item;
        store::InitCalItem(item);
        item.text1 = texts[i];
        ASSERT_EQ(store::PutCalItem(item, slot, day, kAll, true), 1);
      }
    }
    const std::int32_t key = kind == store::kToDoKind ? store::ToDoKey(110, 0) : now_;
    ASSERT_EQ(store::WriteDayRecord(base_, key, day, true, kind), 1);
  }
  // The pane's rows as it holds them: text, and "+" after a done one.
  static std::vector<std::string> Rows(int kind, int count) {
    std::vector<std::string> out;
    for (int slot = 0; slot < count; ++slot) {
      if (kind == store::kCallsKind) {
        store::CallSlotRecord call;
        store::ReadSlotRecord(call, slot, CallPaneDay(), kAll);
        out.push_back(call.text1 + (panes::CallIsDone(call) ? "+" : ""));
      } else {
        store::CalItem item;
        store::GetCalItem(item, slot, kind == store::kToDoKind ? ToDoPaneLists()[0] : DayListPaneDay(), kAll);
        out.push_back(item.text1 + ((item.words[5] & store::kItemDone) ? "+" : ""));
      }
    }
    return out;
  }
  // The middle of a cell of a visible row.
  QPoint Cell(HWND pane, int row, int column) const {
    const cal::PaneGrid grid = PaneGridOf(pane);
    const cal::PaneColumn c = grid.columns[static_cast<std::size_t>(column)];
    return QPoint(c.left + c.width / 2, grid.rowsTop + row * grid.rowHeight + grid.rowHeight / 2);
  }
  // The next case of a table starts with a calendar of its own.
  void NextCalendar() {
    DestroyCalendarWindows();
    calendar_ = nullptr;
    base_ += "x";
  }
  // The pane of a kind, given a place when the default layout leaves it out (the to-do pane is
  // then shown where the day list stands, scrolled to the year's first list).
  HWND ShownPane(int kind) {
    HWND pane = Pane(kind);
    if (PaneGridOf(pane).visibleRows == 0) {
      MoveWindow(pane, 20, 140, 380, 300, TRUE);
      ShowWindow(pane, SW_SHOW);
      SendMessageA(pane, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
      hv::test::PumpUntilIdle();
    }
    return pane;
  }
  static int CurrentRow(HWND pane) { return static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent))); }
  // The stand-in main window hands the day view's menu commands to the calendar, as the frame's
  // view routing does.
  void RouteCommandsToCalendar() {
    static WNDPROC original = nullptr;
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(main_, GWLP_WNDPROC));
    SetWindowLongPtrA(main_, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                        if (m == WM_COMMAND && Cal().window) return TranslateDayCommand(LOWORD(wp), lp);
                        return CallWindowProcA(original, w, m, wp, lp);
                      }));
  }
};

// A press on the marker cell of a row with text picks the row up; released over a row of another
// pane it moves there.
TEST_F(PanesListMouse, ARowDraggedByItsMarkerCellMovesIntoTheOtherPane) {
  struct Case {
    int from, to;
  };
  for (const Case c : {Case{store::kCallsKind, store::kDayListKind}, Case{store::kDayListKind, store::kCallsKind}}) {
    SCOPED_TRACE(c.from);
    Write(store::kCallsKind, {"Ann", "Bob"});
    Write(store::kDayListKind, {"Apples", "Bread"});
    ASSERT_TRUE(MakeCalendar());
    HWND from = Pane(c.from), to = Pane(c.to);
    ASSERT_TRUE(IsWindowVisible(from) && IsWindowVisible(to));
    const QPoint press = Cell(from, 1, 1);
    QPoint drop = Cell(to, 1, 2);
    POINT at{drop.x(), drop.y()};
    MapClientPoint(to, from, &at);
    hv::test::Mouse(from, QEvent::MouseButtonPress, press);
    hv::test::Mouse(from, QEvent::MouseMove, QPoint(at.x, at.y));
    hv::test::Mouse(from, QEvent::MouseButtonRelease, QPoint(at.x, at.y));
    hv::test::PumpUntilIdle();
    const bool callsFirst = c.from == store::kCallsKind;
    EXPECT_EQ(Rows(store::kCallsKind, 3),
              callsFirst ? (std::vector<std::string>{"Ann", "", ""}) : (std::vector<std::string>{"Ann", "Bread", "Bob"}));
    EXPECT_EQ(Rows(store::kDayListKind, 3), callsFirst ? (std::vector<std::string>{"Apples", "Bob", "Bread"})
                                                       : (std::vector<std::string>{"Apples", "", ""}));
    EXPECT_EQ(GetCapture(), nullptr);
    NextCalendar();
  }
}

// Rows dragged onto the frame's drop icon are deleted; the to-do pane asks first.
TEST_F(PanesListMouse, RowsDroppedOnTheDropIconAreDeleted) {
  struct Case {
    int kind;
    int answer;  // to the to-do pane's question (0: none asked)
    std::vector<std::string> left;
  };
  for (const Case& c : {Case{store::kCallsKind, 0, {"Ann", "Cy", ""}}, Case{store::kDayListKind, 0, {"Ann", "Cy", ""}},
                        Case{store::kToDoKind, IDNO, {"Ann", "Bob", "Cy"}},
                        Case{store::kToDoKind, IDYES, {"Ann", "Cy", ""}}}) {
    SCOPED_TRACE(c.kind);
    SCOPED_TRACE(c.answer);
    Write(c.kind, {"Ann", "Bob", "Cy"});
    ASSERT_TRUE(MakeCalendar());
    HWND pane = ShownPane(c.kind);
    // The frame's drop icon at the foot of its column of buttons, beside the panes.
    RECT client{};
    GetClientRect(calendar_, &client);
    RedrawWindow(calendar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    POINT icon{};
    bool found = false;
    for (int y = client.bottom - 1; y > client.bottom - 80 && !found; --y)
      for (int x = client.right - 1; x > client.right - 80 && !found; --x)
        if (frame::PointOnDropTarget(x, y)) found = true, icon = POINT{x - 5, y - 5};
    ASSERT_TRUE(found);
    MapClientPoint(calendar_, pane, &icon);
    hv::test::ClearMessageBoxes();
    if (c.answer) hv::test::ScriptMessageBox(c.answer);
    hv::test::Mouse(pane, QEvent::MouseButtonPress, Cell(pane, 1, 1));
    hv::test::Mouse(pane, QEvent::MouseButtonRelease, QPoint(icon.x, icon.y));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(hv::test::MessageBoxCalls().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(Rows(c.kind, 3), c.left);
    NextCalendar();
  }
}

// Over the last column of a row the pane shows the column cursor.
TEST_F(PanesListMouse, TheLastColumnShowsTheColumnCursor) {
  ASSERT_TRUE(MakeCalendar());
  const HCURSOR column = LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3007)));
  ASSERT_NE(column, nullptr);
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind}) {
    SCOPED_TRACE(kind);
    HWND pane = ShownPane(kind);
    for (const int cell : {2, 3}) {
      const QPoint at = Cell(pane, 1, cell);
      POINT screen{at.x(), at.y()};
      ClientToScreen(pane, &screen);
      SetCursorPos(screen.x, screen.y);
      SendMessageA(pane, WM_SETCURSOR, reinterpret_cast<WPARAM>(pane), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      EXPECT_EQ(GetCursor() == column, cell == 3) << cell;
    }
  }
}

// A right press on a row opens the row menu for that row; its Mark Done marks the row.
TEST_F(PanesListMouse, ARightPressOpensTheRowMenuForTheRowPressed) {
  RouteCommandsToCalendar();
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind}) {
    SCOPED_TRACE(kind);
    Write(kind, {"Ann", "Bob"});
    ASSERT_TRUE(MakeCalendar());
    HWND pane = ShownPane(kind);
    hv::test::ScriptPopupMenu(kCmdToggleDone);
    hv::test::Mouse(pane, QEvent::MouseButtonPress, Cell(pane, 1, 2), Qt::RightButton);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(CurrentRow(pane), 1) << "the editor went to the row pressed";
    EXPECT_EQ(Rows(kind, 2), (std::vector<std::string>{"Ann", "Bob+"}));
    NextCalendar();
  }
}

// In help mode a press on a pane shows that pane's help and changes nothing.
TEST_F(PanesListMouse, InHelpModeAPressShowsThePanesHelp) {
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(MakeCalendar());
    std::string opened;
    frame::SetUrlOpener([&](const std::string& url) {
      opened = url;
      return true;
    });
    frame::ToggleHelpMode();
    ASSERT_TRUE(frame::IsHelpMode());
    HWND pane = Pane(kind);
    hv::test::Mouse(pane, QEvent::MouseButtonPress, Cell(pane, 2, 2));
    hv::test::Mouse(pane, QEvent::MouseButtonRelease, Cell(pane, 2, 2));
    hv::test::PumpUntilIdle();
    EXPECT_NE(opened.find("topic-" + std::to_string(2502 + kind - store::kScheduleKind)), std::string::npos) << opened;
    EXPECT_FALSE(frame::IsHelpMode());
    EXPECT_EQ(CurrentRow(pane), 0);
    NextCalendar();
  }
}

// A press on the date cell of a call opens the call entry dialog for it; with the single-click
// option the dialog takes a double click in the cell's right third.
TEST_F(PanesListMouse, TheDateCellOpensTheCallDialog) {
  Write(store::kCallsKind, {"Ann", "Bob"});
  ASSERT_TRUE(MakeCalendar());
  HWND calls = Pane(store::kCallsKind);
  const cal::PaneColumn date = PaneGridOf(calls).columns[3];
  const QPoint right(date.left + date.width - 3, Cell(calls, 1, 3).y());
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    SetPlannerOption(cal::kOptSingleClick, option ? 1 : 0);
    std::string shown;
    caltest::WithDialog(
        [&](HWND dialog) {
          char text[64] = {};
          GetDlgItemTextA(dialog, 1003, text, sizeof text);
          shown = text;
          PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        },
        [&] {
          hv::test::Mouse(calls, QEvent::MouseButtonPress, right);
          if (option) {
            hv::test::Mouse(calls, QEvent::MouseButtonRelease, right);
            hv::test::Mouse(calls, QEvent::MouseButtonDblClick, right);
          }
          hv::test::PumpUntilIdle();
        });
    EXPECT_EQ(shown, "Bob");
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

}  // namespace

namespace {

// The store files that the tests make unwritable: the store's look at them fails as it does for
// a file the user may not write; put back when the test ends, however it ends.
struct UnwritableFile {
  explicit UnwritableFile(const std::string& name) {
    Name() = name;
    store::SetStoreStatFailureForTesting([](const std::string& n) { return n == Name() ? EACCES : 0; });
  }
  ~UnwritableFile() { store::SetStoreStatFailureForTesting({}); }
  static std::string& Name() {
    static std::string name;
    return name;
  }
};

// A row dragged from the day list or the calls pane onto the to-do pane becomes a to-do there.
// When the to-do store cannot take it, the row goes back where it came from, with the store's
// message: it is never in neither pane.
TEST_F(PanesListMouse, ARowDraggedOntoTheToDoPaneBecomesAToDoOrGoesBack) {
  for (const int from : {store::kDayListKind, store::kCallsKind}) {
    for (const bool writable : {false, true}) {
      SCOPED_TRACE(from);
      SCOPED_TRACE(writable);
      Write(from, {"Apples", "Bread"});
      Write(store::kToDoKind, {"Milk"});
      ASSERT_TRUE(MakeCalendar());
      HWND source = Pane(from), todo = Pane(store::kToDoKind);
      // The to-do pane shown where the other day pane stands.
      HWND other = Pane(from == store::kCallsKind ? store::kDayListKind : store::kCallsKind);
      RECT place{};
      GetWindowRect(other, &place);
      POINT corner{place.left, place.top};
      ScreenToClient(GetParent(todo), &corner);
      ShowWindow(other, SW_HIDE);
      MoveWindow(todo, corner.x, corner.y, place.right - place.left, place.bottom - place.top, TRUE);
      ShowWindow(todo, SW_SHOW);
      SendMessageA(todo, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
      hv::test::PumpUntilIdle();
      const QPoint drop = Cell(todo, 1, 2);
      POINT at{drop.x(), drop.y()};
      MapClientPoint(todo, source, &at);
      hv::test::ClearMessageBoxes();
      {
        std::string journal;
        store::StoreFileNames(nullptr, &journal, base_, store::kToDoKind);
        const UnwritableFile blocked(writable ? std::string() : journal);
        store::DropOpenStore(base_, store::kToDoKind);  // the store looks at its files again
        if (!writable) hv::test::ScriptMessageBox(IDOK);
        hv::test::Mouse(source, QEvent::MouseButtonPress, Cell(source, 1, 1));
        hv::test::Mouse(source, QEvent::MouseMove, QPoint(at.x, at.y));
        hv::test::Mouse(source, QEvent::MouseButtonRelease, QPoint(at.x, at.y));
        hv::test::PumpUntilIdle();
      }
      EXPECT_EQ(hv::test::MessageBoxCalls().size(), writable ? 0u : 1u);
      EXPECT_EQ(Rows(from, 2), (writable ? std::vector<std::string>{"Apples", ""} : std::vector<std::string>{"Apples", "Bread"}));
      EXPECT_EQ(Rows(store::kToDoKind, 3), (writable ? std::vector<std::string>{"Milk", "Bread", ""}
                                                     : std::vector<std::string>{"Milk", "", ""}));
      NextCalendar();
    }
  }
}

}  // namespace
