// The clock list in the schedule's title band: a drop-down of the world clock's clocks whose
// choice makes a clock's city the home city (the calendar is saved first, since the change moves
// every stored time of day).
#include <algorithm>
#include <array>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "platform/sys/ResourceIds.h"
#include "platform/maker/ClockFile.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"

namespace {

constexpr int kSmallestClockList = 60;

struct ClockEntry {
  std::string shown, city, region;
};

struct ClockListState {
  std::array<ClockEntry, zn::kClockCount> clocks;
  int count = 0;
  int home = 0;
  RECT lastPlace{};
  int lastTitleRight = -1;
  bool roomy = true;  // the band has room for the list beside the date
  HFONT font = nullptr;
  WNDPROC oldProc = nullptr;
  UINT citySetChanged = 0;
  UINT localCityChanged = 0;
};
ClockListState g_clocks;

// Only the clocks that are there are listed, so the drop-down's index maps through this table.
std::array<int, zn::kClockCount> g_itemClock{};

void LoadClockList() {
  g_clocks.clocks = {};
  g_clocks.count = 0;
  g_clocks.home = 0;
  zn::ClockList list;
  if (zn::ReadClockFile(zn::ClockFilePath(), list) != zn::ClockFileResult::Ok) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    g_clocks.clocks[i] = ClockEntry{list[i].ShownName(), list[i].city, list[i].region};
    if (list[i].Used() && list[i].home) g_clocks.home = static_cast<int>(i);
  }
  g_clocks.count = static_cast<int>(list.size());
}

// The name cut to the drop-down's width with the ellipsis text after it.
std::string FitClockName(HDC dc, int width, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (size.cx <= width) return text;
  const std::string dots = cal::CalendarText(RID_STRING(50084));
  std::string cut = text;
  while (!cut.empty()) {
    cut.pop_back();
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
    const std::string tried = cut + dots;
    GetTextExtentPoint32A(dc, tried.c_str(), static_cast<int>(tried.size()), &size);
    if (size.cx <= width) return tried;
  }
  return dots;
}

LRESULT CALLBACK ClockListWndSubProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    if (GetKeyState(VK_SHIFT) < 0) {
      if (HWND calls = CalendarPaneOf(13002)) SetFocus(calls);
    } else if (Sched().pane) {
      SetFocus(Sched().pane);
    }
    return 0;
  }
  return g_clocks.oldProc ? CallWindowProcA(g_clocks.oldProc, combo, message, wParam, lParam) : 0;
}

}  // namespace

UINT ClockSetChangedMessage() { return g_clocks.citySetChanged; }

int CreateClockList(HWND pane) {
  g_clocks = ClockListState{};
  g_clocks.citySetChanged = RegisterWindowMessageA("ZonaraCitySetChanged");
  g_clocks.localCityChanged = RegisterWindowMessageA("ZonaraLocalCityChanged");
  HWND combo = CreateWindowExA(0, "ComboBox", "",
                               WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST |
                                   CBS_AUTOHSCROLL,
                               0, 0, 0, 0, pane, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScheduleClockListId)),
                               nullptr, nullptr);
  if (!combo) return 0;
  g_clocks.oldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClockListWndSubProc)));
  g_clocks.font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans Serif");
  if (g_clocks.font) SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(g_clocks.font), FALSE);
  Sched().clockList = combo;
  ReloadClockList();
  return 1;
}

void ReloadClockList() {
  HWND combo = Sched().clockList;
  if (!combo) return;
  LoadClockList();
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  RECT rc{};
  GetClientRect(combo, &rc);
  HDC dc = GetDC(combo);
  HGDIOBJ old = dc && g_clocks.font ? SelectObject(dc, g_clocks.font) : nullptr;
  int selected = -1, item = 0;
  for (int i = 0; i < g_clocks.count; ++i) {
    const ClockEntry& c = g_clocks.clocks[static_cast<std::size_t>(i)];
    if (c.city.empty()) continue;
    const std::string shown = dc ? FitClockName(dc, std::max<int>(rc.right - 20, 20), c.shown) : c.shown;
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    g_itemClock[static_cast<std::size_t>(item)] = i;
    if (i == g_clocks.home) selected = item;
    ++item;
  }
  if (dc) {
    if (old) SelectObject(dc, old);
    ReleaseDC(combo, dc);
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // Without a clock file there is nothing to choose: the band shows the date alone.
  ShowWindow(combo, item > 0 && g_clocks.roomy ? SW_SHOW : SW_HIDE);
}

void MoveClockList(HWND pane) {
  HWND combo = Sched().clockList;
  if (!combo) return;
  RECT rc;
  GetClientRect(pane, &rc);
  // The date comes first: the list takes what the date leaves, and none when too little is left
  // to show a city (a narrow pane, large fonts).
  const int titleRight = ScheduleTitleRight(pane);
  if (EqualRect(&rc, &g_clocks.lastPlace) && titleRight == g_clocks.lastTitleRight) return;
  g_clocks.lastPlace = rc;
  g_clocks.lastTitleRight = titleRight;
  const int band = ScheduleTitleBand();
  const int right = rc.right - 4;
  const int left = std::max<int>(right - 200, titleRight + 8);
  g_clocks.roomy = right - left >= kSmallestClockList;
  // The control takes the title band's height; its list drops below it.
  MoveWindow(combo, left, 1, std::max(right - left, 0), band - 2, TRUE);
  ReloadClockList();
}

void ClockListSelChange(HWND pane, int notification) {
  HWND combo = Sched().clockList;
  if (notification != CBN_SELCHANGE || !combo) return;
  const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (item < 0 || item >= static_cast<LRESULT>(zn::kClockCount)) return;
  const int chosen = g_itemClock[static_cast<std::size_t>(item)];
  if (chosen == g_clocks.home) return;
  const ClockEntry& c = g_clocks.clocks[static_cast<std::size_t>(chosen)];
  const std::string name = c.region.empty() ? c.city : c.city + ", " + c.region;
  // Every stored time of day moves with the zone: the calendar is saved first.
  if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, kCmdSavePaneDay, 1);
  int accepted = ZnSelectHomeCity(name.c_str());
  if (accepted == 1) {
    BYTE record[196] = {0};
    if (ZnGetLocalCity(record)) SetHomeZoneFromCity(record, 1);
    g_clocks.home = chosen;
    if (pane) InvalidateRect(pane, nullptr, FALSE);
  } else {
    // Back to the home clock.
    for (int k = 0; k < static_cast<int>(zn::kClockCount); ++k)
      if (g_itemClock[static_cast<std::size_t>(k)] == g_clocks.home) {
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
        break;
      }
  }
  SetFocus(combo);
}

void ReleaseClockList() {
  if (g_clocks.font) DeleteObject(g_clocks.font);
  g_clocks = ClockListState{};
}
