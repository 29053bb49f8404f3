// The calendar preferences dialog (template 100) and applying its result.
#include <algorithm>
#include <array>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarWindow.h"
#include "calendar/CalendarWindowLayout.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "platform/sys/Modules.h"
#include "frame/MessageBoxes.h"
#include "platform/maker/ui/DateControls.h"
#include "store/StoreKinds.h"
#include "panes/rules/ScheduleState.h"

namespace {

// Working copy that RunCalendarPreferences fills and the dialog edits through DWLP_USER. The
// calendar's own settings stay as they are until the dialog has returned 1, so Cancel only has to
// drop this copy.
struct PreferencesRequest {
  int titleFlag = 1;
  cal::CalendarLayout layout;
  bool toolbarShown = true;
  cal::ScheduleSettings schedule;
  cal::CalendarSettings settings;
};

// First radio button of each group. A group owns three consecutive ids, so group 1 is 1005 to
// 1007; ChoosePane's division by 3 depends on the groups following each other without gaps.
constexpr int kGroupFirst[3] = {1002, 1005, 1008};
constexpr int kIntervalFirst = 1017;

// Null until WM_INITDIALOG has stored the pointer. The request lives on the stack of
// RunCalendarPreferences, which outlasts the modal dialog.
PreferencesRequest* Request(HWND dialog) { return reinterpret_cast<PreferencesRequest*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// The pane a group shows: 13001 schedule, 13002 calls, 13003 day list (0 none checked).
int GroupPane(HWND dialog, int group) {
  // The offset inside the group is the pane's offset from 13001: button 1006 checked in group 1
  // gives 13002.
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(dialog, kGroupFirst[group] + i) == BST_CHECKED) return 13001 + i;
  return 0;
}

// `kind` must be 13001 to 13003, because it is turned straight into a button id: group 1 with
// 13003 checks 1007. A 0 from GroupPane would name a button far outside the group, so callers test
// for it first.
void ShowGroupPane(HWND dialog, int group, int kind) {
  CheckRadioButton(dialog, kGroupFirst[group], kGroupFirst[group] + 2, kGroupFirst[group] + (kind - 13001));
}

// The control takes its doubles by address. Pointers to the parameters are enough because
// SendMessageA returns only after the control has handled the message.
void SetNumber(HWND dialog, int id, double low, double high, double value) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageA(control, DCM_SETDECIMALS, 0, 0);
  SendMessageA(control, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&high));
  SendMessageA(control, DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&low));
  SendMessageA(control, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
}

// `value` starts at 0, so a control that does not answer reads as 0; a fraction is cut off.
int GetNumber(HWND dialog, int id) {
  double value = 0;
  SendMessageA(GetDlgItem(dialog, id), DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  return static_cast<int>(value);
}

// The minute step of 15 matches the quarter hours to which ReadTime rounds down.
void SetTime(HWND dialog, int id, int hour, int minute) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageA(control, DCM_SETSTEP, DCP_MINUTE, 15);
  SendMessageA(control, DCM_SETVALUE, DCP_HOUR, hour);
  SendMessageA(control, DCM_SETVALUE, DCP_MINUTE, minute);
}

void Start(HWND dialog, PreferencesRequest& r) {
  SetWindowTextA(dialog, cal::CalendarText(r.titleFlag ? RID_STRING(13401) : RID_STRING(13402)).c_str());
  SetDlgItemTextA(dialog, 1021, cal::CalendarText(RID_STRING(13175)).c_str());
  for (int g = 0; g < 3; ++g) {
    for (int i = 0; i < 3; ++i)
      SetDlgItemTextA(dialog, kGroupFirst[g] + i, cal::CalendarText(RID_STRING(13171) + static_cast<UINT>(i)).c_str());
    const int kind = r.layout.panes[static_cast<std::size_t>(g)];
    // A stored kind outside the three panes leaves the group unchecked, and GroupPane then reports
    // 0 for it.
    if (kind >= 13001 && kind <= 13003) ShowGroupPane(dialog, g, kind);
  }
  SetNumber(dialog, 1029, 1, 30, r.layout.carryDays);
  SetNumber(dialog, 1032, 5, 60, r.layout.snoozeMinutes);
  CheckDlgButton(dialog, 1022, r.schedule.flags[0] ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, 1031, r.schedule.flags[1] ? BST_CHECKED : BST_UNCHECKED);
  SetTime(dialog, 1011, r.schedule.startHour, r.schedule.startMinute);
  // An end hour of 24 is shown as 0; ReadTime turns that 0 back into 24.
  SetTime(dialog, 1014, r.schedule.endHour % 24, r.schedule.endMinute);
  // The four buttons stand for 15, 30, 45 and 60 minutes. 30 / 15 = 2 checks 1018; the clamp
  // brings 0 up to the first button and 120 down to the fourth.
  const int interval = std::clamp(r.schedule.interval / 15, 1, 4);
  CheckRadioButton(dialog, kIntervalFirst, kIntervalFirst + 3, kIntervalFirst + interval - 1);
  CheckDlgButton(dialog, 1025, (r.settings.options & cal::kOptMoveDueToDos) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, 1027, (r.settings.options & cal::kOptCarryCalls) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, 1028, (r.settings.options & cal::kOptCarryItems) ? BST_CHECKED : BST_UNCHECKED);
  Cal().openCalendarDialog = dialog;
}

