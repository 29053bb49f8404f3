// A month calendar on paper: the month and year over a framed box with a drop shadow, the
// weekday names and the day numbers, as the printed pages' heads show the months around them.
#pragma once

#include "platform/win/Windows.h"

namespace glance {

struct MonthBoxExtent {
  int bottom = 0;  // below the box and its shadow
  int extent = 0;  // left-aligned: right of the shadow; right-aligned: the box's left
};

// Month 0-11 of a year counted from 1900, at (x, y); x < 0 aligns the box's right (with its
// shadow) at -x. Fonts: the title's and the days'.
MonthBoxExtent PrintMonthBox(HDC output, HDC reference, int month, int year, int x, int y, HFONT titleFont,
                             HFONT dayFont);

}  // namespace glance
