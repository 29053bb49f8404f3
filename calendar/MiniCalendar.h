// The month calendar control: one month as six weeks of days under a title, with optional
// arrows; a date chooser, or in its day-list style a picker of days 1-31.
#pragma once

#include "calendar/rules/CalendarDates.h"
#include "platform/win/Windows.h"

// Style bits.
inline constexpr DWORD kMiniSingleDate = 0x1;
inline constexpr DWORD kMiniDayList = 0x2;
inline constexpr DWORD kMiniDisplayOnly = 0x4;
inline constexpr DWORD kMiniInvertSelected = 0x8;
inline constexpr DWORD kMiniLeftArrow = 0x10;
inline constexpr DWORD kMiniRightArrow = 0x20;
inline constexpr DWORD kMiniPlain = 0x2000;

// Command: choose the day under the client point in lParam, as a click would.
inline constexpr UINT kMiniChooseDayAt = 13069;

// Arrow hover timers.
inline constexpr UINT_PTR kMiniLeftTimer = 11;
inline constexpr UINT_PTR kMiniRightTimer = 12;

ATOM RegisterMiniCalendarClass(HINSTANCE instance);
HWND CreateMiniCalendar(HWND parent, HINSTANCE instance, int id, int creationParameter);
LRESULT CALLBACK MiniCalendarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// For tests and the overviews: the control's shown date, style and cells.
struct MiniCalendarView {
  TimeValue shown = 0;
  DWORD style = 0;
  cal::MonthCells cells{};
  RECT cellRects[cal::kMonthCells]{};
  bool tracking = false;
  int pressed = -1;
};
bool ReadMiniCalendar(HWND control, MiniCalendarView& out);
// Whether the shared fonts, pen and brush of the month calendars exist.
bool MiniCalendarObjectsExist();
// Whether the pointer is taken to hover over the left (1) or right (2) arrow.
bool MiniCalendarArrowHover(int arrow);
