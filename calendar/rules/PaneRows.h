// Row rules of the list panes: the selection's half-open range, its 96-row limit, and which row
// and column of a pane a client point falls on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/WinTypes.h"

namespace cal {

// A selection's two ends, rows relative to the pane's first visible row.
struct RowSpan {
  int movingEnd = 0;
  int anchor = 0;
};
// A day holds 96 rows; no selection spans more.
inline constexpr int kMaxSelectedRows = 96;

// start | end << 16 (start < end selects start ... end - 1), clipped to 0 ... visibleRows; equal
// ends give start = end + 1 (an empty range).
DWORD NormalizeRowRange(int visibleRows, RowSpan span);
// The larger end brought to within 96 rows of the smaller one; true when it changed the span.
bool LimitRowSpan(RowSpan& span);
// The to-do pane's limits while extending (96 rows, with a beep) and at the release (95 rows).
int LimitExtendedEnd(int anchor, int row, bool& beep);
int LimitReleasedEnd(int anchor, int row);

// A pane column: left x and width in client pixels.
struct PaneColumn {
  std::int16_t left = 0;
  std::int16_t width = 0;
};
// The geometry PaneRowFromPoint reads.
struct PaneGrid {
  int rowsTop = 0;
  int visibleRows = 0;
  int rowHeight = 17;
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<PaneColumn> columns;
};
// Visible row | column << 16; 0xFFFFFFFF above the rows, 0x1FFFF below them (or below the
// client area). A y on the border of two rows belongs to the upper one, an x on the border of
// two columns to the left one; 0xFFFF as the column outside the client area, the column count
// right of the last column.
DWORD RowFromPoint(const PaneGrid& grid, int x, int y);

}  // namespace cal
