// The synchronisation view with a stand-in control library and launcher: the host and its
// toolbar, the conduit and client items the library adds, its commands, the status bar's
// synchronisation gauges, the log setting, and the hand-off around a synchronisation.
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/OrganiserFrame.h"
#include "engine/SlotEngine.h"
#include "frame/FrameState.h"
#include "frame/Menus.h"
#include "frame/NeighbourServices.h"
#include "frame/StatusBar.h"
#include "frame/SyncHandOff.h"
#include "frame/SyncHost.h"
#include "frame/SyncLauncher.h"
#include "frame/Views.h"
#include "panes/ui/EntryDialogs.h"
#include "store/CallSlotRecord.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// What the stand-in library was asked and what it answers.
struct LibraryRecord {
  std::vector<int> codes;                 // every HalvernWindowMessage code, in order
  std::vector<std::pair<int, WPARAM>> with;  // codes 2, 6 and 22 with their first argument
  // The tests play the library's part by calling this with an event code and its two arguments.
  frame::SyncCallback callback = nullptr;
  HWND host = nullptr, window = nullptr;
  std::vector<std::string> conduits{"CALENDAR", "Mail"};
  // The repeated name makes the frame find different mnemonics for two clients that are called the
  // same.
  std::vector<std::string> clients{"Alpha", "Beta", "Alpha"};
  // Makes CreateHalvernWindow return null, after the host and the callback have been noted.
  bool refuseWindow = false;
  bool busy = false, cancelling = false;
  int showLog = 0;
  int destroyed = 0;
  std::map<int, LRESULT> answers;  // other codes
};
// The library's entries are plain functions with no context argument, so their state has to be
// global. SetUp replaces it for each test.
LibraryRecord g_lib;

constexpr char kLibraryKey[] = "Software\\Corvane\\TestSync";

