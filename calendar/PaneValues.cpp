// The pane state's field accessors, the row hit test and the planner options test: the calls
// the planner store's editor transfers make. In a file of their own, so that a test may stand in
// for them without taking the rest of the pane machinery's place.
#include <algorithm>

#include "calendar/CalendarState.h"
#include "calendar/InfoBar.h"
#include "calendar/ListPaneState.h"

namespace {

// The zero test comes first, so clearing a window field through PaneSetValue is refused, and so is
// a handle whose window has since been destroyed.
bool LiveWindow(LONG_PTR value) { return value != 0 && IsWindow(reinterpret_cast<HWND>(value)); }

}  // namespace

// The result starts as kNoPaneState and changes only inside the callback, so a selector outside
// the list gives that value too. Only the low byte of the selector counts. Handles and procedures
// come back as integers the caller casts; 16-bit fields are zero-extended, so a stored -2 reads
// 65534.
LONG_PTR PaneGetValue(HWND pane, int selector) {
  LONG_PTR value = kNoPaneState;
  WithState(pane, [&](ListPaneState& s) {
    switch (selector & 0xFF) {
      case kSelColumns: value = reinterpret_cast<LONG_PTR>(s.columns); break;
      case kSelScrollBar: value = reinterpret_cast<LONG_PTR>(s.scrollBar); break;
      case kSelEditor: value = reinterpret_cast<LONG_PTR>(s.editor); break;
      case kSelColumnList: value = reinterpret_cast<LONG_PTR>(s.columnList); break;
      case kSelDatePicker: value = reinterpret_cast<LONG_PTR>(s.datePicker); break;
      case kSelScheduleList: value = reinterpret_cast<LONG_PTR>(s.scheduleList); break;
      case kSelRowsTop: value = static_cast<WORD>(s.rowsTop); break;
      case kSelRowsAndColumns: value = MAKELONG(static_cast<WORD>(s.visibleRows), static_cast<WORD>(s.columnCount)); break;
      // Row in the low word, column in the high one: row 3, column 1 gives 0x00010003, so a caller
      // after the row alone must take LOWORD.
      case kSelCurrent: value = MAKELONG(static_cast<WORD>(s.currentRow), static_cast<WORD>(s.currentColumn)); break;
      case kSelFirstVisible: value = static_cast<WORD>(s.firstVisible); break;
      case kSelRowCount: value = static_cast<WORD>(s.rowCount); break;
      case kSelOldEditorProc: value = reinterpret_cast<LONG_PTR>(s.oldEditorProc); break;
      case kSelOldColumnListProc: value = reinterpret_cast<LONG_PTR>(s.oldColumnListProc); break;
      case kSelOldListProc: value = reinterpret_cast<LONG_PTR>(s.oldListProc); break;
      case kSelLeftColumn: value = static_cast<WORD>(s.leftColumn); break;
      case kSelModified: value = s.modified; break;
      default: value = kNoPaneState; break;
    }
  });
  return value;
}

// Answers 1 only when the field was really written; a dead window, a null procedure or a zero row
// count leaves the old value and gives 0. Number fields take the low word, and the paired
// selectors take a second field from the high word, so writing a bare row to kSelCurrent also sets
// the column to 0.
int PaneSetValue(HWND pane, LONG_PTR value, int selector) {
  int done = 0;
  WithState(pane, [&](ListPaneState& s) {
    // The signed cast keeps negative values: a low word of 0xFFFF is stored as -1.
    const auto lo = static_cast<std::int16_t>(LOWORD(value));
    const auto hi = static_cast<std::int16_t>(HIWORD(value));
    switch (selector & 0xFF) {
      case kSelColumns: s.columns = reinterpret_cast<HLOCAL>(value); done = 1; break;
      case kSelScrollBar: if (LiveWindow(value)) { s.scrollBar = reinterpret_cast<HWND>(value); done = 1; } break;
      case kSelEditor: if (LiveWindow(value)) { s.editor = reinterpret_cast<HWND>(value); done = 1; } break;
      case kSelColumnList: if (LiveWindow(value)) { s.columnList = reinterpret_cast<HWND>(value); done = 1; } break;
      case kSelDatePicker: if (LiveWindow(value)) { s.datePicker = reinterpret_cast<HWND>(value); done = 1; } break;
      case kSelScheduleList: if (LiveWindow(value)) { s.scheduleList = reinterpret_cast<HWND>(value); done = 1; } break;
      case kSelRowsTop: s.rowsTop = lo; done = 1; break;
      case kSelRowsAndColumns: s.visibleRows = lo; s.columnCount = hi; done = 1; break;
      case kSelCurrent: s.currentRow = lo; s.currentColumn = hi; done = 1; break;
      case kSelFirstVisible: s.firstVisible = lo; done = 1; break;
      case kSelRowCount: if (lo != 0) { s.rowCount = lo; done = 1; } break;
      case kSelOldEditorProc: if (value) { s.oldEditorProc = reinterpret_cast<WNDPROC>(value); done = 1; } break;
      case kSelOldColumnListProc: if (value) { s.oldColumnListProc = reinterpret_cast<WNDPROC>(value); done = 1; } break;
      case kSelOldListProc: if (value) { s.oldListProc = reinterpret_cast<WNDPROC>(value); done = 1; } break;
      case kSelLeftColumn: s.leftColumn = LOWORD(value); done = 1; break;
      case kSelModified: s.modified = LOWORD(value); done = 1; break;
      default: break;
    }
  });
  const int field = selector & 0xFF;
  // The info bar is told after WithState has returned, and only of an accepted write to the
  // current row, first visible row or row count.
  if (done && (field == kSelCurrent || field == kSelFirstVisible || field == kSelRowCount)) NotifyInfoBarOfRow(pane);
  return done;
}

DWORD PaneRowFromPoint(HWND pane, int x, int y) {
  if (!PaneStateHandle(pane)) return 0xFFFF;
  return cal::RowFromPoint(PaneGridOf(pane), x, y);
}

// Nonzero when at least one masked bit is set, not necessarily all: mask 65 with options 64 gives
// 64. A caller testing several bits must compare the result with the mask.
DWORD TestPlannerOption(DWORD mask) { return mask & Cal().file.settings.options; }
