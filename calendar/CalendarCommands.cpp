// The calendar window's own commands: today, undo, blank rows, move to a date, select all, the
// schedule's list mode, opening an entry, the go-to-date and move-to-date dialogs, the holiday
// reminders and the runners of the calendar's dialogs.
#include "platform/sys/ResourceIds.h"
#include "calendar/CalendarCommands.h"
#include "calendar/PaneContainer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/InfoBar.h"
#include "calendar/CalendarWindow.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/PaneServices.h"
#include "calendar/PeriodDialogs.h"
#include "calendar/PlannerPageSettings.h"
#include "calendar/SearchDialogs.h"
#include "calendar/files/Holidays.h"
#include "panes/ui/EntryDialogRecord.h"
#include "panes/ui/PickListEditor.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "frame/PaneNeighbours.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/Views.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/Paths.h"
#include "store/StoreKinds.h"

namespace {

// A schedule day has 24 hours of four quarter-hour slots, which makes 96. The same figure caps a
// selection's length and sets the size of one to-do list.
constexpr int kMaxSpan = 96;

bool Live(HWND w) { return w && IsWindow(w); }

// The destructor puts the former cursor back, so a function holding one of these may return early
// without leaving the wait cursor on.
struct WaitCursor {
  HCURSOR old;
  WaitCursor() : old(SetCursor(frame::Frame().waitCursor ? frame::Frame().waitCursor : LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old); }
};

// The focus counts when it is on a pane or on the window that its parent pane names as its editor.
// With any other child focused the answer is null.
HWND FocusedPane() {
  HWND focus = GetFocus();
  if (PaneStoreKind(focus)) return focus;
  HWND parent = focus ? GetParent(focus) : nullptr;
  if (parent && PaneStoreKind(parent) && reinterpret_cast<HWND>(PaneGetValue(parent, kSelEditor)) == focus) return parent;
  return nullptr;
}

// Works on the calendar fields instead of adding seconds, so the clock time is meant to survive a
// change of daylight saving; -1 leaves that question to ZnMakeTime. The day may run past the
// month's end, as 30 plus 5 gives 35, and ZnMakeTime is relied on to carry it over.
TimeValue AddDays(TimeValue t, int days) {
  TimeFields f = *ZnLocalTime(&t);
  f.tm_mday += days;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// The moving end can lie on either side of the anchor. With anchor 10 and moving end 4 the range
// starts at row 4 and spans 6 rows; a distance of 120 would be cut to 96.
int Lower(const PaneSelection& s) { return std::min<int>(s.anchor, s.movingEnd); }
int Span(const PaneSelection& s) { return std::min(std::abs(s.anchor - s.movingEnd), kMaxSpan); }
bool IsRange(const PaneSelection& s) { return s.active && s.anchor != s.movingEnd; }

// The dialogs run modally, so callers can pass the address of a local variable as `param` and read
// it once this returns.
INT_PTR RunDialog(UINT id, HWND owner, DLGPROC proc, LPARAM param) {
  return frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(id), owner, proc, param);
}

HWND DialogOwner(HWND calendar) {
  HWND parent = calendar ? GetParent(calendar) : nullptr;
  return parent ? parent : frame::Frame().mainWindow;
}

// The day views count the panes by store kind; other views have no target kind.
int TargetKindOf(HWND pane) {
  // Only the top four bits of the view word are compared; the lower bits do not take part in the
  // choice.
  const int view = Cal().viewWord & 0xF000;
  const bool dayViews = view == kViewDay || view == kViewDay2 || frame::IsCardListView() || frame::IsNotepadView();
  return dayViews ? PaneStoreKind(pane) : -1;
}

// The frame's overview pages hold the glance windows as children: those must repaint too.
void RepaintPage(HWND page) {
  if (Live(page)) RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The frame knows which overview shows; the calendar's own view word stays on its day views.
void RepaintAfterPeriods() {
  if (frame::IsWeekView() || frame::IsMonthView()) {
    RepaintPage(frame::Frame().glanceWindow);
  } else if (frame::IsYearView()) {
    RepaintPage(frame::Frame().yearWindow);
  } else if (HWND schedule = CalendarPaneOf(store::kScheduleKind)) {
    // The schedule lists the day's holidays and periods: it reads its day again to list them.
    SendMessageA(schedule, CalMsgSaveReload, 0, Cal().currentDate);
    InvalidateRect(schedule, nullptr, TRUE);
  }
  // The info bar is told whichever view was repainted.
  NotifyInfoBarOfDate();
}

}  // namespace

// The single record behind undo codes 0x9000 and 0xA000. It has to outlive the command that filled
// it, because undo hands the same record back to the panes, and a later insertion overwrites it.
DeletionTransfer& PaneDeletionTransfer() {
  static DeletionTransfer record;
  return record;
}

// ---- the small commands --------------------------------------------------------------------

void GoToToday(HWND calendar) {
  // One reading of the clock serves both messages, so they cannot name different days around
  // midnight. The reload is posted, not sent, so it is handled only after the current message
  // processing returns to the queue.
  const TimeValue now = cal::CalendarNow();
  SendMessageA(calendar, CalMsgSetDate, 0, now);
  PostMessageA(calendar, CalMsgSaveReload, 0, now);
}

// There is one level of undo: the code left by the last action chooses what happens and is cleared
// at the end. A second undo without a new action therefore finds 0 and beeps.
void UndoPaneAction(HWND) {
  WaitCursor wait;
  CalendarState& c = Cal();
  const DWORD code = c.paneUndoState;
  switch (code) {
    case 0x1000: case 0x2000: case 0x3000: case 0x4000: case 0x5000: {
      HWND focus = GetFocus();
      HWND parent = focus ? GetParent(focus) : nullptr;
      // Text undo goes to the focused window only if that is its pane's own editor; with the focus
      // elsewhere nothing is undone, though the code is still cleared.
      if (parent && PaneStoreKind(parent) && reinterpret_cast<HWND>(PaneGetValue(parent, kSelEditor)) == focus)
        SendMessageA(focus, EM_UNDO, 0, 0);
      break;
    }
    case 0x6000: case 0x7000: case 0x8000: case 0x9000: case 0xA000: {
      // Each pane acts only on a record that names its own store. The schedule keeps its own
      // record of an entry's change (0x6000); the clipboard keeps that of a cut or paste.
      LPARAM record = 0;
      // Code 0xA000, left by inserted blank rows, sends the deletion record; 0x8000 sends the
      // clipboard record; 0x6000 sends null.
      if (code >= 0x9000) record = reinterpret_cast<LPARAM>(&PaneDeletionTransfer());
      else if (code >= 0x7000) record = reinterpret_cast<LPARAM>(&CalendarClipRecord());
      for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
        if (HWND pane = CalendarPaneOf(kind)) SendMessageA(pane, WM_UNDO, code, record);
      break;
    }
    default:
      MessageBeep(0);
      break;
  }
  c.paneUndoState = 0;
  // The selection is dropped whatever the code was, even after the beep, so no highlight remains
  // over rows that may have moved.
  PaneSelection& s = CurrentPaneSelection();
  if (Live(s.pane)) {
    InvalidateRect(s.pane, nullptr, FALSE);
    ClearPaneSelection(s.pane, FALSE);
  }
}

// Opens as many blank rows as are selected, starting at the upper end of the selection. The
// schedule is refused because the accepted kinds begin with the calls. The answer is 1 only when
// the pane agreed to make room.
int InsertBlankRows(HWND) {
  // A copy is taken because the live selection is cleared before the function ends.
  const PaneSelection s = CurrentPaneSelection();
  const int kind = PaneStoreKind(s.pane);
  if (!Live(s.pane) || kind < store::kCallsKind || kind > store::kToDoKind || !IsRange(s)) return 0;
  // The option is switched off for the exchange with the pane and restored below only if it was
  // on. Every path after this has to reach that restore, so an early return must not be added in
  // between.
  const bool guard = TestPlannerOption(cal::kOptDropGuard) != 0;
  SetPlannerOption(cal::kOptDropGuard, 0);
  RowRangeRequest request;
  // The low word holds the first row and the high word the pane's current row: first row 4 with
  // current row 7 gives 0x00070004.
  request.row = Lower(s) | static_cast<std::int32_t>(LOWORD(PaneGetValue(s.pane, kSelCurrent))) << 16;
  request.count = static_cast<std::int16_t>(Span(s));
  request.mode = 2;
  // The current row is committed before the pane is asked for room, so the edit is dealt with
  // while the rows are still in their old places.
  SendMessageA(s.pane, CalMsgCommitRow, LOWORD(PaneGetValue(s.pane, kSelCurrent)), 0);
  int done = 0;
  if (SendMessageA(s.pane, WM_COMMAND, kCmdAcceptDrop, reinterpret_cast<LPARAM>(&request))) {
    // The pane receives a pointer to the shared record instead of a local, so the same data is
    // still there when code 0xA000 is undone.
    DeletionTransfer& t = PaneDeletionTransfer();
    t.calendarPath = CalendarPath();
    t.targetKind = TargetKindOf(s.pane);
    t.firstRow = Lower(s);
    t.count = request.count;
    SendMessageA(s.pane, WM_COMMAND, kCmdInsertBlankRows, reinterpret_cast<LPARAM>(&t));
    if (HWND editor = reinterpret_cast<HWND>(PaneGetValue(s.pane, kSelEditor)); Live(editor)) SetFocus(editor);
    ClearPaneSelection(s.pane, FALSE);
    done = 1;
  }
  if (guard) SetPlannerOption(cal::kOptDropGuard, 1);
  return done;
}

// Rows of the schedule are sent off at once with their own start time, while rows of the other
// panes first need a date from the dialog. The answer is 1 when the move command was sent, not
// when the pane reported success.
int MoveSelectionToDate(HWND calendar) {
  CalendarState& c = Cal();
  HWND schedule = CalendarPaneOf(store::kScheduleKind);
  // With no selection, a focused schedule editor that holds text stands for its row, which is
  // selected so that the code below finds a range.
  if (!HasPaneSelection() && schedule) {
    HWND editor = reinterpret_cast<HWND>(PaneGetValue(schedule, kSelEditor));
    if (Live(editor) && GetFocus() == editor && GetWindowTextLengthA(editor) > 0)
      SelectPaneRow(schedule, LOWORD(PaneGetValue(schedule, kSelCurrent)));
  }
  // Read only now, because the step above may just have made the selection.
  const PaneSelection s = CurrentPaneSelection();
  int done = 0;
  if (Live(s.pane) && IsRange(s)) {
    if (s.pane == schedule) {
      // A slot is a quarter hour: slot 38 gives hour 9 and minute 30. A line without a slot is
      // raised to 0 and so counts as midnight.
      const int slot = std::max(0, LineToSlot(schedule, Lower(s)));
      TimeFields f = *ZnLocalTime(&c.currentDate);
      f.tm_hour = slot / 4;
      f.tm_min = (slot % 4) * 15;
      f.tm_sec = 0;
      f.tm_isdst = -1;
      SendMessageA(schedule, WM_COMMAND, kCmdMoveRows, ZnMakeTime(&f));
      SetFocus(schedule);
      done = 1;
    } else {
      TimeValue date = c.currentDate;
      // The dialog starts from the shown date and writes its choice back into `date`; if it is
      // cancelled, no command is sent.
      if (RunDialog(RID_DIALOG(209), DialogOwner(calendar), MoveToDateDlgProc, reinterpret_cast<LPARAM>(&date)) == 1) {
        SendMessageA(s.pane, WM_COMMAND, kCmdMoveRows, date);
        done = 1;
      }
    }
  }
  // The older undo code is dropped even when nothing was moved.
  c.paneUndoState = 0;
  return done;
}

// The whole day of the focused pane, its rows counted from the first visible row; in the to-do
// pane the list of 96 rows that holds the editor's row.
int SelectAllRows(HWND) {
  HWND pane = FocusedPane();
  if (!pane) return 0;
  // Selection rows count from the first visible row, so the day's first row is negative in a
  // scrolled pane. With 20 as the first visible row the range runs from -20 to 76, which is still
  // 96 rows.
  const int first = static_cast<int>(PaneGetValue(pane, kSelFirstVisible) & 0xFFFF);
  int lo = -first, hi = kMaxSpan - first;
  if (PaneStoreKind(pane) == store::kScheduleKind) {
    const int lines = static_cast<int>(PaneGetValue(pane, kSelRowCount) & 0xFFFF);
    // In the schedule a line need not equal a slot, so both ends are translated. An end that has
    // no slot keeps its plain line number.
    lo = LineToSlot(pane, -first);
    hi = LineToSlot(pane, -first + lines);
    if (lo < 0) lo = -first;
    if (hi < 0) hi = -first + lines;
  } else if (PaneStoreKind(pane) == store::kToDoKind) {
    // The division finds the block of 96 that holds the current row. With 90 as the first visible
    // row and the editor on row 10, the absolute row is 100, its block starts at 96, and the range
    // runs from 6 to 102.
    const int current = first + static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent)));
    lo = current / kMaxSpan * kMaxSpan - first;
    hi = lo + kMaxSpan;
  }
  // Both ends: the selection runs from the first row of the day to past its last.
  CurrentPaneSelection() = PaneSelection{pane, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi), 1};
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

