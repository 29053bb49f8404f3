/*
 * Runs the preference pages of the glance views. The week and month views share one dialog: Init
 * points the page state at the live settings of the view being edited and fills the controls from
 * them, and only OK writes the controls back through Take. Take then saves both views' settings
 * when a calendar is open, and lays out and repaints the glance window. The year page keeps no
 * state here and leaves reading and applying its radio buttons to the frame.
 */
#include "glance/GlancePreferences.h"

#include <array>
#include <utility>

#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "glance/GlanceServices.h"
#include "glance/rules/GlanceIds.h"
#include "platform/maker/IntlFormat.h"
#include "platform/win/Controls.h"
#include "frame/SetupFlags.h"
#include "frame/Help.h"
#include "glance/YearServices.h"
#include "platform/win/Dialogs.h"
#include "store/StoreFile.h"

namespace glance {

namespace {

// The check boxes and their option bits.
constexpr std::array<std::pair<int, std::uint16_t>, 11> kBoxes = {{{1001, kShowPeriods},
                                                                   {1002, kShowHolidays},
                                                                   {1003, kShowSchedule},
                                                                   {1004, kShowCalls},
                                                                   {1005, kShowDayList},
                                                                   {1008, kWrapTexts},
                                                                   {1009, kShowEndTimes},
                                                                   {1010, kShowDone},
                                                                   {1011, kShowNotes},
                                                                   {1013, kShowMarkers},
                                                                   {1016, kShowWeekOrDayNumbers}}};

// The view being edited. Init sets both fields before any command is handled, and Take relies on
// the pointer being set. There is one such state for the process, so only one of these pages can
// be open at a time.
struct PageState {
  GlanceViewSettings* settings = nullptr;
  bool month = false;
};
PageState g_page;

// End times, notes and markers matter only when entries are written out (1007) rather than counted
// (1006). Disabled boxes keep their check marks, so Take still stores them and they return when
// 1007 is chosen again.
void EnableEntryBoxes(HWND dialog) {
  const bool entries = IsDlgButtonChecked(dialog, 1007) == BST_CHECKED;
  for (int id : {1009, 1011, 1013}) EnableWindow(GetDlgItem(dialog, id), entries);
}

void Init(HWND dialog, int view) {
  g_page.month = view == 308;
  g_page.settings = g_page.month ? &LiveMonthSettings() : &LiveWeekSettings();
  const GlanceViewSettings& s = *g_page.settings;
  if (g_page.month) {
    // Names are added in weekday order because the list position doubles as the weekday number,
    // both for the selection set below and for the one Take reads. A sorted list would break this.
    char name[128] = {};
    for (int w = 0; w < 7; ++w) {
      IntlWeekdayName(name, w, sizeof name);
      SendDlgItemMessageA(dialog, 1014, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendDlgItemMessageA(dialog, 1014, CB_SETCURSEL, static_cast<WPARAM>(GetMonthFirstWeekday(s)), 0);
    // The same option bit means the week number in the week view and the day of the year in the
    // month view, so the month page gives the box another label.
    SetDlgItemTextA(dialog, 1016, cal::CalendarText(14547).c_str());
    SetWindowTextA(dialog, cal::CalendarText(13420).c_str());
  } else {
    // The first weekday can be chosen for the month only.
    ShowWindow(GetDlgItem(dialog, 1014), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, 1015), SW_HIDE);
    SetWindowTextA(dialog, cal::CalendarText(13419).c_str());
  }
  for (const auto& [id, bit] : kBoxes) CheckDlgButton(dialog, id, TestLayoutFlag(s, bit) ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dialog, 1006, 1007, TestLayoutFlag(s, kShowCountsOnly) ? 1006 : 1007);
  // Must follow the radio buttons, whose state it reads.
  EnableEntryBoxes(dialog);
}

void Take(HWND dialog) {
  GlanceViewSettings& s = *g_page.settings;
  // The option word is rebuilt from nothing, so a bit without a control on this page does not
  // survive OK. A new option needs an entry in kBoxes or a line of its own here.
  s.options = 0;
  for (const auto& [id, bit] : kBoxes) SetLayoutFlag(s, bit, IsDlgButtonChecked(dialog, id) == BST_CHECKED);
  SetLayoutFlag(s, kShowCountsOnly, IsDlgButtonChecked(dialog, 1006) == BST_CHECKED);
  if (g_page.month) {
    const LRESULT sel = SendDlgItemMessageA(dialog, 1014, CB_GETCURSEL, 0, 0);
    SetMonthFirstWeekday(static_cast<int>(sel), s);
  }
  // Without an open calendar there is nowhere to save, and the new options last only in memory.
  const std::string base = store::OpenCalendarBasePath();
  if (!base.empty()) SaveGlanceViewSettings(cal::PlannerIniPath(base), LiveWeekSettings(), LiveMonthSettings());
  if (HWND glance = GlanceWindow()) {
    // The layout comes before the repaint, since changed options can move things in the window.
    LayoutGlanceWindow();
    InvalidateRect(glance, nullptr, TRUE);
    UpdateWindow(glance);
  }
}

}  // namespace

INT_PTR CALLBACK GlcPrefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The view number given to RunGlancePreferences arrives here as lParam.
      Init(dialog, static_cast<int>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 1006:
        case 1007:
          EnableEntryBoxes(dialog);
          return TRUE;
        case 1012:
          // The second argument asks for the week's fonts, hence the negation.
          ChooseGlanceWindowFonts(dialog, !g_page.month);
          return TRUE;
        case IDOK:
          Take(dialog);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

int RunGlancePreferences(HWND owner, int view) {
  // Both views use template 307; the view number travels as the dialog's parameter and does not
  // select the template.
  if (view != 307 && view != 308) return 0;
  return static_cast<int>(frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(307), owner,
                                                     GlcPrefDlgProc, static_cast<LPARAM>(view)));
}

INT_PTR CALLBACK YearSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      frame::ShowYearLayoutRadios(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          // The year view follows a changed arrangement at once.
          const int changed = frame::ApplyYearLayoutRadios(dialog);
          // Repaints only when the arrangement really changed and the year view is open.
          if (changed && YearGlanceWindow()) {
            LayoutYearGlanceWindow();
            InvalidateRect(YearGlanceWindow(), nullptr, TRUE);
            UpdateWindow(YearGlanceWindow());
          }
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case 3333:
          frame::ShowHelpContext(2507);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

int RunYearPreferences(HWND owner) {
  // Gives 1 for OK and 0 for Cancel, the values YearSetupDlgProc ends the dialog with.
  return static_cast<int>(
      frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(309), owner, YearSetupDlgProc, 0));
}

}  // namespace glance

