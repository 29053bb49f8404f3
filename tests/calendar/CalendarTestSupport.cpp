/*
 * Runs the calendar window with recording panes in place of working ones, so a test can check
 * which messages reach which pane and in what order. SetUp registers the pane kinds 13001 to 13004
 * and makes the main window, MakeCalendar builds the calendar on both, and the panes append to the
 * list behind Calls() and reply from the maps behind Answers(). Those two stores are statics that
 * outlive a test, so SetUp empties them. TearDown destroys the windows before it drops the pane
 * kinds and the clock.
 */
#include "store/StoreHooks.h"
#include "CalendarTestSupport.h"

#include <filesystem>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "platform/maker/IntlSettings.h"
#include "frame/MessageBoxes.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"
#include "tests/support/UserFolders.h"

namespace caltest {
namespace {

// The lookup inserts nothing: a kind the test left out gets the fallback, while an explicit 0
// counts as a real answer.
LRESULT Answer(const std::map<int, LRESULT>& answers, int kind, LRESULT fallback) {
  auto it = answers.find(kind);
  return it == answers.end() ? fallback : it->second;
}

// The kind is worked out from the child id on each message, so one window procedure serves four
// classes without storing anything per window.
int KindOf(HWND pane) { return cal::PaneKindOfChildId(GetDlgCtrlID(pane)); }

LRESULT CALLBACK FakePaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  const int kind = KindOf(pane);
  switch (message) {
    case WM_CREATE:
      if (!AllocPaneState(pane)) return -1;
      PaneSetValue(pane, CalendarRowHeight() + 5, kSelRowsTop);
      PaneSetValue(pane, kind == 13004 ? 300 : 96, kSelRowCount);
      // Scroll bars take the ids 13008 to 13011 and editors 13012 to 13015, so kind 13002 gets
      // 13009 and 13013 and no two panes share an id. Returning -1 makes the creation of the pane
      // fail.
      if (!PaneInitColumns(pane, 2) || !PaneCreateScrollBar(pane, 0x32d0 + kind - 13001) ||
          !PaneCreateEditor(pane, 0x32d4 + kind - 13001, nullptr))
        return -1;
      return 0;
    case WM_DESTROY: FreePaneState(pane); return 0;
    case WM_SIZE:
      PaneSetColumn(pane, 0, 0, 40);
      // The text column takes what the first column and the scroll bar leave: a client width of
      // 300 with a 17-pixel scroll bar gives 243.
      PaneSetColumn(pane, 1, 40, LOWORD(lParam) - 40 - GetSystemMetrics(SM_CXVSCROLL));
      PaneSizeScrollBar(pane, lParam);
      PanePlaceEditor(pane, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(pane, &ps);
      RECT rc;
      GetClientRect(pane, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
      PaintPaneHeader(dc, cal::PaneTitleId(kind), pane);
      EndPaint(pane, &ps);
      return 0;
    }
    case CalMsgSaveReload: case CalMsgGoToDay: case CalMsgEditRow:
      Calls().push_back({kind, message, wParam, lParam});
      return 1;
    // Unlike the three messages above, which report 1 whatever the test does, a commit can be
    // refused through Answers().commit.
    case CalMsgCommitRow:
      Calls().push_back({kind, message, wParam, lParam});
      return Answer(Answers().commit, kind, 1);
    case WM_COMMAND: {
      const UINT command = LOWORD(wParam);
      LPARAM recorded = lParam;
      // An accept command carries a pointer to a row number, so the number itself is recorded now;
      // the pointer would mean nothing when the test compares later. Null is recorded as -1.
      if (command == kCmdAcceptDrop) recorded = lParam ? *reinterpret_cast<int*>(lParam) : -1;
      // The insert command's row travels in the shared drop transfer, so it is read at the moment
      // the command arrives.
      if (command == kCmdInsertDrop) recorded = DropTransfer().targetRow;
      Calls().push_back({kind, message, command, recorded});
      switch (command) {
        case kCmdSavePaneDay: return Answer(Answers().save, kind, 1);
        case kCmdQueryModified: return Answer(Answers().modified, kind, 0);
        case kCmdAcceptDrop: return Answer(Answers().accept, kind, 1);
        // The selection's ends count from the first visible row and may lie in either order, so
        // the smaller one plus the first visible row gives the absolute source row. Ends 6 and 3
        // with row 0 on top give 3. No row is really removed.
        case kCmdCutForDrop: {
          const PaneSelection& s = CurrentPaneSelection();
          DropTransfer().sourceRow = PaneGetValue(pane, kSelFirstVisible) + std::min(s.movingEnd, s.anchor);
          return 1;
        }
        default: return 0;
      }
    }
    default: break;
  }
  return DefWindowProcA(pane, message, wParam, lParam);
}

const char* FakeClass(int kind) {
  static const char* kNames[4] = {"FakeSchedulePane", "FakeCallsPane", "FakeDayListPane", "FakeToDoPane"};
  // Valid for kinds 13001 to 13004 alone; any other kind indexes outside the array.
  return kNames[kind - 13001];
}

BOOL RegisterFake(HINSTANCE instance, int kind) {
  WNDCLASSA existing{};
  // A window class outlives the test that registered it, and registering the same name twice
  // fails, so a class already there counts as success.
  if (GetClassInfoA(instance, FakeClass(kind), &existing)) return TRUE;
  WNDCLASSA wc{};
  wc.lpfnWndProc = FakePaneProc;
  wc.cbWndExtra = kPaneExtraBytes;
  wc.hInstance = instance;
  wc.lpszClassName = FakeClass(kind);
  return RegisterClassA(&wc) != 0;
}

// The registered callbacks receive no kind, so it is baked in as a template argument here and in
// CreateKind.
template <int Kind>
BOOL RegisterKind(HINSTANCE instance) { return RegisterFake(instance, Kind); }

template <int Kind>
HWND CreateKind(HWND calendar, HINSTANCE instance) {
  RegisterFake(instance, Kind);
  // The child id goes in as the menu argument, which lets KindOf recognise the pane as early as
  // WM_CREATE. The size stays zero until the calendar lays its panes out.
  return CreateWindowExA(0, FakeClass(Kind), "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, calendar,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(cal::PaneChildId(Kind))), instance, nullptr);
}

// As the program's main window: the calendar renders the clipboard formats it put there.
LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if ((m == WM_RENDERFORMAT || m == WM_RENDERALLFORMATS || m == WM_DESTROYCLIPBOARD) && Cal().window)
    return SendMessageA(Cal().window, m, wp, lp);
  return DefWindowProcA(w, m, wp, lp);
}

// Holds one pending script; a second WithDialog before the first has fired replaces it.
std::function<void(HWND)> g_dialogScript;

// Runs from the message loop of the modal dialog, which is how a script can act while the code
// that opened the dialog is still blocked. #32770 is the system's dialog class; while none is
// found the timer keeps ticking.
void CALLBACK RunDialogScript(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA("#32770", nullptr);
  if (!dialog) return;
  // The timer is stopped and the script taken out before it runs, because a script that pumps
  // messages could otherwise be entered again by the next tick.
  KillTimer(nullptr, id);
  auto script = std::move(g_dialogScript);
  g_dialogScript = nullptr;
  if (script) script(dialog);
}

}  // namespace

std::vector<PaneCall>& Calls() {
  static std::vector<PaneCall> calls;
  return calls;
}

FakeAnswers& Answers() {
  static FakeAnswers answers;
  return answers;
}

// Keeps the order of arrival and drops whatever is not listed, so a test names only the messages
// it cares about. A commit in the calls pane reads "13002 1427", a save command there "13002
// cmd:13054".
std::vector<std::string> CallNames(const std::vector<UINT>& messages, const std::vector<UINT>& commands) {
  std::vector<std::string> out;
  for (const PaneCall& c : Calls()) {
    const bool command = c.message == WM_COMMAND;
    const UINT id = command ? static_cast<UINT>(c.wParam) : c.message;
    const auto& wanted = command ? commands : messages;
    if (std::find(wanted.begin(), wanted.end(), id) == wanted.end()) continue;
    out.push_back(std::to_string(c.kind) + (command ? " cmd:" : " ") + std::to_string(id));
  }
  return out;
}

// Needs Frame().resources to be loaded already. The remembered folder is dropped after the setting
// is written, so that the next lookup reads the new value.
void UseFolderAsDataFolder(const std::string& folder) {
  const std::string withSlash = folder + "/";
  IntlWriteStringSetting(frame::Frame().resources, 35, 1339, withSlash.c_str());
  frame::ForgetDataFolder();
}

void WithDialog(std::function<void(HWND)> script, std::function<void()> run) {
  g_dialogScript = std::move(script);
  // Set before run starts, since run may not return until the script has closed the dialog.
  SetTimer(nullptr, 0, 20, RunDialogScript);
  run();
}

void CalendarTest::SetUp() {
  char pattern[] = "/tmp/hv-calendar-XXXXXX";
  folder_ = ::mkdtemp(pattern);
  halvern_test::PointUserFoldersInto(folder_);
  zn::TimeLibraryConfig config;
  config.systemZone = "UTC";
  config.cityFile = folder_ + "/no-cities.dat";
  zn::ConfigureTimeLibrary(config);
  // A whole program started by an earlier test left its message for the missing city file
  // behind; this fixture's city file is missing on purpose.
  zn::SetMissingCityFileHandler(nullptr);
  hv::test::Init();
  hv::test::EnableTestMode();
  hv::test::ClearMessageBoxes();
  frame::ResetFrameState();
  frame::Frame().resources = LoadLibraryA("uitext.dll");
  frame::Frame().waitCursor = LoadCursorA(nullptr, IDC_WAIT);
  // The private data folder: the calendar's readers of holidays and periods look there for the
  // default periods file, as the program's do once the start has found the folder.
  UseFolderAsDataFolder(folder_);
  base_ = folder_ + "/Plans";
  now_ = At(2010, 6, 15, 10, 30);
  // The clock reads now_ at each call, so a test moves time by assigning to it. The lambda holds
  // this fixture, which is why TearDown must replace the source.
  cal::SetCalendarTimeSource([this] { return now_; });
  Calls().clear();
  Answers() = FakeAnswers{};
  // A whole program started by an earlier test left the calendar's store hooks behind: the
  // fake panes here answer for themselves.
  store::CurrentStoreHooks().markPaneModified = nullptr;
  // It also left its handler of a missing city file, which would show a box per test folder.
  zn::SetMissingCityFileHandler(nullptr);
  ResetPaneKinds();
  RegisterPaneKind({13001, cal::PaneChildId(13001), FakeClass(13001), RegisterKind<13001>, CreateKind<13001>});
  RegisterPaneKind({13002, cal::PaneChildId(13002), FakeClass(13002), RegisterKind<13002>, CreateKind<13002>});
  RegisterPaneKind({13003, cal::PaneChildId(13003), FakeClass(13003), RegisterKind<13003>, CreateKind<13003>});
  RegisterPaneKind({13004, cal::PaneChildId(13004), FakeClass(13004), RegisterKind<13004>, CreateKind<13004>});
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "CalendarTestMain";
  // The result is not checked: if an earlier test registered the class, this call fails and the
  // window below is made from that registration.
  RegisterClassA(&wc);
  main_ = CreateWindowExA(0, "CalendarTestMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 640, nullptr, nullptr,
                          nullptr, nullptr);
  frame::Frame().mainWindow = main_;
}

void CalendarTest::TearDown() {
  DestroyCalendarWindows();
  if (main_) DestroyWindow(main_);
  frame::Frame().mainWindow = nullptr;
  ResetPaneKinds();
  cal::SetCalendarTimeSource({});
  hv::test::UseRealClock();
  // Messages still queued are handled before the folder they might touch is deleted.
  hv::test::PumpUntilIdle();
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of TearDown.
  std::filesystem::remove_all(folder_, ec);
}

// Settings, drawing objects and window classes must be in place before the window is created.
// Returns null when creation fails, so callers wrap it in ASSERT_TRUE.
HWND CalendarTest::MakeCalendar(bool untitled) {
  OpenCalendarSettings(base_, untitled);
  CreateCalendarGdiObjects(nullptr);
  RegisterCalendarClasses(nullptr);
  calendar_ = CreateCalendarWindow(main_, nullptr);
  if (calendar_) {
    frame::Frame().calendarWindow = calendar_;
    MoveWindow(calendar_, 0, 0, 900, 640, TRUE);
    hv::test::PumpUntilIdle();
    // Creating and sizing the window makes the panes record calls of their own; they are dropped
    // after the queue has drained, so a test sees only what it causes.
    Calls().clear();
  }
  return calendar_;
}

HWND CalendarTest::Pane(int kind) const { return CalendarPaneOf(kind); }

}  // namespace caltest
