// What the repeat dialog shares with the calendar: the schedule slot it starts from, the
// schedule's entry length, the mark that a repeated entry is being changed, and the calendar's
// open dialog (the clock waits with a day change while it is up).
#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "engine/SlotEngine.h"

namespace {
int g_selectedSlot = -1;
int g_editingRepeated = 0;
}  // namespace

int ScheduleSelectedSlot() { return g_selectedSlot; }
void SetScheduleSelectedSlot(int slot) { g_selectedSlot = slot >= 0 && slot <= 95 ? slot : -1; }

int PaneScheduleDefaultLength() {
  const int minutes = ScheduleDefaultLength();
  return minutes > 0 ? minutes : 60;
}

int EditingRepeatedEntry() { return g_editingRepeated; }
void SetEditingRepeatedEntry(int on) { g_editingRepeated = on ? 1 : 0; }

void SetCalendarOpenDialog(HWND dialog) { Cal().openCalendarDialog = dialog; }
