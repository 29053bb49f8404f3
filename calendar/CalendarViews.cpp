// The main window's side of the calendar.
#include "calendar/CalendarViews.h"
#include "calendar/InfoBar.h"
#include "calendar/CalendarClipboard.h"
#include "calendar/rules/CalendarMenuRules.h"
#include "frame/EditCommandTarget.h"
#include "frame/NeighbourServices.h"
#include "print/PrintServices.h"
#include "calendar/PaneContainer.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarWindow.h"
#include "calendar/CalendarWindowLayout.h"
#include "calendar/ListPaneState.h"
#include "calendar/MiniCalendar.h"
#include "calendar/MonthYearSelector.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "frame/Views.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"
#include "panes/rules/ScheduleState.h"

bool& CalendarWindowsWanted() {
  static bool wanted = true;
  return wanted;
}

// Makes `path` the open calendar for both the window and the store, then loads its planner
// settings into c.file. The loader's result is returned, but CreateCalendarWindowsFor goes on
// whatever it is.
int OpenCalendarSettings(const std::string& path, bool untitled) {
  CalendarState& c = Cal();
  CalSettings().calendarPath = path;
  SetPlannerOption(cal::kOptUntitled, untitled ? 1 : 0);
  store::SetOpenCalendarBasePath(path);
  const int r = cal::LoadCalendarSettingsFile(cal::PlannerIniPath(path), c.file, cal::CalendarNow());
  // Has to follow the load, which fills the block passed here.
  ApplyScheduleSettingsBlock(c.file.schedule);
  return r;
}

// Stops at the first class that fails and returns 0. A pane kind without a register function is
// skipped, not treated as a failure.
int RegisterCalendarClasses(HINSTANCE instance) {
  if (!RegisterCalendarWindowClass(instance)) return 0;
  for (int kind = 13001; kind <= 13004; ++kind) {
    const PaneKind& pk = PaneKindFor(kind);
    if (pk.registerClass && !pk.registerClass(instance)) return 0;
  }
  return RegisterMiniCalendarClass(instance) && RegisterMonthYearClass(instance) && RegisterInfoBarClass(instance) &&
                 RegisterPaneContainerClass(instance)
             ? 1
             : 0;
}

// The window starts with no size; EnterDayView gives it its place. The settings must be loaded
// before this call, since the pane order is read from the layout.
HWND CreateCalendarWindow(HWND mainWindow, HINSTANCE instance) {
  CalendarState& c = Cal();
  const std::string name = cal::CalendarText(RID_STRING(13504));
  HWND calendar = CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, mainWindow,
                                  nullptr, instance, nullptr);
  if (!calendar) return nullptr;
  SetPaneSides();
  if ((c.viewWord & 0xF000) == kViewDay || (c.viewWord & 0xF000) == kViewDay2)
    if (HWND pane = CalendarPaneOf(CalLayout().panes[2])) {
      // Value 2 is used as the editor's window handle; 0 and 0xFFFF both mean there is none to
      // focus.
      const LONG_PTR editor = PaneGetValue(pane, 2);
      if (editor != 0xFFFF && editor && IsWindow(reinterpret_cast<HWND>(editor))) SetFocus(reinterpret_cast<HWND>(editor));
    }
  // Posted, so the days are loaded from the message loop, after the caller has finished its own
  // start-up steps.
  PostMessageA(calendar, CalMsgSaveReload, 0, c.currentDate);
  return calendar;
}

// Picks a calendar, loads its settings, then builds the windows. Returns 0 when no path can be had
// or when the drawing objects or the window cannot be made. The carry-forward, date stamp and
// holiday reminders at the end are for titled calendars.
int CreateCalendarWindowsFor(HWND mainWindow, HINSTANCE instance, const std::string& requested) {
  std::string path = FindStartupCalendar(requested);
  bool untitled = false;
  bool leftOpen = false;
  // A calendar whose files fail the writable check is handled like a missing one, so the program
  // starts with an untitled calendar instead.
  if (path.empty() || store::CheckStoreFilesWritable(path) != 1) {
    // An untitled calendar that the last run never closed (the process was killed) holds the
    // user's entries: it is opened again rather than left behind for a new one.
    path = FindLeftUntitledCalendar();
    leftOpen = !path.empty();
    if (!leftOpen) path = MakeUntitledCalendarName();
    untitled = true;
    if (path.empty()) return 0;
  }
  // Comes before the window is made, because CreateCalendarWindow takes the pane order from these
  // settings.
  OpenCalendarSettings(path, untitled);
  if (!CreateCalendarGdiObjects(instance)) return 0;
  RegisterCalendarClasses(instance);
  HWND calendar = CreateCalendarWindow(mainWindow, instance);
  if (!calendar) return 0;
  frame::Frame().calendarWindow = calendar;
  // Changed, so that closing it asks whether to keep it.
  if (leftOpen) SetPlannerOption(cal::kOptChanged, 1);
  if (untitled) return 1;
  // Keep the order: read the carry-forward date, let the panes carry, and only then write the new
  // date stamp for the same path.
  const TimeValue carryFrom = cal::ReadCarryForwardDate(path, true, CalLayout().carryDays);
  for (int kind : {store::kCallsKind, store::kDayListKind})
    if (HWND pane = CalendarPaneOf(kind)) {
      // Rows are carried first, then the editor is put on the row the pane reports in the low word
      // of value 7.
      SendMessageA(pane, WM_COMMAND, kCmdCarryForward, carryFrom);
      SendMessageA(pane, CalMsgEditRow, LOWORD(PaneGetValue(pane, 7)), 0);
    }
  cal::WritePlannerDateStamp(path);
  // Posted, so start-up is not held up by the reminders.
  PostMessageA(calendar, WM_COMMAND, kCmdHolidayReminders, 0);
  return 1;
}

