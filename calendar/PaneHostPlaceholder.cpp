// Stand-ins for list panes whose own code has not registered at the pane seam. The program
// registers all four real panes at start-up, so these only come up where the calendar runs
// without them (its own tests and benchmarks): read-only panes on the calendar's pane machinery
// (title band, scroll bar, in-place editor, an empty grid) that read their day on 1426 and 1431,
// show no rows, never write, answer 13058 with 0 and 13054 and 13057 with 1.
#include <array>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarIds.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"

namespace {

// The kind indexes the table unchecked, so it must be 13001 to 13004. The names must equal those
// in kStandIns, because windows are created under the name returned here.
const char* ClassName(int kind) {
  static const char* kNames[4] = {"HalvernStandInSchedule", "HalvernStandInCalls", "HalvernStandInDayList",
                                  "HalvernStandInToDo"};
  return kNames[kind - 13001];
}

// The kind is derived from the control id given at creation, so it is already known during
// WM_CREATE, before any pane state exists.
int KindOf(HWND pane) { return cal::PaneKindOfChildId(GetDlgCtrlID(pane)); }

// The day each stand-in last read, so that a read that failed is seen.
std::array<store::DayBlocks, 4> g_days;

// Answers 1 when the day was read and 0 when the store reported a negative result, no calendar is
// open or the pane is the to-do pane, which has no day record. The pane is repainted after a
// failed read too.
int ReadDay(HWND pane, TimeValue date) {
  const int kind = KindOf(pane);
  if (kind < 13001 || kind > 13003 || CalendarPath().empty()) return 0;
  const int result = store::ReadDayRecord(CalendarPath(), date, g_days[static_cast<std::size_t>(kind - 13001)], kind,
                                          true, true);
  InvalidateRect(pane, nullptr, FALSE);
  return result >= 0 ? 1 : 0;
}

void Paint(HWND pane) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  RECT rc;
  GetClientRect(pane, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  PaintPaneHeader(dc, cal::PaneTitleId(KindOf(pane)), pane);
  ListPaneState s{};
  ReadPaneState(pane, s);
  // The stock black pen steps in while the calendar has no pen of its own. The previous pen goes
  // back into the device context before EndPaint.
  HGDIOBJ old = SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
  const int rowHeight = CalendarRowHeight();
  // Draws the line below each row: with rows starting at 25 and a height of 20, row 1 gets its
  // line at 45. Lines end where the scroll bar begins.
  for (int row = 1; row <= s.visibleRows; ++row) {
    const int y = s.rowsTop + row * rowHeight;
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, rc.right - GetSystemMetrics(SM_CXVSCROLL), y);
  }
  SelectObject(dc, old);
  EndPaint(pane, &ps);
}

LRESULT CALLBACK StandInPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const int kind = KindOf(pane);
      // Returning -1 from WM_CREATE makes CreateWindowExA fail, so no half-built pane reaches the
      // calendar.
      if (!AllocPaneState(pane)) return -1;
      // The ids do not follow the order of the store kinds: calls, day list, schedule and to-do
      // take 0x32ce to 0x32d1, and their editors 0x32d2 to 0x32d5 in the same order. Hence the
      // explicit choice instead of arithmetic on the kind.
      const int childBase = kind == store::kScheduleKind ? 0x32d0 : kind == store::kCallsKind ? 0x32ce
                            : kind == store::kDayListKind ? 0x32cf : 0x32d1;
      const int editorId = kind == store::kScheduleKind ? 0x32d4 : kind == store::kCallsKind ? 0x32d2
                           : kind == store::kDayListKind ? 0x32d3 : 0x32d5;
      PaneSetValue(pane, CalendarRowHeight() + 5, kSelRowsTop);
      PaneSetValue(pane, 96, kSelRowCount);
      if (!PaneInitColumns(pane, 1) || !PaneCreateScrollBar(pane, childBase) ||
          !PaneCreateEditor(pane, editorId, CalendarRowFont(false)))
        return -1;
      SendMessageA(reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor)), EM_SETREADONLY, TRUE, 0);
      return 0;
    }
    case WM_DESTROY: FreePaneState(pane); return 0;
    case WM_SIZE:
      // The single column takes the client width less the scroll bar: 300 pixels with a bar of 17
      // leave 283.
      PaneSetColumn(pane, 0, 0, LOWORD(lParam) - GetSystemMetrics(SM_CXVSCROLL));
      PaneSizeScrollBar(pane, lParam);
      PanePlaceEditor(pane, 0);
      return 0;
    case WM_PAINT: Paint(pane); return 0;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case CalMsgSaveReload: return ReadDay(pane, Cal().currentDate);
    case CalMsgGoToDay: return ReadDay(pane, static_cast<TimeValue>(lParam));
    // SavePaneDay takes 0 from the commit message as a refusal, so 1 lets a save go on.
    case CalMsgCommitRow: case CalMsgEditRow: return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCmdQueryModified: return 0;
        case kCmdSavePaneDay: case kCmdDropChanges: return 1;
        default: return 0;
      }
    default: break;
  }
  return DefWindowProcA(pane, message, wParam, lParam);
}

BOOL RegisterStandIn(HINSTANCE instance, int kind) {
  WNDCLASSA existing{};
  // Registering a class name twice fails, so an existing class counts as success. CreateKind
  // relies on this when the class was registered beforehand.
  if (GetClassInfoA(instance, ClassName(kind), &existing)) return TRUE;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = StandInPaneProc;
  wc.cbWndExtra = kPaneExtraBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = ClassName(kind);
  return RegisterClassA(&wc) != 0;
}

// PaneKind stores plain function pointers without a kind argument, so the kind is bound at compile
// time, one instance for each store kind.
template <int Kind>
BOOL RegisterKind(HINSTANCE instance) { return RegisterStandIn(instance, Kind); }

template <int Kind>
HWND CreateKind(HWND calendar, HINSTANCE instance) {
  // Registering here too lets creation work when registerClass was not called first. The window
  // starts at zero size and shows nothing until its parent sizes it; for a child window the menu
  // argument carries the control id.
  RegisterStandIn(instance, Kind);
  return CreateWindowExA(0, ClassName(Kind), "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, calendar,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(cal::PaneChildId(Kind))), instance, nullptr);
}

// The order matters: PlaceholderPaneKind finds an entry by store kind minus 13001.
const std::array<PaneKind, 4> kStandIns = {{
    {13001, cal::PaneChildId(13001), "HalvernStandInSchedule", RegisterKind<13001>, CreateKind<13001>},
    {13002, cal::PaneChildId(13002), "HalvernStandInCalls", RegisterKind<13002>, CreateKind<13002>},
    {13003, cal::PaneChildId(13003), "HalvernStandInDayList", RegisterKind<13003>, CreateKind<13003>},
    {13004, cal::PaneChildId(13004), "HalvernStandInToDo", RegisterKind<13004>, CreateKind<13004>},
}};

}  // namespace

const PaneKind& PlaceholderPaneKind(int storeKind) {
  // An unknown kind gets an empty description with null function pointers, so test `create` before
  // calling it.
  static const PaneKind kNone{};
  if (storeKind < 13001 || storeKind > 13004) return kNone;
  return kStandIns[static_cast<std::size_t>(storeKind - 13001)];
}
