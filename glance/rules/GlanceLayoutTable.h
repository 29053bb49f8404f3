// The places of the week and month pages on the screen: the page head and every day box, computed
// once when the window is sized or the shown period changes, and read by painting, the arrow
// buttons and the hit test.
#pragma once

#include <cstdint>
#include <vector>

namespace glance {

struct GlanceLayoutRecord {
  std::int16_t id = 0;    // record 0: number of records; else the day (see below)
  std::int16_t part = 0;  // 0 heading, 1 blank month cell, 2 day body or month day cell
  std::int16_t x = 0, y = 0, width = 0, height = 0;
};
inline constexpr std::int16_t kPartHeading = 0;
inline constexpr std::int16_t kPartBlank = 1;
inline constexpr std::int16_t kPartDay = 2;

// What the geometry needs to know of the window and its fonts.
struct GlanceLayoutInput {
  int kind = 0;  // 14502 week, 14503 month
  int contentLeft = 0, contentTop = 0, contentRight = 0, contentBottom = 0;
  int titleWidth = 0;        // of the page title sample in the title font
  int smallFontAscent = 0;   // the small month calendars' font
  int headingHeight = 0;     // heading font height + external leading
  // Month only.
  int firstWeekday = 0;      // 0 Sunday
  int weekdayOfFirst = 0;    // weekday of the month's 1st
  int daysInMonth = 0;
};

// Week: 15 records (head, the headings of Monday-Sunday, their bodies); month: 8 + 7 x rows
// (head, weekday headings, the cells row by row; a cell's id is its day of the month, blank
// cells get ids outside 1..days). Returns 1, or -2 for an unknown kind (table untouched).
int ComputeGlanceLayout(const GlanceLayoutInput& input, std::vector<GlanceLayoutRecord>& table);
// Rows of a month grid: 6 when blanks + days > 35, 5 when > 28, else 4.
int MonthGridRows(int blanksBefore, int days);
// The record whose rectangle holds the point among the day bodies and cells; -1 when none.
int HitTestGlanceLayout(const std::vector<GlanceLayoutRecord>& table, int x, int y);

}  // namespace glance
