// New calls and day-list items made from the menus of any view: the entry dialog fills a new
// record, which goes into the first free slot of the date's day in the store; the calendar's
// pane then shows the day again.
#pragma once

#include "platform/win/Windows.h"

namespace panes_ui {

// 1 when a call was made on the date; 0 after Cancel, a full day (message 2047) or a store error.
int NewCallForDate(HWND owner, LONG date);
// The same for the day list (message 2048 for a full day); `mode` is the item write's mode.
int NewDayListItemForDate(int mode, HWND owner, LONG date);

}  // namespace panes_ui
