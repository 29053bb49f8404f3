/*
 * Starts the program, runs its message loop and shuts it down. StartUp's result decides the ending
 * in WinMain: a silent end returns 0 without ShutDown, an orderly end goes straight to ShutDown,
 * and a running program enters the loop first. The start-up steps share the frame state and depend
 * on their order: the resource library comes before the texts, the settings before the wanted
 * window groups, and the window classes before the main window.
 */
#include "frame/WinMain.h"

#include <strings.h>

#include <cstring>
#include <optional>

#include "cardfile/CardServices.h"
#include "cardfile/CardfileSet.h"
#include "calendar/files/Holidays.h"
#include "frame/CommandRouting.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MainWindow.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/NotesViewHost.h"
#include "frame/Plugin.h"
#include "frame/SetupFlags.h"
#include "frame/SingleInstance.h"
#include "frame/StartupSteps.h"
#include "frame/StatusBar.h"
#include "frame/TabStrip.h"
#include "frame/SyncHost.h"
#include "frame/Views.h"
#include "frame/WindowLayout.h"
#include "frame/shared/TextEdition.h"
#include "frame/shared/TextParse.h"
#include "frame/shared/ui/IntlFonts.h"
#include "frame/shared/ui/TextWindows.h"
#include "frame/shared/TextMessages.h"
#include "platform/maker/IntlLibrary.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/CodePage.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/File.h"
#include "platform/sys/KeptMemory.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"

