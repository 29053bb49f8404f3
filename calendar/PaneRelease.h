// The rows a pane holds belong to the calendar they were read from. Before another calendar is
// opened each pane writes them into that calendar (or drops them when the user declined the
// changes) and then lets go of them: until it reads a day again, a pane that let go writes
// nothing, takes no mark of unsaved changes and no typing (its editor is disabled), so no row of
// one calendar can reach another and none is typed where it cannot be written. A pane whose read
// of the new calendar failed (the read said so) stays so: read-only.
#pragma once

#include "platform/win/Windows.h"

void LetGoOfPaneRows(HWND pane);
// False while the pane holds nothing of the open calendar; true for a window without pane state.
bool PaneHoldsCalendarRows(HWND pane);
// True when a pane that let go was changed all the same: those changes have no day of the open
// calendar to go into, and a save must not report them written.
bool PaneHoldsUnwritableChanges(HWND pane);
// The pane has read a day (or the to-do year) of the open calendar.
void NotePaneRowsRead(HWND pane);
