// Stand-ins for what the repeat dialog asks of the calendar panes until they are built: no
// current entry, no selected slot. Each does the least and claims nothing; the panes replace
// this file. (The pick-lists, the priority picker and the sounds are real in panes/ui.)
#include "calendar/PaneServices.h"

int PaneCurrentEntry(int, std::string& text, DWORD* flags, DWORD* time) {
  text.clear();
  if (flags) *flags = kUnsetPackedWord;
  if (time) *time = kUnsetPackedWord;
  return 0;
}

int ScheduleSelectedSlot() { return -1; }
void SetScheduleSelectedSlot(int) {}
int PaneScheduleDefaultLength() { return 60; }
int EditingRepeatedEntry() { return 0; }
void SetEditingRepeatedEntry(int) {}
void SetCalendarOpenDialog(HWND) {}
