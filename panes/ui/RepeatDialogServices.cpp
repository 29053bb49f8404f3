// What the repeat dialog asks of the panes: the entry waiting for it, the pick-lists, the priority
// picker and the sounds (its seam in calendar/PaneServices.h). Kept in a file of their own, so
// that tests with a fake pane link theirs.
#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "panes/PickLists.h"
#include "panes/ui/AlarmSounds.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/SchedulePane.h"
#include "panes/ui/PickListControls.h"
#include "panes/ui/PriorityDialog.h"
#include "platform/win/Controls.h"
#include "store/StoreKinds.h"

// What the repeat dialog asks of the pick-lists: a drop-down of a list's entries in use, the
// index of a text, a selection by index, the priority picker.
int FillPickList(HWND combo, int column) {
  HWND dialog = GetParent(combo);
  return panes_ui::FillPickList(dialog, GetDlgCtrlID(combo), panes::kPickListShowInUse, false, column) == 1 ? 1 : 0;
}

int FindPickListText(int column, const char* text) {
  int index = -1;
  return panes::FindPickListText(text ? text : "", &index, nullptr, column) == 3 ? index : -1;
}

void SelectPickListText(HWND combo, int column, int index) {
  panes_ui::SelectPickListText(GetParent(combo), GetDlgCtrlID(combo), index, false, column);
}

int RunPriorityPicker(HWND owner, int* value) {
  if (!value) return 0;
  // The repeat dialog keeps the letter in bits 4-7 and the number in bits 0-3.
  std::uint32_t code = static_cast<std::uint32_t>(*value & 0xF) << 16 | static_cast<std::uint32_t>((*value >> 4) & 0xF);
  if (!panes_ui::RunPriorityDialog(owner, &code)) return 0;
  *value = static_cast<int>(((code & 0xFFFF) << 4) | ((code >> 16) & 0xF));
  return 1;
}

// What the repeat dialog asks: its sound drop-down filled, and a sound played.
int WriteAlarmSoundList(HWND combo) {
  return panes_ui::WriteAlarmSoundList(GetParent(combo), CalendarPath(), GetDlgCtrlID(combo));
}

void PlayAlarmSound(int index) { panes_ui::PlayAlarmSoundFor(index, CalendarPath()); }

// The entry waiting for the repeat dialog: the schedule's current entry, or the record that the
// call or day-list entry dialog's Repeat button filled. 0 when it holds no text.
int PaneCurrentEntry(int kind, std::string& text, DWORD* flags, DWORD* time) {
  DWORD f = kUnsetPackedWord, t = kUnsetPackedWord;
  text.clear();
  switch (kind) {
    case store::kScheduleKind: {
      const ScheduleEntry& e = CurrentScheduleEntry();
      text = e.text;
      f = e.flags;
      t = e.time;
      break;
    }
    case store::kCallsKind: {
      const store::CallSlotRecord& c = panes_ui::CallRepeatRecord();
      text = c.text1;
      f = c.words[5];
      break;
    }
    case store::kDayListKind: {
      const store::CalItem& item = panes_ui::ItemRepeatRecord();
      text = item.text1;
      f = item.words[5];
      t = item.words[7];
      break;
    }
    default: break;
  }
  if (text.empty()) f = t = kUnsetPackedWord;
  if (flags) *flags = f;
  if (time) *time = t;
  return text.empty() ? 0 : 1;
}
