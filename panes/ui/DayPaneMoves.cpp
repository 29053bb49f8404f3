/*
 * Moves open entries between days for a pane that shows one day: either the selected rows go to a
 * chosen date, or the open entries of earlier days go to a later one. Both kinds of move have the
 * pane save its day first, then hand a request of path, kind and dates to the move functions, and
 * call `reload` afterwards so that the pane shows the stored result. The same callback serves a
 * pane that starts again on a calendar and one that returns from the repeat dialog.
 */
#include "panes/ui/DayPaneMoves.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneRelease.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "engine/ui/RepeatDialog.h"
#include "panes/OpenEntryMoves.h"

#include <strings.h>

#include <algorithm>

namespace {

void TellTargetFull(HWND pane) { CalMessageBox(pane, 13628, "", MB_OK | MB_ICONINFORMATION); }

}  // namespace

int MoveSelectedOpenEntries(HWND pane, int kind, TimeValue target, const ReloadPaneDay& reload) {
  const PaneSelection& sel = CurrentPaneSelection();
  // The answer is 1 on every path, also when there is no selection here or nothing was moved.
  if (sel.pane != pane || !sel.active) return 1;
  // The selected rows of the day, also those scrolled out of view (Select All covers the day).
  const int visibleFirst = static_cast<int>(PaneGetValue(pane, kSelFirstVisible));
  // Selection rows count from the first visible row and the end is exclusive. With row 10 on top,
  // an anchor of 2 and a moving end of 5, `first` is 12 and `count` is 3.
  int first = 0, count = 0;
  if (sel.movingEnd != sel.anchor) {
    first = std::clamp(visibleFirst + std::min<int>(sel.movingEnd, sel.anchor), 0, 95);
    count = std::max(std::clamp(visibleFirst + std::max<int>(sel.movingEnd, sel.anchor), 0, 96) - first, 1);
  } else {
    const DWORD range = NormalizedSelection(sel);
    first = visibleFirst + LOWORD(range);
    count = std::max<int>(HIWORD(range) - LOWORD(range), 1);
  }
  SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0);
  panes::OpenEntryMove move;
  move.basePath = CalendarPath();
  move.kind = kind;
  move.sourceDate = Cal().loadedDate;
  move.targetDate = target;
  move.firstSlot = first;
  move.count = count;
  const panes::OpenEntryMoveResult r = panes::MoveOpenEntries(move, [pane] { TellTargetFull(pane); });
  if (r.moved == 0) return 1;
  reload(Cal().loadedDate);
  SetPlannerOption(2, 1);
  ClearPaneSelection(pane, FALSE);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

int CarryOpenEntriesTo(HWND pane, int kind, TimeValue from, TimeValue to, const ReloadPaneDay& reload) {
  SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0);
  panes::OpenEntryMove move;
  move.basePath = CalendarPath();
  move.kind = kind;
  move.sourceDate = from;
  move.targetDate = to;
  move.carry = true;
  const bool saveAtOnce = cal::IniReadIntById(cal::PlannerIniPath(CalendarPath()), 13853, 13886, 1) != 0;
  const panes::CarryResult r = panes::CarryOpenEntriesForward(move, saveAtOnce, [pane] { TellTargetFull(pane); });
  // Nothing moved means no reload, so the rows in the pane stay as they are.
  if (r.move.moved == 0) return 0;
  // The calendar counts as unchanged only when nothing anywhere is left unsaved.
  if (r.saved) PaneSetValue(pane, 0, kSelModified);
  SetPlannerOption(2, r.saved && !panes::AnyDayStoreHoldsChanges(CalendarPath()) ? 0 : 1);
  // Both branches name the day already shown; when that is the target day, `to` itself is passed
  // on.
  reload(cal::CompareDates(Cal().loadedDate, to) == 0 ? to : Cal().loadedDate);
  return r.move.moved;
}

int CarryOpenEntriesIntoToday(HWND pane, int kind, DWORD option, TimeValue from, const ReloadPaneDay& reload) {
  if (!TestPlannerOption(option)) return 1;
  const TimeValue now = cal::CalendarNow();
  // The carry has already read the shown day again; this second reload switches the pane to today,
  // and only when something arrived there.
  if (CarryOpenEntriesTo(pane, kind, from, now, reload) > 0) reload(now);
  return 1;
}

int ReloadDayPaneForCalendar(HWND pane, const char* path, const std::function<void()>& reset,
                             const ReloadPaneDay& reload) {
  if (!path || strcasecmp(path, CalendarPath().c_str()) != 0) return 0;
  // A pane still holding its day (the same calendar read again, not let go by the calendar's
  // open) writes it first; a day that cannot be written stays.
  if (PaneHoldsCalendarRows(pane) && SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0) != 1) return 0;
  LetGoOfPaneRows(pane);
  reset();
  PaneSetValue(pane, MAKELONG(0, 2), kSelCurrent);
  PaneScrollTo(pane, 0);
  PanePlaceEditor(pane, 0);
  if (HWND editor = reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor))) {
    SetWindowTextA(editor, "");
    // The emptied text must not count as something the user typed.
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  }
  // The day is read before the carry, whose save must find this calendar's rows in the pane.
  if (!reload(Cal().currentDate)) return 0;
  if (!TestPlannerOption(0x40))
    SendMessageA(pane, WM_COMMAND, kCmdCarryForward, cal::ReadCarryForwardDate(CalendarPath(), true, CalLayout().carryDays));
  return 1;
}

int RepeatPaneEntry(HWND pane, int kind, const ReloadPaneDay& reload) {
  const int r = OpenRepeatDialog(pane, pane, kind);
  reload(Cal().loadedDate);
  // The cast to short keeps the sign: a low word of 0xFFFF is sent as row -1, not as 65535.
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent)))), 0);
  InvalidateRect(pane, nullptr, FALSE);
  SetPlannerOption(2, 1);
  return r;
}
