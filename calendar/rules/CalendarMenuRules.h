// Which of the calendar's Edit and Calendar menu items are enabled, decided from what the
// focused window and the panes report when the menu opens.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace cal {

struct MenuFocusFacts {
  bool paneSelection = false;         // rows or an editor text selected in a pane
  bool canPastePane = false;          // the clipboard holds text or rows and a pane has the focus
  bool editTarget = false;            // the focus is an edit the Edit menu serves
  bool clipboardText = false;
  bool editSelection = false;         // that edit has a selection
  bool focusSelection = false;        // the focused control has a text selection
  bool doneRow = false;               // the row being edited in the calls or day-list pane is done
  bool hasText = false;               // the focused window has text
  bool multiRowListSelection = false; // rows selected in the calls, day-list or to-do pane
  bool selectionInToDo = false;
};

struct CalendarMenuStates {
  std::vector<std::pair<unsigned, bool>> items;  // command id, enabled
  bool Enabled(unsigned id) const;
};

// The states for the view mode (0x1000-0x6000 of the calendar's view word) and whether the
// calendar shows today.
CalendarMenuStates CalendarMenuStatesFor(const MenuFocusFacts& facts, int viewMode, bool showsToday);

}  // namespace cal
