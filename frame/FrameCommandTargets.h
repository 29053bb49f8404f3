// Commands the frame carries out itself for the view in front: the focus moves of the Go menu,
// the toolbar customisation and the calendar toolbar's switch, the commit of the calendar
// panes before printing, and the clipboard walk.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// 905: the card body edit; 907: the quick-index edit (card list view) or the notes' look-up
// edit (notepad view). Returns 1.
int FocusCardOrIndexEdit(UINT command);
// Command 703: the customisation of the toolbar of the view in front.
void RefreshBookToolbar();
int IsCalendarToolbarShown();
// Command 4147 in the calendar views: shows the toolbar when hidden, hides it when shown. 1.
int ToggleCalendarToolbar();
// Every calendar pane commits its pending entry (calls, schedule, day list), stopping at the
// first that refuses; 1 when none refused.
int CommitAllPanes();
// Command 12345: reads every clipboard format (at most 100) and its data; changes nothing.
// Returns the number of formats read.
int WalkClipboardFormats();

}  // namespace frame
