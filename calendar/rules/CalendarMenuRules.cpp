/*
 * Derives the enabled flag of each menu command from the focus facts, the view mode and whether
 * today is shown, as pairs that Enabled searches by id.
 */
#include "calendar/rules/CalendarMenuRules.h"

namespace cal {

// An id that is not in the list counts as disabled.
bool CalendarMenuStates::Enabled(unsigned id) const {
  for (const auto& [item, on] : items)
    if (item == id) return on;
  return false;
}

CalendarMenuStates CalendarMenuStatesFor(const MenuFocusFacts& f, int viewMode, bool showsToday) {
  // Drops the low bits of the view word: 0x1005 is treated as mode 0x1000.
  const int mode = viewMode & 0xF000;
  const bool day = mode == 0x1000 || mode == 0x2000;
  const bool glance = mode == 0x3000 || mode == 0x4000;
  bool canPaste = f.canPastePane && day;
  // Clipboard text counts for an edit only when no pane can take the paste.
  if (f.editTarget && !canPaste) canPaste = f.clipboardText;
  const bool canCut = (f.paneSelection && day) || f.editSelection || f.focusSelection;
  CalendarMenuStates s;
  s.items = {
      {2102, canCut},
      {2103, canCut},
      {2104, canPaste},
      {2106, !showsToday || !day},
      {2107, day},
      {2105, f.multiRowListSelection && day},
      {2108, canCut},
      {2109, !((!canCut && !f.hasText) || f.doneRow || f.selectionInToDo)},
      {2209, day},
      {2027, mode == 0x1000 || glance},
      {2028, glance},
  };
  return s;
}

}  // namespace cal
