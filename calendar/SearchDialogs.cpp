/*
 * Runs two modal dialogs that each take a date range and a set of entry kinds: one has a purge
 * confirmed and returns the choice to its caller, the other searches the calendar and leads it to
 * a chosen hit. Both check their fields on OK and post a refusal to themselves, which shows the
 * message and puts the focus on the control at fault. Each registers itself as the calendar's open
 * dialog at the start and clears that before ending. The search also keeps its last query and
 * hits, and fills itself from them when opened again.
 */
#include "platform/sys/ResourceIds.h"
#include "calendar/SearchDialogs.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneContainer.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "frame/Help.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "store/StoreKinds.h"

namespace {

// Restores the earlier cursor when the scope ends, whichever way it is left.
struct WaitCursor {
  HCURSOR old;
  WaitCursor() : old(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old); }
};

// An input error is shown from the queue, so the button's own handling ends first.
void PostRefusal(HWND dialog, int control) { PostMessageA(dialog, CalMsgDialogRefusal, static_cast<WPARAM>(control), 0); }

// The box is modal, so the focus moves only after the user has closed it. In an edit field the
// whole text is then selected, ready to be overtyped.
void ShowRefusal(HWND dialog, UINT textId, const char* insert, int control) {
  CalMessageBox(dialog, textId, insert, MB_OK | MB_ICONEXCLAMATION);
  HWND target = GetDlgItem(dialog, control);
  if (target) {
    SetFocus(target);
    SendMessageA(target, EM_SETSEL, 0, -1);
  }
}

TimeValue DateOf(HWND dialog, int id) { return static_cast<TimeValue>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, 0)); }

// Works on the calendar fields instead of adding seconds, so the time of day holds across a clock
// change; tm_isdst of -1 leaves daylight saving to be worked out for the new day. It relies on
// ZnMakeTime to carry a day outside the month: 3 March less 7 is day -4, meaning 24 February in a
// common year.
TimeValue AddDays(TimeValue t, int days) {
  TimeFields f = *ZnLocalTime(&t);
  f.tm_mday += days;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// Windows sends this message to top-level windows, so the two date controls get it only by being
// passed it here. The shared date settings are renewed first.
void ForwardIniChange(HWND dialog, int a, int b, WPARAM wParam, LPARAM lParam) {
  DateControlsSettingsChanged();
  SendDlgItemMessageA(dialog, a, WM_WININICHANGE, wParam, lParam);
  SendDlgItemMessageA(dialog, b, WM_WININICHANGE, wParam, lParam);
}

// The order is shared by three things: the four check boxes in a row, these flags, and the store
// kinds counted up from kScheduleKind in RunSearch. Changing one means changing all.
constexpr int kKindFlags[4] = {calfiles::kSearchSchedule, calfiles::kSearchCalls, calfiles::kSearchDayList,
                               calfiles::kSearchToDo};

// Reads four boxes with consecutive ids, 1403 to 1406 for the purge and 1503 to 1506 for the
// search. The result is 0 when none is checked, which both dialogs refuse.
int CheckedKinds(HWND dialog, int firstCheck) {
  int kinds = 0;
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(dialog, firstCheck + i) == BST_CHECKED) kinds |= kKindFlags[i];
  return kinds;
}

}  // namespace

// ---- purge ---------------------------------------------------------------------------------

INT_PTR CALLBACK PurgeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The caller's PurgeChoice is kept by address and written on OK, so it must outlive the
      // dialog.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      const auto* choice = reinterpret_cast<const PurgeChoice*>(lParam);
      SendDlgItemMessageA(dialog, 1401, DCM_SETVALUE, 0, choice->start);
      SendDlgItemMessageA(dialog, 1402, DCM_SETVALUE, 0, choice->end);
      Cal().openCalendarDialog = dialog;
      return TRUE;
    }
    // wParam carries the control at fault: 1401 for a range that ends before it starts, otherwise
    // the missing kinds.
    case CalMsgDialogRefusal:
      if (wParam == 1401) ShowRefusal(dialog, RID_STRING(13641), nullptr, 1401);
      else ShowRefusal(dialog, RID_STRING(13620), cal::CalendarText(RID_STRING(2929)).c_str(), 1403);
      return TRUE;
    case WM_WININICHANGE:
      ForwardIniChange(dialog, 1401, 1402, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          const TimeValue from = DateOf(dialog, 1401), to = DateOf(dialog, 1402);
          const int kinds = CheckedKinds(dialog, 1403);
          // Only a negative result is refused, so a range may start and end on the same date.
          if (cal::CompareDates(to, from) < 0) {
            PostRefusal(dialog, 1401);
            return TRUE;
          }
          if (!kinds) {
            PostRefusal(dialog, 1403);
            return TRUE;
          }
          // The choice is filled before the question is asked. After a No the dialog stays open
          // with the caller's record already changed, so the caller must go by the result 1 and
          // not by the record.
          auto* choice = reinterpret_cast<PurgeChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
          choice->start = from;
          choice->end = to;
          choice->kinds = kinds;
          if (CalMessageBox(dialog, RID_STRING(13064), nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return TRUE;
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 0);
          return TRUE;
        case 3333: frame::ShowHelpContext(2208); return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return FALSE;
}

// ---- search --------------------------------------------------------------------------------

SearchDlgState& KeptSearch() {
  static SearchDlgState state;
  return state;
}

namespace {

constexpr int kResultList = 1508, kGoTo = 1507;

void FillResults(HWND dialog, const std::vector<calfiles::SearchHit>& hits) {
  HWND list = GetDlgItem(dialog, kResultList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const calfiles::SearchHit& hit : hits) {
    // The value belongs to the position the list box returns, which need not be the last one if
    // the list sorts. A negative result means the line was not added, and filling stops there.
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(hit.line.c_str()));
    if (at < 0) break;
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), hit.where);
  }
}

