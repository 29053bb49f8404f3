/*
 * Edits one schedule entry in a modal dialog, working on copies so that a cancelled dialog leaves
 * the caller's entry and date untouched. RunTimedEntryDialog passes a record of pointers through
 * lParam, and WM_INITDIALOG keeps it in the single global state that the later commands work from.
 * Opening spreads the packed time and flags words over the controls, or derives the times of a new
 * entry from its slot; OK packs the controls again, and only a result of 1 copies them out. The
 * repeat command closes this dialog first and leaves a mark, on which RunTimedEntryDialog then
 * opens the repeat dialog.
 */
#include "panes/ui/TimedEntryDialog.h"

#include <algorithm>

#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "engine/SlotEngine.h"
#include "engine/ui/RepeatDialog.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/shared/TextCardFields.h"
#include "panes/DueAlarms.h"
#include "panes/PickLists.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/AlarmSounds.h"
#include "panes/ui/DialogHelpers.h"
#include "panes/ui/PickListControls.h"
#include "panes/ui/PickListEditor.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "store/StoreKinds.h"

namespace panes_ui {
namespace {

enum : int {
  kAlarm = 1001, kPlay = 1002, kLeadLabel = 1003, kLead = 1004, kSoundLabel = 1005, kSound = 1006, kDate = 1007,
  kStart = 1008, kEnd = 1009, kDone = 1010, kMark = 1011, kCardNote = 1012, kStock = 1013, kText = 1014,
  kNote = 1015, kDefault = 1016, kLists = 1017, kRepeat = 1018, kUnused = 1019,
};
constexpr std::uint32_t kUnset = 0x80808080u;

// There is one instance for the program, so only one timed-entry dialog can run at a time. The
// pointers are borrowed from whoever opened the dialog and must not be used once it has closed.
struct TimedDialog {
  EntryDialogRecord* record = nullptr;
  ScheduleEntry* entry = nullptr;
  // Set while the dialog is closing and read after its modal loop has ended, so it has to live
  // outside the dialog.
  bool repeatAfter = false;
};
TimedDialog g_timed;

// A negative answer means the control has no value for that part; ReadControls relies on this to
// leave the part unset.
int Part(HWND dialog, int id, WPARAM part) { return static_cast<int>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, part, 0)); }
void SetPart(HWND dialog, int id, WPARAM part, int value) { SendDlgItemMessageA(dialog, id, DCM_SETVALUE, part, value); }

void EnableAlarmGroup(HWND dialog, bool on) {
  for (int id : {kPlay, kLeadLabel, kLead, kSoundLabel, kSound}) Enable(dialog, id, on);
}