HWND CreateHalvernWindow(HWND host, int id, frame::SyncCallback callback)
{
    g_lib.host = host;
    g_lib.callback = callback;
    if (g_lib.refuseWindow) return nullptr;
    // Created with no size at all, so any size it has later was given to it by the frame.
    g_lib.window = CreateWindowExA(0, "STATIC", "Synchronization log", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0,
                                   host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    return g_lib.window;
}

// One entry serves all requests, and the arguments change their meaning with the code: for 1 and 5
// a function to call back and a menu, for 3 a packed number and a buffer, for 23 a buffer and its
// size. Codes without a case are looked up in answers and give 0 when not listed there.
LRESULT LibraryMessage(int code, WPARAM first, LPARAM second)
{
    if (code != 34) g_lib.codes.push_back(code);  // 34 sees every queued message
    if (code == 2 || code == 6 || code == 22) g_lib.with.emplace_back(code, first);
    HMODULE self = GetModuleHandleA(frame::kControlLibraryName);
    switch (code) {
    case 1: {
        auto add = reinterpret_cast<frame::AddSyncMenuItemEntry>(first);
        HMENU popup = reinterpret_cast<HMENU>(second);
        // The index passed here is the conduit's number. The tests find conduit i as menu item
        // 7000 + i, and code 2 brings the same number back.
        for (size_t i = 0; i < g_lib.conduits.size(); ++i)
            add(self, static_cast<int>(i), g_lib.conduits[i].c_str(), 0, 0, 0, popup);
        // The library owns the whole pop-up: its own commands follow the conduits.
        AppendMenuA(popup, MF_STRING, 6020, "&Synchronize Now");
        AppendMenuA(popup, MF_STRING, 6027, "S&top");
        return 1;
    }
    case 3: {
        const size_t n = LOWORD(first);
        // The low word is the conduit's index and the high word the most characters to copy. The
        // terminator comes after those, so the buffer needs one byte more: with room 4, "CALENDAR"
        // becomes "CALE" and the zero goes to position 4.
        const size_t room = HIWORD(first);
        if (n < g_lib.conduits.size()) {
            std::string name = g_lib.conduits[n].substr(0, room);
            name.copy(reinterpret_cast<char*>(second), name.size());
            reinterpret_cast<char*>(second)[name.size()] = '\0';
        }
        // An index past the last conduit also answers 1, and leaves the buffer as it was.
        return 1;
    }
    case 5:
        // Code 5 has two uses: with a function it adds the clients to the menu, and with 0 it only
        // asks whether a client may be removed.
        if (first) {
            auto add = reinterpret_cast<frame::AddClientMenuItemEntry>(first);
            for (size_t i = 0; i < g_lib.clients.size(); ++i)
                add(static_cast<int>(i), g_lib.clients[i].c_str(), reinterpret_cast<HMENU>(second));
            return 1;
        }
        return 1;  // Remove Client is available
    case 21: return g_lib.showLog;
    case 22:
        // 2 turns the setting over, any other value is stored as it is. Code 21 reads the result.
        if (first != 2) g_lib.showLog = static_cast<int>(first);
        else g_lib.showLog = !g_lib.showLog;
        return 0;
    case 23:
        // The second argument is the buffer's size, so a longer key would be cut and still end in
        // a zero.
        std::snprintf(reinterpret_cast<char*>(first), static_cast<size_t>(second), "%s", kLibraryKey);
        return 1;
    case 28: return g_lib.busy ? 1 : 0;
    case 36: return g_lib.cancelling ? 1 : 0;
    default: {
        auto it = g_lib.answers.find(code);
        return it == g_lib.answers.end() ? 0 : it->second;
    }
    }
}

// Null even after CreateHalvernWindow has made a window; the tests reach that one through
// g_lib.window.
HWND FindHalvernWindow() { return nullptr; }
// Only counts the call. The window is a child of the host, so Windows destroys it together with
// the host.
void DestroyHalvernWindow() { ++g_lib.destroyed; }

// Stands in for the library's export table: a known name gives the matching function above, any
// other name null, as a real module would.
class LibraryImage : public sys::ModuleImage {
 public:
  FARPROC FindExport(const char* name) override
  {
    const std::string n = name;
    void* f = n == "CreateHalvernWindow"    ? reinterpret_cast<void*>(&CreateHalvernWindow)
              : n == "HalvernWindowMessage" ? reinterpret_cast<void*>(&LibraryMessage)
              : n == "FindHalvernWindow"    ? reinterpret_cast<void*>(&FindHalvernWindow)
              : n == "DestroyHalvernWindow" ? reinterpret_cast<void*>(&DestroyHalvernWindow)
                                            : nullptr;
    return reinterpret_cast<FARPROC>(f);
  }
};

// The launcher's flag.
int g_okToSync = 1;
void SetOk(int flag) { g_okToSync = flag; }
int GetOk() { return g_okToSync; }
// Both exports work on g_okToSync, so a test can set the flag directly and also see what the frame
// did to it. 1 allows a synchronisation, 0 holds it back.
class LauncherImage : public sys::ModuleImage {
 public:
  FARPROC FindExport(const char* name) override
  {
    const std::string n = name;
    void* f = n == "HalvernSetOKToSync" ? reinterpret_cast<void*>(&SetOk)
              : n == "HalvernGetOKToSync" ? reinterpret_cast<void*>(&GetOk)
                                          : nullptr;
    return reinterpret_cast<FARPROC>(f);
  }
};

// The search by command goes down into the pop-ups too. An item that does not exist gives an empty
// text.
std::string MenuText(HMENU menu, UINT id)
{
    char text[128] = {};
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// GetMenuState answers -1 for an item that does not exist, which has the grey bit set. A false
// result therefore also proves that the item is there.
bool Greyed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

// A button that is not on the toolbar reads as disabled too; HasButton tells the two apart.
bool ButtonEnabled(UINT command)
{
    return SendMessageA(frame::SyncToolbar(), TB_ISBUTTONENABLED, command, 0) != 0;
}
bool HasButton(UINT command) { return SendMessageA(frame::SyncToolbar(), TB_COMMANDTOINDEX, command, 0) >= 0; }

// ASSERT_EQ returns from this helper only, so after a failure the calling test still goes on.
void WriteSource(const char* name, const std::string& value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Halvern\\Sources", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts the closing zero, hence the one byte more.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// Sends one step of the hand-off as a launcher would. 0 lets the synchronisation go on and 1 means
// not now. In these tests step 0 asks, step 1 has the files saved and closed, step 2 reloads them
// and step 3 only sets the launcher's flag again.
LRESULT HandOff(WPARAM step) { return SendMessageA(frame::Frame().mainWindow, frame::Frame().syncMessage, step, 0); }

class FrameSyncHost : public FrameTest {
 protected:
  void SetUp() override
  {
    FrameTest::SetUp();
    g_lib = LibraryRecord{};
    g_okToSync = 1;
    frame::ForgetSyncLauncher();
    sys::RegisterBuiltinModule(frame::kControlLibraryName, [] { return std::make_unique<LibraryImage>(); });
    sys::RegisterBuiltinModule(frame::kSyncLauncherName, [] { return std::make_unique<LauncherImage>(); });
  }
  void TearDown() override
  {
    FrameTest::TearDown();
    frame::ForgetSyncLauncher();
    sys::UnregisterBuiltinModule(frame::kControlLibraryName);
    sys::UnregisterBuiltinModule(frame::kSyncLauncherName);
    SetSyncAllowed(1);
  }
  // Command 304 is what first loads the library, so settings that must act on loading belong
  // before this call. A failed ASSERT ends only this helper and not the test that called it.
  void StartInSyncView()
  {
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(304);
    ASSERT_EQ(frame::Frame().currentView, 304);
    ASSERT_NE(frame::Frame().syncHost, nullptr);
  }
  HMENU Bar() { return GetMenu(frame::Frame().mainWindow); }
};

TEST_F(FrameSyncHost, TheLibraryDrawsInItsHostWithTheToolbarAndTheViewIsShown)
{
    StartInSyncView();
    frame::FrameState& f = frame::Frame();
    EXPECT_TRUE(f.controlLibraryLoaded);
    EXPECT_EQ(g_lib.host, f.syncHost);
    ASSERT_NE(g_lib.window, nullptr);
    EXPECT_EQ(GetParent(g_lib.window), f.syncHost);
    EXPECT_EQ(GetDlgCtrlID(g_lib.window), frame::kSyncLibraryWindowId);
    ASSERT_NE(frame::SyncToolbar(), nullptr);
    EXPECT_EQ(GetParent(frame::SyncToolbar()), f.mainWindow);
    EXPECT_EQ(GetDlgCtrlID(frame::SyncToolbar()), frame::kSyncToolbarId);
    EXPECT_TRUE(IsWindowVisible(frame::SyncToolbar()));
    // The library's window fills the host.
    RECT host, lib;
    GetClientRect(f.syncHost, &host);
    GetClientRect(g_lib.window, &lib);
    EXPECT_GT(host.right, 0);
    EXPECT_EQ(lib.right, host.right);
    EXPECT_EQ(lib.bottom, host.bottom);
    // Entering the view: the log setting twice, then the view shown.
    const std::vector<int>& c = g_lib.codes;
    const int entering[] = {22, 22, 35};
    // The three codes have to follow each other directly, but other codes may come before and
    // after them.
    auto at = std::search(c.begin(), c.end(), std::begin(entering), std::end(entering));
    EXPECT_NE(at, c.end());
    // Leaving it hides the host and its toolbar.
    Command(302);
    EXPECT_FALSE(IsWindowVisible(f.syncHost));
    EXPECT_FALSE(IsWindowVisible(frame::SyncToolbar()));
    Command(304);
    EXPECT_TRUE(IsWindowVisible(frame::SyncToolbar()));
    // Stopped here and not left to TearDown, so that the count can still be checked.
    Stop();
    EXPECT_EQ(g_lib.destroyed, 1) << "the library's window is destroyed once at exit";
}

// The synchronisation toolbar is erased in the frame's colour around its buttons.
TEST_F(FrameSyncHost, TheToolbarStandsOnTheFramesColour)
{
    StartInSyncView();
    HWND toolbar = frame::SyncToolbar();
    ASSERT_NE(toolbar, nullptr);
    // TRUE asks for the background to be erased as well, which is the part under test.
    // UpdateWindow then paints at once, before the picture is taken.
    InvalidateRect(toolbar, nullptr, TRUE);
    UpdateWindow(toolbar);
    RECT rc;
    GetClientRect(toolbar, &rc);
    ASSERT_GT(rc.right, 80);
    const QImage picture = hv::test::GrabClient(toolbar);
    const COLORREF frame = frame::FrameColour();
    EXPECT_EQ(picture.pixel(rc.right - 3, rc.bottom / 2), QColor(GetRValue(frame), GetGValue(frame), GetBValue(frame)).rgb())
        << "right of the buttons";
}

TEST_F(FrameSyncHost, AnInstalledLibraryLeavesTheViewItemAvailableBeforeItsFirstUse)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_EQ(frame::Frame().syncHost, nullptr) << "loaded only when the view is first wanted";
    EXPECT_FALSE(Greyed(Bar(), 304));
    sys::UnregisterBuiltinModule(frame::kControlLibraryName);
    // Unregistering the module sends the frame no message, so the menu has to be brought up to
    // date by hand.
    frame::UpdateMainMenu();
    EXPECT_TRUE(Greyed(Bar(), 304)) << "without the library the item is greyed";
}

TEST_F(FrameSyncHost, ConduitsAndClientsGetTheirItemsButtonsAndMnemonics)
{
    StartInSyncView();
    HMENU bar = Bar();
    // A standard conduit named in any case gets its own text and bitmap; another keeps its name.
    EXPECT_EQ(MenuText(bar, 7000), "Cale&ndar...");
    EXPECT_EQ(MenuText(bar, 7001), "Mail...");
    EXPECT_TRUE(HasButton(7000));
    EXPECT_TRUE(HasButton(7001));
    EXPECT_TRUE(HasButton(6020));
    EXPECT_TRUE(HasButton(6027));
    EXPECT_TRUE(ButtonEnabled(6020));
    EXPECT_FALSE(ButtonEnabled(6027));
    // A, B, E, R, W and X are taken before the clients come.
    EXPECT_EQ(MenuText(bar, 7100), "A&lpha Settings...");
    // Each client gets the first letter of its name that is still free. In Alpha the A is taken,
    // so l; in Beta both B and e are taken, so t; in the second Alpha A and now l are taken, so p.
    EXPECT_EQ(MenuText(bar, 7101), "Be&ta Settings...");
    EXPECT_EQ(MenuText(bar, 7102), "Al&pha Settings...");
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 0), 7100u) << "the clients lead the first pop-up";
    // A rebuild replaces the items instead of adding to them.
    g_lib.callback(4, 0, 0);
    g_lib.callback(0, 0, 0);
    EXPECT_EQ(MenuText(bar, 7100), "A&lpha Settings...");
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 1)), 4) << "two conduits and the library's own two items";
    // The three clients hold positions 0 to 2, so 6014 at position 3 shows that the rebuild left
    // no second set behind.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 3), 6014u);
    // The conduit button's tip names the conduit.
    TOOLTIPTEXTA tip{};
    tip.hdr.code = TTN_NEEDTEXTA;
    tip.hdr.idFrom = 7000;
    // The request is sent by hand, as a tooltip would send it. The host answers 1 and sets
    // lpszText to the text.
    EXPECT_EQ(SendMessageA(frame::Frame().syncHost, WM_NOTIFY, 7000, reinterpret_cast<LPARAM>(&tip)), 1);
    // The tip uses the library's own spelling of the name, whereas the menu item shows the
    // standard text.
    EXPECT_STREQ(tip.lpszText, "Synchronize CALENDAR now");
    tip.hdr.idFrom = 6027;
    SendMessageA(frame::Frame().syncHost, WM_NOTIFY, 6027, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(tip.lpszText, "Stop the synchronization");
}

