// The schedule's layout lookups that the calendar's editor transfers ask of the pane: the block
// under a point, the slot of a row, a free run of sixths, a place's rectangle and the time cell.
// (A file of their own, so that a test may stand in for them alone.)
#include "calendar/CalendarDrawing.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneServices.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/IntlFormat.h"

namespace {

bool IsSchedule(HWND pane) { return pane && pane == Sched().pane && IsWindow(pane); }

SchedulePlace ToPlace(const ScheduleBlock& b) { return SchedulePlace{b.firstLine, b.lastLine, b.column, b.width, 255, 0}; }

ScheduleBlock ToBlock(const SchedulePlace& p) { return ScheduleBlock{p.firstLine, p.lastLine, p.column, p.width}; }

RECT ToRect(const ScheduleRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// ---- the lookups of the calendar's editor transfers ------------------------------------------

int LineToSlot(HWND pane, int row) {
  if (!IsSchedule(pane)) return -1;
  const int line = ScheduleTopLine(pane) + row;
  if (line < 0 || line >= Sched().layout.lineCount) return -1;
  return ScheduleLineSlot(Sched().layout, line);
}

int HitTestScheduleBlock(HWND pane, int x, int y, ScheduleBlock* block) {
  if (!IsSchedule(pane) || ScheduleListMode()) return -1;
  const int n = HitTestScheduleBlock(Sched().layout, ScheduleViewOf(pane), x, y);
  if (n >= 0 && block) *block = ToBlock(Sched().layout.blocks[static_cast<std::size_t>(n)]);
  return n;
}

int FindFreeScheduleColumn(HWND pane, ScheduleBlock* block, int row) {
  if (!IsSchedule(pane) || !block) return 0;
  SchedulePlace place;
  if (!FindFreeScheduleColumn(Sched().layout, ScheduleViewOf(pane), &place, row)) return 0;
  *block = ToBlock(place);
  return 1;
}

int ScheduleBlockRect(HWND pane, const ScheduleBlock& block, RECT* rect) {
  if (!IsSchedule(pane) || block.width == 255 || !rect) return 0;
  ScheduleRect r;
  if (!ScheduleBlockRect(ScheduleViewOf(pane), ToPlace(block), &r)) return 0;
  *rect = ToRect(r);
  return 1;
}

void DrawScheduleTimeCell(HWND pane, int row, BOOL highlighted) {
  if (!IsSchedule(pane) || ScheduleListMode()) return;
  const int slot = RowSlot(pane, row);
  if (slot < 0 || row < 0 || row > ScheduleVisibleRows(pane)) return;
  // A pane not yet given its size (the day is loaded as it is made) has nothing to draw on; its
  // first paint draws the cell.
  RECT client{};
  GetClientRect(pane, &client);
  if (IsRectEmpty(&client)) return;
  const cal::PaneGrid grid = PaneGridOf(pane);
  if (grid.columns.size() < 2) return;
  const int top = grid.rowsTop + row * grid.rowHeight;
  RECT cell{grid.columns[1].left + 1, top + 1, grid.columns[1].left + grid.columns[1].width - 1, top + grid.rowHeight};
  HDC dc = GetDC(pane);
  if (!dc) return;
  FillRect(dc, &cell, highlighted ? ScheduleCurrentTimeCellBrush() : GetSysColorBrush(COLOR_WINDOW));
  char text[INTL_DATE_TEXT_MAX];
  FormatSlotTime(text, slot);
  HGDIOBJ oldFont = SelectObject(dc, CalendarRowFont(false));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const bool now = CurrentTimeLine(Sched().loadedDate) == ScheduleTopLine(pane) + row;
  const COLORREF oldColour = SetTextColor(dc, now ? RGB(0, 0, 255) : GetSysColor(COLOR_WINDOWTEXT));
  RECT textRect = cell;
  textRect.right -= 2;
  DrawTextA(dc, text, -1, &textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  ReleaseDC(pane, dc);
}