// Matches the sound by item data, not by its position in the list. The selection is cleared first,
// so an index that no row carries leaves nothing selected.
void SelectSound(HWND dialog, int index) {
  const LRESULT count = SendDlgItemMessageA(dialog, kSound, CB_GETCOUNT, 0, 0);
  SendDlgItemMessageA(dialog, kSound, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendDlgItemMessageA(dialog, kSound, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == index)
      SendDlgItemMessageA(dialog, kSound, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void ShowFlags(HWND dialog, std::uint32_t flags) {
  // The lead time's hours lie in bits 24-28 and its minutes in bits 16-21: 0x010F0000 shows 1 hour
  // 15 minutes. The masks also drop the 0x80 of an unset byte, so an unset word shows 0:00.
  SetPart(dialog, kLead, DCP_HOUR, static_cast<int>((flags >> 24) & 0x1F));
  SetPart(dialog, kLead, DCP_MINUTE, static_cast<int>((flags >> 16) & 0x3F));
  SelectSound(dialog, AlarmSoundIndexOf(flags));
  Check(dialog, kAlarm, flags & kScheduleAlarmOn);
  EnableAlarmGroup(dialog, flags & kScheduleAlarmOn);
  Check(dialog, kDone, flags & kScheduleDone);
  Check(dialog, kMark, flags & kScheduleRecordMark);
}

// The time and flags words the controls describe.
void ReadControls(HWND dialog, std::uint32_t* time, std::uint32_t* flags) {
  *time = kUnset;
  *flags = kUnset;
  const int startHour = Part(dialog, kStart, DCP_HOUR), startMinute = Part(dialog, kStart, DCP_MINUTE);
  if (startHour >= 0) SetStartHour(time, startHour, 1);
  if (startMinute >= 0) SetStartMinute(time, startMinute, 1);
  const int endHour = Part(dialog, kEnd, DCP_HOUR), endMinute = Part(dialog, kEnd, DCP_MINUTE);
  // Without this an entry from 22:00 to 0:00 would end at minute 0, before its start at 1320, and
  // StoreControls would refuse it; as 23:59 it ends at minute 1439.
  if (endHour == 0 && endMinute == 0) {
    SetEndHour(time, 23, 1);  // an end at midnight is the day's last minute
    SetEndMinute(time, 59, 1);
  } else {
    if (endHour >= 0) SetEndHour(time, endHour, 1);
    if (endMinute >= 0) SetEndMinute(time, endMinute, 1);
  }
  // Unlike the start and end, a missing lead part is stored as 0 and does not stay unset.
  SetAlarmLeadHours(flags, std::max(0, Part(dialog, kLead, DCP_HOUR)), 0, 1);
  SetAlarmLeadMinutes(flags, std::max(0, Part(dialog, kLead, DCP_MINUTE)), 0, 1);
  const LRESULT sound = SelectedData(dialog, kSound, false, 0);
  SetAlarmSoundIndex(flags, static_cast<int>(std::max<LRESULT>(0, sound)), 0, 1);
  if (Checked(dialog, kDone)) *flags |= kScheduleDone;
  if (Checked(dialog, kAlarm)) *flags |= kScheduleAlarmOn;
  if (Checked(dialog, kMark)) *flags |= kScheduleRecordMark;
}

// The line the entry adds to the current card's note: "[Event]: <the calendar's date>, <the
// slot's time>, <at most 200 bytes of the text, whole characters>" and a line break. The whole
// keyword heads the line: the note's dated entries are found by it.
std::string FormatAlarmNoteLine(const ScheduleEntry& entry, int slot) {
  char date[64] = {0};
  IntlFormatDateTime(date, Cal().currentDate, 3);
  char time[32] = {0};
  FormatSlotTime(time, std::clamp(slot, 0, 95));
  return "[" + frame::LoadText(RID_STRING(259), 64) + "]: " + date + ", " + time + ", " +
         panes::CutAlarmText(entry.text, 200) + "\r\n";
}

// Stores the controls into the entry; false when the end comes before the start.
bool StoreControls(HWND dialog, ScheduleEntry& entry, bool checkTimes) {
  std::uint32_t time = kUnset, flags = kUnset;
  ReadControls(dialog, &time, &flags);
  // Both ends are compared as minutes of the day: 10:00 to 9:45 is 600 against 585 and is refused,
  // while equal times pass. The check comes before any write, so a refused entry keeps its former
  // contents.
  if (checkTimes && !IsPackedWordUnset(time) &&
      EndHourOf(time) * 60 + EndMinuteOf(time) < StartHourOf(time) * 60 + StartMinuteOf(time)) {
    frame::CalMessageBox(RID_STRING(2948), "", MB_ICONWARNING | MB_OK);
    return false;
  }
  // Both words are replaced, not merged. ReadControls knows nothing of the text and note bits, so
  // they are set again below from what the fields hold.
  entry.time = time;
  entry.flags = flags;
  entry.text = ItemText(dialog, kText);
  if (!entry.text.empty()) entry.flags |= kScheduleHasText;
  entry.note = ItemText(dialog, kNote);
  if (!entry.note.empty()) entry.flags |= kScheduleHasNote;
  return true;
}

// Runs at opening and again after the lists were edited, so the old rows are removed first.
void FillStockTexts(HWND dialog) {
  SendDlgItemMessageA(dialog, kStock, CB_RESETCONTENT, 0, 0);
  FillPickList(dialog, kStock, panes::kPickListShowInUse, false, panes::kStockTextList);
}

// Undoes what WM_INITDIALOG set up. Every command that closes the dialog must go through here, or
// sync stays off and the calendar keeps the handle of a destroyed window.
void EndTimed(HWND dialog, INT_PTR result) {
  SetSyncAllowed(1);
  Cal().openCalendarDialog = nullptr;
  EndDialog(dialog, result);
}

}  // namespace

// The sound list must already be filled, since a row is selected in it. A slot outside 0-95
// returns before any control is touched.
void InitTimedEntryControls(HWND dialog, std::uint32_t defaultFlags, int slot) {
  if (slot < 0 || slot > 95) return;
  // Four slots make an hour: slot 38 is hour 9 and 2 x 15 minutes, so 9:30.
  const int startHour = slot / 4, startMinute = (slot % 4) * 15;
  SetPart(dialog, kStart, DCP_HOUR, startHour);
  SetPart(dialog, kStart, DCP_MINUTE, startMinute);
  int end = startHour * 60 + startMinute + ScheduleDefaultLength();
  // From slot 94 (23:30, minute 1410) a length of 60 gives 1470, which becomes 1439, or 23:59.
  if (end >= 24 * 60) end = 23 * 60 + 59;  // past midnight: the day's last minute
  SetPart(dialog, kEnd, DCP_HOUR, end / 60);
  SetPart(dialog, kEnd, DCP_MINUTE, end % 60);
  ShowFlags(dialog, defaultFlags == 0 ? kUnset : defaultFlags);
  SendDlgItemMessageA(dialog, kSound, CB_SETCURSEL, static_cast<WPARAM>(std::max(0, AlarmSoundIndexOf(defaultFlags))), 0);
}

INT_PTR CALLBACK EvenEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Also clears a repeat mark left by an earlier run.
      g_timed = {};
      g_timed.record = reinterpret_cast<EntryDialogRecord*>(lParam);
      // The cast is unchecked: the record's entry must point to a ScheduleEntry. The entry and
      // date pointers are used without a null test, whereas the slot may be null.
      g_timed.entry = static_cast<ScheduleEntry*>(g_timed.record->entry);
      ScheduleEntry& entry = *g_timed.entry;
      Enable(dialog, kUnused, false);
      // A line in the card's note only while the card file shows a card to take it.
      Enable(dialog, kCardNote, frame::Neighbours().hasCurrentCard && frame::Neighbours().hasCurrentCard());
      // These limits hold for typing only; longer text set by the program is not cut.
      SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, 257, 0);
      SendDlgItemMessageA(dialog, kNote, EM_LIMITTEXT, 2048, 0);
      SendDlgItemMessageA(dialog, kDate, DCM_SETVALUE, DCP_DATE, *g_timed.record->date);
      // Has to come before the flags are shown, because SelectSound searches the rows added here.
      WriteAlarmSoundList(dialog, g_timed.record->calendarPath, kSound);
      // Both words unset marks a new entry. If either is set, the entry's own values are shown and
      // the slot and default flags play no part.
      if (entry.time == kUnset && entry.flags == kUnset) {
        InitTimedEntryControls(dialog, *g_timed.record->defaultFlags, g_timed.record->slot ? *g_timed.record->slot : -1);
      } else {
        SetPart(dialog, kStart, DCP_HOUR, StartHourOf(entry.time));
        SetPart(dialog, kStart, DCP_MINUTE, StartMinuteOf(entry.time));
        SetPart(dialog, kEnd, DCP_HOUR, EndHourOf(entry.time));
        SetPart(dialog, kEnd, DCP_MINUTE, EndMinuteOf(entry.time));
        ShowFlags(dialog, entry.flags);
      }
      SetItemText(dialog, kText, entry.text);
      SetItemText(dialog, kNote, entry.note);
      Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText)));
      FillStockTexts(dialog);
      Cal().openCalendarDialog = dialog;
      SetEditingRepeatedEntry(0);
      SetSyncAllowed(0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kAlarm: EnableAlarmGroup(dialog, Checked(dialog, kAlarm)); return TRUE;
        case kPlay: PlaySelectedSound(dialog, kSound, g_timed.record->calendarPath); return TRUE;
        case kStock:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            std::string text = SelectedText(dialog, kStock, false);
            // Gives the placeholder expansion a fixed 255 bytes to write into and cuts a longer
            // stock text. The c_str() below then drops the zero padding.
            text.resize(255, '\0');
            ExpandCardFieldPlaceholders(text.data(), 255);
            SetItemText(dialog, kText, text.c_str());
            Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText)));
          }
          return TRUE;
        case kText: Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText))); return TRUE;
        case kDefault:
          // Only the flags are kept and the time is discarded. They go straight through the
          // record's pointer, not into a working copy, so new defaults remain even when the dialog
          // is cancelled afterwards.
          if (frame::CalMessageBox(RID_STRING(13061), "", MB_ICONQUESTION | MB_YESNO) == IDYES) {
            std::uint32_t time = kUnset, flags = kUnset;
            ReadControls(dialog, &time, &flags);
            *g_timed.record->defaultFlags = flags;
          }
          return TRUE;
        case kLists:
          if (RunPickListEditor(dialog, *g_timed.record)) FillStockTexts(dialog);
          return TRUE;
        case kRepeat:
          SetEditingRepeatedEntry(1);
          // The order of the times is not checked here, so no warning can hold up the change to
          // the repeat dialog.
          StoreControls(dialog, *g_timed.entry, false);
          g_timed.repeatAfter = true;
          EndTimed(dialog, 0);
          return TRUE;
        case IDOK:
          // On refused times the dialog stays open for correction. The note line further down
          // reads the entry's text, so the controls must be stored before it is built.
          if (!StoreControls(dialog, *g_timed.entry, true)) return TRUE;
          *g_timed.record->date = static_cast<TimeValue>(SendDlgItemMessageA(dialog, kDate, DCM_GETVALUE, DCP_DATE, 0));
          if (Checked(dialog, kCardNote) && frame::Neighbours().mergeIntoCurrentCardNote)
            frame::Neighbours().mergeIntoCurrentCardNote(
                FormatAlarmNoteLine(*g_timed.entry, g_timed.record->slot ? *g_timed.record->slot : 0),
                static_cast<std::int32_t>(Cal().currentDate));
          EndTimed(dialog, 1);
          return TRUE;
        case IDCANCEL: EndTimed(dialog, 0); return TRUE;
        case 3333: frame::ShowHelpContext(2502); return TRUE;
      }
      break;
  }
  return FALSE;
}