// A pane chosen in one group leaves the group that showed it with this group's old pane, so the
// three positions always show three different panes.
void ChoosePane(HWND dialog, int id) {
  // For id 1007 the group is (1007 - 1002) / 3 = 1 and the kind is 13001 + (1007 - 1005) = 13003.
  const int group = (id - 1002) / 3;
  const int kind = 13001 + (id - kGroupFirst[group]);
  int before = 0;
  // The old pane comes from the request, not from the buttons, since the click may already have
  // moved the check mark.
  if (PreferencesRequest* r = Request(dialog)) before = r->layout.panes[static_cast<std::size_t>(group)];
  // With 13001, 13002, 13003 shown, choosing 13003 in group 0 gives group 2 the 13001. If this
  // group had no pane before, there is nothing to swap in.
  for (int g = 0; g < 3; ++g)
    if (g != group && GroupPane(dialog, g) == kind && before) ShowGroupPane(dialog, g, before);
  ShowGroupPane(dialog, group, kind);
  // Reading all three groups back keeps the request in step with the buttons, so the next click
  // finds the right old pane.
  if (PreferencesRequest* r = Request(dialog))
    for (int g = 0; g < 3; ++g) r->layout.panes[static_cast<std::size_t>(g)] = GroupPane(dialog, g);
}

// Returns the hour and puts the minute, rounded down to a quarter, into `minute`: 50 becomes 45
// and a negative reading 0.
int ReadTime(HWND dialog, int id, bool end, int& minute) {
  HWND control = GetDlgItem(dialog, id);
  int hour = static_cast<int>(SendMessageA(control, DCM_GETVALUE, DCP_HOUR, 0));
  minute = static_cast<int>(SendMessageA(control, DCM_GETVALUE, DCP_MINUTE, 0));
  if (minute < 0) minute = 0;
  minute = minute / 15 * 15;
  if (end && (hour <= 0 || hour > 23)) hour = 24;  // 0:00 at the end is midnight
  return std::min(std::max(hour, 0), 24);
}

// Runs every check before it writes the schedule and numbers to the request. A refusal posts its
// message and leaves the dialog open for another try.
void Accept(HWND dialog) {
  PreferencesRequest& r = *Request(dialog);
  const int a = GroupPane(dialog, 0), b = GroupPane(dialog, 1), c = GroupPane(dialog, 2);
  // Names the first button of the group to correct: 13001, 13002, 13002 gives 1005. Two groups
  // without a choice are both 0 and so count as equal too.
  const int refusedGroup = a == b ? 1002 : b == c ? 1005 : a == c ? 1008 : 0;
  if (refusedGroup) {
    // Posted rather than sent, so the message box opens after the OK command has been handled.
    PostMessageA(dialog, CalMsgDialogRefusal, static_cast<WPARAM>(refusedGroup), 0);
    return;
  }
  cal::ScheduleSettings s = r.schedule;
  s.flags[0] = IsDlgButtonChecked(dialog, 1022) == BST_CHECKED ? 1 : 0;
  s.flags[1] = IsDlgButtonChecked(dialog, 1031) == BST_CHECKED ? 1 : 0;
  s.startHour = ReadTime(dialog, 1011, false, s.startMinute);
  s.endHour = ReadTime(dialog, 1014, true, s.endMinute);
  // If none of the four buttons is checked, the interval copied from the request stays.
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(dialog, kIntervalFirst + i) == BST_CHECKED) s.interval = 15 * (i + 1);
  // Only the hours are compared: 8:00 to 8:45 is refused, while 8:45 to 9:00 passes.
  if (s.startHour >= s.endHour) {
    PostMessageA(dialog, CalMsgDialogRefusal, 1011, 0);
    return;
  }
  r.layout.panes = {a, b, c, cal::kContainerPane};
  r.layout.carryDays = GetNumber(dialog, 1029);
  r.layout.snoozeMinutes = GetNumber(dialog, 1032);
  r.schedule = s;
  // Changes one option bit and leaves the others in the word as they were.
  auto set = [&](WORD bit, int id) {
    r.settings.options = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? static_cast<WORD>(r.settings.options | bit)
                                                                      : static_cast<WORD>(r.settings.options & ~bit);
  };
  set(cal::kOptCarryCalls, 1027);
  set(cal::kOptCarryItems, 1028);
  EndDialog(dialog, 1);
}

