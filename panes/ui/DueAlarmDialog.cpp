/*
 * Finds the alarms that are due, plays their sounds and lists them in a topmost dialog from which
 * the user can go to an entry or snooze it. ShowDueAlarms gathers the alarm records of the days
 * the watch asks for and lets the watch pick those due. It then either adds them to the open
 * dialog or runs a new one modally. The state is shared and outlives the dialog, so the watch
 * still knows the snoozed alarms after it has closed.
 */
#include "panes/ui/DueAlarms.h"

#include <vector>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "engine/SlotEngine.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/ViewIds.h"
#include "frame/Views.h"
#include "panes/ui/AlarmSounds.h"
#include "panes/ui/DialogHelpers.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "store/StoreKinds.h"

namespace panes_ui {
namespace {

enum : int { kAlarmList = 2001, kSnooze = 2002 };
constexpr UINT_PTR kTopmostTimer = 13101;
constexpr UINT kTopmostEveryMs = 10000;

struct AlarmState {
  panes::DueAlarmWatch watch;
  panes::KeptAlarmList kept;
  std::vector<panes::AlarmRecord> shown;  // the dialog's lines by item data
  HWND dialog = nullptr;
  ScheduleDayReader paneReader;
  ScheduleDayReader storedReader;
};
AlarmState& State() {
  static AlarmState state;
  return state;
}

bool ReadStoredDay(TimeValue day, DayTextBlocks& blocks) {
  if (!SlotEngineObject()) return false;
  // The day is asked for by its noon, 43200 seconds after `day`.
  return ReadDayForPrint(nullptr, nullptr, day + 12 * 3600, blocks) == 1;
}

std::vector<panes::AlarmRecord> Candidates(TimeValue now) {
  AlarmState& s = State();
  std::vector<panes::AlarmRecord> all;
  for (TimeValue day : s.watch.DaysToRead(now)) {
    DayTextBlocks blocks;
    std::vector<panes::AlarmRecord> records;
    // The pane's reader comes first, then the list kept for that very day, and the stored day
    // last. A day that none of them can supply adds no records.
    if (s.paneReader && s.paneReader(day, blocks)) {
      records = panes::CollectDayAlarms(day, blocks);
    } else if (s.kept.day == day) {
      records = s.kept.records;
    } else if (s.storedReader ? s.storedReader(day, blocks) : ReadStoredDay(day, blocks)) {
      records = panes::CollectDayAlarms(day, blocks);
    }
    all.insert(all.end(), records.begin(), records.end());
  }
  return all;
}

void AddLine(HWND dialog, const panes::AlarmRecord& record) {
  AlarmState& s = State();
  s.shown.push_back(record);
  const LRESULT at = SendDlgItemMessageA(dialog, kAlarmList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record.text.c_str()));
  // The item data is the record's index in `shown`, not its line. Snoozing removes a line but
  // leaves `shown` alone, so after the first of three alarms goes, the other two lines still lead
  // to records 1 and 2.
  SendDlgItemMessageA(dialog, kAlarmList, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(s.shown.size() - 1));
  // The first alarm added becomes the selection, and later ones do not move it.
  if (SendDlgItemMessageA(dialog, kAlarmList, LB_GETCURSEL, 0, 0) < 0)
    SendDlgItemMessageA(dialog, kAlarmList, LB_SETCURSEL, 0, 0);
  Enable(dialog, IDOK, true);
  Enable(dialog, kSnooze, true);
}

void KeepOnTop(HWND dialog) { SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW); }

