// Painting the year view's month-blocks style: the title band with the year, the weekday band,
// the twelve month blocks with their day numbers, the dated periods over them and the
// selection inverted.
#pragma once

#include "glance/rules/YearMonthBlocks.h"
#include "platform/win/Windows.h"

namespace glance {

struct MonthsPaintFonts {
  HFONT title = nullptr, heading = nullptr, digits = nullptr;
};

void PaintYearMonthsView(HDC dc, const RECT& client, const MonthBlocksGeometry& g, const MonthsPaintFonts& fonts,
                         const BlockDay* selectionFirst, const BlockDay* selectionLast);

}  // namespace glance
