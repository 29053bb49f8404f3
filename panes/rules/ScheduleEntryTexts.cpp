// The schedule's entry texts as the calendar's pane services give them to the editor transfers.
// There is one schedule per program, so the pane argument only names it.
#include "calendar/PaneServices.h"
#include "engine/SlotEngine.h"
#include "frame/shared/TextEdition.h"
#include "panes/rules/ScheduleState.h"

std::string FormatScheduleEntryPrefix(HWND, const ScheduleEntry& entry) { return FormatScheduleEntryPrefixText(entry); }

std::string CopyScheduleEntryText(const ScheduleEntry& entry) { return ShownScheduleEntryText(entry); }

std::string FormatScheduleEntryText(HWND, const ScheduleEntry& entry, int slot, int index) {
  ScheduleEntry shown = entry;
  // The times of the event itself, which may have begun on another day or in another zone.
  std::uint32_t range = 0;
  if (GetEventLocalTimes(&range, slot, index) == 1) shown.time = range;
  std::string line = IsJapaneseEdition() ? std::string() : FormatScheduleEntryPrefixText(shown);
  return line + ShownScheduleEntryText(shown);
}

BOOL SetScheduleListMode(HWND, BOOL on) { return SetScheduleListModeFlag(on) ? TRUE : FALSE; }
