/*
 * Selection and hit-test arithmetic for list panes, with no state of its own. Two selection ends
 * become a half-open row range, the limiters cap how far apart the ends may lie, and a client
 * point becomes a row and a column. Both packed results carry one value in each 16-bit half of a
 * DWORD.
 */
#include "calendar/rules/PaneRows.h"

#include <algorithm>

namespace cal {

DWORD NormalizeRowRange(int visibleRows, RowSpan span) {
  int start = 0, end = 0;
  if (span.movingEnd < span.anchor) {
    start = std::max(span.movingEnd, 0);
    end = std::min(span.anchor, visibleRows);
  } else if (span.movingEnd > span.anchor) {
    start = std::max(span.anchor, 0);
    end = std::min(span.movingEnd, visibleRows);
  } else {
    // Equal ends at row 5 give start 6 and end 5, which is empty because start is not below end.
    start = span.movingEnd + 1;
    end = span.anchor;
  }
  return static_cast<DWORD>(static_cast<WORD>(start)) | (static_cast<DWORD>(static_cast<WORD>(end)) << 16);
}

bool LimitRowSpan(RowSpan& span) {
  if (span.movingEnd - span.anchor > kMaxSelectedRows) {
    span.movingEnd = span.anchor + kMaxSelectedRows;
    return true;
  }
  if (span.anchor - span.movingEnd > kMaxSelectedRows) {
    span.anchor = span.movingEnd + kMaxSelectedRows;
    return true;
  }
  return false;
}

int LimitExtendedEnd(int anchor, int row, bool& beep) {
  beep = false;
  if (row - anchor > kMaxSelectedRows) {
    beep = true;
    return anchor + kMaxSelectedRows;
  }
  if (anchor - row > kMaxSelectedRows) {
    beep = true;
    return anchor - kMaxSelectedRows;
  }
  return row;
}

int LimitReleasedEnd(int anchor, int row) {
  // A reach of exactly 96 rows is kept, but a longer one falls back to 95: from anchor 0, row 96
  // stays and row 97 gives 95.
  if (row <= anchor && anchor - row > kMaxSelectedRows) return anchor - (kMaxSelectedRows - 1);
  if (row > anchor && row - anchor > kMaxSelectedRows) return anchor + (kMaxSelectedRows - 1);
  return row;
}

DWORD RowFromPoint(const PaneGrid& grid, int x, int y) {
  if (y < grid.rowsTop) return 0xFFFFFFFFu;
  const int rowHeight = std::max(grid.rowHeight, 1);
  if (y > grid.rowsTop + grid.visibleRows * rowHeight || y >= grid.clientHeight) return 0x1FFFFu;
  // Subtracting 1 puts a border on the upper row: with rowsTop 0 and height 17, y 17 gives row 0
  // and y 18 gives row 1. At rowsTop itself the numerator would be -1, which a row height of 1
  // would turn into row -1.
  const int row = y == grid.rowsTop ? 0 : (y - grid.rowsTop - 1) / rowHeight;
  int column = 0xFFFF;
  if (x >= 0 && x < grid.clientWidth) {
    column = static_cast<int>(grid.columns.size());
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
      const PaneColumn& col = grid.columns[c];
      if (x >= col.left && x <= col.left + col.width) {
        column = static_cast<int>(c);
        break;
      }
    }
  }
  return static_cast<DWORD>(row & 0xFFFF) | (static_cast<DWORD>(column & 0xFFFF) << 16);
}

}  // namespace cal