int OpenPaneEntry(HWND, int storeKind) {
  if (storeKind < store::kScheduleKind || storeKind > store::kToDoKind) return 0;
  HWND pane = CalendarPaneOf(storeKind);
  if (!pane) return 0;
  // An entry of a repeating series asks first whether the occurrence or the series is meant.
  if (storeKind == store::kScheduleKind && PaneHasMultiRowSelection(pane)) {
    // An answer of 1 ends the command here and is returned as it is; with any other answer the
    // entry is opened as usual.
    const int answer = AskScheduleOpenQuestion(pane);
    if (answer == 1) return answer;
  }
  // The pane gets the Enter key, so opening by command runs through the pane's own key handling.
  return static_cast<int>(SendMessageA(pane, WM_KEYDOWN, VK_RETURN, 0));
}

// ---- the date dialogs ----------------------------------------------------------------------

namespace {

// Windows sends this notice to top-level windows, so the dialog has to pass it on to its controls.
// The shared settings are refreshed first, so that the controls find them up to date.
void ForwardIniChange(HWND dialog, std::initializer_list<int> ids, WPARAM wParam, LPARAM lParam) {
  DateControlsSettingsChanged();
  for (int id : ids) SendDlgItemMessageA(dialog, id, WM_WININICHANGE, wParam, lParam);
}

// The control receives the address of a local, so the message must be sent and not posted: the
// value has to exist until the control has read it.
void SetNumberValue(HWND control, double value) {
  SendMessageA(control, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
}

}  // namespace

// `lParam` points to the caller's date, which is kept in DWLP_USER and written only on OK. The
// user either picks a date or gives a number of days, and the two buttons decide which input
// counts.
INT_PTR CALLBACK GoToDateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      auto* date = reinterpret_cast<TimeValue*>(lParam);
      CheckDlgButton(dialog, 1703, BST_CHECKED);
      CheckDlgButton(dialog, 1705, BST_UNCHECKED);
      // A null pointer or a date of 0 makes the dialog start at the date the calendar shows.
      SendDlgItemMessageA(dialog, 1704, DCM_SETVALUE, 0, date && *date ? *date : Cal().currentDate);
      HWND days = GetDlgItem(dialog, 1706);
      SendMessageA(days, DCM_SETDECIMALS, 0, 0);
      // The number of days is limited to the range 0 to 90, and with no decimals set it is entered
      // as a whole number.
      double low = 0, high = 90;
      SendMessageA(days, DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&low));
      SendMessageA(days, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&high));
      SetNumberValue(days, 0);
      EnableWindow(days, FALSE);
      SetCalendarOpenDialog(dialog);
      // The shared handle must not outlive the dialog, so both OK and Cancel clear it before they
      // end the dialog.
      Cal().openCalendarDialog = dialog;
      return TRUE;
    }
    case WM_WININICHANGE:
      ForwardIniChange(dialog, {1704}, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 1703: case 1705: {
          // The pair is switched by hand, and only the input that belongs to the checked button
          // stays enabled.
          const bool date = LOWORD(wParam) == 1703;
          CheckDlgButton(dialog, 1703, date ? BST_CHECKED : BST_UNCHECKED);
          CheckDlgButton(dialog, 1705, date ? BST_UNCHECKED : BST_CHECKED);
          EnableWindow(GetDlgItem(dialog, 1704), date);
          EnableWindow(GetDlgItem(dialog, 1706), !date);
          return TRUE;
        }
        case IDOK: {
          auto* out = reinterpret_cast<TimeValue*>(GetWindowLongPtrA(dialog, DWLP_USER));
          TimeValue chosen;
          if (IsDlgButtonChecked(dialog, 1703) == BST_CHECKED) {
            chosen = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 1704, DCM_GETVALUE, 0, 0));
          } else {
            double days = 0;
            SendDlgItemMessageA(dialog, 1706, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&days));
            // The days count from the date the calendar shows, not from today: 14 with the 1st on
            // show gives the 15th.
            chosen = AddDays(Cal().currentDate, static_cast<int>(days));
          }
          if (out) *out = chosen;
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 0);
          return TRUE;
        case 3333:
          frame::ShowHelpContext(2113);
          return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return FALSE;
}

