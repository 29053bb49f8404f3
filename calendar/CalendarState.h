// The calendar window's module state: one calendar window per process. The settings and layout
// come from the calendar's planner settings file; the dates, windows and clock are the window's.
#pragma once

#include <array>
#include <string>

#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/ClockRules.h"
#include "calendar/rules/PaneLayout.h"
#include "platform/win/Windows.h"

struct CalendarState {
  cal::CalendarSettingsFile file;  // settings, layout, schedule settings, kept pane settings
  HWND rememberedFocus = nullptr;  // the pane editor that last had the focus
  TimeValue currentDate = 0;
  TimeValue loadedDate = 0;
  int viewWord = 0x1300;
  HWND window = nullptr;
  std::array<HWND, 4> panes{};      // schedule, calls, day list, to-do (by store kind - 13001)
  std::array<HWND, 6> months{};     // the big month and the five small ones
  HWND monthSelector = nullptr;
  HWND yearSelector = nullptr;
  HWND toolbar = nullptr;
  HWND infoBar = nullptr;           // under the panes: the current rows and the date's period
  HWND openCalendarDialog = nullptr;
  DWORD paneUndoState = 0;
  cal::ClockState clock;
  cal::LayoutMetrics metrics;
  cal::SplitMemory splits;
  HMENU rowMenu = nullptr;          // "FLOAT"
  HMENU columnMenu = nullptr;
  HBRUSH rowBrush = nullptr;
  UINT clipboardFormat = 0;
  UINT lbSelChangedMessage = 0;
  UINT fileNameOkMessage = 0;
  int homeZoneId = -1;              // the zone of the last time change
  bool afterPaintBusy = false;
  bool shownOnce = false;
  // Splitter drag: the kind (0 none) and the line now drawn.
  int dragKind = 0;
  POINT dragFrom{}, dragTo{};
};

CalendarState& Cal();
// Back to a fresh process's state (tests).
void ResetCalendarState();

// The calendar's settings shortcuts.
inline cal::CalendarSettings& CalSettings() { return Cal().file.settings; }
inline cal::CalendarLayout& CalLayout() { return Cal().file.layout; }
const std::string& CalendarPath();

// The pane of a store kind (13001-13004), null when it does not exist.
HWND CalendarPaneOf(int storeKind);
// The store kind of a pane window, 0 for any other window.
int PaneStoreKind(HWND window);

// Planner options of the open calendar.
DWORD TestPlannerOption(DWORD mask);
void SetPlannerOption(DWORD mask, int on);
