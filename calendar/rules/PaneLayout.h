// Where the calendar window puts its panes, month calendars and selectors, and how its three
// splitters move the layout's ratios. Plain geometry on the layout record.
#pragma once

#include <array>

#include "calendar/rules/CalendarSettings.h"

namespace cal {

// The calendar's layout metrics; the row unit is 17 pixels, 19 on a 120-dpi screen.
struct LayoutMetrics {
  int rowUnit = 17;
  int border = 2;      // w: between a pane and its frame
  int frameInset = 4;
  int topMargin = 8;   // m: between the two panes of a column
  int leftGap = 3;     // A
  int rightGap = 3;    // B
  int MonthStrip() const { return 4 * rowUnit + 30; }       // S
  int MinPane() const { return rowUnit + 5; }               // P
  int SelectorHeight() const { return (4 * rowUnit + 3) / 5 + 1; }
  int SelectorGap() const { return rowUnit / 5; }
  int TitleBand() const { return rowUnit + 5; }
};
LayoutMetrics MetricsForDpi(int logicalPixelsPerInch);

// The left column never narrows below 200 pixels, the right one below 260.
inline constexpr int kMinLeftColumn = 200;
inline constexpr int kMinRightColumn = 260;

// The pane area inside the organiser frame's content: 6 pixels at the left, right and bottom,
// 28 at the top under a shown toolbar (else 6).
PaneRect InsetCalendarClientRect(PaneRect content, bool toolbarShown);
// Keeps the column ratio within the column limits for the pane area R.
void ClampColumnRatio(CalendarLayout& layout, PaneRect area);

// Where each position's window goes (left, top, width and height in right/bottom).
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
inline constexpr int kLayoutLeft = 1;
inline constexpr int kLayoutRight = 2;
inline constexpr int kLayoutBoth = 3;
// Places the columns named by `flags`: stores the positions' rectangles in the layout and the
// window places in `places` (positions 1 and 2 for the left column, 3 and 4 for the right).
void LayoutCalendarPanes(CalendarLayout& layout, PaneRect area, int flags, const LayoutMetrics& m,
                         std::array<WindowPlace, 4>& places);

// The month strip's cells: the big month first, then the small ones; an empty rectangle for a
// month that does not fit; and the arrow style (command 13076's value) of each.
struct MonthStripPlaces {
  PaneRect strip;
  std::array<PaneRect, 6> cells{};
  std::array<int, 6> arrowStyle{};
  int shown = 1;
};
MonthStripPlaces LayoutMonthStrip(const CalendarLayout& layout, PaneRect area, const LayoutMetrics& m);
// The month and year selectors' places.
struct SelectorPlaces {
  WindowPlace month;
  WindowPlace year;
};
SelectorPlaces PlaceSelectors(const CalendarLayout& layout, PaneRect area, const LayoutMetrics& m);

// Splitters: 1 between positions 1 and 2, 2 the right column's, 4 between the columns.
inline constexpr int kSplitLeft = 1;
inline constexpr int kSplitRight = 2;
inline constexpr int kSplitColumn = 4;
// The splitter under a point of the pane area, 0 for none.
int HitSplitter(const CalendarLayout& layout, PaneRect area, int x, int y);
// The point of a dragged splitter's line kept within its limits.
int LimitSplitterDrag(int kind, PaneRect area, const LayoutMetrics& m, int coordinate);
// The ratios after a drag released at (x, y); true when one changed. The previous left and right
// splits are kept for the companion container.
struct SplitMemory {
  double leftSplit = 0.5;
  double rightSplit = 0.5;
};
bool ApplySplitterDrag(CalendarLayout& layout, PaneRect area, const LayoutMetrics& m, int kind, int x, int y,
                       SplitMemory& previous);

}  // namespace cal
