// The calendar's files: new, open, save and save as, the question about unsaved changes, the
// untitled calendar's name, the default calendar, the main window's caption, the file dialogs'
// hook that lists each calendar once, and the calendar file check.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <utility>

#include "platform/sys/ResourceIds.h"
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarFileSeams.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarWindow.h"
#include "calendar/CalendarWindowLayout.h"
#include "calendar/InfoBar.h"
#include "calendar/InplaceEditor.h"
#include "calendar/PaneRelease.h"
#include "calendar/PaneSelection.h"
#include "calendar/PlannerPageSettings.h"
#include "calendar/files/CalendarFilesSnapshot.h"
#include "calendar/files/CalendarNames.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/DataFolder.h"
#include "frame/FileBackup.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/SetupFlags.h"
#include "frame/MessageBoxes.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"
#include "platform/win/CommDlg.h"
#include "print/PrintServices.h"
#include "print/binder/BinderSettings.h"
#include "print/views/CalendarViewPrintSettings.h"
#include "store/CalendarFileCheck.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"

namespace {

bool g_newCalendar = false;  // keeps the purge item grey until a calendar is opened
bool g_nameTyped = false;

constexpr int kNameField = 1152;   // edt1
constexpr int kFileList = 1120;    // lst1
constexpr int kFolderList = 1121;  // lst2
constexpr int kTypeList = 1136;    // cmb1
constexpr int kDriveList = 1137;   // cmb2
constexpr int kFolderLabel = 1088; // stc1: the dialog's folder
constexpr int kTypeLabel = 1089;
constexpr int kNameLabel = 1090;
constexpr UINT kClearNameMessage = 1174;
constexpr std::size_t kMaxSaveAsName = 248;

std::string Text(UINT id) { return cal::CalendarText(id); }

bool Untitled() { return TestPlannerOption(cal::kOptUntitled) != 0; }

void ClearUndo() { Cal().paneUndoState = 0; }

struct WaitCursor {
  HCURSOR old;
  WaitCursor() : old(SetCursor(frame::Frame().waitCursor ? frame::Frame().waitCursor : LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old); }
};

// The filter list of the file dialogs: the text's last character separates its parts.
std::string SplitAtLastChar(std::string text) {
  if (text.empty()) return std::string(2, '\0');
  const char separator = text.back();
  for (char& c : text)
    if (c == separator) c = '\0';
  text.push_back('\0');
  return text;
}

void SendToWindow(HWND window, UINT command, const std::string& path) {
  if (window && IsWindow(window)) SendMessageA(window, WM_COMMAND, command, reinterpret_cast<LPARAM>(path.c_str()));
}

// A calendar's settings, pick-lists and planner-page settings become the open calendar's.
void ReadCalendarFileSettings(const std::string& path, bool untitled) {
  OpenCalendarSettings(path, untitled);
  LoadCalendarPickLists(path);
  for (int kind : {13014, 13015, 13016}) LoadDisplaySettings(path, kind);
}

// Asks for a file name with the calendar's hook; false when cancelled.
bool AskFileName(HWND owner, bool save, UINT titleId, UINT filterId, std::string& name) {
  const std::string filter = SplitAtLastChar(Text(filterId));
  const std::string title = Text(titleId);
  char file[1024] = {};
  std::strncpy(file, name.empty() ? "*." : name.c_str(), sizeof file - 1);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title.c_str();
  const std::string folder = frame::GetDataFolder();
  if (name.empty() || name.find('/') == std::string::npos) ofn.lpstrInitialDir = folder.c_str();
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_HIDEREADONLY;
  ofn.lpfnHook = FileOpenHookProc;
  frame::EnableFloatingWindows(FALSE);
  const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  frame::EnableFloatingWindows(TRUE);
  if (IsWindow(Cal().openCalendarDialog)) Cal().openCalendarDialog = nullptr;
  if (!ok) return false;
  name = file;
  return true;
}

// The disk check before a save: 1 passed, 0 the user cancelled.
int CheckSpaceFor(const std::string& path) {
  while (store::CheckStoreDiskSpace(path) != 1) {
    const std::string text = Text(RID_STRING(65));
    if (MessageBoxA(frame::Frame().mainWindow, text.c_str(), Text(RID_STRING(45)).c_str(),
                    MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
      return 0;
  }
  return 1;
}

// The settings a save writes with the calendar when option 16 is set: true when all were written.
bool SaveSettingsInto(const std::string& path) {
  bool ok = cal::SaveCalendarSettings(cal::PlannerIniPath(path), Cal().file);
  for (int kind : {13014, 13015, 13016}) ok = SaveDisplaySettings(path, kind) == 1 && ok;
  ok = SaveGlancePrintStyles(path) == 1 && ok;
  SendToWindow(frame::Frame().glanceWindow, 14505, path);
  return ok;
}

// The view print settings of the open calendar, written again for the calendar saved under a
// new name: the day, week and month views and the two ring-binder spreads.
void CopyViewPrintSettings(const std::string& path) {
  using LoadFn = void (*)(void*);
  using SaveFn = void (*)(const char*, const void*);
  const std::pair<LoadFn, SaveFn> views[] = {
      {print::LoadDayViewPrintSettings, print::SaveDayViewPrintSettings},
      {print::LoadWeekViewPrintSettings, print::SaveWeekViewPrintSettings},
      {print::LoadMonthViewPrintSettings, print::SaveMonthViewPrintSettings},
  };
  for (const auto& [load, save] : views) {
    print::CalendarViewPrintSettings record;
    load(&record);
    save(path.c_str(), &record);
  }
  const std::pair<LoadFn, SaveFn> binders[] = {
      {print::LoadRingBinderWeekSettings, print::SaveRingBinderWeekSettings},
      {print::LoadRingBinderMonthSettings, print::SaveRingBinderMonthSettings},
  };
  for (const auto& [load, save] : binders) {
    print::binder::BinderPrintSettings record;
    load(&record);
    save(path.c_str(), &record);
  }
}

void LayoutAfterFileChange() {
  if (Cal().window) LayoutCalendarWindow();
}

void ShowFileError() { CalMessageBox(Cal().window, RID_STRING(13604), nullptr, MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

// ---- the default calendar ------------------------------------------------------------------

std::string ReadDefaultCalendarPath() {
  char buffer[256] = {};
  if (!IntlReadStringSetting(frame::Frame().resources, RID_STRING(2925), RID_STRING(14005), buffer, sizeof buffer))
    return {};
  return buffer;
}

void SaveDefaultCalendarPath(const std::string& path) {
  if (path.empty() || path.size() > 255) return;
  IntlWriteStringSetting(frame::Frame().resources, RID_STRING(2925), RID_STRING(14005), path.c_str());
  // The setup option of section 1500, key 1578 also names the schedule's data file in win.ini.
  const std::string app = Text(RID_STRING(45));
  if (frame::GetDefCalUserIdOption() != 0) {
    std::string data;
    store::StoreFileNames(&data, nullptr, path, store::kScheduleKind);
    WriteProfileStringA(app.c_str(), "DefCalUserID", data.c_str());
  }
}

std::string FindStartupCalendar(const std::string& requested) {
  if (!requested.empty()) {
    std::string path = requested.substr(0, 600);
    while (!path.empty() && (static_cast<unsigned char>(path.back()) & 0xC0) == 0x80) path.pop_back();
    const std::size_t folder = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    if (cal::CalendarFilesExist(path, folder)) return sys::ResolvePath(path);
  }
  const std::string path = ReadDefaultCalendarPath();
  const std::size_t folder = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
  return !path.empty() && cal::CalendarFilesExist(path, folder) ? path : std::string();
}

namespace {

// The untitled calendar open now, kept in the calendar's settings section.
constexpr const char* kUntitledKey = "UntitledCalendar";

std::string RememberedUntitledCalendar() {
  char buffer[1024] = {};
  if (!IntlReadNamedString(buffer, Text(RID_STRING(2925)).c_str(), kUntitledKey, sizeof buffer)) return {};
  return buffer;
}

// Written through at once: a process killed a moment later must still find it.
void RememberUntitledCalendar(const std::string& path) {
  IntlWriteNamedString(Text(RID_STRING(2925)).c_str(), kUntitledKey, path.c_str());
  sys::FlushSettings();
}

}  // namespace

void ForgetUntitledCalendar(const std::string& path) {
  const std::string kept = RememberedUntitledCalendar();
  if (kept.empty() || !sys::SamePath(kept, path)) return;
  RememberUntitledCalendar("");
}

std::string FindLeftUntitledCalendar() {
  const std::string path = RememberedUntitledCalendar();
  if (path.empty()) return {};
  // Only an untitled name of the data folder: the setting names no other file to reopen.
  std::string folder = frame::GetDataFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t at = path.find_last_of('/');
  if (folder.empty() || at == std::string::npos || !sys::SamePath(path.substr(0, at), folder)) return {};
  const std::string name = path.substr(at + 1);
  if (name.empty() || name[0] != '~' || name.find_first_not_of("0123456789", 1) != std::string::npos) return {};
  if (!cal::CalendarFilesExist(path, at + 1) || store::CheckStoreFilesWritable(path) != 1) return {};
  return path;
}

std::string MakeUntitledCalendarName() {
  const std::string folder = frame::GetDataFolder();
  if (folder.empty()) return {};
  const auto seed = static_cast<std::uint16_t>(cal::CalendarNow() & 0xFFFF);
  const std::string path = calfiles::FindUntitledName(folder, seed, [](const std::string& base) {
    const std::size_t at = base.find_last_of('/') + 1;
    return cal::CalendarFilesExist(base, at);
  });
  if (path.empty()) return {};
  // The settings file reserves the name.
  const std::string ini = cal::PlannerIniPath(path);
  if (!sys::FileExists(ini) && !sys::ReplaceFileAtomically(ini, "")) return {};
  RememberUntitledCalendar(path);
  return path;
}

void DeleteCalendarFiles(const std::string& path) {
  calfiles::DeleteCalendarFiles(path);
  ForgetUntitledCalendar(path);
}

void UpdateCalendarTitle() {
  HWND main = frame::Frame().mainWindow;
  if (!main || !(frame::IsCalendarView() || frame::IsWeekView() || frame::IsMonthView() || frame::IsYearView())) return;
  std::string path = CalendarPath();
  for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string caption = Untitled() ? Text(RID_STRING(45)) + " - (" + Text(RID_STRING(13762)) + ")"
                                         : Text(RID_STRING(45)) + " - " + path;
  SetWindowTextA(main, caption.c_str());
}

// ---- the question --------------------------------------------------------------------------

int AskSaveCalendarChanges(HWND owner, bool withCancel) {
  if (!CalendarHasChanges()) return -1;
  const std::string name = Untitled() ? Text(RID_STRING(2924)) : CalendarPath();
  const int answer = CalMessageBox(owner, RID_STRING(13065), name.c_str(),
                                   (withCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
  if (answer == IDCANCEL) return 2;
  if (answer == IDYES) {
    // A save that failed or was cancelled must stop the command that asked: the changes stay.
    if (SendMessageA(Cal().window, WM_COMMAND, kCmdSavePaneDay, 0) != 1) return 2;
    return 6;
  }
  return 7;
}

// ---- save ----------------------------------------------------------------------------------

int SaveCalendarFile(HWND calendar) {
  Cal().openCalendarDialog = reinterpret_cast<HWND>(1);
  if (Untitled()) {
    const int r = static_cast<int>(SendMessageA(calendar, WM_COMMAND, kCmdSaveCalendarAs, 0));
    UpdateCalendarTitle();
    ClearUndo();
    return r;
  }
  const std::string path = CalendarPath();
  if (path.empty() || !CheckSpaceFor(path)) return 0;
  WaitCursor wait;
  bool ok = true;
  for (int kind : {store::kCallsKind, store::kScheduleKind, store::kDayListKind, store::kToDoKind})
    if (HWND pane = CalendarPaneOf(kind))
      ok = SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, reinterpret_cast<LPARAM>(path.c_str())) == 1 && ok;
  bool settingsOk = SaveCalendarPickLists(path) == 1;
  if (TestPlannerOption(cal::kOptSaveSettings)) settingsOk = SaveSettingsInto(path) && settingsOk;
  if (!settingsOk) ShowFileError();
  // Anything unsaved keeps the calendar changed and its backup as it was.
  if (!ok || !settingsOk) return 0;
  SetPlannerOption(cal::kOptChanged, 0);
  frame::ManageFileBackup(path, 4);
  ClearUndo();
  return 1;
}

int SaveCalendarFileAs(HWND calendar) {
  const std::string oldPath = CalendarPath();
  const bool wasUntitled = Untitled();
  std::string name = wasUntitled ? std::string() : oldPath;
  for (;;) {
    if (!AskFileName(calendar, true, RID_STRING(13405), RID_STRING(13053), name)) {
      ClearUndo();
      return 0;
    }
    if (name.size() < kMaxSaveAsName) break;
    const std::string text = name + "\n" + Text(RID_STRING(2984));
    MessageBoxA(calendar, text.c_str(), Text(RID_STRING(2338)).c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
  if (!CheckSpaceFor(name)) {
    ClearUndo();
    return 0;
  }
  WaitCursor wait;
  // The rows the panes hold go into the open calendar's journals first (a pane that cannot write
  // them says why); nothing is written under the new name yet.
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
    if (HWND pane = CalendarPaneOf(kind); pane && SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0) != 1) {
      ClearUndo();
      return 0;
    }
  // Then every file of the calendar under the new name, whichever panes exist in the view the
  // command came from, or none: what a failure left half written is put back as it was, and the
  // open calendar keeps every change, its journals untouched until all is written.
  const bool same = sys::SamePath(name, oldPath);
  const calfiles::CalendarFilesSnapshot before(name);
  bool ok = before.Taken();
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
    ok = ok && (same ? store::SaveStoreFiles(oldPath, oldPath, kind) : store::CopyStoreFiles(oldPath, name, kind)) == 1;
  ok = ok && SaveSettingsInto(name);
  if (ok) CopyViewPrintSettings(name);
  ok = ok && SaveCalendarPickLists(name) == 1;
  ok = ok && (same || store::CopyPeriodAndPatternFiles(name, oldPath) == 1);
  if (!ok) {
    if (!same) before.Restore();
    ShowFileError();
    ClearUndo();
    return 0;
  }
  // The changes are under the new name now: the old calendar keeps its last saved state.
  if (!same)
    for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
      (void)store::DiscardPendingChanges(oldPath, kind);
  if (wasUntitled) {
    frame::ManageFileBackup(oldPath, 3);
    DeleteCalendarFiles(oldPath);
  } else if (!sys::SamePath(name, oldPath)) {
    // The old calendar keeps its last saved state.
    frame::ManageFileBackup(oldPath, 2);
    frame::ManageFileBackup(oldPath, 3);
  }
  CalSettings().calendarPath = name;
  store::SetOpenCalendarBasePath(name);
  frame::ManageFileBackup(name, 4);
  SetPlannerOption(cal::kOptUntitled, 0);
  SetPlannerOption(cal::kOptChanged, 0);
  UpdateCalendarTitle();
  ClearUndo();
  return 1;
}

// ---- open and new --------------------------------------------------------------------------

namespace {

// The panes hold rows of the calendar open now: before another one's files are read they write
// them into it (its journal, as a move to another day does), or drop them with its other unsaved
// changes after a No, and let go of them. False when a pane could not write its rows: the
// calendar then stays open as it is.
bool LetPanesGoOfCalendar(HWND calendar, int answer) {
  constexpr int kinds[] = {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind};
  if (answer == 7) {
    SendMessageA(calendar, WM_COMMAND, kCmdDropChanges, 0);
  } else {
    for (int kind : kinds)
      if (HWND pane = CalendarPaneOf(kind); pane && SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0) != 1) return false;
  }
  for (int kind : kinds)
    if (HWND pane = CalendarPaneOf(kind)) LetGoOfPaneRows(pane);
  return true;
}

int OpenCalendar(HWND calendar, std::string path, bool fromMenu, int answer) {
  const std::string oldPath = CalendarPath();
  const bool oldUntitled = Untitled();
  // A calendar whose stores cannot all be read and written is not opened: the panes keep the
  // calendar open now, whose rows they can write.
  if (!path.empty() && store::CheckStoreFilesWritable(path) != 1) {
    ShowFileError();
    return 0;
  }
  WaitCursor wait;
  if (!LetPanesGoOfCalendar(calendar, answer)) return 0;
  g_newCalendar = false;
  const std::size_t folder = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
  const bool missing = path.empty() || !cal::CalendarFilesExist(path, folder);
  if (oldUntitled && (answer == 7 || answer == -1) && !sys::SamePath(oldPath, path)) {
    frame::ManageFileBackup(oldPath, 3);
    DeleteCalendarFiles(oldPath);
  }
  if (missing) {
    path = MakeUntitledCalendarName();
    if (path.empty()) return 0;
  }
  ReadCalendarFileSettings(path, missing);
  SetPlannerOption(cal::kOptChanged, missing ? 1 : 0);
  ClearUndo();
  const int view = Cal().viewWord & 0xF000;
  frame::LayoutViewTabs(view == kViewWeek || view == kViewMonth ? frame::Frame().glanceWindow
                        : view == kViewYear                   ? frame::Frame().yearWindow
                                                              : calendar);
  std::vector<int> kinds;
  if (view == kViewDay || view == kViewDay2) kinds = {store::kScheduleKind, store::kCallsKind, store::kDayListKind};
  else if (view == kViewWeek || view == kViewMonth) kinds = {store::kCallsKind, store::kDayListKind};
  else if (!fromMenu) kinds = {store::kScheduleKind, store::kCallsKind, store::kDayListKind};
  for (int kind : kinds) SendToWindow(CalendarPaneOf(kind), kCmdOpenCalendar, path);
  // The calls and day-list panes read the current date's day of the new calendar: that is the
  // day they hold and write back to now.
  if (std::find(kinds.begin(), kinds.end(), store::kCallsKind) != kinds.end()) Cal().loadedDate = Cal().currentDate;
  if (view == kViewDay || view == kViewDay2) LayoutAfterFileChange();
  SendToWindow(CalendarPaneOf(store::kToDoKind), kCmdOpenCalendar, path);
  if (!store::TakeStoreConvertedFlag() && !missing) cal::WritePlannerDateStamp(path);
  ClearPaneSelection(nullptr, FALSE);
  SendMessageA(calendar, WM_COMMAND, kCmdHolidayReminders, reinterpret_cast<LPARAM>(path.c_str()));
  SendToWindow(frame::Frame().glanceWindow, 14504, path);
  SendToWindow(frame::Frame().yearWindow, 15403, path);
  InvalidateRect(calendar, nullptr, TRUE);
  NotifyInfoBarOfDate();  // the new calendar's periods
  if (!sys::SamePath(oldPath, path) && !oldUntitled) frame::ManageFileBackup(oldPath, 3);
  frame::ManageFileBackup(path, 1);
  return 1;
}

}  // namespace

int OpenCalendarFile(HWND calendar) {
  const int answer = AskSaveCalendarChanges(calendar, true);
  if (answer == 2) return 0;
  std::string name;
  for (;;) {
    name.clear();
    if (!AskFileName(calendar, false, RID_STRING(2922), RID_STRING(13053), name)) return 0;
    if (store::CheckStoreFilesWritable(name) == 1) break;
    ShowFileError();
  }
  return OpenCalendar(calendar, name, true, answer);
}

int OpenCalendarFilePath(HWND calendar, const std::string& path) { return OpenCalendar(calendar, path, false, -1); }

int NewCalendarFile(HWND calendar) {
  if (SendMessageA(calendar, WM_CLOSE, 0, 0) == 0) return 0;
  WaitCursor wait;
  // The close saved or dropped the changes; the panes let go of what they hold.
  if (!LetPanesGoOfCalendar(calendar, -1)) return 0;
  const std::string path = MakeUntitledCalendarName();
  if (path.empty()) return 0;
  ReadCalendarFileSettings(path, true);
  SetPlannerOption(cal::kOptChanged, 0);
  ClearUndo();
  Editor().rowDragState = 0;
  SendToWindow(frame::Frame().glanceWindow, 14504, path);
  SendToWindow(frame::Frame().yearWindow, 15403, path);
  ClearPaneSelection(nullptr, FALSE);
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
    SendToWindow(CalendarPaneOf(kind), kCmdOpenCalendar, path);
  Cal().loadedDate = Cal().currentDate;
  LayoutAfterFileChange();
  g_newCalendar = true;
  frame::ManageFileBackup(path, 1);
  InvalidateRect(calendar, nullptr, TRUE);
  return 1;
}

bool IsNewCalendar() { return g_newCalendar; }
void ClearNewCalendarFlag() { g_newCalendar = false; }

// ---- the file dialogs' hook ----------------------------------------------------------------

int FillCalendarFileList(HWND dialog, int allSuffixes) {
  HWND list = GetDlgItem(dialog, kFileList);
  if (!list) return 0;
  char folder[1024] = {};
  GetDlgItemTextA(dialog, kFolderLabel, folder, sizeof folder);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : calfiles::ListCalendarsIn(folder, allSuffixes == 1))
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  SetDlgItemTextA(dialog, kNameLabel, Text(RID_STRING(13460)).c_str());
  return 1;
}

namespace {

bool FirstTypeChosen(HWND dialog) { return SendDlgItemMessageA(dialog, kTypeList, CB_GETCURSEL, 0, 0) <= 0; }

bool IsOpenDialog(HWND dialog) {
  char title[256] = {};
  GetWindowTextA(dialog, title, sizeof title);
  return Text(RID_STRING(2922)) == title;
}

// The other file types: the calendar program's own type offers the name kept in the registry;
// for any other a name field holding a pattern is emptied.
void FileDialogTypeChanged(HWND dialog) {
  char type[256] = {};
  const LRESULT chosen = SendDlgItemMessageA(dialog, kTypeList, CB_GETCURSEL, 0, 0);
  if (chosen >= 0) SendDlgItemMessageA(dialog, kTypeList, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(type));
  const std::string prefix = Text(RID_STRING(1435));
  if (!prefix.empty() && strncasecmp(type, prefix.c_str(), prefix.size()) == 0) {
    char kept[256] = {};
    if (IntlReadRegistryString(HKEY_CURRENT_USER, Text(RID_STRING(50041)).c_str(), Text(RID_STRING(50042)).c_str(), kept,
                               sizeof kept))
      SetDlgItemTextA(dialog, kNameField, kept);
    else
      CalMessageBox(dialog, RID_STRING(42), nullptr, MB_OK | MB_ICONEXCLAMATION);
  } else {
    char name[1024] = {};
    GetDlgItemTextA(dialog, kNameField, name, sizeof name);
    if (name[0] == '*') SetDlgItemTextA(dialog, kNameField, "");
  }
  SetDlgItemTextA(dialog, kNameLabel, Text(RID_STRING(13460)).c_str());
}

}  // namespace

UINT_PTR FileOpenHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  CalendarState& c = Cal();
  if (message == WM_INITDIALOG) {
    SetDlgItemTextA(dialog, kNameLabel, Text(RID_STRING(13460)).c_str());
    SetDlgItemTextA(dialog, kTypeLabel, Text(RID_STRING(13404)).c_str());
    if (SendDlgItemMessageA(dialog, kTypeList, CB_GETCOUNT, 0, 0) <= 1) EnableWindow(GetDlgItem(dialog, kTypeList), FALSE);
    c.openCalendarDialog = dialog;
    g_nameTyped = true;
    if (FirstTypeChosen(dialog)) FillCalendarFileList(dialog, 1);
    return 1;
  }
  if (message == kClearNameMessage) {
    SetDlgItemTextA(dialog, kNameField, " ");
    SendDlgItemMessageA(dialog, kNameField, EM_SETSEL, 0, -1);
    SendDlgItemMessageA(dialog, kNameField, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(GetDlgItem(dialog, kNameField), nullptr, TRUE);
    return 1;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == IDOK) {
      char name[1024] = {};
      GetDlgItemTextA(dialog, kNameField, name, sizeof name);
      if (std::string(name).find_first_not_of(' ') == std::string::npos) {
        SendDlgItemMessageA(dialog, kNameField, WM_SETREDRAW, FALSE, 0);
        SetDlgItemTextA(dialog, kNameField, Text(RID_STRING(2923)).c_str());
        PostMessageA(dialog, kClearNameMessage, 0, 0);
      }
      return 0;
    }
    if (id == 1038 || id == 3333) {
      frame::ShowHelpContext(IsOpenDialog(dialog) ? 2002 : 2005);
      return 1;
    }
    if (id == kNameField) g_nameTyped = true;
    return 0;
  }
  if (message != 0 && message == c.lbSelChangedMessage) {
    const int from = static_cast<int>(wParam);
    if (from == kFileList) {
      if (g_nameTyped && FirstTypeChosen(dialog)) {
        char name[1024] = {};
        GetDlgItemTextA(dialog, kNameField, name, sizeof name);
        std::string text = name;
        char selected[1024] = {};
        const LRESULT i = SendDlgItemMessageA(dialog, kFileList, LB_GETCURSEL, 0, 0);
        if (i >= 0) SendDlgItemMessageA(dialog, kFileList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(selected));
        if (!text.empty() && text.back() == '.' && text != selected) {
          text.pop_back();
          SetDlgItemTextA(dialog, kNameField, text.c_str());
        }
      }
      g_nameTyped = false;
      return 0;
    }
    if (from == kTypeList && FirstTypeChosen(dialog)) SetDlgItemTextA(dialog, kNameField, "*");
    if (from == kTypeList || from == kFolderList || from == kDriveList) {
      if (FirstTypeChosen(dialog)) FillCalendarFileList(dialog, 1);
      else FileDialogTypeChanged(dialog);
      return 1;
    }
    return 0;
  }
  if (message != 0 && message == c.fileNameOkMessage && FirstTypeChosen(dialog)) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
    const std::string path = ofn && ofn->lpstrFile ? ofn->lpstrFile : "";
    const std::size_t folder = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    const bool exists = cal::CalendarFilesExist(path, folder);
    char title[256] = {};
    GetWindowTextA(dialog, title, sizeof title);
    if (Text(RID_STRING(2922)) == title || Text(RID_STRING(13406)) == title) {
      if (!exists) {
        CalMessageBox(dialog, RID_STRING(13612), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return 1;
      }
    } else if (exists && !sys::SamePath(path, CalendarPath())) {
      if (CalMessageBox(dialog, RID_STRING(13613), nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return 1;
    }
    return 0;
  }
  return 0;
}

// ---- the check -----------------------------------------------------------------------------

int CheckCalendarFileDialog(HWND owner) {
  std::string name;
  if (!AskFileName(owner, false, RID_STRING(13406), RID_STRING(1434), name)) return 0;
  // The findings go to calendar.log in the calendar's folder; only damage is reported here.
  const int sound = store::CalendarFileCheck(name, store::kScheduleKind);
  if (sound == 0) CalMessageBox(nullptr, RID_STRING(13614), nullptr, MB_OK | MB_ICONHAND);
  return sound;
}