int RunTimedEntryDialog(HWND owner, ScheduleEntry& entry, TimeValue& date, int slot, std::uint32_t& defaultFlags) {
  EntryDialogRecord record;
  record.date = &date;
  record.entry = &entry;
  record.slot = &slot;
  record.defaultFlags = &defaultFlags;
  record.calendarPath = CalendarPath();
  record.storeKind = store::kScheduleKind;
  // The record is pointed at these copies instead of the caller's objects; slot and defaultFlags
  // are not replaced in this way.
  ScheduleEntry work = entry;
  TimeValue workDate = date;
  record.entry = &work;
  record.date = &workDate;
  const INT_PTR result = RunPaneDialog(RID_DIALOG(2510), owner, EvenEntryProc, reinterpret_cast<LPARAM>(&record));
  if (g_timed.repeatAfter) {
    // Cleared before the next dialog opens, so a later run whose dialog never comes up does not
    // find the mark still set.
    g_timed.repeatAfter = false;
    frame::SuspendModalFlag(1);
    OpenRepeatDialog(CalendarPaneOf(store::kScheduleKind), owner, store::kScheduleKind);
    frame::SuspendModalFlag(0);
  }
  // Cancel, the repeat command and a dialog that could not be opened all end here, with the
  // caller's entry and date unchanged.
  if (result != 1) return 0;
  entry = work;
  date = workDate;
  return 1;
}

}  // namespace panes_ui
