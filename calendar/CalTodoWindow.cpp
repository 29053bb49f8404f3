// The calendar window: the container of the day views. It owns the current date, drives the
// panes with the private messages, runs the one-second clock and handles the calendar's
// commands, forwarding the rest to the panes.
#include <algorithm>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/InfoBar.h"
#include "calendar/InformationBox.h"
#include "calendar/CalendarWindowLayout.h"
#include "calendar/CalendarWindow.h"
#include "calendar/ListPaneState.h"
#include "calendar/MiniCalendar.h"
#include "calendar/MonthYearSelector.h"
#include "calendar/InplaceEditor.h"
#include "calendar/PaneHelpers.h"
#include "calendar/PaneHost.h"
#include "calendar/CalendarFileSeams.h"
#include "calendar/PlannerPageSettings.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "engine/SlotEngine.h"
#include "frame/FileBackup.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/PaneNeighbours.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "platform/maker/IntlLibrary.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ui/DateControls.h"
#include "store/StoreKinds.h"

namespace {

// Turns window messages into day changes, commands and clock work; CalTodoWndProc is the entry and
// hands them to the functions above it. Two dates in the shared Cal() state steer it: currentDate
// is the day chosen, loadedDate the day the panes hold, 0 before the first load. CalMsgSetDate
// moves the first without reading rows, and CalMsgSaveReload then saves the panes and brings them
// to it, so the two are sent in that order. CalTodoGoToDay does both for a pane that asks.
// CalTodoCreate sets up what CalTodoDestroy releases.
constexpr int kDayPanesReloadOrder[] = {store::kCallsKind, store::kDayListKind, store::kScheduleKind};

HINSTANCE Instance() { return frame::Frame().instance; }

// A handle kept in shared state can outlast its window, so a test for null alone is not enough.
bool IsLive(HWND window) { return window && IsWindow(window); }

// The window's two work texts and its drop target, kept from creation to destruction.
struct WorkTexts {
  TextBlock first, second;
};
WorkTexts g_work;
void* g_dropTarget = nullptr;

// In a day view (300 or 306) of the main window.
bool InDayView() { return frame::IsCalendarView(); }

}  // namespace

// ---- dates ------------------------------------------------------------------------------------

void SyncMonthCalendars(int k) {
  CalendarState& c = Cal();
  // k is the month calendar that shows the current date, and the others are spread around it. With
  // k = 3 and a date in March, calendar 1 gets January, 3 gets March and 6 gets June. A k out of
  // range counts as 1.
  if (k < 1 || k > 6) k = 1;
  for (int i = 1; i <= 6; ++i) {
    HWND month = c.months[static_cast<std::size_t>(i - 1)];
    if (!IsLive(month)) continue;
    // 2056 is 2048 + 8: the 8 goes to the calendar holding the current date, as it does to the
    // first one in CreateCalendarChildren.
    SendMessageA(month, CalMsgSetDate, i == k ? 2056 : 2048, cal::AddMonths(c.currentDate, cal::kUnitMonths, i - k));
  }
}

// Moves the current date and tells the windows that show it, but leaves the panes' rows alone
// until CalMsgSaveReload. A date on the day already current tells nobody. k is the month calendar
// to hold the date, or 0 for the first.
void CalTodoSetDate(int k, TimeValue date) {
  CalendarState& c = Cal();
  if (cal::CompareDates(date, c.currentDate) == 0) return;
  c.currentDate = date;
  if (InDayView()) {
    for (HWND selector : {c.monthSelector, c.yearSelector})
      if (IsLive(selector)) {
        InvalidateRect(selector, nullptr, TRUE);
        UpdateWindow(selector);
      }
  }
  const frame::FrameState& f = frame::Frame();
  if (IsLive(f.cardBook)) SendMessageA(f.cardBook, BookMsgSetDate, 0, c.currentDate);
  if (IsLive(f.notesBook) && frame::IsNotepadView()) SendMessageA(f.notesBook, BookMsgSetDate, 0, c.currentDate);
  CalSettings().lastShownDate = c.currentDate;
  SyncMonthCalendars(k == 0 ? 1 : k);
  NotifyInfoBarOfDate();
}