// The window goes first, while Cal() still holds the handles its messages may need. The frame's
// pointer is compared before the reset, which sets c.window to null.
void DestroyCalendarWindows() {
  CalendarState& c = Cal();
  if (c.window && IsWindow(c.window)) DestroyWindow(c.window);
  if (frame::Frame().calendarWindow == c.window) frame::Frame().calendarWindow = nullptr;
  CurrentPaneSelection() = PaneSelection{};
  ResetCalendarState();
}

// The date is set before the reload, so the reload works with the new day.
void SendDateRefreshTo(HWND window, TimeValue date) {
  if (!window) return;
  SendMessageA(window, CalMsgSetDate, 0, date);
  SendMessageA(window, CalMsgSaveReload, 0, date);
}

// Replaces the top four bits of the view word and keeps the lower twelve: 0x1300 with mode 0x6000
// becomes 0x6300. An unknown mode changes nothing and returns 0.
int SetCalendarViewMode(int mode) {
  switch (mode) {
    case kViewDay: case kViewDay2: case kViewWeek: case kViewMonth: case kViewYear: case 0x6000: break;
    default: return 0;
  }
  Cal().viewWord = (Cal().viewWord & 0x0FFF) | mode;
  return 1;
}

// 0 and -1 both mean no date: the current date then stays, or falls back to the last shown one if
// it is unset itself.
void EnterOverview(int mode, TimeValue date) {
  CalendarState& c = Cal();
  if (date && date != -1) c.currentDate = date;
  if (c.currentDate == 0 || c.currentDate == -1) c.currentDate = CalSettings().lastShownDate;
  SetCalendarViewMode(mode);
}

// Mode and pane sides are settled before the window is sized and the panes are laid out in it;
// only then is it shown and given its day. A `date` of 0 means the day kept by LeaveDayViewNow or
// LeaveOverviewNow.
void EnterDayView(const RECT& area, TimeValue date) {
  CalendarState& c = Cal();
  if (!c.window) return;
  SetCalendarViewMode(kViewDay);
  SetPaneSides();
  MoveWindow(c.window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  LayoutCalendarPanesNow(cal::kLayoutBoth);
  ShowWindow(c.window, SW_SHOW);
  SendDateRefreshTo(c.window, date ? date : CalSettings().lastShownDate);
  SetFocus(c.window);
}

// Keeps the date for the next EnterDayView and asks three panes to save their day. Their answers
// are not looked at; WritePaneDaysNow is the variant that reports a failure.
void LeaveDayViewNow() {
  CalendarState& c = Cal();
  CalSettings().lastShownDate = c.currentDate;
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind})
    if (HWND pane = CalendarPaneOf(kind)) SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0);
  if (c.window) {
    ShowWindow(c.window, SW_HIDE);
    MoveWindow(c.window, 0, 0, 0, 0, FALSE);
  }
}

void LeaveOverviewNow() {
  CalendarState& c = Cal();
  CalSettings().lastShownDate = c.currentDate;
  c.loadedDate = 0;  // the next day view reloads its panes, also for the same day
}

// Stops at the first pane that does not answer 1, so the panes after it are not asked. A pane that
// does not exist counts as saved.
int WritePaneDaysNow() {
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind})
    if (HWND pane = CalendarPaneOf(kind); pane && SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0) != 1) return 0;
  return 1;
}

// Returns 1 when there is no window to close, otherwise the window's own answer to WM_CLOSE.
int CloseCalendarWindow() {
  CalendarState& c = Cal();
  if (!c.window || !IsWindow(c.window)) return 1;
  return static_cast<int>(SendMessageA(c.window, WM_CLOSE, 0, 0));
}