// An answer of 0 means that the dialog was cancelled, so callers must not take it for a date.
TimeValue RunGoToDateDialog(HWND owner, TimeValue start) {
  TimeValue date = start;
  if (RunDialog(RID_DIALOG(212), owner, GoToDateDlgProc, reinterpret_cast<LPARAM>(&date)) != 1) return 0;
  return date;
}

// Needs a valid pointer in `lParam`, since the date is read without a null test. The result
// replaces that date only on OK.
INT_PTR CALLBACK MoveToDateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      const TimeValue date = *reinterpret_cast<TimeValue*>(lParam);
      // The day after the given one is proposed, while the time below starts from the given date's
      // own hour and minute.
      SendDlgItemMessageA(dialog, 1702, DCM_SETVALUE, 0, AddDays(date, 1));
      HWND time = GetDlgItem(dialog, 1701);
      SendMessageA(time, DCM_SETSTEP, DCP_MINUTE, 15);
      TimeValue copy = date;
      const TimeFields f = *ZnLocalTime(&copy);
      SendMessageA(time, DCM_SETVALUE, DCP_HOUR, f.tm_hour);
      SendMessageA(time, DCM_SETVALUE, DCP_MINUTE, f.tm_min);
      // The time can be changed only when the selection lies in the schedule; for the other panes
      // the control is disabled.
      EnableWindow(time, CurrentPaneSelection().pane == CalendarPaneOf(store::kScheduleKind));
      Cal().openCalendarDialog = dialog;
      return TRUE;
    }
    case WM_WININICHANGE:
      ForwardIniChange(dialog, {1701, 1702}, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          TimeValue day = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 1702, DCM_GETVALUE, 0, 0));
          // The day comes from one control and the time from the other, so they are joined field
          // by field. A negative hour or minute from the time control counts as 0.
          TimeFields f = *ZnLocalTime(&day);
          const LRESULT hour = SendDlgItemMessageA(dialog, 1701, DCM_GETVALUE, DCP_HOUR, 0);
          const LRESULT minute = SendDlgItemMessageA(dialog, 1701, DCM_GETVALUE, DCP_MINUTE, 0);
          f.tm_hour = hour < 0 ? 0 : static_cast<int>(hour);
          f.tm_min = minute < 0 ? 0 : static_cast<int>(minute);
          f.tm_sec = 0;
          f.tm_isdst = -1;
          *reinterpret_cast<TimeValue*>(GetWindowLongPtrA(dialog, DWLP_USER)) = ZnMakeTime(&f);
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 0);
          return TRUE;
        case 3333:
          frame::ShowHelpContext(2109);
          return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return FALSE;
}

