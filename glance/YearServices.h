// The year at a glance: a grid of half-days for the year of the calendar's date, the dated
// periods in their colours, arrows and keys stepping the year, a drag making a dated period.
#pragma once

#include <functional>
#include <string>

#include "glance/rules/YearMonthBlocks.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace glance {

inline constexpr int kYearWindowId = 13516;
inline constexpr UINT kYearRepeatFirstTimer = 13101;
inline constexpr UINT kYearRepeatTimer = 13102;
// The calendar's dated-periods command and the request it carries.
inline constexpr UINT kCmdDatedPeriods = 13088;

struct PeriodRequest {
  TimeValue first = 0;
  TimeValue last = 0;
  int kind = 0;  // 0 whole days, 1 first halves, 2 second halves
};

HWND CreateYearGlanceWindow(HWND page, HINSTANCE instance);
void SetYearGlanceDate(TimeValue date);
void LayoutYearGlanceWindow();
HWND YearGlanceWindow();
TimeValue YearGlanceDate();
// Where a finished drag goes (the calendar's dated-periods dialog) and where one cell opens its
// day (the day view); tests record them.
void SetYearPeriodRequestHandler(std::function<void(const PeriodRequest&)> handler);
// Opens the calendar's dated-periods dialog for a request (kind 255: the kind is asked), or
// hands it to the handler set above.
void RequestDatedPeriod(const PeriodRequest& request);
void SetYearOpenDayHandler(std::function<void(TimeValue)> handler);
// The month-blocks style's geometry in use (valid after a layout in that style; tests).
const MonthBlocksGeometry& YearMonthBlocks();
// The status text of the last hover.
const std::string& YearStatusText();

}  // namespace glance