// The card list and notepad take precedence over the calendar's own mode. Their 300 and 400 cannot
// be mistaken for a mode, since modes are multiples of 0x1000.
int CalendarViewCode() {
  if (frame::IsCardListView()) return 300;
  if (frame::IsNotepadView()) return 400;
  return Cal().viewWord & 0xF000;
}

namespace {

// The pane of the row selection, or the pane whose editor has the focus.
HWND SelectionOrFocusPane() {
  // The selection wins over the focus. A selection whose window is gone or is not a pane is passed
  // over. For the focus only the direct parent is tested, so a control nested deeper finds no
  // pane.
  HWND pane = CurrentPaneSelection().pane;
  if (pane && IsWindow(pane) && PaneStoreKind(pane)) return pane;
  HWND focus = GetFocus();
  HWND parent = focus ? GetParent(focus) : nullptr;
  return PaneStoreKind(parent) ? parent : nullptr;
}

// Callers look up the pane beforehand, because the selection it may have come from is cleared
// here.
void ClearAndRepaint(HWND pane) {
  ClearPaneSelection(nullptr, FALSE);
  if (pane) InvalidateRect(pane, nullptr, FALSE);
}

// Menu 2110: the open command for the pane's entry (schedule, calls or day list).
void OpenEntryOfSelection(HWND calendar) {
  HWND pane = SelectionOrFocusPane();
  const int kind = PaneStoreKind(pane);
  // Drops both 0, meaning no pane, and the to-do pane, whose kind 13004 lies above the range.
  if (kind < store::kScheduleKind || kind > store::kDayListKind) return;
  SendMessageA(calendar, WM_COMMAND, kCmdOpenEntry, kind);
  ClearAndRepaint(pane);
}

// Menu 2111: the entry dialog of the selection's pane (the schedule's repeat dialog, the call
// or the item dialog); the panes take the entry being edited.
void OpenEntryDialogOfSelection(HWND calendar) {
  // Uses the row selection alone; unlike the open and done commands, it does not fall back to the
  // focus. The schedule gets its command directly, the other two kinds go through the calendar
  // window.
  HWND pane = CurrentPaneSelection().pane;
  switch (PaneStoreKind(pane)) {
    case store::kScheduleKind: SendMessageA(pane, WM_COMMAND, 13083, 0); break;
    case store::kCallsKind: SendMessageA(calendar, WM_COMMAND, 13084, 0); break;
    case store::kDayListKind: SendMessageA(calendar, WM_COMMAND, 13085, 0); break;
    default: return;
  }
  ClearAndRepaint(pane);
}

// Menu 2115: the done mark of the row being edited in the selection's pane.
void ToggleDoneOfSelection() {
  HWND pane = SelectionOrFocusPane();
  if (!pane) return;
  SendMessageA(pane, WM_COMMAND, kCmdToggleDone, 0);
  ClearAndRepaint(pane);
}

// Menus 2503 and 2504: the pane's day is saved, then the entry dialog makes a new call or item
// on the shown day (the pane shows it with its day sorted when it reads the day again).
void NewEntryInPane(int kind) {
  // The pane may be missing: the save and the reload are then left out, but the dialog still
  // opens.
  HWND pane = CalendarPaneOf(kind);
  // The new entry is written into the store: a pane whose own changes could not be saved would
  // write its older day over it later, so the entry waits for a save that worked.
  if (pane && SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, reinterpret_cast<LPARAM>(CalendarPath().c_str())) != 1)
    return;
  const LONG date = static_cast<LONG>(Cal().currentDate);
  if (kind == store::kCallsKind)
    frame::NewCallForDate(frame::Frame().mainWindow, date);
  else
    frame::NewDayListItemForDate(1, frame::Frame().mainWindow, date);
  // The pane reads its day again (nothing of its own is unsaved now) and puts it in order.
  if (pane) SendMessageA(pane, CalMsgSaveReload, 0, 0);
}

}  // namespace

// Collects what the menu rules need to know about focus, selection and clipboard. `day` matters
// for pasting rows alone, which is possible only in a day view.
cal::MenuFocusFacts ReadMenuFocusFacts(bool day) {
  cal::MenuFocusFacts f;
  HWND focus = GetFocus();
  HWND parent = focus ? GetParent(focus) : nullptr;
  f.paneSelection = HasPaneSelection() != 0;
  f.canPastePane = day && CanPasteIntoPane() != 0;
  f.editTarget = focus && frame::IsEditCommandTarget(focus);
  f.clipboardText = IsClipboardFormatAvailable(CF_TEXT) != 0;
  f.editSelection = focus && frame::HasEditCommandSelection(focus);
  if (focus) {
    // Both ends start at 0, so a window that does not handle EM_GETSEL reads as having no
    // selection.
    DWORD a = 0, b = 0;
    SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    f.focusSelection = a != b;
    f.hasText = GetWindowTextLengthA(focus) > 0;
  }
  const int parentKind = PaneStoreKind(parent);
  if (parentKind == store::kCallsKind || parentKind == store::kDayListKind) f.doneRow = PaneRowIsDone(parent);
  const PaneSelection& sel = CurrentPaneSelection();
  const int selectionKind = PaneStoreKind(sel.pane);
  // More than one row means that the two ends differ; anchor 3 with moving end 3 is a single row.
  // The kind test leaves out the schedule and, as 0, a selection without a pane.
  f.multiRowListSelection = sel.active && sel.movingEnd != sel.anchor && selectionKind >= store::kCallsKind;
  f.selectionInToDo = selectionKind == store::kToDoKind;
  return f;
}

