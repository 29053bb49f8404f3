// The year grid: 24 rows (a first-half and a second-half row per month) by 37 day columns
// starting on a Sunday, with its geometry, hit test, cell order, the selection of a range of
// days and halves, and the cells a dated period covers.
#pragma once

#include <array>
#include <vector>

#include "glance/rules/GlanceDates.h"

namespace glance {

struct YearGridGeometry {
  int year = 0;  // years since 1900
  int cell = 0, row = 0, headerHeight = 0;
  int gridLeft = 0, headerTop = 0, gridTop = 0, gridBottom = 0, halfX = 0, firstDayX = 0, gridRight = 0;
  std::array<int, 12> monthLeft{}, monthRight{}, firstWeekday{}, days{};
};

// The grid of a year in a rectangle, the heading font's height given.
YearGridGeometry ComputeYearGrid(int year, int left, int top, int right, int bottom, int headingHeight);

struct GridCell {
  int row = -1;  // 0-23: 2 x month (+1 for the second half)
  int column = -1;
  bool Valid() const { return row >= 0 && column >= 0; }
  bool operator==(const GridCell&) const = default;
};

// The cell under a point on a day of a month; invalid elsewhere.
GridCell HitTestGridCell(const YearGridGeometry& g, int x, int y);
// Cells ordered by month, day column, half.
int CellKey(const GridCell& c);
// The date of a cell's day.
CivilDate DayOfCell(const YearGridGeometry& g, const GridCell& c);
// The cell column of a day of a month.
int ColumnOfDay(const YearGridGeometry& g, int month, int day);

// What a finished drag asks for: the earlier and later day, and the kind (1 mornings: both cells
// in first-half rows, 2 afternoons, 0 whole days). single: the press and release were on one
// cell, which opens that day instead.
struct GridSelection {
  CivilDate first, last;
  int kind = 0;
  bool single = false;
};
GridSelection SelectionOf(const YearGridGeometry& g, const GridCell& anchor, const GridCell& end);

// The first and last cell a dated period covers in the year shown (offsets from 1 January);
// false when it does not touch the year.
bool PeriodCells(const YearGridGeometry& g, int startOffset, int endOffset, int kind, GridCell& first, GridCell& last);

}  // namespace glance