// The day panes write their rows before any of them reads another day. When one cannot, the
// calendar goes back to the day the panes hold and nothing is read: 1 when all saved.
int SaveDayPanesFirst() {
  CalendarState& c = Cal();
  for (int kind : kDayPanesReloadOrder) {
    HWND pane = CalendarPaneOf(kind);
    // A pane answers 0 when it could not save; a pane that does not exist is passed over. Panes
    // asked before the failing one have already saved.
    if (pane && SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0) == 0) {
      // CalTodoReloadDay comes here only with a loadedDate other than 0; with 0 this line would
      // make 0 the current date.
      c.currentDate = c.loadedDate;
      CalSettings().lastShownDate = c.loadedDate;
      SyncMonthCalendars(1);
      return 0;
    }
  }
  return 1;
}

// Answers 1 when the panes are on the current day, also when there was nothing to do, and 0 when a
// save failed and the date went back. A loadedDate of 0 skips the save, as there are no rows to
// write yet.
int CalTodoReloadDay() {
  CalendarState& c = Cal();
  if (c.loadedDate == 0 || cal::CompareDates(c.loadedDate, c.currentDate) != 0) {
    if (c.loadedDate != 0 && !SaveDayPanesFirst()) return 0;
    for (int kind : kDayPanesReloadOrder)
      if (HWND pane = CalendarPaneOf(kind)) SendMessageA(pane, CalMsgSaveReload, 0, c.currentDate);
    // The selection and the undo state belong to the rows that have just been replaced.
    ClearPaneSelection(nullptr, FALSE);
    c.paneUndoState = 0;
    CalSettings().lastShownDate = c.currentDate;
  }
  c.loadedDate = c.currentDate;
  return 1;
}

// Answers 1 only when the calendar moved to another day. The same day, the to-do lists, an unknown
// kind and a failed save all answer 0.
LRESULT CalTodoGoToDay(HWND calendar, int kind, TimeValue date) {
  CalendarState& c = Cal();
  // Command 300 brings the main window to the day view first, as the panes are shown there.
  if (frame::IsWeekView() || frame::IsMonthView() || frame::IsYearView())
    SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 300, date);
  // A to-do jump concerns that pane alone: the current date and the day panes stay as they are.
  if (kind == store::kToDoKind) {
    if (HWND todo = CalendarPaneOf(kind)) SendMessageA(todo, CalMsgGoToDay, static_cast<WPARAM>(kind), date);
    return 0;
  }
  // This range test also guards the index into kOthers below, which counts from kScheduleKind.
  if (kind < store::kScheduleKind || kind > store::kDayListKind) return 0;
  const bool sameDay = cal::CompareDates(date, c.currentDate) == 0;
  // The other day panes save before the asking pane reads the new day.
  if (!sameDay && c.loadedDate != 0) {
    for (int other : kDayPanesReloadOrder) {
      if (other == kind) continue;
      HWND pane = CalendarPaneOf(other);
      // Leaving here is harmless to the date: currentDate has not moved and no pane has read the
      // new day.
      if (pane && SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0) == 0) return 0;
    }
  }
  if (HWND asking = CalendarPaneOf(kind)) SendMessageA(asking, CalMsgGoToDay, static_cast<WPARAM>(kind), date);
  if (sameDay) return 0;
  // Sent to this window itself, so CalTodoSetDate moves the date and tells the month calendars and
  // books. The asking pane has its day by now, and the other two are reloaded below.
  SendMessageA(calendar, CalMsgSetDate, 0, date);
  static const int kOthers[3][2] = {{store::kCallsKind, store::kDayListKind},
                                    {store::kDayListKind, store::kScheduleKind},
                                    {store::kCallsKind, store::kScheduleKind}};
  for (int other : kOthers[kind - store::kScheduleKind])
    if (HWND pane = CalendarPaneOf(other)) SendMessageA(pane, CalMsgSaveReload, 0, date);
  c.paneUndoState = 0;
  // Marks the day as read, so that a later CalMsgSaveReload for it does not load the panes again.
  c.loadedDate = c.currentDate;
  return 1;
}