TEST_F(FrameSyncHost, CommandsReachTheLibraryAndARunningSynchronisationRefusesThem)
{
    StartInSyncView();
    // Entering the view has already recorded codes, 22 among them, so both lists start afresh.
    g_lib.with.clear();
    g_lib.codes.clear();
    Command(7001);
    Command(7102);
    // 7001 is conduit 1 and arrives as code 2 with 1; 7102 is client 2 and arrives as code 6 with
    // 2.
    EXPECT_EQ(g_lib.with, (std::vector<std::pair<int, WPARAM>>{{2, 1}, {6, 2}}));
    Command(6024);
    Command(6028);
    // Commands 6024 and 6028 bring codes 17 and 9 between them; their order is not checked.
    EXPECT_NE(std::find(g_lib.codes.begin(), g_lib.codes.end(), 17), g_lib.codes.end());
    EXPECT_NE(std::find(g_lib.codes.begin(), g_lib.codes.end(), 9), g_lib.codes.end());
    // Synchronize Now: only Stop is left on the toolbar.
    Command(6020);
    EXPECT_NE(std::find(g_lib.codes.begin(), g_lib.codes.end(), 7), g_lib.codes.end());
    // The buttons change on the command itself: the library still answers 0 to code 28 at this
    // point.
    EXPECT_FALSE(ButtonEnabled(6020));
    EXPECT_FALSE(ButtonEnabled(7000));
    EXPECT_TRUE(ButtonEnabled(6027));
    // While it runs: conduits and clients do nothing, the menu follows, the view stays, no close.
    g_lib.busy = true;
    g_lib.with.clear();
    Command(7000);
    Command(7100);
    EXPECT_TRUE(g_lib.with.empty());
    HMENU bar = Bar();
    // The menu takes its state from the library when it is updated, so setting busy shows only
    // after this call.
    frame::UpdateSyncMenu(bar);
    EXPECT_TRUE(Greyed(bar, 6020));
    EXPECT_TRUE(Greyed(bar, 7000));
    EXPECT_TRUE(Greyed(bar, 7100));
    EXPECT_TRUE(Greyed(bar, 6014));
    EXPECT_FALSE(Greyed(bar, 6027));
    Command(302);
    EXPECT_EQ(frame::Frame().currentView, 304);
    // The close is refused while the library is busy, so the main window has to outlive the
    // message.
    SendMessageA(frame::Frame().mainWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame::Frame().mainWindow));
    g_lib.busy = false;
    // No report comes from the library here, so the update itself has to find out that the run is
    // over.
    frame::UpdateSyncMenu(bar);
    EXPECT_FALSE(Greyed(bar, 6020));
    EXPECT_TRUE(Greyed(bar, 6027));
    EXPECT_FALSE(Greyed(bar, 6015)) << "the library allows Remove Client";
    EXPECT_TRUE(Greyed(bar, 6016)) << "the library does not answer code 31";
    // The toolbar item hides and shows the toolbar.
    Command(6017);
    EXPECT_FALSE(IsWindowVisible(frame::SyncToolbar()));
    frame::UpdateSyncMenu(bar);
    EXPECT_FALSE(GetMenuState(bar, 6017, MF_BYCOMMAND) & MF_CHECKED);
    Command(6017);
    EXPECT_TRUE(IsWindowVisible(frame::SyncToolbar()));
}

