// The schedule pane's owner-drawn list box: a strip of the shown day's holidays and dated
// periods between the title band and the lines, or, in list mode, the whole pane listing them
// and then every entry of the day with its times.
#include <algorithm>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"

namespace {

constexpr int kHolidayItem = 96;
constexpr int kPeriodItem = 97;

WNDPROC g_oldListProc = nullptr;

// Holidays and dated periods come with their own stores; until those exist none is listed.
int AddDayHolidaysToList(HWND) { return 0; }
int AddDayPeriodsToList(HWND) { return 0; }

int AddDayEntriesToList(HWND list) {
  ScheduleModule& m = Sched();
  std::vector<ScheduleEntryRef> refs;
  ListScheduleEntries(refs, m.day);
  for (const ScheduleEntryRef& r : refs) {
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, 0);
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), MAKELONG(r.slot, r.entry));
  }
  return static_cast<int>(refs.size());
}

// The entry of an item with the head that list mode shows (its times always).
bool ItemEntry(LPARAM data, ScheduleEntry& entry, std::string& head) {
  const int slot = LOWORD(data), index = HIWORD(data);
  if (slot < 0 || slot > 95 || index > 2) return false;
  ScheduleSlotEntries entries;
  if (ReadScheduleSlot(entries, slot, Sched().day, kScheduleAllParts) <= 0) return false;
  entry = entries[static_cast<std::size_t>(index)];
  if (!(entry.flags & kScheduleHasText)) return false;
  head = FormatScheduleEntryHead(entry, FormatScheduleTimeRange(entry.time));
  return true;
}

void OpenScheduleListItem(HWND list) {
  const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  const auto data = static_cast<LPARAM>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  const int slot = LOWORD(data), index = HIWORD(data);
  HWND pane = Sched().pane;
  if (slot <= 95 && index <= 2 && pane) {
    ScheduleEntry entry;
    std::string head;
    if (ItemEntry(data, entry, head)) {
      Sched().typed = entry;
      if (FindScheduleBlock(Sched().layout, FindLineOfSlot(Sched().layout, slot), index) >= 0)
        OpenScheduleEntrySheet(pane, slot, index);
      FillScheduleList(pane, 7);
      Sched().typed = ScheduleEntry{};
    }
  }
  SetFocus(list);
}

LRESULT CALLBACK EvenListWndSubProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    if (Sched().pane) SetFocus(Sched().pane);
    return 0;
  }
  if ((message == WM_KEYDOWN && wParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0) ||
      message == WM_LBUTTONDBLCLK)
    OpenScheduleListItem(list);
  return g_oldListProc ? CallWindowProcA(g_oldListProc, list, message, wParam, lParam) : 0;
}

}  // namespace

bool ScheduleListMode() { return CurrentScheduleSettings().flags[kScheduleListMode] != 0; }

int CreateScheduleListBox(HWND pane, HINSTANCE instance) {
  HWND list = CreateWindowExA(0, "ListBox", "",
                              WS_CHILD | WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE |
                                  LBS_NOTIFY,
                              0, 0, 0, 0, pane, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScheduleListId)), instance,
                              nullptr);
  if (!list) return 0;
  g_oldListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EvenListWndSubProc)));
  PaneSetValue(pane, reinterpret_cast<LONG_PTR>(list), kSelScheduleList);
  if (g_oldListProc) PaneSetValue(pane, reinterpret_cast<LONG_PTR>(g_oldListProc), kSelOldListProc);
  Sched().list = list;
  return 1;
}

int FillScheduleList(HWND pane, int what) {
  HWND list = Sched().list;
  if (!list) return 0;
  (void)pane;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int n = 0;
  if (what & 1) n += AddDayHolidaysToList(list);
  if (what & 2) n += AddDayPeriodsToList(list);
  if (what & 4) n += AddDayEntriesToList(list);
  return n;
}