// ---- the clock ----------------------------------------------------------------------------

void CalendarClockTick(HWND calendar) {
  // The hooks hold what the calendar does; cal::ClockTick decides which of them run on a tick.
  CalendarState& c = Cal();
  cal::ClockHooks hooks;
  hooks.repaintSchedule = [] {
    if (HWND schedule = CalendarPaneOf(store::kScheduleKind)) InvalidateRect(schedule, nullptr, FALSE);
  };
  hooks.rollOver = [calendar](TimeValue previousDay, TimeValue now) {
    CalendarState& s = Cal();
    // The rows are carried forward from the previous day before the messages below move the panes
    // to today.
    for (int kind : {store::kCallsKind, store::kDayListKind})
      if (HWND pane = CalendarPaneOf(kind)) SendMessageA(pane, WM_COMMAND, kCmdCarryForward, previousDay);
    if (!CalendarPath().empty()) cal::WritePlannerDateStamp(CalendarPath());
    // When the calendar shows another day than the new one, it is moved to today by the usual pair
    // of messages. When the new day is already shown, no reload is needed: the current rows are
    // opened for editing again and the window repainted.
    if (cal::CompareDates(now, s.currentDate) != 0) {
      const TimeValue today = cal::CalendarNow();
      SendMessageA(calendar, CalMsgSetDate, 0, today);
      SendMessageA(calendar, CalMsgSaveReload, 0, s.currentDate);
    } else {
      for (int kind : {store::kCallsKind, store::kDayListKind})
        if (HWND pane = CalendarPaneOf(kind))
          SendMessageA(pane, CalMsgEditRow, LOWORD(PaneGetValue(pane, kSelCurrent)), 0);
      InvalidateRect(calendar, nullptr, TRUE);
    }
    const frame::FrameState& f = frame::Frame();
    if ((frame::IsWeekView() || frame::IsMonthView()) && IsLive(f.glanceWindow)) {
      SendMessageA(f.glanceWindow, CalMsgSetDate, 0, 0);
      SendMessageA(f.glanceWindow, CalMsgSaveReload, 0, 0);
    }
  };
  hooks.checkAlarms = [] {
    if (HWND schedule = CalendarPaneOf(store::kScheduleKind)) SendMessageA(schedule, WM_COMMAND, kCmdCheckAlarms, 0);
  };
  const bool dialogOpen = IsLive(c.openCalendarDialog);
  const cal::ClockTickResult r = cal::ClockTick(c.clock, cal::CalendarNow(), c.currentDate, dialogOpen, hooks);
  // After a roll-over the date was already settled by CalMsgSetDate inside the hook, so the tick's
  // own result must not be stored over it.
  if (r.ran && !r.rolledOver) c.currentDate = r.currentDate;
  WriteCommittedPaneDays();
}

// ---- time change --------------------------------------------------------------------------