std::string Labelled(UINT id) { return cal::CalendarText(id); }

// Takes the text between the first and second tab as the label, so "a\tb\tc" gives "b". It is
// compared with the same string ids that RunSearch hands to the search, so the two must stay in
// step. A line with fewer than two tabs or an unknown label gives 0.
int KindOfLine(const std::string& line) {
  const std::size_t first = line.find('\t');
  const std::size_t second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
  if (second == std::string::npos) return 0;
  const std::string label = line.substr(first + 1, second - first - 1);
  if (label == Labelled(RID_STRING(2965))) return store::kDayListKind;
  if (label == Labelled(RID_STRING(2968))) return store::kCallsKind;
  if (label == Labelled(RID_STRING(2967))) return store::kScheduleKind;
  if (label == Labelled(RID_STRING(2969))) return store::kToDoKind;
  return 0;
}

// Leads the calendar to the selected hit: 1, or 0 when no line is selected or it is unknown.
int GoToSearchResult(HWND dialog) {
  HWND list = GetDlgItem(dialog, kResultList);
  const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return 0;
  // Noted so that the dialog selects this line again when it is next opened.
  KeptSearch().lastGoneTo = static_cast<int>(sel);
  char line[512] = {};
  // The length leaves out the terminator: 511 characters just fit and 512 are refused.
  if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >= static_cast<LRESULT>(sizeof line)) return 0;
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(line));
  const int kind = KindOfLine(line);
  if (!kind) return 0;
  // The to-do pane is brought up only if the container is not showing it. This command is sent, so
  // it is handled before the posted move to the day.
  if (kind == store::kToDoKind)
    if (HWND container = CurrentPaneContainer(); container && !ContainerShowsPane(container, 1003))
      SendMessageA(container, WM_COMMAND, 1003, 0);
  const LRESULT where = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
  // Posted, so the calendar moves after the button's handler has ended the dialog.
  if (Cal().window) PostMessageA(Cal().window, CalMsgGoToDay, static_cast<WPARAM>(kind), where);
  return 1;
}

// Expects fields the OK button has already checked. The dialog stays open afterwards with the hits
// listed.
void RunSearch(HWND dialog) {
  WaitCursor wait;
  calfiles::SearchQuery q;
  char text[64] = {};
  // The one buffer serves both fields, so the first text is copied into the query before the
  // second is read.
  GetDlgItemTextA(dialog, 1501, text, sizeof text);
  q.text = text;
  GetDlgItemTextA(dialog, 1502, text, sizeof text);
  q.note = text;
  q.from = DateOf(dialog, 1509);
  q.to = DateOf(dialog, 1510);
  q.kinds = CheckedKinds(dialog, 1503);
  // Each pane's day goes to its store first, so the search sees what the panes show.
  for (int i = 0; i < 4; ++i)
    if (q.kinds & kKindFlags[i])
      if (HWND pane = CalendarPaneOf(store::kScheduleKind + i)) SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0);
  const calfiles::SearchLabels labels{Labelled(RID_STRING(2967)), Labelled(RID_STRING(2968)), Labelled(RID_STRING(2965)),
                                      Labelled(RID_STRING(2969)), Labelled(RID_STRING(2966))};
  std::vector<calfiles::SearchHit> hits = calfiles::RunCalendarSearch(CalendarPath(), q, labels);
  FillResults(dialog, hits);
  if (hits.empty()) {
    EnableWindow(GetDlgItem(dialog, kGoTo), FALSE);
    CalMessageBox(dialog, RID_STRING(13621), nullptr, MB_OK | MB_ICONEXCLAMATION);
  } else {
    SendDlgItemMessageA(dialog, kResultList, LB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, kGoTo), TRUE);
  }
  // Kept last because the hits are moved away here, after the list and the empty check have used
  // them. An empty result is kept too, and position 0 matches the line selected above.
  SearchDlgState& kept = KeptSearch();
  kept.query = q;
  kept.hits = std::move(hits);
  kept.lastGoneTo = 0;
  kept.kept = true;
}