// ---- holiday reminders ---------------------------------------------------------------------

namespace {

// Lives in the stack frame of ShowHolidayReminders, which is enough because the dialog is modal
// and reads it only while it is being set up.
struct ReminderRequest {
  std::vector<calfiles::HolidayOccurrence> due;
};

}  // namespace

INT_PTR CALLBACK HolidayReminderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* request = reinterpret_cast<const ReminderRequest*>(lParam);
      HWND list = GetDlgItem(dialog, 1600);
      // Every due holiday is listed; the list scrolls when they are many.
      for (const calfiles::HolidayOccurrence& o : request->due) {
        char date[INTL_DATE_TEXT_MAX] = {};
        IntlFormatDateTime(date, o.date, INTL_STYLE_SHORT_DATE);
        // A tab separates the date from the name within the one string the list box receives.
        const std::string line = std::string(date) + "\t" + o.name;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      }
      Cal().openCalendarDialog = dialog;
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        Cal().openCalendarDialog = nullptr;
        // Both buttons close the dialog, but only OK ends it with 1, and the caller switches the
        // reminders off only for that answer.
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
        return TRUE;
      }
      break;
    default: break;
  }
  return FALSE;
}

// Answers 1 only when reminders were shown, confirmed and saved as switched off. No due reminder,
// a cancelled dialog and a failed load or save all give 0.
int ShowHolidayReminders(HWND calendar, const char* path) {
  const std::string open = CalendarPath();
  // A null or empty path stands for the open calendar; a path that names another calendar is
  // ignored.
  if (path && *path && !sys::SamePath(path, open)) return 0;
  calfiles::RecordList list;
  const std::string folder = frame::GetDataFolder();
  if (calfiles::LoadHolidays(open, folder, list) != 1) return 0;
  ReminderRequest request;
  request.due = calfiles::DueHolidayReminders(list, cal::CalendarNow());
  if (request.due.empty()) return 0;
  // The sounds are started before the dialog, because the call that shows it does not return until
  // the user closes it.
  for (const calfiles::HolidayOccurrence& o : request.due) PlayAlarmSound(o.sound);
  // Without OK the reminders stay set and nothing is written.
  if (RunDialog(RID_DIALOG(204), DialogOwner(calendar), HolidayReminderDlgProc, reinterpret_cast<LPARAM>(&request)) != 1)
    return 0;
  // Only the reminders the user saw are switched off.
  for (const calfiles::HolidayOccurrence& o : request.due) calfiles::ClearHolidayReminder(list, o.index);
  // The indices refer to the list loaded above, so that same list has to be changed and saved. A
  // negative result brings up a message, while any other result except 1 only makes the answer 0.
  const int r = calfiles::SaveHolidays(open, folder, list);
  if (r < 0) CalMessageBox(calendar, RID_STRING(13604), nullptr, MB_OK | MB_ICONEXCLAMATION);
  return r == 1 ? 1 : 0;
}