void CalTodoTimeChange(HWND calendar) {
  CalendarState& c = Cal();
  std::int32_t zone = 0;
  HomeZoneNameAndId(nullptr, &zone);
  IntlTimeChanged();
  DateControlsTimeChanged();
  // The slot engine's copy of the home zone takes the new rules before the schedule is read
  // again: what it converts and places from now on is in the zone now in force.
  RefreshHomeZone();
  // The schedule is read again on any time change, because its times depend on the zone's rules.
  // The calls and day list follow only if the zone or the day differs.
  if (HWND schedule = CalendarPaneOf(store::kScheduleKind)) SendMessageA(schedule, CalMsgSaveReload, 0, c.currentDate);
  // Only the low byte of the zone id is kept, so a zone of 0x0112 is compared as 0x12. The value
  // -1 lies outside that range and means no zone is known yet, which does not count as a change.
  const bool zoneChanged = c.homeZoneId != -1 && c.homeZoneId != (zone & 0xFF);
  if (zoneChanged || cal::CompareDates(c.loadedDate, c.currentDate) != 0) {
    for (int kind : {store::kCallsKind, store::kDayListKind})
      if (HWND pane = CalendarPaneOf(kind)) SendMessageA(pane, CalMsgSaveReload, 0, c.currentDate);
    // The to-do pane is not reloaded here, so a selection in it still fits its rows and is kept.
    if (PaneStoreKind(CurrentPaneSelection().pane) != store::kToDoKind) ClearPaneSelection(nullptr, FALSE);
    CalSettings().lastShownDate = c.currentDate;
    SyncMonthCalendars(1);
    c.paneUndoState = 0;
  }
  c.loadedDate = c.currentDate;
  c.homeZoneId = zone & 0xFF;
  InvalidateRect(calendar, nullptr, TRUE);
}

// ---- close --------------------------------------------------------------------------------

// All four panes: text typed into the to-do editor counts as much as a schedule entry.
bool CalendarHasChanges() {
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
    if (HWND pane = CalendarPaneOf(kind); pane && SendMessageA(pane, WM_COMMAND, kCmdQueryModified, 0) != 0) return true;
  // The flag counts even if no pane reports a change: CalTodoCreate sets it when work files of
  // this calendar are pending.
  return TestPlannerOption(cal::kOptChanged) != 0;
}

// Answers 1 when the calendar may go and 0 when it must stay. It does not destroy the window, and
// WM_CLOSE does not reach the default handling, so that is left to the sender.
LRESULT CalTodoClose(HWND calendar) {
  // Path and untitled state are taken before anything is saved, since a save can give the calendar
  // another name.
  const std::string path = CalendarPath();
  const bool untitled = TestPlannerOption(cal::kOptUntitled) != 0;
  if (CalendarHasChanges()) {
    int answer = IDYES;
    // With 9 in effect no question is asked and the changes are saved as if the answer were yes.
    if (frame::Frame().answerInEffect != 9) {
      const std::string name = untitled ? cal::CalendarText(RID_STRING(17)) : path;
      answer = frame::ShowMessageDialog(frame::Frame().mainWindow, RID_STRING(1639), name.c_str());
    }
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES || answer == 9) {
      // Only a save that answered 1 lets the calendar go: a failed save keeps it open with its
      // changes and backup, and the path does not become the default.
      const LRESULT saved = SendMessageA(calendar, WM_COMMAND, kCmdSavePaneDay, 0);
      if (saved != 1) return 0;
      // The calendar as saved: an untitled one now has the name the user gave it, and its old
      // name's files are gone.
      SaveDefaultCalendarPath(CalendarPath());
      frame::ManageFileBackup(CalendarPath(), 3);
      return 1;
    }
    // Any other answer declines the changes. They are dropped before the files are deleted or the
    // path becomes the default; CalTodoCommand also passes this to the to-do pane and updates the
    // backup.
    SendMessageA(calendar, WM_COMMAND, kCmdDropChanges, 0);
    if (untitled)
      DeleteCalendarFiles(path);
    else
      SaveDefaultCalendarPath(path);
    return 1;
  }
  if (untitled) {
    frame::ManageFileBackup(path, 3);
    DeleteCalendarFiles(path);
  } else {
    // The companion kinds are written by their container; the path and backup are the window's.
    SaveDefaultCalendarPath(path);
    frame::ManageFileBackup(path, 3);
  }
  return 1;
}

// ---- commands -----------------------------------------------------------------------------