void EndSearch(HWND dialog, INT_PTR result) {
  Cal().openCalendarDialog = nullptr;
  EndDialog(dialog, result);
}

}  // namespace

// Ends with 1 after going to a hit and with 0 on cancel; a search alone does not end it.
INT_PTR CALLBACK SearchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SendDlgItemMessageA(dialog, 1501, EM_LIMITTEXT, calfiles::kSearchTextMax, 0);
      SendDlgItemMessageA(dialog, 1502, EM_LIMITTEXT, calfiles::kSearchTextMax, 0);
      // Tab stops are in dialog units, so the columns follow the list's font.
      const int stops[3] = {37, 46, 80};
      SendDlgItemMessageA(dialog, kResultList, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops));
      // Without a current date in the calendar the range is based on now. It reaches back seven
      // days: on the 15th it runs from the 8th to the 15th.
      const TimeValue today = Cal().currentDate ? Cal().currentDate : cal::CalendarNow();
      SendDlgItemMessageA(dialog, 1509, DCM_SETVALUE, 0, AddDays(today, -7));
      SendDlgItemMessageA(dialog, 1510, DCM_SETVALUE, 0, today);
      EnableWindow(GetDlgItem(dialog, kGoTo), FALSE);
      Cal().openCalendarDialog = dialog;
      // An earlier search replaces the default range, but only if both of its dates are set.
      const SearchDlgState& kept = KeptSearch();
      if (kept.kept && kept.query.from && kept.query.to) {
        SendDlgItemMessageA(dialog, 1509, DCM_SETVALUE, 0, kept.query.from);
        SendDlgItemMessageA(dialog, 1510, DCM_SETVALUE, 0, kept.query.to);
        SetDlgItemTextA(dialog, 1501, kept.query.text.c_str());
        SetDlgItemTextA(dialog, 1502, kept.query.note.c_str());
        for (int i = 0; i < 4; ++i)
          CheckDlgButton(dialog, 1503 + i, (kept.query.kinds & kKindFlags[i]) ? BST_CHECKED : BST_UNCHECKED);
        FillResults(dialog, kept.hits);
        if (!kept.hits.empty()) {
          // Selected after FillResults, since emptying the list drops the selection.
          SendDlgItemMessageA(dialog, kResultList, LB_SETCURSEL, static_cast<WPARAM>(kept.lastGoneTo), 0);
          EnableWindow(GetDlgItem(dialog, kGoTo), TRUE);
        }
      }
      return TRUE;
    }
    case CalMsgDialogRefusal:
      switch (wParam) {
        case 1509: ShowRefusal(dialog, RID_STRING(13631), nullptr, 1509); break;
        case 1501: ShowRefusal(dialog, RID_STRING(13618), nullptr, 1501); break;
        case 1503: ShowRefusal(dialog, RID_STRING(13620), cal::CalendarText(RID_STRING(2930)).c_str(), 1503); break;
        // Reached from Go To when no line is selected or its kind is unknown.
        default: ShowRefusal(dialog, RID_STRING(13620), cal::CalendarText(RID_STRING(2931)).c_str(), kResultList); break;
      }
      return TRUE;
    case WM_WININICHANGE:
      ForwardIniChange(dialog, 1509, 1510, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          // The checks run in the order dates, texts, kinds, and only the first failure is
          // reported. One of the two texts is enough.
          if (cal::CompareDates(DateOf(dialog, 1510), DateOf(dialog, 1509)) < 0) {
            PostRefusal(dialog, 1509);
          } else if (GetWindowTextLengthA(GetDlgItem(dialog, 1501)) == 0 &&
                     GetWindowTextLengthA(GetDlgItem(dialog, 1502)) == 0) {
            PostRefusal(dialog, 1501);
          } else if (!CheckedKinds(dialog, 1503)) {
            PostRefusal(dialog, 1503);
          } else {
            RunSearch(dialog);
          }
          return TRUE;
        }
        case kResultList:
          // A double click acts as the Go To button; the list's other notifications end here.
          if (HIWORD(wParam) != LBN_DBLCLK) return TRUE;
          [[fallthrough]];
        case kGoTo:
          if (GoToSearchResult(dialog)) EndSearch(dialog, 1);
          else PostRefusal(dialog, kResultList);
          return TRUE;
        case IDCANCEL: EndSearch(dialog, 0); return TRUE;
        case 3333: frame::ShowHelpContext(2107); return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return FALSE;
}
