/*
 * Answers the calendar's pane services from one shared FakeRepeatPane. A test sets its fields
 * before opening a dialog and reads them afterwards. The object lives as long as the process, so
 * each test has to reset it.
 */
#include "FakeRepeatPane.h"

FakeRepeatPane& TheFakeRepeatPane() {
  static FakeRepeatPane pane;
  return pane;
}

// Only the kind set in the pane has a current entry; another kind gets empty text, unset words and
// 0.
int PaneCurrentEntry(int kind, std::string& text, DWORD* flags, DWORD* time) {
  const FakeRepeatPane& p = TheFakeRepeatPane();
  text = p.kind == kind ? p.text : std::string();
  if (flags) *flags = p.kind == kind ? p.flags : kUnsetPackedWord;
  if (time) *time = p.kind == kind ? p.time : kUnsetPackedWord;
  return p.kind == kind ? 1 : 0;
}
int ScheduleSelectedSlot() { return TheFakeRepeatPane().selectedSlot; }
void SetScheduleSelectedSlot(int slot) { TheFakeRepeatPane().selectedSlot = slot; }
int PaneScheduleDefaultLength() { return TheFakeRepeatPane().defaultLength; }
int EditingRepeatedEntry() { return TheFakeRepeatPane().editing; }
void SetEditingRepeatedEntry(int on) { TheFakeRepeatPane().editing = on; }
void SetCalendarOpenDialog(HWND dialog) { TheFakeRepeatPane().openDialog = dialog; }
int FillPickList(HWND, int) { return 0; }
int FindPickListText(int, const char*) { return -1; }
void SelectPickListText(HWND, int, int) {}
int RunPriorityPicker(HWND, int*) { return 0; }
int WriteAlarmSoundList(HWND) { return 0; }
void PlayAlarmSound(int) { ++TheFakeRepeatPane().soundsPlayed; }
