// Stand-ins for the calendar's files, commands, holidays, container and search until they are
// built (the clipboard is real: CalendarClipboard.cpp). One titled calendar in the data folder
// is opened and saved; nothing is deleted; the commands are not taken; the go-to-date dialog
// answers as cancelled and no day is a holiday. Each does the least and claims nothing.
#include <cstring>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/DataFolder.h"
#include "platform/sys/Paths.h"

std::string FindStartupCalendar(const std::string& requested) {
  if (!requested.empty()) return requested;
  const std::string folder = frame::GetDataFolder();
  if (folder.empty()) return {};
  return sys::JoinPath(folder, "Planner");
}

std::string MakeUntitledCalendarName() { return FindStartupCalendar({}); }

int SaveCalendarFile(HWND) {
  const std::string path = CalendarPath();
  if (path.empty()) return 0;
  // Each day pane writes its day and saves its store under the path; the settings follow.
  for (int kind = 13001; kind <= 13004; ++kind) {
    HWND pane = CalendarPaneOf(kind);
    if (!pane) continue;
    if (SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, reinterpret_cast<LPARAM>(path.c_str())) != 1) return 0;
  }
  if (!cal::SaveCalendarSettings(cal::PlannerIniPath(path), Cal().file)) return 0;
  SetPlannerOption(cal::kOptChanged, 0);
  return 1;
}

int NewCalendarFile(HWND) { return 0; }
int OpenCalendarFile(HWND) { return 0; }
int SaveCalendarFileAs(HWND) { return 0; }
void SaveDefaultCalendarPath(const std::string&) {}
void DeleteCalendarFiles(const std::string&) {}
void UpdateCalendarTitle() {}
int RunCalendarCommand(HWND, UINT, LPARAM) { return 0; }
TimeValue RunGoToDateDialog(HWND, TimeValue) { return 0; }

int MarkMonthHolidays(int, int, int* flags, int count) {
  if (flags && count > 0) std::memset(flags, 0, sizeof(int) * static_cast<std::size_t>(count));
  return 0;
}