// The pointer leads into `shown`, so it must not be kept across an AddLine, which may move the
// records.
const panes::AlarmRecord* SelectedRecord(HWND dialog, LRESULT* line = nullptr) {
  const LRESULT at = SendDlgItemMessageA(dialog, kAlarmList, LB_GETCURSEL, 0, 0);
  if (line) *line = at;
  if (at < 0) return nullptr;
  const LRESULT index = SendDlgItemMessageA(dialog, kAlarmList, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  if (index < 0 || index >= static_cast<LRESULT>(State().shown.size())) return nullptr;
  return &State().shown[static_cast<std::size_t>(index)];
}

void GoTo(HWND dialog) {
  const panes::AlarmRecord* record = SelectedRecord(dialog);
  if (!record) return;
  HWND main = frame::Frame().mainWindow;
  if (main && IsIconic(main)) ShowWindow(main, SW_SHOWNORMAL);
  // The view is switched by a sent message, so that is finished before the request for the slot is
  // posted below.
  if (main && frame::CurrentViewId() != frame::kDayView) SendMessageA(main, WM_COMMAND, frame::kDayView, Cal().currentDate);
  if (Cal().window) PostMessageA(Cal().window, CalMsgGoToDay, store::kScheduleKind, record->slotStart);
  KillTimer(dialog, kTopmostTimer);
  EndDialog(dialog, 1);
}

void Snooze(HWND dialog) {
  LRESULT line = -1;
  const panes::AlarmRecord* record = SelectedRecord(dialog, &line);
  if (!record) return;
  // The entry stays as stored; the alarm rings again from memory, whatever day is shown.
  State().watch.Snooze(*record, CalLayout().snoozeMinutes, cal::CalendarNow());
  SendDlgItemMessageA(dialog, kAlarmList, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  const LRESULT count = SendDlgItemMessageA(dialog, kAlarmList, LB_GETCOUNT, 0, 0);
  if (count == 0) {
    Enable(dialog, kSnooze, false);
    Enable(dialog, IDOK, false);
    return;
  }
  SendDlgItemMessageA(dialog, kAlarmList, LB_SETCURSEL, static_cast<WPARAM>(line < count ? line : count - 1), 0);
}

}  // namespace

INT_PTR CALLBACK AlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // From here until WM_DESTROY, ShowDueAlarms adds new alarms to this window and starts no
      // second dialog.
      State().dialog = dialog;
      // This points at the caller's local list, which stays valid because the modal call has not
      // returned yet.
      const auto* due = reinterpret_cast<const std::vector<panes::AlarmRecord>*>(lParam);
      State().shown.clear();
      for (const panes::AlarmRecord& r : *due) AddLine(dialog, r);
      KeepOnTop(dialog);
      SetTimer(dialog, kTopmostTimer, kTopmostEveryMs, nullptr);
      if (Cal().openCalendarDialog) {
        // Going to a day under another calendar dialog would pull the day from under it.
        Enable(dialog, IDOK, false);
        Cal().openCalendarDialog = nullptr;
      }
      return TRUE;
    }
    case WM_TIMER:
      // Every 10 seconds the dialog is put back above other windows that have become topmost
      // since.
      if (wParam == kTopmostTimer) KeepOnTop(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: GoTo(dialog); return TRUE;
        case kSnooze: Snooze(dialog); return TRUE;
        case IDCANCEL:
          KillTimer(dialog, kTopmostTimer);
          EndDialog(dialog, 0);
          return TRUE;
      }
      break;
    case WM_DESTROY:
      if (State().dialog == dialog) State().dialog = nullptr;
      Cal().openCalendarDialog = nullptr;
      break;
  }
  return FALSE;
}

void ShowDueAlarms(HWND) {
  AlarmState& s = State();
  const TimeValue now = cal::CalendarNow();
  const std::vector<panes::AlarmRecord> due = s.watch.Check(now, Candidates(now));
  if (due.empty()) return;
  for (const panes::AlarmRecord& r : due) PlayAlarmSoundFor(r.soundIndex, CalendarPath());
  // The modal dialog still handles messages, so this function can be entered again while it is
  // open.
  if (s.dialog) {
    for (const panes::AlarmRecord& r : due) AddLine(s.dialog, r);
    KeepOnTop(s.dialog);
    return;
  }
  HWND main = frame::Frame().mainWindow;
  // A minimized main window is restored and painted before it becomes the dialog's owner.
  if (main && IsIconic(main)) {
    ShowWindow(main, SW_RESTORE);
    UpdateWindow(main);
  }
  frame::SuspendModalFlag(1);
  RunPaneDialog(RID_DIALOG(1003), main, AlarmDlgProc, reinterpret_cast<LPARAM>(&due));
  frame::SuspendModalFlag(0);
}

HWND AlarmDialogWindow() { return State().dialog; }
void KeepAlarmList(panes::KeptAlarmList list) { State().kept = std::move(list); }
const panes::KeptAlarmList& KeptAlarms() { return State().kept; }
void SetSchedulePaneDayReader(ScheduleDayReader reader) { State().paneReader = std::move(reader); }
void SetStoredDayReader(ScheduleDayReader reader) { State().storedReader = std::move(reader); }

// The two day readers and the handle of an open dialog are kept.
void ResetDueAlarms() {
  AlarmState& s = State();
  s.watch.Reset();
  s.kept = {};
  s.shown.clear();
}

}  // namespace panes_ui