TEST_F(FrameSyncHost, ProgressReportsDriveTheStatusBarsGaugesAndCancelling)
{
    StartInSyncView();
    // The fields are the kind of report, the text, the overall percent and the item percent. Kind
    // 0 starts the display, 2 reports a step and 1 ends it.
    frame::SyncProgressReport start{0, nullptr, 0, 0};
    g_lib.callback(7, 0, 0);
    g_lib.callback(20, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_TRUE(frame::StatusSyncProgress().on);
    EXPECT_EQ(frame::StatusSyncProgress().item, -1) << "no gauge before the first report";
    frame::SyncProgressReport step{2, "Calendar: 12 of 30 entries", 40, 70};
    g_lib.callback(20, reinterpret_cast<WPARAM>(&step), 0);
    // 120 and -5 are both out of range and the text is null, so the 40, the 70 and the text of the
    // step before have to stay.
    frame::SyncProgressReport outside{2, nullptr, 120, -5};
    g_lib.callback(20, reinterpret_cast<WPARAM>(&outside), 0);
    EXPECT_EQ(frame::StatusSyncProgress().overall, 40) << "a percent outside 0-100 is not taken";
    EXPECT_EQ(frame::StatusSyncProgress().item, 70);
    EXPECT_EQ(frame::StatusSyncProgress().text, "Calendar: 12 of 30 entries");
    hv::test::PumpUntilIdle();
    const QImage view = hv::test::GrabWindow(frame::Frame().mainWindow);
    EXPECT_FALSE(hv::test::SavePng(view, "frame-sync-view.png").empty());
    // The bar's first pixels show the overall gauge's done part in the caption colour.
    const QImage bar = hv::test::GrabWindow(frame::Frame().statusBar);
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    // Pixel 8 lies near the left end of the overall gauge, well inside a done part of 40 percent.
    const QColor done = bar.pixelColor(8, bar.height() / 2);
    EXPECT_EQ(done.red(), GetRValue(caption));
    EXPECT_EQ(done.blue(), GetBValue(caption));
    // Cancelling: both gauges at 0 and the text saying so.
    g_lib.cancelling = true;
    // The report still carries 40 and 70, but the library now answers 1 to code 36 and that
    // overrides them.
    g_lib.callback(20, reinterpret_cast<WPARAM>(&step), 0);
    EXPECT_EQ(frame::StatusSyncProgress().overall, 0);
    EXPECT_EQ(frame::StatusSyncProgress().item, 0);
    EXPECT_EQ(frame::StatusSyncProgress().text, "Cancelling Synchronization - Please Wait");
    frame::SyncProgressReport end{1, nullptr, 0, 0};
    g_lib.callback(20, reinterpret_cast<WPARAM>(&end), 0);
    // The end report counts even though the library still says it is cancelling, and it gives the
    // buttons back.
    EXPECT_FALSE(frame::StatusSyncProgress().on);
    EXPECT_TRUE(ButtonEnabled(6020));
    EXPECT_TRUE(ButtonEnabled(7001));
    EXPECT_FALSE(ButtonEnabled(6027));
}

TEST_F(FrameSyncHost, TheLogSettingIsReadAfterLoadingAndWrittenAtExit)
{
    HKEY key = nullptr;
    // The frame learns the first part of this path from code 23. The value is written before the
    // start so that it is there when the library loads.
    const std::string path = std::string(kLibraryKey) + "\\Window";
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExA(key, "ShowLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    StartInSyncView();
    ASSERT_FALSE(g_lib.with.empty());
    EXPECT_EQ(g_lib.with.front(), (std::pair<int, WPARAM>{22, 1})) << "the stored value first";
    Command(6018);  // toggles in the library
    // Read back from the library and not assumed, since entering the view has sent the setting
    // more than once before the toggle.
    const int shown = g_lib.showLog;
    Stop();
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    // 99 and type 0 are no possible result of the exit, so a read that fails cannot pass for a
    // written value.
    DWORD value = 99, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "ShowLog", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, static_cast<DWORD>(shown));
}

TEST_F(FrameSyncHost, ALibraryThatRefusesItsWindowLeavesNoViewAndALaterCommandTriesAgain)
{
    // Set before the start, so the very first attempt to open the view already meets the refusal.
    g_lib.refuseWindow = true;
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const int before = frame::Frame().currentView;
    Command(304);
    EXPECT_EQ(frame::Frame().currentView, before);
    EXPECT_EQ(frame::Frame().syncHost, nullptr);
    EXPECT_FALSE(frame::Frame().controlLibraryLoaded);
    // With no library loaded the frame's own call answers 0, so a failed load does not look like a
    // running synchronisation.
    EXPECT_EQ(frame::HalvernWindowMessage(28, 0, 0), 0);
    g_lib.refuseWindow = false;
    // The failed attempt must leave nothing behind that stops a second one in the same run.
    Command(304);
    EXPECT_EQ(frame::Frame().currentView, 304);
}

TEST_F(FrameSyncHost, TheLibraryLoadsOnlyFromTheInstallFolder)
{
    // The stand-in is a module of the install folder: its full path there finds it, a path
    // elsewhere does not.
    const std::string inside = sys::JoinPath(sys::InstallFolder(), frame::kControlLibraryName);
    HMODULE module = LoadLibraryA(inside.c_str());
    EXPECT_NE(module, nullptr);
    // Gives back the reference taken here, so the module is not held loaded when it is
    // unregistered below.
    if (module) FreeLibrary(module);
    const std::string elsewhere = sys::JoinPath(TempRoot(), frame::kControlLibraryName);
    EXPECT_EQ(LoadLibraryA(elsewhere.c_str()), nullptr);
    // Removed before the start, so the frame never finds the library in this run.
    sys::UnregisterBuiltinModule(frame::kControlLibraryName);
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const int before = frame::Frame().currentView;
    Command(304);
    EXPECT_EQ(frame::Frame().currentView, before) << "without the library 304 does nothing";
    EXPECT_EQ(frame::Frame().syncHost, nullptr);
}

TEST_F(FrameSyncHost, StepZeroWaitsWhileAnEntryDialogIsOpen)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(300);
    EXPECT_EQ(HandOff(0), 0);
    struct Seen {
      bool dialog = false;
      // Neither 0 nor 1, so a timer that never fired shows up as a failure.
      LRESULT during = -1;
    };
    // Shared with the timer's function, so the result stays alive even if the timer fires after
    // the test has returned.
    auto seen = std::make_shared<Seen>();
    // The dialog keeps the test inside its own message loop until it closes, so the question is
    // queued beforehand and asked from within that loop.
    QTimer::singleShot(50, [seen] {
        HWND dialog = GetActiveWindow();
        seen->dialog = dialog && dialog != frame::Frame().mainWindow;
        seen->during = HandOff(0);
        // Closes the dialog, without which RunCallEntryDialog would not return. The check keeps
        // the cancel from going to the main window.
        if (seen->dialog) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    store::CallSlotRecord call;
    store::InitCallRecord(call);
    std::uint32_t defaults = 0;
    RunCallEntryDialog(frame::Frame().mainWindow, call, UtcSeconds(2026, 12, 17), defaults);
    EXPECT_TRUE(seen->dialog);
    EXPECT_EQ(seen->during, 1);
    EXPECT_EQ(HandOff(0), 0) << "allowed again once the dialog is closed";
    // The launcher's flag holds a synchronisation back too.
    g_okToSync = 0;
    EXPECT_EQ(HandOff(0), 1);
}

TEST_F(FrameSyncHost, ARefusedNotesSaveKeepsTheFilesAndAnswersNotNow)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    ASSERT_NE(frame::Frame().notesBook, nullptr);
    const std::string notesPath = sys::JoinPath(DataFolder(), "Synced.hvn");
    // The Sources entry names the notes file that is synchronised. It equals the open file here,
    // so the hand-off has to save and reload it.
    WriteSource("Notes", notesPath);
    std::vector<int> asked;
    int answer = IDCANCEL;
    frame::Neighbours().notesFilePath = [notesPath] { return notesPath; };
    // Takes answer by reference, so changing the variable below changes what the next save
    // reports.
    frame::Neighbours().querySaveNotes = [&](int preset) {
        asked.push_back(preset);
        return answer;
    };
    std::vector<std::string> reloaded;
    frame::Neighbours().serviceCall = [&](const char* service, LPARAM arg, int a) {
        if (std::string(service) == "ReloadNotesFile") reloaded.push_back(reinterpret_cast<const char*>(arg));
        return a;
    };
    EXPECT_EQ(HandOff(1), 1) << "refused: the synchronisation waits";
    // The save is asked for once, with 9 as the preset answer.
    EXPECT_EQ(asked, std::vector<int>{9});
    EXPECT_EQ(g_okToSync, 0) << "the launcher holds further synchronisations back";
    EXPECT_EQ(frame::Frame().answerInEffect, 0);
    answer = 0;  // the save failed
    // The sense is reversed here: 0 means that the files could not be closed, while 0 from HandOff
    // lets the synchronisation go on.
    EXPECT_EQ(frame::CloseDataFilesForSync(), 0);
    answer = 6;
    // With 6 the save counts as done, so step 1 goes through, and step 2 reloads the file and sets
    // the launcher's flag back to 1.
    EXPECT_EQ(HandOff(1), 0);
    EXPECT_EQ(HandOff(2), 0);
    EXPECT_EQ(reloaded, std::vector<std::string>{notesPath});
    EXPECT_EQ(g_okToSync, 1);
    g_okToSync = 0;
    // The flag was cleared by hand, so step 3 has to set it without a step 1 before it.
    EXPECT_EQ(HandOff(3), 0);
    EXPECT_EQ(g_okToSync, 1);
    // A step the frame has no work for is answered with 0, not refused.
    EXPECT_EQ(HandOff(7), 0);
    // Another notes file is neither saved nor reloaded.
    WriteSource("Notes", sys::JoinPath(DataFolder(), "Other.hvn"));
    asked.clear();
    reloaded.clear();
    EXPECT_EQ(HandOff(1), 0);
    EXPECT_EQ(HandOff(2), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(reloaded.empty());
}

// The extension goes first and then the last four characters of the name. PlannerDATA becomes
// Planner; ABCD is used up completely and leaves the folder alone; abc is shorter than four, so
// the result is empty.
TEST(FrameSyncSources, TheSynchronisedCalendarIsTheStoreWithoutItsSuffix)
{
    EXPECT_EQ(frame::SyncedCalendarPath("/data/PlannerDATA.hvs"), "/data/Planner");
    EXPECT_EQ(frame::SyncedCalendarPath("/data/ABCD"), "/data/");
    EXPECT_EQ(frame::SyncedCalendarPath("/data/abc.x"), "");
}

}  // namespace
}  // namespace frametest
