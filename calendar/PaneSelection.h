// The one row selection the calendar's list panes share, the pane undo state behind the Undo
// label, and the helpers the panes share: saving and reverting a pane's day, running an entry
// dialog, and the calendar window's class and creation.
#pragma once

#include "calendar/rules/PaneRows.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"
#include "store/DayRecord.h"

struct PaneSelection {
  HWND pane = nullptr;
  std::int16_t movingEnd = 0;
  std::int16_t anchor = 0;
  std::int32_t active = 0;
};
PaneSelection& CurrentPaneSelection();

// start | end << 16 of the selection in its pane (the pane's visible rows bound it).
DWORD NormalizedSelection(const PaneSelection& selection);
// True when the selection is active in this pane with two different ends.
bool PaneHasMultiRowSelection(HWND pane);
void SetPaneSelection(HWND pane, int a, int b, BOOL extend);
void ExtendPaneSelection(HWND pane, int row);
void SetSelectionEnd(HWND pane, int row);
int ClearPaneSelection(HWND pane, BOOL keep);
void SelectPaneRow(HWND pane, int row);
RECT PaneRangeRect(const PaneSelection& selection);
RECT PaneDragRect(const PaneSelection& selection);
void InvertPaneRows(HDC dc, const PaneSelection& selection);
int HasPaneSelection();

// 1 when the clipboard offers text or the calendar's rows and the focus is in a pane.
int CanPasteIntoPane();
// Labels the Undo item by the pane undo state (resetting the editor's own states when no pane
// editor with something to undo has the focus) and enables it in a day view; the state after.
DWORD UpdateUndoMenuItem(HMENU menu);

// Moves the editor to the first or last row of its pane (Ctrl+Home, Ctrl+End): 1 when it moved.
int EditorGoFirstRow(HWND editor);
int EditorGoLastRow(HWND editor);
// A key that reached the pane itself: to the editor when it shows (or for Tab), else the
// current row is brought into view.
void PaneForwardKey(HWND pane, WPARAM key, LPARAM data);

// Saves the pane's day under the calendar's loaded date: 1 done (or nothing to write), 0 failed
// (after its message). The editor's row is committed first; a refused commit writes the other
// rows and answers 0, the editor keeping its text.
int SavePaneDay(HWND pane, store::DayBlocks& day, LPARAM pathOrForce, int storeKind);
// The store of a kind holds changes not yet saved with the calendar's file.
void MarkCalendarPaneModified(int storeKind);
// Drops the store's unsaved changes and the pane's modified marks. 1.
int RevertPaneStore(HWND pane, int storeKind);

// The calendar window's class and the window itself.
ATOM RegisterCalendarWindowClass(HINSTANCE instance);
HWND CreateCalendarWindow(HWND mainWindow, HINSTANCE instance);