// ---- the runners ---------------------------------------------------------------------------

int RunDatedPeriodsDialog(HWND calendar, LPARAM lParam) {
  CalendarState& c = Cal();
  PeriodDialogRequest request;
  // `lParam` has several uses. A command from the toolbar carries the toolbar's window there and a
  // plain command carries 0; both get a default request for the shown date. Any other value is
  // taken as a pointer to a request and copied.
  if (lParam && reinterpret_cast<HWND>(lParam) != c.toolbar) {
    request = *reinterpret_cast<const PeriodDialogRequest*>(lParam);
  } else {
    request.start = request.end = c.currentDate;
    request.index = -1;
    request.kind = 255;
    SetRequestPath(request.calendarPath, CalendarPath());
  }
  const INT_PTR r = RunDialog(RID_DIALOG(2502), DialogOwner(calendar), ConfDlgProc, reinterpret_cast<LPARAM>(&request));
  // The calendar counts as changed only when the periods were really written.
  if (r == 1 && PeriodsDialogSaved()) {
    RepaintAfterPeriods();
    SetPlannerOption(cal::kOptChanged, 1);
  }
  return r == 1 ? 1 : 0;
}

int RunHolidayDialog(HWND calendar, LPARAM lParam) {
  CalendarState& c = Cal();
  HolidayDialogRequest request;
  // The toolbar's window and 0 mean a default request, as in the dated periods runner; any other
  // value must point to a HolidayDialogRequest.
  if (lParam && reinterpret_cast<HWND>(lParam) != c.toolbar) {
    request = *reinterpret_cast<const HolidayDialogRequest*>(lParam);
  } else {
    request.index = -1;
    SetRequestPath(request.calendarPath, CalendarPath());
  }
  const INT_PTR r = RunDialog(RID_DIALOG(2501), DialogOwner(calendar), HolidayDlgProc, reinterpret_cast<LPARAM>(&request));
  // Closing with OK is not enough: the views are repainted and the calendar marked as changed only
  // when holidays were saved.
  if (r == 1 && HolidaysDialogSaved()) {
    if (Live(c.months[0])) InvalidateRect(c.months[0], nullptr, TRUE);
    RepaintAfterPeriods();
    SetPlannerOption(cal::kOptChanged, 1);
  }
  return r == 1 ? 1 : 0;
}

