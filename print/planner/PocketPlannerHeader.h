// The header of a pocket-planner page: the day's number, weekday and month with year at the left,
// up to three small month calendars at the right, the day's holidays between them.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace print::planner {

struct HeaderFonts {
  HFONT dayNumber = nullptr, weekday = nullptr, monthYear = nullptr, monthCalendar = nullptr, entry = nullptr;
};

// The header's bottom, or -1 when one of its texts does not fit the rectangle.
int DrawPocketPlannerPageHeader(HDC output, HDC reference, const RECT& area, const TimeFields& day, const HeaderFonts& fonts,
                                const char* holidays);
// (bottom of the calendars << 16) | (left of the calendar block - dpi / 10); with no calendar
// (area top << 16) | area right.
long DrawHeaderMonthCalendars(HDC output, HDC reference, const RECT& area, const TimeFields& day, HFONT font);
// The bottom of its last row + dpiY / 10.
int DrawMonthCalendar(HDC output, HDC reference, const RECT& rect, const TimeFields& day, HFONT font, bool current);
// Width of a calendar's day cell: twice the width of "W" in the font + dpiX / 50.
int MonthCalendarCell(HDC reference, HFONT font);

}  // namespace print::planner
