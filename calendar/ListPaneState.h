// The state every calendar list pane keeps in its window (a moveable zero-filled block whose
// handle is window long 0), its child windows and geometry, scrolling and the title band.
// Other code reaches the state field by field through PaneGetValue and PaneSetValue
// (calendar/PaneServices.h).
#pragma once

#include <cstdint>

#include "calendar/PaneServices.h"
#include "calendar/rules/PaneRows.h"
#include "platform/sys/Memory.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Windows.h"

struct ListPaneState {
  HLOCAL columns = nullptr;  // PaneColumn[column count + 1]
  HWND scrollBar = nullptr;
  HWND editor = nullptr;
  HWND columnList = nullptr;
  HWND datePicker = nullptr;
  HWND scheduleList = nullptr;
  std::int16_t rowsTop = 0;
  std::int16_t visibleRows = 0;
  std::int16_t columnCount = 0;
  std::int16_t currentRow = 0;
  std::int16_t currentColumn = 0;
  std::int16_t firstVisible = 0;
  std::int16_t rowCount = 0;
  WNDPROC oldEditorProc = nullptr;
  WNDPROC oldColumnListProc = nullptr;
  WNDPROC oldListProc = nullptr;
  std::int32_t leftColumn = 0;
  std::int32_t modified = 0;
  std::int32_t letGo = 0;  // the pane let go of its calendar's rows (calendar/PaneRelease.h)
};

// Selectors of PaneGetValue and PaneSetValue.
enum PaneSelector : int {
  kSelColumns = 0, kSelScrollBar = 1, kSelEditor = 2, kSelColumnList = 3, kSelDatePicker = 4,
  kSelRowsTop = 5, kSelRowsAndColumns = 6, kSelCurrent = 7, kSelFirstVisible = 8, kSelRowCount = 9,
  kSelOldEditorProc = 10, kSelModified = 11, kSelLeftColumn = 12, kSelOldColumnListProc = 13,
  kSelScheduleList = 14, kSelOldListProc = 15,
};

// The pane classes keep the state's handle in window long 0 (4 extra bytes... a pointer here).
inline constexpr int kPaneExtraBytes = static_cast<int>(sizeof(LONG_PTR));

// The state's block (null when the window has none); WithState runs `f` on it locked.
HLOCAL PaneStateHandle(HWND pane);
template <typename F>
bool WithState(HWND pane, F&& f) {
  HLOCAL handle = PaneStateHandle(pane);
  if (!handle) return false;
  auto* state = static_cast<ListPaneState*>(LocalLock(handle));
  if (!state) return false;
  f(*state);
  LocalUnlock(handle);
  return true;
}

// Allocates the zero-filled state and stores it in the window; false when it cannot be made.
bool AllocPaneState(HWND pane);
void FreePaneState(HWND pane);
// A copy of the whole state (false when the window has none).
bool ReadPaneState(HWND pane, ListPaneState& out);

// Children: the column table, scroll bar, editor (subclassed by EditBoxWndSubProc) and the
// column drop-down. Each 1 on success.
int PaneInitColumns(HWND pane, int n);
int PaneSetColumn(HWND pane, int index, int left, int width);
int PaneCreateScrollBar(HWND pane, int childId);
int PaneCreateEditor(HWND pane, int childId, HFONT font);
int PaneCreateCombo(HWND pane, int childId, HFONT font);
// The column-choice lists (the panes' and the containers'): the column names 13040-13043 and
// 13045, sorted, each item knowing its column; the column of an item (0 for none); selecting a
// column's item.
void FillColumnChoiceList(HWND list);
int ColumnOfChoice(HWND list, int index);
void SelectColumnChoice(HWND list, int column);
// A hidden date picker of the pane (the day list made with creation style 1), kept as selector 4.
int PaneCreateDatePicker(HWND pane, int childId);
// Places the column drop-down in the title band over the last column (closed), or out of sight
// when the pane has no title band; 0 when the pane has no drop-down.
int PanePlaceCombo(HWND pane, int clientWidth);
// The columns as the row hit test reads them.
cal::PaneGrid PaneGridOf(HWND pane);

// Geometry.
int PaneSizeScrollBar(HWND pane, LPARAM size);
int PanePlaceEditor(HWND pane, DWORD position);
void PaneRowsRect(HWND pane, int a, int b, RECT* out);
void InvalidatePaneRows(HWND pane, int a, int b);
void InvalidatePaneHeader(HWND pane);
void MapClientPoint(HWND from, HWND to, POINT* point);
// Focus and forwarding.
int PaneHasFocus(HWND pane);
int PaneFocusEditor(HWND pane);
int PaneIsModified(HWND pane);
// Scrolling: 1 when the pane moved.
int PaneScrollLineUp(HWND pane);
int PaneScrollLineDown(HWND pane);
int PaneScrollPageUp(HWND pane);
int PaneScrollPageDown(HWND pane);
int PaneScrollTo(HWND pane, int row);

// The title band with the pane's title, and the calendar's framed look.
void PaintPaneHeader(HDC dc, UINT titleId, HWND pane);
void DrawSunkenFrame(HDC dc, int left, int top, int right, int bottom);
// The calendar's row height (17, 19 on a 120-dpi screen) and the title band's height.
int CalendarRowHeight();
