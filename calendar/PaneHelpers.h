// Small helpers the calendar's panes and dialogs share: the text pair of a pane's entry records,
// running an entry dialog, the checked button of a group, and the panes' row context menu.
#pragma once

#include <memory>

#include "platform/win/Windows.h"

// One zero-filled 1,024-byte text block of an entry record.
using TextBlock = std::unique_ptr<char[]>;
inline constexpr std::size_t kTextBlockSize = 1024;

// Two fresh blocks: 1, or 0 with both left empty when either cannot be had.
int AllocTextPair(TextBlock& first, TextBlock& second);
void FreeTextPair(TextBlock& first, TextBlock& second);

// Runs an entry dialog of the resource library modally: its result, 0 without a procedure. A
// dialog that ends with 0 (cancelled or failed) leaves the pane undo state as it was before.
INT_PTR RunEntryDialog(HWND owner, DLGPROC procedure, int templateId, LPARAM parameter);

// The id of the first checked check box or radio button from `first` to `last`, 0 when none.
int FirstButtonOn(HWND dialog, int first, int last);

// Enables and labels the items of the row menu's pop-up for a pane: `onEngineEvent` (schedule
// only) greys cut, copy and paste; the rest follows the row's text and done mark.
void PrepareRowMenu(HMENU popup, HWND pane, bool onEngineEvent, bool rowHasText, bool rowDone);
// The row context menu at a client point of the pane; the main window gets the chosen command.
// Without a selection the pane's current row becomes the selection first.
void ShowRowContextMenu(HWND pane, int x, int y, int unused, bool rowHasText, bool rowDone);