// Empties the chosen stores one after another over a range of dates. The answer is 1 as soon as
// one store was purged, even if a later one failed.
int RunPurgeDialog(HWND calendar) {
  CalendarState& c = Cal();
  PurgeChoice choice;
  TimeValue now = c.currentDate;
  TimeFields f = *ZnLocalTime(&now);
  // The dialog opens with both ends of the range on the same day, one year before the date on
  // show.
  f.tm_year -= 1;
  f.tm_isdst = -1;
  choice.start = choice.end = ZnMakeTime(&f);
  if (RunDialog(RID_DIALOG(202), DialogOwner(calendar), PurgeDlgProc, reinterpret_cast<LPARAM>(&choice)) != 1) return 0;
  WaitCursor wait;
  const std::string path = CalendarPath();
  const std::string folder = frame::GetDataFolder();
  // Both ends belong to the range, so a shown day equal to the start or the end counts as purged.
  const bool shownInRange = cal::CompareDates(c.currentDate, choice.start) >= 0 && cal::CompareDates(c.currentDate, choice.end) <= 0;
  int purged = 0;
  // Each store has its own bit in the choice: 0x1010 purges the calls and the to-do list and skips
  // the other two.
  for (const auto& [flag, kind] : {std::pair{0x1, store::kScheduleKind}, std::pair{0x10, store::kCallsKind},
                                   std::pair{0x100, store::kDayListKind}, std::pair{0x1000, store::kToDoKind}}) {
    if (!(choice.kinds & flag)) continue;
    HWND pane = CalendarPaneOf(kind);
    // The pane's day goes to the store first, so the purge sees what the pane shows.
    if (pane) SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0);
    const int r = calfiles::PurgeStoreRange(path, folder, choice.start, choice.end, kind);
    // The first failure ends the loop. Stores purged before it stay purged, and those after it are
    // not touched.
    if (r != 1) {
      CalMessageBox(calendar, r == -99 ? RID_STRING(13627) : RID_STRING(13604), nullptr, MB_OK | MB_ICONEXCLAMATION);
      break;
    }
    ++purged;
    SetPlannerOption(cal::kOptChanged, 1);
    if (kind == store::kScheduleKind) MarkCalendarPaneModified(kind);
    // The pane's day was saved above, so it holds nothing unsaved: it reads the emptied day.
    if (pane && (kind == store::kToDoKind || shownInRange)) {
      // The flag is cleared before the message, so the pane counts as unmodified when it is told
      // to read its day again. The to-do pane is reread whatever day is on show, the others only
      // if that day was purged.
      PaneSetValue(pane, 0, kSelModified);
      SendMessageA(pane, CalMsgSaveReload, 0, c.currentDate);
      InvalidateRect(pane, nullptr, TRUE);
    }
  }
  return purged ? 1 : 0;
}

