// The year at a glance: a grid of half-days (or twelve month blocks) for the year of the
// calendar's current date, the dated periods in their colours, arrows and keys stepping the
// calendar's date by a year, a drag making a dated period.
#pragma once

#include <functional>
#include <string>

#include "glance/rules/YearMonthBlocks.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace glance {

inline constexpr int kYearWindowId = 13516;
// The calendar's dated-periods command and the request it carries.
inline constexpr UINT kCmdDatedPeriods = 13088;

struct PeriodRequest {
  TimeValue first = 0;
  TimeValue last = 0;
  int kind = 0;  // 0 whole days, 1 first halves, 2 second halves
};

HWND CreateYearGlanceWindow(HWND page, HINSTANCE instance);
// The year view is entered: the calendar takes the year view mode, a date given (0: keep the
// calendar's own) becomes its current date, and the view shows that year.
void SetYearGlanceDate(TimeValue date);
void LayoutYearGlanceWindow();
HWND YearGlanceWindow();
TimeValue YearGlanceDate();
// The arrow buttons' rectangles, -1 previous and 1 next (tests).
RECT YearArrowRect(int which);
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