// `id` is also the control that gets the focus: the start time, or the first button of the refused
// group.
void Refused(HWND dialog, int id) {
  if (id == 1011) {
    CalMessageBox(dialog, RID_STRING(13607), cal::CalendarText(RID_STRING(2921)).c_str(), MB_ICONEXCLAMATION);
  } else {
    CalMessageBox(dialog, RID_STRING(13606), "", MB_ICONEXCLAMATION);
  }
  SetFocus(GetDlgItem(dialog, id));
}

}  // namespace

INT_PTR CALLBACK CTPreferenceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The pointer must be stored before Start runs, because checking buttons can already send
      // commands that look for it.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Start(dialog, *reinterpret_cast<PreferencesRequest*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= 1002 && id <= 1010) {
        ChoosePane(dialog, id);
        return TRUE;
      }
      if (id == IDOK) {
        Accept(dialog);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == 3333) {
        frame::ShowHelpContext(2210);
        return TRUE;
      }
      return FALSE;
    }
    case CalMsgDialogRefusal:
      Refused(dialog, static_cast<int>(wParam));
      return TRUE;
    case WM_DESTROY:
      // Cleared only if it is still this dialog, so that another dialog's handle is not lost.
      if (Cal().openCalendarDialog == dialog) Cal().openCalendarDialog = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

// Returns 1 after OK, even if nothing differs, and 0 otherwise. Options, schedule and panes are
// each compared first, so an unchanged part causes no new layout or pane command.
int RunCalendarPreferences(HWND owner) {
  CalendarState& c = Cal();
  PreferencesRequest request;
  request.titleFlag = 1;
  request.layout = CalLayout();
  request.toolbarShown = CalLayout().toolbarShown;
  request.schedule = c.file.schedule;
  request.settings = CalSettings();
  // Needed before the dialog is created: a template that uses an unregistered window class cannot
  // be opened.
  LoadLibraryA("pickfloa");  // the date and number controls of the template
  const INT_PTR result = frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(100)), owner,
                                                    CTPreferenceDlgProc, reinterpret_cast<LPARAM>(&request));
  if (result != 1) return 0;
  bool changed = false;
  if (request.settings.options != CalSettings().options) {
    CalSettings().options = request.settings.options;
    changed = true;
  }
  HWND schedule = CalendarPaneOf(store::kScheduleKind);
  if (!(request.schedule == c.file.schedule)) {
    // Stored first, because the pane is sent the address of this lasting block and not of the
    // local request. The alarm check is posted and so runs after the pane has taken the settings.
    c.file.schedule = request.schedule;
    ApplyScheduleSettingsBlock(c.file.schedule);
    if (schedule) {
      SendMessageA(schedule, WM_COMMAND, kCmdPreferences, reinterpret_cast<LPARAM>(&c.file.schedule));
      PostMessageA(schedule, WM_COMMAND, kCmdCheckAlarms, 0);
    }
    changed = true;
  }
  if (request.layout.panes != CalLayout().panes) {
    CalLayout().panes = request.layout.panes;
    // The sides are set from the new pane order before the layout that uses them.
    SetPaneSides();
    LayoutCalendarPanesNow(cal::kLayoutBoth);
    changed = true;
  }
  CalLayout().carryDays = request.layout.carryDays;
  CalLayout().snoozeMinutes = request.layout.snoozeMinutes;
  if (c.window) InvalidateRect(c.window, nullptr, TRUE);
  if (schedule) InvalidateRect(schedule, nullptr, TRUE);
  if (changed) SetPlannerOption(cal::kOptChanged, 1);
  return 1;
}
