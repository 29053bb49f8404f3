/*
 * Asks how far a delete or an edit of a repeated schedule entry reaches, then carries out the
 * answer. The schedule pane supplies its selection and its delete through a set of callbacks kept
 * here; the delete command saves the pane's day, identifies the selected entry, asks for the scope
 * if the entry repeats, deletes, and has the pane reload. Opening an entry goes either to the pane
 * as a Return key or to the main window as the repeat dialog's command.
 */
#include "panes/ui/RepeatScope.h"

#include <cstdio>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarText.h"
#include "engine/RepeatWriter.h"
#include "engine/SlotEngine.h"
#include "panes/ui/DialogHelpers.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "store/StoreKinds.h"

namespace panes_ui {
namespace {

enum : int { kThisEntry = 9962, kSeries = 9963, kThisOccurrence = 9964, kWholeSeries = 9965, kFromToday = 9966,
             kBeforeToday = 9967 };
constexpr UINT kCmdOpenRepeatDialog = 13083;

ScheduleDeleteAccess& Access() {
  static ScheduleDeleteAccess access;
  return access;
}

std::string WithDate(UINT id, const std::string& date) {
  const std::string format = ResourceText(id);
  // The date replaces the two characters of %s, so the sum of both lengths is ample: a format of
  // 12 and a date of 8 give a buffer of 28 for 18 characters. Returning through c_str() drops the
  // unused NULs at the end.
  std::string out(format.size() + date.size() + 8, '\0');
  // The string holds one %s for the date.
  std::snprintf(out.data(), out.size(), format.c_str(), date.c_str());
  return out.c_str();
}

bool IsRepeated(int slot, int index) { return IsRepeatOccurrenceAt(slot, index) || IsSeriesEventAt(slot, index); }

// Local midnight of the time's day, so that comparisons go by day and not by hour. The -1 has the
// conversion work out daylight saving for midnight itself, which can differ from that at `t` on a
// changeover day.
TimeValue DayOf(TimeValue t) {
  TimeFields f = *ZnLocalTime(&t);
  f.tm_hour = f.tm_min = f.tm_sec = 0;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

}  // namespace

INT_PTR CALLBACK RepeatDeleteScopeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      char today[INTL_DATE_TEXT_MAX] = {};
      IntlFormatDateTime(today, cal::CalendarNow(), INTL_STYLE_SHORT_DATE);
      SetItemText(dialog, kFromToday, WithDate(RID_STRING(50105), today));
      SetItemText(dialog, kBeforeToday, WithDate(RID_STRING(50106), today));
      CheckRadioButton(dialog, kThisEntry, kBeforeToday, kThisEntry);
      Check(dialog, kSeries, false);
      Check(dialog, kFromToday, false);
      Check(dialog, kBeforeToday, false);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The numbers are the kScope values that DeleteScheduleCommand switches on.
        EndDialog(dialog, Checked(dialog, kSeries) ? 1 : Checked(dialog, kFromToday) ? 2 : Checked(dialog, kBeforeToday) ? 3 : 0);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, -1);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK RepeatEditScopeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Check(dialog, kThisOccurrence, true);
      Check(dialog, kWholeSeries, false);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        EndDialog(dialog, Checked(dialog, kWholeSeries) ? 1 : 0);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, -1);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

int AskRepeatDeleteScope(HWND owner) {
  return static_cast<int>(RunPaneDialog(RID_DIALOG(108), owner, RepeatDeleteScopeProc, 0));
}

int AskRepeatEditScope(HWND owner) { return static_cast<int>(RunPaneDialog(RID_DIALOG(109), owner, RepeatEditScopeProc, 0)); }

// Replaces all the callbacks together. `deleteSelection` is called without a test once an entry
// has been found, so it must be set whenever the other two are.
void SetScheduleDeleteAccess(ScheduleDeleteAccess access) { Access() = std::move(access); }

int DeleteScheduleCommand() {
  ScheduleDeleteAccess& a = Access();
  if (!a.hasSelection || !a.hasSelection()) return 1;
  HWND pane = CalendarPaneOf(store::kScheduleKind);
  // Taken before any message is sent, so the reload at the end gets the date shown when the
  // command began.
  const TimeValue shown = Cal().currentDate;
  if (pane) SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1);  // a failed save does not stop the delete
  int slot = -1, index = -1;
  std::uint32_t id0 = 0, id1 = 0;
  // Read after the save, so slot and index describe the day as it then stands. The identifier must
  // be fetched before the delete, because the slot and index may no longer mean this entry
  // afterwards, and ApplyRepeatScope needs it.
  const int lookup = a.selectedEntry && a.selectedEntry(&slot, &index) ? GetEventIdAt(&id0, &id1, slot, index) : 0;
  if (lookup == 1) {
    const int scope = IsRepeated(slot, index) ? AskRepeatDeleteScope(pane ? pane : Cal().window) : kScopeThisEntry;
    const TimeValue today = DayOf(cal::CalendarNow());
    const TimeValue day = DayOf(shown);
    switch (scope) {
      case kScopeThisEntry: a.deleteSelection(true); break;
      case kScopeSeries:
        a.deleteSelection(false);
        ApplyRepeatScope(pane, id0, kScopeSeries);
        break;
      case kScopeFromToday:
        // The selection goes only if the shown day lies within the scope. With the 10th shown and
        // today the 12th, "from today" leaves it alone and "before today" deletes it; when both
        // days are the same, either scope deletes it.
        if (today <= day) a.deleteSelection(false);
        ApplyRepeatScope(pane, id0, kScopeFromToday);
        break;
      case kScopeBeforeToday:
        if (today >= day) a.deleteSelection(false);
        ApplyRepeatScope(pane, id0, kScopeBeforeToday);
        break;
      default: break;  // cancelled: nothing deleted
    }
  }
  // Also runs after Cancel or a failed lookup.
  if (pane) SendMessageA(pane, CalMsgSaveReload, 0, shown);
  return lookup;
}

int AskEditRepeatingEntry(int slot, int index) {
  std::uint32_t id0 = 0, id1 = 0;
  const int lookup = GetEventIdAt(&id0, &id1, slot, index);
  if (lookup != 1) return lookup;
  HWND pane = CalendarPaneOf(store::kScheduleKind);
  // An entry that doesn't repeat is treated as "this occurrence" without a question.
  const int scope = IsRepeated(slot, index) ? AskRepeatEditScope(pane ? pane : Cal().window) : 0;
  if (scope == 0 && pane) {
    SendMessageA(pane, WM_KEYDOWN, VK_RETURN, 0);
  } else if (scope == 1) {
    // Set before the command is sent, because SendMessageA returns only after the command has been
    // handled.
    SetEditingRepeatedEntry(1);
    if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, kCmdOpenRepeatDialog, 0);
  }
  // Cancel also counts as handled, so the caller gets 1 and nothing is opened.
  return 1;
}

}  // namespace panes_ui