namespace frame {
namespace {

// The card file layer's messages and questions go through the frame's message boxes.
void ConnectCardServices()
{
    card::CardServices& s = card::Services();
    s.showMessage = [](unsigned id, const std::string& insert) {
        return ShowMessageFromTable(id, insert.empty() ? nullptr : insert.c_str(), MB_ICONERROR);
    };
    s.askYesNo = [](unsigned id, const std::string& insert) {
        // No is the default button, so pressing Enter alone does not agree.
        return ShowMessageFromTable(id, insert.empty() ? nullptr : insert.c_str(),
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    };
    s.askQuestion = [](unsigned id, const std::string& insert) {
        return ShowMessageDialog(Frame().mainWindow, id, insert.empty() ? nullptr : insert.c_str());
    };
    s.progress = [](unsigned id, int percent) {
        FrameState& f = Frame();
        if (!f.statusBar) return;
        // An id of 0 moves the progress display and leaves the text as it is.
        if (id) {
            const std::string text = LoadText(id, 100);
            SendMessageA(f.statusBar, kStatusStoreText, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageA(f.statusBar, kStatusProgress, static_cast<WPARAM>(percent), 0);
    };
    s.showHelp = [](unsigned context) { ShowHelpContext(context); };
    // A stored, added or removed card reaches the advise links through the main window.
    s.notifyCardChanged = [](int cardNumber, int count, const card::CardIndexEntry& entry, int what) {
        if (HWND main = Frame().mainWindow) {
            card::CardChangeNotice notice{cardNumber, count, entry, what};
            // Sent and not posted: the notice lives on this stack and must be read before the call
            // returns.
            SendMessageA(main, card::kCardChangedMessage, card::kCardChangeItemType, reinterpret_cast<LPARAM>(&notice));
        }
    };
}

// Empty until StartUp fills it. Resetting an empty one does nothing, so StartUp and ShutDown may
// both end it.
std::optional<sys::KeptMemory>& StartUpMemory()
{
    static std::optional<sys::KeptMemory> kept;
    return kept;
}

bool IsMinimiseCommand(int showCommand)
{
    return showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE;
}

// A minimised state or a minimising show command wins over the always-maximised setting, so such a
// start is not made maximised.
bool OpensMaximised(int showCommand)
{
    if (WasMinimized() || IsMinimiseCommand(showCommand)) return false;
    return IsAlwaysMaximized() || showCommand == SW_SHOWMAXIMIZED;
}

void RestoreMainWindow()
{
    HWND main = Frame().mainWindow;
    if (!main) return;
    // A maximised window is told to maximise again, because SC_RESTORE would shrink it to its
    // normal size. A minimised one is not zoomed and gets SC_RESTORE.
    PostMessageA(main, WM_SYSCOMMAND, IsZoomed(main) ? SC_MAXIMIZE : SC_RESTORE, 0);
    SetForegroundWindow(main);
}

}  // namespace

int CheckSystemClock()
{
    TimeValue now = CurrentTimeValue(nullptr);
    const TimeFields* fields = ZnLocalTime(&now);
    if (!fields) return 0;
    const int years = fields->tm_year;
    // Refuses tm_year values from 30 to 79. Counted from 1900, as the C library does, 1979 (79)
    // fails while 1980 (80) and 2024 (124) pass.
    return (years >= 80 || years < 30) ? 1 : 0;
}

// Asking also claims: when no other instance holds the claim, this process does from now on, until
// ReleaseSingleInstance.
bool FindRunningInstance()
{
    return !ClaimSingleInstance();
}

std::string CutCommandLineAtBar(const std::string& commandLine)
{
    // Character by character: a bar can be the second byte of a Japanese character.
    char cut[261] = {};
    // The limit of 260 keeps the last, zeroed byte of the buffer as the terminator.
    CopyUntilChar(commandLine.c_str(), cut, '|', sizeof cut - 1);
    return cut;
}

// Takes the text before the first comma, without the blanks and tabs around it, cut to 259 bytes:
// "  work.crd , x" gives "work.crd". A blank command line gives an empty name.
std::string CardfileNameFromCommandLine(const std::string& commandLine)
{
    size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    // With no comma, find returns npos; less start that is still far past the end, so substr takes
    // the whole rest.
    std::string name = commandLine.substr(start, commandLine.find(',', start) - start);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name.size() > 259) name.resize(259);
    return name;
}

// Loads the shared brushes, fonts, cursors and icon into the frame state first, because the main
// window class takes its icon, cursor and background from there. Returns 1 at once when the main
// group is already at 2.
int RegisterAppClasses()
{
    FrameState& f = Frame();
    if (f.groups[kGroupMain] == 2) return 1;
    f.windowBrush = GetSysColorBrush(COLOR_WINDOW);
    f.blackBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    f.faceBrush = GetSysColorBrush(COLOR_BTNFACE);
    f.frameBrush = f.blackBrush;
    // The shared fonts are sized for the display the resource library names.
    const std::string display = LoadText(RID_STRING(1136), 100);
    // An information context is enough to size fonts, as nothing is drawn on it.
    HDC info = CreateICA(display.c_str(), nullptr, nullptr, nullptr);
    if (!info) {
        ShowMessageFromTable(RID_STRING(49), nullptr, MB_ICONERROR);
        return 0;
    }
    f.textFont = IntlCreateTextFont(info);
    f.controlFont = IntlCreateControlFont(info);
    f.tabFont = IntlCreateTabFont(info);
    DeleteDC(info);
    if (!f.textFont) return 0;
    f.arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    f.waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    f.copyCursor = LoadCursorA(f.resources, MAKEINTRESOURCEA(RID_CURSOR(101)));
    // The copy cursor is optional and the arrow replaces it; the cursors, icon and accelerators
    // tested below are required.
    if (!f.copyCursor) f.copyCursor = f.arrowCursor;
    f.icon = LoadIconA(f.resources, MAKEINTRESOURCEA(RID_ICON(1)));
    f.accelerators = LoadAcceleratorsA(f.resources, MAKEINTRESOURCEA(RID_ACCEL(1)));
    f.acceleratorTable = 1;
    const std::string className = LoadText(RID_STRING(34), 100);
    bool ok = f.arrowCursor && f.waitCursor && f.icon && f.accelerators && !className.empty();
    if (ok) {
        WNDCLASSA existing{};
        // Registering the same class name twice fails, so a class that already exists is kept.
        if (!GetClassInfoA(f.instance, className.c_str(), &existing)) {
            WNDCLASSA wc{};
            wc.style = CS_CLASSDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = CardfileWndProc;
            wc.cbWndExtra = sizeof(void*);
            wc.hInstance = f.instance;
            wc.hIcon = f.icon;
            wc.hCursor = f.arrowCursor;
            wc.hbrBackground = f.windowBrush;
            wc.lpszClassName = className.c_str();
            ok = RegisterClassA(&wc) != 0;
        }
    }
    // Stops at the first class that fails; one message stands for whichever it was.
    ok = ok && RegisterStatusClass(f.instance) && RegisterDdeServerClass(f.instance) &&
         CalendarRegisterClasses(f.instance) && RegisterBookClasses(f.instance) && RegisterEmptyViewClass(f.instance) &&
         RegisterSyncHostClass(f.instance);
    if (!ok) {
        ShowMessageFromTable(RID_STRING(49), nullptr, MB_ICONERROR);
        return 0;
    }
    return 1;
}

// Makes the main window and its tab strip, then a window for each wanted group, and sends the
// start view as a command once they exist. Showing comes last, so the first view is already in
// place when the window appears.
int CreateMainWindow(HINSTANCE instance, const char* commandLine, int showCommand)
{
    FrameState& f = Frame();
    auto fail = [] {
        ShowMessageFromTable(RID_STRING(49), nullptr, MB_ICONERROR);
        return 0;
    };
    int startView = f.currentView;
    if (f.groups[kGroupMain] == 1) {
        if (f.text32.empty()) return fail();
        f.contextMenuBar = LoadMenuA(f.resources, MAKEINTRESOURCEA(RID_MENU(8)));
        LoadBarFlags();
        if (!LoadWindowLayout()) return fail();
        f.showCommand = showCommand;
        int x, y, w, h;
        GetSavedMainWindowRect(&x, &y, &w, &h);
        // Without a saved rectangle the default one is used.
        if (x == WindowLayoutBlock::kNoRect) GetDefaultMainWindowRect(&x, &y, &w, &h);
        const std::string className = LoadText(RID_STRING(34), 100);
        // A window that opens maximised is made so: its views are laid out and painted once, at
        // that size, instead of first at the normal size.
        const DWORD maximised = OpensMaximised(showCommand) ? WS_MAXIMIZE : 0;
        HWND main = CreateWindowExA(0, className.c_str(), "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | maximised, x, y, w, h,
                                    nullptr, nullptr, instance, nullptr);
        if (!main) return fail();
        f.mainWindow = main;
        if (!CreateMainTabStrip(main)) return fail();
        // The bar is cut first, then the comma: "work.crd,5|x" becomes "work.crd,5" and then
        // "work.crd".
        f.commandLineCardfile = CardfileNameFromCommandLine(CutCommandLineAtBar(commandLine ? commandLine : ""));
    }
    LoadPlugin();
    // Without the library its group is dropped and a start in view 304 becomes one in 300, which
    // has to be settled before the first view switch.
    if (f.groups[kGroupSyncHost] == 1 && !LoadControlLibrary()) {
        f.groups[kGroupSyncHost] = 0;
        if (startView == 304) startView = 300;
    }
    if (f.groups[kGroupCalendar] == 1 && !CalendarCreateWindows(instance, "")) return fail();
    // The start view was copied above. Left here, it would make the first SwitchView take it for a
    // view already shown and skip entering it.
    f.currentView = 0;
    if (f.groups[kGroupStatusBar] == 1 && !(f.statusBar = CreateStatusBar(f.mainWindow, instance))) return fail();
    if (f.groups[kGroupCardBook] == 1 && !(f.cardBook = CreateCardBookWindow(f.mainWindow))) return fail();
    if (f.groups[kGroupNotepad] == 1 && !(f.notesBook = CreateNoteBookWindow(f.mainWindow))) return fail();
    if (f.groups[kGroupWorldClock] == 1 && !(f.worldClockHost = CreateWorldClockHost(f.mainWindow))) return fail();
    if (f.groups[kGroupCardBook] == 1 && !ReopenCurrentCardfile()) return 0;
    StartCardServerOnBus();
    // The first view switch.
    SendMessageA(f.mainWindow, WM_COMMAND, static_cast<WPARAM>(startView), 0);
    if (IsAlwaysMaximized()) {
        ShowWindow(f.mainWindow, SW_SHOWMAXIMIZED);
        // Minimised only after being maximised, so that restoring the window brings it back
        // maximised.
        if (IsMinimiseCommand(showCommand)) ShowWindow(f.mainWindow, showCommand);
    } else {
        ShowWindow(f.mainWindow, showCommand);
    }
    if (WasMinimized()) ShowWindow(f.mainWindow, SW_MINIMIZE);
    // A maximised window paints when the window manager shows it at its real size: painted now,
    // it would be painted at the size guessed before.
    if (!IsZoomed(f.mainWindow)) UpdateWindow(f.mainWindow);
    // Registering a name gives the message number shared by all programs that use it; the common
    // dialogs send this one to their owner when Help is pressed.
    f.helpMessage = RegisterWindowMessageA("commdlg_help");
    const std::string syncName = LoadText(RID_STRING(4517), 260);
    if (!syncName.empty()) f.syncMessage = RegisterWindowMessageA(syncName.c_str());
    MarkViewWindowsCreated();
    // From here on EnsureViewWindows makes windows on demand and view commands lay out the main
    // window.
    f.creating = false;
    SetTimer(f.mainWindow, 1, 1000, nullptr);
    return 1;
}

// The display-free helpers report through the frame's message boxes, and the Japanese edition
// reads and writes its texts in Shift-JIS.
static void ConnectSharedServices(bool japanese)
{
    if (japanese) {
        sys::SetActiveCodePage(932);
        SetJapaneseEdition(TRUE);
    }
    SetTextMessageHandler([](UINT messageId, UINT flags) { ShowMessageFromTable(messageId, nullptr, flags); });
    zn::SetMissingCityFileHandler([](const std::string& path) {
        std::string text, caption;
        zn::MissingCityFileMessage(Frame().resources, path, text, caption);
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    });
}

void EndStartUpMemory() { StartUpMemory().reset(); }


namespace {

// Each step may end the start. A refused password or a failed main window gives an orderly end, so
// that ShutDown runs; the other failures, and a second instance, end silently.
StartResult RunStartUpSteps(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand)
{
    FrameState& f = Frame();
    f.instance = instance;
    f.resources = LoadLibraryA("uitext.dll");
    if (!f.resources) return StartResult::SilentEnd;
    // Text 0 names the edition. It is read before the other texts, so that a Japanese code page is
    // set by the time they are loaded.
    f.japanese = LoadText(0, 80) == "JAPAN";
    ConnectSharedServices(f.japanese);
    f.scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    IntlStartup("Halvern Desktop", "Version 1");
    f.appName = LoadText(RID_STRING(1), 40);
    // currentView carries the start view for now; CreateMainWindow takes it from there.
    f.currentView = LoadApplicationSetup(nullptr);
    SetViewWantedFlags(f.currentView);
    if (!CheckSystemClock()) return StartResult::SilentEnd;
    f.text32 = LoadText(RID_STRING(32), 40);
    f.text45 = LoadText(RID_STRING(45), 40);
    if (f.text32.empty() || f.text45.empty()) return StartResult::SilentEnd;
    f.text2142 = LoadText(RID_STRING(2142), 40);
    LoadApplicationSetup(nullptr);
    if (!InitDataFolder()) return StartResult::SilentEnd;
    InitOle();
    card::EnumNetworkDrives();
    // Read before the wizard runs, since the wizard may complete the set-up: the password is asked
    // for only when the set-up was complete beforehand.
    const bool setupCompleted = IsSetupCompleted() != 0;
    // Win32 passes null for previous, so there the claim decides. A second start only asks the
    // first to come forward, before any wizard, password or window of its own.
    if (previous != nullptr || FindRunningInstance()) {
        AskRunningInstanceToRestore();
        return StartResult::SilentEnd;
    }
    RunSetupWizard(nullptr);
    InitIndexTabLetters();
    if (IsStartupPasswordOn() && setupCompleted) {
        // With the password switched on but none set yet, the user is asked to set one instead of
        // to enter it.
        if (!IsStartupPasswordSet()) SetStartupPasswordDialog(nullptr);
        else if (!AskStartupPassword(nullptr)) return StartResult::OrderlyEnd;
    }
    ShowSplashBox();
    // Connected before CreateMainWindow, which reopens the card file and may need its messages.
    ConnectCardServices();
    if (!RegisterAppClasses()) return StartResult::SilentEnd;
    if (!CreateMainWindow(instance, commandLine, showCommand)) return StartResult::OrderlyEnd;
    // The file, font and printer boxes keep the floating windows from taking input while they are up.
    SetCommonDialogModalHook([](bool running) { EnableFloatingWindows(running ? FALSE : TRUE); });
    ListenForRestoreRequests(RestoreMainWindow);
    sys::SetCurrentFolder(SetStartFolder());
    LaunchSyncTool();
    return StartResult::Running;
}

}  // namespace

// A start that does not reach Running ends the kept memory here. Otherwise it lasts until
// EndStartUpMemory is called, at the latest by ShutDown.
StartResult StartUp(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand)
{
    StartUpMemory().emplace();
    const StartResult started = RunStartUpSteps(instance, previous, commandLine, showCommand);
    if (started != StartResult::Running) EndStartUpMemory();
    return started;
}

// Turns the release of the menu key into a right-button press and release posted to the focus
// window, or to the message's own window when nothing has the focus. 1 means the key is used up
// and the loop drops it.
int ContextMenuKeyFilter(const MSG& msg)
{
    constexpr WPARAM kAppsKey = 0x5D;
    if (msg.message != WM_KEYUP || msg.wParam != kAppsKey) return 0;
    HWND target = GetFocus();
    if (!target) target = msg.hwnd;
    if (!target) return 0;
    // The context menu opens where a right click would: at the caret in a text, at the pointer
    // in a list, in the middle of any other window.
    char cls[32] = {};
    GetClassNameA(target, cls, sizeof cls);
    RECT rc;
    GetClientRect(target, &rc);
    // A client rectangle starts at 0,0, so half its right and bottom is the middle: 200 by 100
    // gives 100,50.
    POINT at{rc.right / 2, rc.bottom / 2};
    if (IsEditControl(target) || IsRichEditControl(target)) {
        POINT caret;
        if (GetCaretPos(&caret)) at = caret;
    } else if (strcasecmp(cls, "SysListView32") == 0 || strcasecmp(cls, "SysTreeView32") == 0) {
        // msg.pt is in screen coordinates, while the caret position above is already in client
        // ones, so only this one is converted.
        at = msg.pt;
        ScreenToClient(target, &at);
    }
    PostMessageA(target, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    return 1;
}

// Keys a note box keeps for itself: Alt+F4 closes the box, not the program, and Ctrl with the
// paste keys pastes into the box, not into the page behind it.
bool IsNoteBoxOwnKey(const MSG& msg)
{
    if ((msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR) && msg.wParam == VK_F4) return true;
    // The high bit tells whether the key is down; the low bit is only its toggle state.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool pasteKey = msg.wParam == 0x15 || msg.wParam == 0x16 || msg.wParam == 'V' || msg.wParam == 'v';
    return ctrl && (msg.message == WM_KEYDOWN || msg.message == WM_CHAR) && pasteKey;
}

// Offers the message to each taker in turn and stops at the first that uses it: the library, the
// menu key, the note boxes, the main shortcuts, and last the ordinary dispatch.
void RunLoopMessage(MSG& msg)
{
    FrameState& f = Frame();
    // The synchronisation view's library sees every message first.
    if (f.controlLibraryLoaded && HalvernWindowMessage(34, reinterpret_cast<WPARAM>(&msg), 0)) return;
    if (ContextMenuKeyFilter(msg)) return;
    if (!f.mainWindow || !IsWindow(f.mainWindow)) return;  // once the main window is gone
    if (RunNotesMessageFilter(&msg)) {  // a note box took it; the main window's shortcuts still apply
        if (!IsNoteBoxOwnKey(msg)) TranslateAcceleratorA(f.mainWindow, f.accelerators, &msg);
        return;
    }
    // A shortcut that was translated has already been carried out as a command, so its key message
    // must not be dispatched as well.
    if (!TranslateAcceleratorA(f.mainWindow, f.accelerators, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int RunMessageLoop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) RunLoopMessage(msg);
    // WM_QUIT ends the loop and carries the exit code in wParam.
    return static_cast<int>(msg.wParam);
}

// Also runs after an orderly end during start-up, when the main window may not exist. The exit
// code is handed through unchanged.
int ShutDown(int exitCode)
{
    EndStartUpMemory();
    FrameState& f = Frame();
    // The hook was set once the main window stood and enables the floating windows, so it is
    // removed before the parts behind it are shut down.
    SetCommonDialogModalHook(nullptr);
    // The visible-holiday list (read only by the Japanese edition's month grids) goes first.
    calfiles::ReleaseVisibleHolidays();
    IntlShutdown();
    ShutdownBrowserDde();
    FreeDatePickerLibrary();
    ShutdownOle();
    SaveShowLogSetting();
    UnloadSyncControlLibrary();
    ShutdownSyncTool();
    // From here on a new start of the program can claim the instance.
    ReleaseSingleInstance();
    DestroyMainTabStrip();
    card::ResetServices();
    if (f.resources) FreeLibrary(f.resources);
    f.resources = nullptr;
    UnloadPlugin();
    return exitCode;
}

}  // namespace frame

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    using frame::StartResult;
    const StartResult started = frame::StartUp(instance, previous, commandLine, showCommand);
    if (started == StartResult::SilentEnd) {
        // Nothing of the shut-down runs, but the resource library and the claim are let go.
        frame::ReleaseSingleInstance();
        return 0;
    }
    if (started == StartResult::OrderlyEnd) return frame::ShutDown(0);
    return frame::ShutDown(frame::RunMessageLoop());
}
