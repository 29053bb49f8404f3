// The year view's month-blocks style: twelve small month calendars in four columns and three
// rows under a band of weekday names (months across or down), with the geometry of their day
// rows, the hit test of a day, and the week-row rectangles a run of days covers.
#pragma once

#include <array>
#include <vector>

#include "glance/rules/GlanceDates.h"

namespace glance {

struct BlockBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct MonthBlocksGeometry {
  int year = 0;           // years since 1900
  BlockBox titleBand;     // the year's title
  BlockBox weekdayBand;   // the weekday names over the four columns
  BlockBox monthArea;     // framed, window colour
  int columnWidth = 0;    // P: the column pitch is P + 1
  int rowHeight = 0;      // U
  int areaTop = 0;        // T
  std::array<BlockBox, 12> blocks{};
  // Per month: the block's cell width and row height, the day rows' rectangle (first week row to
  // the last day's cell), the weekday (0 Sunday) of the 1st and the month's days.
  int cellWidth = 0, cellHeight = 0;
  std::array<BlockBox, 12> dayRows{};
  std::array<int, 12> firstWeekday{}, days{};
};

// The blocks of a year in a client rectangle; digitAscent is the digit font's ascent, headingLine
// the heading font's height plus external leading; across puts January to April in the first row.
MonthBlocksGeometry ComputeMonthBlocks(int year, int left, int top, int right, int bottom, int digitAscent,
                                       int headingLine, bool across);

struct BlockDay {
  int month = -1;  // 0-11
  int day = 0;     // 1-31
  bool Valid() const { return month >= 0 && day > 0; }
  bool operator==(const BlockDay&) const = default;
};

// The day under a point, or an invalid day (outside the day rows, or an empty cell).
BlockDay HitTestMonthsDay(const MonthBlocksGeometry& g, int x, int y);
// Days ordered through the year.
inline int BlockDayKey(const BlockDay& d) { return d.month * 31 + d.day; }
// The cell of a day.
BlockBox DayCell(const MonthBlocksGeometry& g, int month, int day);
// The week-row rectangles covering the days from `first` to `last` (in order), month by month.
std::vector<BlockBox> DayRunBoxes(const MonthBlocksGeometry& g, BlockDay first, BlockDay last);
// The days of the year shown that a dated period covers (offsets from 1 January; every period
// covers whole days here); false when it does not touch the year.
bool PeriodBlockDays(const MonthBlocksGeometry& g, int startOffset, int endOffset, BlockDay& first, BlockDay& last);

}  // namespace glance
