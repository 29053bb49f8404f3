// Row ranges of the pane selection, the 96-row limit, and which row and column a point is on.
#include <gtest/gtest.h>

#include "calendar/rules/PaneRows.h"

namespace {

// Checks the row arithmetic behind selecting with the mouse or keyboard, using plain numbers in
// place of a pane. A selection has a moving end and an anchor in either order; one function turns
// it into a start and an end, others hold it to 96 rows. The last test maps points to rows and
// columns. Both kinds of result are packed into a DWORD, with the start or the row in the low
// word.
struct RangeCase {
  const char* name;
  int visible, moving, anchor;
  int start, end;
};

TEST(CalendarPaneRows, NormalizeRowRangeGivesAHalfOpenRangeWithinTheVisibleRows) {
  const RangeCase cases[] = {
      {"moving end below the anchor", 10, 7, 3, 3, 7},
      {"moving end above the anchor", 10, 3, 7, 3, 7},
      {"equal ends are empty", 10, 3, 3, 4, 3},
      {"a negative end starts at row 0", 10, -2, 4, 0, 4},
      {"an end past the visible rows stops there", 10, 2, 25, 2, 10},
  };
  for (const RangeCase& c : cases) {
    const DWORD r = cal::NormalizeRowRange(c.visible, cal::RowSpan{c.moving, c.anchor});
    // The words are read as signed shorts, so a negative row would not show up as a large positive
    // one.
    EXPECT_EQ(static_cast<short>(LOWORD(r)), c.start) << c.name;
    EXPECT_EQ(static_cast<short>(HIWORD(r)), c.end) << c.name;
  }
}

TEST(CalendarPaneRows, LimitRowSpanKeepsNinetySixRows) {
  cal::RowSpan down{150, 20};
  EXPECT_TRUE(cal::LimitRowSpan(down));
  // Going down, the moving end gives way: 20 + 96 = 116. Going up, the moving end stays at 0 and
  // the anchor comes down from 120 to 96.
  EXPECT_EQ(down.movingEnd, 116);
  EXPECT_EQ(down.anchor, 20);
  cal::RowSpan up{0, 120};
  EXPECT_TRUE(cal::LimitRowSpan(up));
  EXPECT_EQ(up.anchor, 96);
  EXPECT_EQ(up.movingEnd, 0);
  cal::RowSpan fine{96, 0};
  EXPECT_FALSE(cal::LimitRowSpan(fine));
}

TEST(CalendarPaneRows, TheToDoLimitBeepsWhenExtendingAndStopsAt95OnRelease) {
  bool beep = false;
  EXPECT_EQ(cal::LimitExtendedEnd(10, 120, beep), 106);
  EXPECT_TRUE(beep);
  EXPECT_EQ(cal::LimitExtendedEnd(120, 0, beep), 24);
  EXPECT_TRUE(beep);
  // 90 rows are within the limit, and the call must also clear the beep left by the one before.
  EXPECT_EQ(cal::LimitExtendedEnd(10, 100, beep), 100);
  EXPECT_FALSE(beep);
  // A released end stops one row earlier than an extended one: 10 + 95 = 105 against 106.
  EXPECT_EQ(cal::LimitReleasedEnd(10, 120), 105);
  EXPECT_EQ(cal::LimitReleasedEnd(120, 0), 25);
  EXPECT_EQ(cal::LimitReleasedEnd(10, 50), 50);
}

struct PointCase {
  const char* name;
  int x, y;
  DWORD want;
};

TEST(CalendarPaneRows, RowFromPointPutsBordersOnTheUpperRowAndTheLeftColumn) {
  cal::PaneGrid grid;
  grid.rowsTop = 22;
  grid.visibleRows = 10;
  grid.rowHeight = 17;
  grid.clientWidth = 300;
  grid.clientHeight = 400;
  // Each pair is a left edge and a width, so the last column ends at 100 + 150 = 250.
  grid.columns = {{0, 40}, {40, 60}, {100, 150}};
  // The column is in the high word: 3 is one past the last column, and 0xFFFF means left or right
  // of the client area. Row 0 runs from 22 to its lower border at 22 + 17 = 39, and row 1 starts
  // at 40.
  const PointCase cases[] = {
      {"above the rows", 10, 21, 0xFFFFFFFFu},
      {"the first row's top", 10, 22, 0},
      {"the border of rows 0 and 1", 10, 39, 0},
      {"just below that border", 10, 40, 1},
      {"the last row's bottom border", 10, 22 + 170, 9},
      {"below the rows", 10, 22 + 171, 0x1FFFFu},
      {"below the client area", 10, 400, 0x1FFFFu},
      {"the border of columns 0 and 1", 40, 30, 0},
      {"inside column 1", 41, 30, 1u << 16},
      {"right of the last column", 260, 30, 3u << 16},
      {"left of the client area", -1, 30, 0xFFFFu << 16},
      {"right of the client area", 300, 30, 0xFFFFu << 16},
  };
  for (const PointCase& c : cases) EXPECT_EQ(cal::RowFromPoint(grid, c.x, c.y), c.want) << c.name;
}

}  // namespace