LRESULT CalTodoCommand(HWND calendar, WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  switch (command) {
    case 150: case 328: case 704: case 729: case 735: case 746: case 917: case 1003: case 2006: case 2007:
    case 2008: case 2029: case 2205: case 2502: case 6049:
      // Only the low word goes on to the main window; the high word and lParam are left behind.
      return SendMessageA(frame::Frame().mainWindow, WM_COMMAND, command, 0);
    case kCmdNewCalendar: {
      const int r = NewCalendarFile(calendar);
      UpdateCalendarTitle();
      return r;
    }
    case kCmdOpenCalendar: {
      // A nonzero lParam is a pointer to the path, which the sender must keep valid during the
      // call; with 0 OpenCalendarFile takes over.
      const int r = lParam ? OpenCalendarFilePath(calendar, reinterpret_cast<const char*>(lParam))
                           : OpenCalendarFile(calendar);
      UpdateCalendarTitle();
      return r;
    }
    // The same command has two scopes: sent to a pane it saves that pane's day, sent to this
    // window it saves the calendar file. CalTodoClose relies on the second and on its result.
    case kCmdSavePaneDay: return SaveCalendarFile(calendar);
    case kCmdSaveCalendarAs:
      UpdateCalendarTitle();
      return SaveCalendarFileAs(calendar);
    case kCmdPreferences: return RunCalendarPreferences(calendar);
    case kCmdNothing: return 0;
    // Dropping changes is not finished here: it must go on to the panes below.
    case kCmdDropChanges:
    default:
      break;
  }
  switch (command) {
    case kCmdCutRows: return CutPaneRows(calendar);
    case kCmdCopyRows: return CopyPaneRows(calendar);
    case kCmdPasteRows: return PastePaneRows(calendar);
    default: break;
  }
  // A nonzero answer means the command is dealt with. Otherwise the day panes get it with the full
  // wParam, and their answers are not passed back.
  if (RunCalendarCommand(calendar, command, lParam)) return 1;
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind})
    if (HWND pane = CalendarPaneOf(kind)) SendMessageA(pane, WM_COMMAND, wParam, lParam);
  if (command == kCmdDropChanges) {
    // The to-do lists' declined changes go too: kept in their store's journal they would come
    // back at the next open of this calendar, or be written into another.
    if (HWND todo = CalendarPaneOf(store::kToDoKind)) SendMessageA(todo, WM_COMMAND, wParam, lParam);
    frame::ManageFileBackup(CalendarPath(), 2);
  }
  return 0;
}

// ---- creation and destruction -------------------------------------------------------------

bool CreateCalendarChildren(HWND calendar) {
  CalendarState& c = Cal();
  // A failure is noted but does not stop the loop, so the remaining children are still created and
  // their handles stored.
  bool all = true;
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kScheduleKind, store::kToDoKind}) {
    const PaneKind& pk = PaneKindFor(kind);
    if (pk.registerClass) pk.registerClass(Instance());
    HWND pane = pk.create ? pk.create(calendar, Instance()) : nullptr;
    // The array is indexed by kind minus 13001, so a kind outside the run of pane kinds would
    // write past it.
    c.panes[static_cast<std::size_t>(kind - 13001)] = pane;
    all = all && pane;
  }
  for (int id = 1; id <= 6; ++id) {
    HWND month = CreateMiniCalendar(calendar, Instance(), id, id == 1 ? 9 : 1);
    c.months[static_cast<std::size_t>(id - 1)] = month;
    all = all && month;
  }
  // Gives the same spread as SyncMonthCalendars(1): the current month first, then one to five
  // months on. The current date must therefore be set before the children are made.
  if (IsLive(c.months[0])) SendMessageA(c.months[0], CalMsgSetDate, 8, c.currentDate);
  for (int i = 1; i <= 5; ++i)
    if (IsLive(c.months[static_cast<std::size_t>(i)]))
      SendMessageA(c.months[static_cast<std::size_t>(i)], CalMsgSetDate, 0, cal::AddMonths(c.currentDate, cal::kUnitMonths, i));
  c.monthSelector = CreateMonthYearSelector(calendar, Instance(), kMonthSelectorId);
  c.yearSelector = CreateMonthYearSelector(calendar, Instance(), kYearSelectorId);
  c.toolbar = CreateCalendarToolbar(calendar);
  // The information bar: placed with the panes, fed by the date and the panes' current rows.
  const std::string barClass = cal::CalendarText(RID_STRING(13509));
  c.infoBar = CreateWindowExA(0, barClass.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, calendar, nullptr,
                              Instance(), nullptr);
  return all && c.monthSelector && c.yearSelector && c.toolbar && c.infoBar;
}