// Turns the main menu's ids into the calendar window's own commands. Returns 1 once an id is
// recognised, even if the calendar then does nothing, and 0 for an unknown id or without a
// calendar window.
int TranslateDayCommand(UINT command, LPARAM lParam) {
  HWND calendar = Cal().window;
  if (!calendar) return 0;
  // The window's answer is dropped; the 1 only tells the caller that the command was taken.
  auto send = [&](UINT id, LPARAM arg) {
    SendMessageA(calendar, WM_COMMAND, id, arg);
    return 1;
  };
  switch (command) {
    case 2001: return send(kCmdNewCalendar, lParam);
    case 2002: return send(kCmdOpenCalendar, lParam);
    case 2004: return send(kCmdSavePaneDay, lParam);
    case 2005: return send(kCmdSaveCalendarAs, lParam);
    // These three menu items share command 13056 and differ only in the number passed as lParam.
    case 2006: return send(13056, 13014);
    case 2007: return send(13056, 13015);
    case 2008: return send(13056, 13016);
    case 2029: print::RunCalendarPrint(calendar); return 1;
    case 2101: return send(kCmdUndo, lParam);
    case 2102: return send(kCmdCutRows, reinterpret_cast<LPARAM>(&CalendarClipRecord()));
    case 2103: return send(kCmdCopyRows, lParam);
    case 2104: return send(kCmdPasteRows, 0);
    case 2105: return send(kCmdInsertBlankRows, 0);
    case 2106: return send(kCmdGoToToday, lParam);
    case 2107: return send(kCmdSearch, lParam);
    case 2108: return send(13072, 0);
    case 2109: return send(kCmdMoveRows, 0);
    case 2112: return send(kCmdSelectAll, 0);
    case 2113: {
      // A cancelled dialog gives 0 and leaves the day alone. Otherwise the date is set at once,
      // while the reload waits until this command has returned.
      const TimeValue date = RunGoToDateDialog(calendar, Cal().currentDate);
      if (date) {
        SendMessageA(calendar, CalMsgSetDate, 0, date);
        PostMessageA(calendar, CalMsgSaveReload, 0, date);
      }
      return 1;
    }
    case 2201: return send(13083, 0);
    case 2202: return send(13084, 0);
    case 2203: return send(13085, 0);
    case 2205: return send(13096, 0);
    case 2206: return send(kCmdDatedPeriods, 0);
    case 2207: return send(kCmdHolidays, 0);
    case 2208: return send(kCmdPurge, 0);
    case 2209: return send(kCmdAlarmSetup, 0);
    case 2210: return send(kCmdPreferences, lParam);
    case 2502: return send(kCmdOpenEntry, 13001);
    case 2110: OpenEntryOfSelection(calendar); return 1;
    case 2111: OpenEntryDialogOfSelection(calendar); return 1;
    case kCmdToggleDone: ToggleDoneOfSelection(); return 1;
    case 2503: NewEntryInPane(store::kCallsKind); return 1;
    case 2504: NewEntryInPane(store::kDayListKind); return 1;
    default: return 0;
  }
}

// Reads the facts once, lets CalendarMenuStatesFor decide, and applies the resulting list of ids
// and states.
void UpdateCalendarMenuItems(HMENU menu) {
  if (!menu) return;
  const int view = Cal().viewWord & 0xF000;
  const bool day = view == kViewDay || view == kViewDay2;
  const bool today = cal::CompareDates(Cal().currentDate, cal::CalendarNow()) == 0;
  const cal::MenuFocusFacts facts = ReadMenuFocusFacts(day);
  const cal::CalendarMenuStates states = cal::CalendarMenuStatesFor(facts, view, today);
  auto enable = [menu](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  UpdateUndoMenuItem(menu);
  for (const auto& [id, on] : states.items) enable(id, on);
  // Purge stays grey after a new calendar until something in it changed.
  if (IsNewCalendar() && CalendarHasChanges()) ClearNewCalendarFlag();
  // Set after the list, so this state wins for 2208, and after the flag may have been cleared, so
  // a first change enables the item straight away.
  enable(2208, day && !IsNewCalendar());
}
