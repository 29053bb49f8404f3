// Moving an entry's text between a calls or schedule pane and the pane's in-place editor, and
// placing the schedule's editor on an entry or a free place.
#pragma once

#include "calendar/PaneServices.h"
#include "platform/win/Windows.h"
#include "store/CallSlotRecord.h"

namespace store {

// The editor holds at most this many bytes of an entry's text; an entry's text with its head
// takes at most kEditorTextRoom bytes with the terminator.
inline constexpr int kEditorTextLimit = 258;
inline constexpr int kEditorTextRoom = 267;

// The pane's in-place editor, or null when it has none.
HWND PaneEditorWindow(HWND pane);

// Text 1 of the call from the editor's text (at most 258 bytes, whole characters). An editor that
// still reads as the last text it was shown gives that whole text back, however long: a text is
// changed only by an edit. 0 when the editor is gone.
int EditorTextToCallRecord(HWND pane, CallSlotRecord& record);
// Shows text 1 in the editor, in the pane's done font when the call is done and done entries are
// shown in it, else in the pane's font. 0 when the editor is gone.
int CallRecordTextToEditor(HWND pane, const CallSlotRecord& record);
// The editor's text (at most 258 bytes) becomes the schedule entry's text; an unchanged editor
// gives back the whole text it was shown.
int EditorTextToScheduleEntry(HWND pane, ScheduleEntry& entry);
// Shows a schedule entry in the editor: its symbol and time head (not in the Japanese edition)
// and its text, the caret after the protected head.
int ScheduleEntryToEditor(HWND pane, const ScheduleEntry& entry);
// The same with the entry's whole display line for that slot and entry index, formatted with
// the list mode off.
int ScheduleLineToEditor(HWND pane, const ScheduleEntry& entry, int start, int end);

// Picks the place for the schedule's editor: with hitTest and a point, the block under the point
// (its row becomes the current row); otherwise the first free run of columns at the line. Sets
// the pane's current row and clears the editor. 1 with the place in *block; 0 when the line's
// slot is full or not a slot (block->width 255).
int ChooseEditorEntry(HWND pane, int x, int y, int line, ScheduleBlock* block, BOOL hitTest);
// Puts the editor on the chosen place (framed, shown, focused when the pane had the focus), or
// out of sight when none was chosen; repaints the old and new current lines' time cells.
// Returns what ChooseEditorEntry returned.
int PlaceInplaceEdit(HWND pane, int x, int y, int line, BOOL hitTest);

}  // namespace store