int RunSearchDialog(HWND calendar) {
  PaneSelection& s = CurrentPaneSelection();
  if (Live(s.pane)) {
    // The handle is copied because `s` refers to the live selection, which the next call clears.
    HWND pane = s.pane;
    ClearPaneSelection(pane, FALSE);
    InvalidateRect(pane, nullptr, FALSE);
  }
  return RunDialog(RID_DIALOG(203), DialogOwner(calendar), SearchDlgProc, 0) == 1 ? 1 : 0;
}

// The alarm set-up: the pick-list editor opened on the calendar's lists (list id 13021).
int RunAlarmSetup(HWND calendar) {
  panes_ui::EntryDialogRecord record;
  record.calendarPath = CalendarPath();
  record.storeKind = 13021;
  return panes_ui::RunPickListEditor(DialogOwner(calendar), record);
}

// ---- the command table ---------------------------------------------------------------------

int RunCalendarCommand(HWND calendar, UINT command, LPARAM lParam) {
  // An answer of 1 says that the command belongs here, not that it succeeded: the results of the
  // functions called are not passed on. 0 marks a command that is not in this table.
  switch (command) {
    case kCmdPrintPlanner: PrintPlannerPages(calendar, static_cast<int>(lParam)); return 1;
    case kCmdHolidayReminders: ShowHolidayReminders(calendar, reinterpret_cast<const char*>(lParam)); return 1;
    case kCmdCutRows:
      CutPaneRows(calendar);
      // The frame is told after the cut has run, and without regard to its result.
      frame::RecordPaneUndo(2102);
      return 1;
    case kCmdCopyRows: CopyPaneRows(calendar); return 1;
    case kCmdPasteRows:
      PastePaneRows(calendar);
      frame::RecordPaneUndo(2104);
      return 1;
    case kCmdGoToToday: GoToToday(calendar); return 1;
    case kContainerDropCard: {
      // A card from a card-name pane: the calendar pane under the point takes its text.
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      HWND under = ChildWindowFromPoint(calendar, p);
      // ChildWindowFromPoint can also return a hidden child, so the pane must be visible as well
      // as under the point. At a point outside the panes nothing is sent.
      for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
        if (HWND pane = CalendarPaneOf(kind); pane && pane == under && IsWindowVisible(pane))
          SendMessageA(pane, WM_COMMAND, kContainerDropCard, lParam);
      return 1;
    }
    case kCmdUndo: UndoPaneAction(calendar); return 1;
    case kCmdSearch: RunSearchDialog(calendar); return 1;
    case kCmdInsertBlankRows:
      // The undo code is set only when rows were really inserted; it makes a later undo pass the
      // deletion record that InsertBlankRows filled.
      if (InsertBlankRows(calendar)) Cal().paneUndoState = 0xA000;
      frame::RecordPaneUndo(2105);
      return 1;
    case kCmdMoveRows: MoveSelectionToDate(calendar); return 1;
    case kCmdSelectAll: SelectAllRows(calendar); return 1;
    case kCmdScheduleListMode:
      // The schedule owns its list box and its layout: it switches itself.
      if (HWND schedule = CalendarPaneOf(store::kScheduleKind)) SendMessageA(schedule, WM_COMMAND, kCmdScheduleListMode, 0);
      return 1;
    case kCmdOpenEntry: OpenPaneEntry(calendar, static_cast<int>(lParam)); return 1;
    case kCmdDatedPeriods:
      RunDatedPeriodsDialog(calendar, lParam);
      UpdateCalendarTitle();  // the caption names the period of the day
      return 1;
    case kCmdHolidays: RunHolidayDialog(calendar, lParam); return 1;
    case kCmdPurge: RunPurgeDialog(calendar); return 1;
    case kCmdAlarmSetup: RunAlarmSetup(calendar); return 1;
    default: return 0;
  }

}