LRESULT CalTodoCreate(HWND calendar) {
  CalendarState& c = Cal();
  c.window = calendar;
  // Each later step stands to the left of `&& ok`, so it runs even after an earlier failure; the
  // result is reported once, at the end.
  bool ok = AllocPaneState(calendar);
  SetPlannerOption(cal::kOptChanged, 0);
  // The settings were read with the calendar (OpenCalendarSettings), in one parse of the file.
  c.currentDate = (c.viewWord & 0xF000) == kViewDay ? CalSettings().lastShownDate : CalSettings().todayAtLoad;
  c.loadedDate = 0;  // the panes hold no day yet: the first reload reads it
  ok = AllocTextPair(g_work.first, g_work.second) && ok;
  // The list panes' rows are painted with the pattern of bitmap 3051; without it they go plain.
  if (HBITMAP pattern = LoadBitmapA(frame::Frame().resources, MAKEINTRESOURCEA(RID_BITMAP(3051)))) {
    c.rowBrush = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(pattern);
  }
  Editor().rowDragState = 0;
  Editor().rowDragHandOff = 0;
  Editor().rowDragFrame = RECT{};
  c.columnMenu = CreatePopupMenu();
  if (c.columnMenu)
    for (UINT i = 0; i < 6; ++i)
      AppendMenuA(c.columnMenu, MF_STRING, 13141 + i, cal::CalendarText(RID_STRING(13040) + i).c_str());
  ok = CreateCalendarChildren(calendar) && ok;
  // A damaged pick-list file keeps the lists as they were; the calendar still opens.
  LoadCalendarPickLists(CalendarPath());
  for (int kind : {13014, 13015, 13016}) LoadDisplaySettings(CalendarPath(), kind);
  // Work files still pending hold changes that are not in the calendar file. The flag cleared
  // above is set again, so that closing asks about them.
  if (frame::CalendarWorkFilesPending(CalendarPath())) SetPlannerOption(cal::kOptChanged, 1);
  frame::ManageFileBackup(CalendarPath(), 1);
  ok = SetTimer(calendar, kClockTimer, 1000, nullptr) != 0 && ok;
  c.rowMenu = LoadMenuA(frame::Frame().resources, MAKEINTRESOURCEA(RID_MENU(3100)));  // the row menu
  ok = c.rowMenu && IsMenu(c.rowMenu) && ok;
  // These are the names the common dialogs register for their notifications; registering the same
  // name gives the same message number.
  c.lbSelChangedMessage = RegisterWindowMessageA("commdlg_LBSelChangedNotify");
  c.fileNameOkMessage = RegisterWindowMessageA("commdlg_FileNameOK");
  g_dropTarget = frame::RegisterDropTarget(calendar);
  // An answer of -1 to WM_CREATE makes the creation of the window fail.
  return ok ? 0 : -1;
}

void CalTodoDestroy(HWND calendar) {
  CalendarState& c = Cal();
  // Stopped first, because a tick works with the panes and the state released below.
  KillTimer(calendar, kClockTimer);
  FreePaneState(calendar);
  if (c.rowMenu && IsMenu(c.rowMenu)) DestroyMenu(c.rowMenu);
  if (c.columnMenu && IsMenu(c.columnMenu)) DestroyMenu(c.columnMenu);
  c.rowMenu = c.columnMenu = nullptr;
  if (c.rowBrush) DeleteObject(c.rowBrush);
  c.rowBrush = nullptr;
  FreeTextPair(g_work.first, g_work.second);
  frame::RevokeDropTarget(calendar, g_dropTarget);
  g_dropTarget = nullptr;
  for (HWND& month : c.months) {
    if (IsLive(month)) DestroyWindow(month);
    month = nullptr;
  }
  c.infoBar = nullptr;
  // Cleared only if it is still this window, so a calendar window that has taken the place since
  // is not lost.
  if (c.window == calendar) c.window = nullptr;
}

