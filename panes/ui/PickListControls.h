// The pick-lists in the dialogs' list boxes and drop-downs, and the calendar's set of lists
// loaded and saved with the calendar file.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace panes_ui {

// Adds the list's texts to a list box (listBox true) or a drop-down: entries in use in index order,
// also the deleted entry at `showIndex` (not for control 1000), then the empty choice (first,
// except for the stock texts, where it comes last). Item data = the entry's index. 1, or -1 for
// a bad kind.
int FillPickList(HWND dialog, int controlId, int showIndex, bool listBox, int kind);
// Selects the entry's text by prefix; 1, or 0 for a bad kind or an index above the count.
int SelectPickListText(HWND dialog, int controlId, int index, bool listBox, int kind);
// Loads the lists of the open calendar (the empty-choice text from the resources first);
// the loader's answer.
int LoadCalendarPickLists(const std::string& basePath);
// Lets the store name the category entries the item rows show.
void InstallPickListStoreHook();

}  // namespace panes_ui