void SizeScheduleList(HWND pane) {
  HWND list = Sched().list;
  if (!list) return;
  RECT rc;
  GetClientRect(pane, &rc);
  const int top = ScheduleTitleBand() + 2;
  if (ScheduleListMode()) {
    if (HWND editor = ScheduleEditor(pane)) ShowWindow(editor, SW_HIDE);
    if (HWND bar = reinterpret_cast<HWND>(PaneGetValue(pane, kSelScrollBar))) ShowWindow(bar, SW_HIDE);
    MoveWindow(list, 1, top, std::max<int>(rc.right - 2, 0), std::max<int>(rc.bottom - top, 0), TRUE);
    ShowWindow(list, SW_SHOW);
  } else if (Sched().stripHeight > 0) {
    Sched().stripHeight = std::min<int>(Sched().stripHeight, std::max<int>(rc.bottom - top, 0));
    MoveWindow(list, 1, top, std::max<int>(rc.right - 2, 0), Sched().stripHeight, FALSE);
    ShowWindow(list, SW_SHOW);
  } else {
    ShowWindow(list, SW_HIDE);
  }
}

void LayoutSchedulePane(HWND pane) {
  ScheduleModule& m = Sched();
  if (!m.list) return;
  if (ScheduleListMode()) {
    FillScheduleList(pane, 7);
    if (HWND editor = ScheduleEditor(pane)) ShowWindow(editor, SW_HIDE);
  } else {
    m.stripHeight = 0;
    FillScheduleList(pane, 3);
    if (HWND bar = reinterpret_cast<HWND>(PaneGetValue(pane, kSelScrollBar))) ShowWindow(bar, SW_SHOW);
  }
  RECT rc;
  GetClientRect(pane, &rc);
  LayoutScheduleColumns(pane, rc.right, rc.bottom);
  SizeScheduleList(pane);
}

int MeasureScheduleItem(HWND pane, MEASUREITEMSTRUCT* request) {
  if (!request) return 1;
  ScheduleModule& m = Sched();
  RECT client{};
  if (m.list) GetClientRect(m.list, &client);
  request->itemWidth = static_cast<UINT>(client.right);
  const LPARAM data = static_cast<LPARAM>(request->itemData);
  const int kind = LOWORD(data);
  int height = 0;
  if (request->CtlType != ODT_LISTBOX) {
    request->itemHeight = 0;
    request->itemWidth = 0;
    return 1;
  }
  if (kind <= 95) {
    ScheduleEntry entry;
    std::string head;
    if (ItemEntry(data, entry, head)) {
      HDC dc = GetDC(m.list ? m.list : pane);
      RECT r{client.left + 1, 0, client.right - 1, 0};
      height = DrawScheduleEntryText(dc, head, ShownScheduleEntryText(entry), r, true) + 2;
      ReleaseDC(m.list ? m.list : pane, dc);
    }
  } else if (kind == kHolidayItem || kind == kPeriodItem) {
    height = CalendarRowHeight();
  }
  request->itemHeight = static_cast<UINT>(height);
  if (!ScheduleListMode()) m.stripHeight += height;
  return 1;
}

int DrawScheduleItem(HWND, const DRAWITEMSTRUCT* request) {
  if (!request || request->CtlType != ODT_LISTBOX) return 0;
  HDC dc = request->hDC;
  if (static_cast<int>(request->itemID) < 0) {
    RECT r = request->rcItem;
    DrawFocusRect(dc, &r);
    return 1;
  }
  const LPARAM data = static_cast<LPARAM>(request->itemData);
  if (LOWORD(data) > 95) return 0;
  if (request->itemAction & ODA_DRAWENTIRE) {
    ScheduleEntry entry;
    std::string head;
    if (!ItemEntry(data, entry, head)) return 1;
    RECT r = request->rcItem;
    r.top += 1;
    FillRect(dc, &r, (entry.flags & kScheduleDone) ? ScheduleDoneBrush() : GetSysColorBrush(COLOR_WINDOW));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawScheduleEntryText(dc, head.substr(0, 297), ShownScheduleEntryText(entry).substr(0, 297), r, false);
    HGDIOBJ oldPen = SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    SelectObject(dc, oldPen);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  if ((request->itemAction & (ODA_SELECT | ODA_FOCUS)) && !(request->itemAction & ODA_DRAWENTIRE)) {
    RECT r = request->rcItem;
    InvertRect(dc, &r);
  }
  return 1;
}