void CalTodoSetFocus() {
  CalendarState& c = Cal();
  HWND remembered = c.rememberedFocus;
  if (IsLive(remembered)) {
    HWND parent = GetParent(remembered);
    const PaneSelection& s = CurrentPaneSelection();
    // When the selection spans more than one row, the focus goes to the pane around the remembered
    // window, provided that parent is a store pane. Otherwise the remembered window itself gets
    // it. The memory serves once and is then cleared.
    const bool multi = s.active && s.movingEnd != s.anchor;
    SetFocus(multi && PaneStoreKind(parent) ? parent : remembered);
    c.rememberedFocus = nullptr;
    return;
  }
  if (HWND schedule = CalendarPaneOf(store::kScheduleKind)) SetFocus(schedule);
}

LRESULT CALLBACK CalTodoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The cast to short keeps the sign: during a drag outside the window a low word of 0xFFFE means
  // -2, not 65534.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_CREATE: return CalTodoCreate(window);
    case WM_DESTROY: CalTodoDestroy(window); return 0;
    case WM_SIZE: CalTodoSize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SETFOCUS: CalTodoSetFocus(); return 0;
    case WM_PAINT:
      CalTodoPaint(window);
      // Posted, not sent, so the follow-up work runs from the message queue after this paint has
      // returned.
      PostMessageA(window, CalMsgAfterPaint, 0, 0);
      return 0;
    case WM_CLOSE: return CalTodoClose(window);
    case WM_TIMECHANGE: CalTodoTimeChange(window); return 0;
    case WM_SETCURSOR:
      if (CalTodoSetCursor(window)) return TRUE;
      break;
    case WM_MOUSEMOVE:
      frame::TrackFrameButton(window, POINT{x, y});
      CalTodoMouseMove(window, x, y);
      return 0;
    case WM_LBUTTONDOWN:
      // The frame's own buttons have first claim on a press and on its release; the calendar sees
      // the mouse only if they decline.
      if (frame::PressFrameButton(window, POINT{x, y})) return 0;
      CalTodoButtonDown(window, x, y);
      return 0;
    case WM_LBUTTONUP:
      if (frame::FrameMouseMessage(window, message, lParam)) return 0;
      if (frame::PluginIconClick(POINT{x, y})) return 0;
      CalTodoButtonUp(window, x, y);
      return 0;
    case WM_RBUTTONDOWN: return 0;
    case WM_ERASEBKGND: return 0;
    case WM_NOTIFY: return CalTodoNotify(window, lParam);
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      // Alt key messages go to the parent, since the default handling here would not reach the
      // menu of the main window.
      return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_COMMAND: return CalTodoCommand(window, wParam, lParam);
    case WM_TIMER:
      if (wParam == kClockTimer) CalendarClockTick(window);
      return 0;
    case WM_EXITMENULOOP: return frame::ReleaseMenuToolButton(window, wParam, lParam);
    case WM_RENDERFORMAT: case WM_RENDERALLFORMATS: case WM_DESTROYCLIPBOARD:
      return CalendarClipboardMessage(window, message, wParam, lParam);
    case CalMsgSetDate: CalTodoSetDate(static_cast<int>(wParam), static_cast<TimeValue>(lParam)); return 0;
    // The date in lParam is not looked at: the reload goes to currentDate, so CalMsgSetDate has to
    // come before it.
    case CalMsgSaveReload: return CalTodoReloadDay();
    case CalMsgGoToDay: return CalTodoGoToDay(window, static_cast<int>(wParam), static_cast<TimeValue>(lParam));
    case CalMsgAfterPaint: cal::RunAfterPaint(window); return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
