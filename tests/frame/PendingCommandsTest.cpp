// Commands whose subsystem is still a placeholder are greyed in every menu that holds them,
// their accelerators do nothing, and the view button of a missing view neither lights nor acts.
#include <set>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/PendingCommands.h"
#include "frame/Views.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

HMENU Bar() { return GetMenu(frame::Frame().mainWindow); }

void InitMenu() { SendMessageA(frame::Frame().mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(Bar()), 0); }

bool InMenu(UINT item) { return GetMenuState(Bar(), item, MF_BYCOMMAND) != static_cast<UINT>(-1); }

bool Greyed(UINT item) { return (GetMenuState(Bar(), item, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0; }

// What reached a subsystem: the views' command handlers and the neighbours' services.
std::vector<std::string>& Reached()
{
    static std::vector<std::string> reached;
    return reached;
}

void RecordWhatReachesSubsystems()
{
    Reached().clear();
    frame::Neighbours().viewCommand = [](int view, UINT command, LPARAM) {
        Reached().push_back(std::to_string(view) + ":" + std::to_string(command));
        return 1;
    };
    frame::Neighbours().serviceCall = [](const char* service, LPARAM, int answer) {
        const std::string name = service;
        if (name != "CardCommandAllowed" && name != "PaneGetValue" && name != "CalendarCurrentDate")
            Reached().push_back(name);
        return answer;
    };
    frame::Neighbours().loadControlLibrary = [] {
        Reached().push_back("LoadControlLibrary");
        return false;
    };
}

// Every WM_COMMAND the main window is sent or posted, as (command, source).
WNDPROC g_mainProc = nullptr;
std::vector<std::pair<UINT, UINT>> g_commands;

LRESULT CALLBACK RecordCommands(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND) g_commands.emplace_back(LOWORD(wp), HIWORD(wp));
    return CallWindowProcA(g_mainProc, hwnd, msg, wp, lp);
}

void WatchCommands()
{
    g_commands.clear();
    g_mainProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(frame::Frame().mainWindow, GWLP_WNDPROC,
                                                            reinterpret_cast<LONG_PTR>(RecordCommands)));
}

void PressAccelerator(const ACCEL& a)
{
    BYTE keys[256] = {};
    if (a.fVirt & FCONTROL) keys[VK_CONTROL] = 0x80;
    if (a.fVirt & FSHIFT) keys[VK_SHIFT] = 0x80;
    if (a.fVirt & FALT) keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    HWND main = frame::Frame().mainWindow;
    MSG msg{main, static_cast<UINT>((a.fVirt & FALT) ? WM_SYSKEYDOWN : WM_KEYDOWN), a.key, 0, 0, {}, 0};
    TranslateAcceleratorA(main, frame::Frame().accelerators, &msg);
    const BYTE none[256] = {};
    SetKeyboardState(none);
    hv::test::PumpUntilIdle();
}

constexpr int kViews[] = {306, 307, 308, 309, 302, 303, 301};

TEST_F(FrameTest, EveryPendingCommandIsGreyedInEveryMenuThatHoldsIt)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    std::set<UINT> seen;
    for (const int view : kViews) {
        Command(static_cast<UINT>(view));
        ASSERT_EQ(frame::CurrentViewId(), view);
        // Greyed as soon as the view's menu is loaded, and again after the menu's own enabling.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) InitMenu();
            for (const frame::PendingCommand& p : frame::PendingCommandTable()) {
                if (!InMenu(p.command)) continue;
                seen.insert(p.command);
                EXPECT_EQ(Greyed(p.command), frame::IsCommandPending(p.command))
                    << "view " << view << ", command " << p.command << ": " << p.reason;
            }
        }
    }
    // The table names real menu commands: each one is in some menu (the import pop-up lists its
    // first entry alone while no converter is installed).
    for (const frame::PendingCommand& p : frame::PendingCommandTable())
        if (p.command < 2529 || p.command > 2531) {
            EXPECT_TRUE(seen.count(p.command)) << p.command << " is in no menu";
        }
    // The issue's own list, so that no entry is dropped before its subsystem lands.
    // (New, Open, Cut, Copy and Paste of the card book work now.)
    // (Import, export and Undo of the card book landed with the card features.)
    // (The calendar's files, the notebook's files and editing commands, the card search into a new
    // cardfile and Copy Address landed with their subsystems; so did the calendar's printing, the
    // world clock's commands, the notebook's fonts box, mail and messaging program, the books'
    // toolbars, the envelope layout, the calendar preferences and the new entries of any view.)
    for (UINT c : {112u, 113u, 200u, 2001u, 2002u, 2004u, 2005u, 4000u, 4001u, 4100u, 4101u, 4102u, 4103u, 508u, 203u,
                   2024u, 2027u, 2028u, 6050u, 6052u, 6053u, 6054u, 6055u, 6056u, 713u, 4167u, 4186u, 721u, 743u,
                   703u, 211u, 2507u, 701u, 1020u, 1021u, 1022u, 1023u, 2528u, 2529u, 2530u, 2531u})
        EXPECT_FALSE(frame::IsCommandPending(c)) << c;
    for (UINT c : {321u, 304u})
        EXPECT_TRUE(frame::IsCommandPending(c)) << c;
}

TEST_F(FrameTest, TheLeftOutBrowserEchoIsGreyedAndReachesNothingEvenWithTheTableLifted)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    for (const bool lifted : {false, true}) {
        frame::LiftPendingCommands(lifted);
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 22223, "Echo");
        AppendMenuA(menu, MF_STRING, 22221, "Open");
        frame::GreyPendingCommands(menu);
        EXPECT_TRUE(GetMenuState(menu, 22223, MF_BYCOMMAND) & MF_GRAYED) << lifted;
        EXPECT_FALSE(GetMenuState(menu, 22221, MF_BYCOMMAND) & MF_GRAYED) << lifted;
        DestroyMenu(menu);
        EXPECT_TRUE(frame::IsCommandPending(22223));
        RecordWhatReachesSubsystems();
        SendMessageA(frame::Frame().mainWindow, WM_COMMAND, MAKEWPARAM(22223, 1), 0);
        SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 22223, 0);
        EXPECT_TRUE(Reached().empty()) << Reached().front();
    }
    frame::LiftPendingCommands(false);
}

TEST_F(FrameTest, TheCalendarsEditItemsServeAFocusedEditControl)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(306);
    InitMenu();
    for (UINT item : {2101u, 2102u, 2103u, 2104u}) EXPECT_TRUE(Greyed(item)) << item;
    HWND edit = CreateWindowExA(0, "EDIT", "text", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, frame::Frame().mainWindow,
                                nullptr, nullptr, nullptr);
    SetFocus(edit);
    ASSERT_EQ(GetFocus(), edit);
    // Cut and Copy serve the focused edit's selection: the calendar's menu rules decide them.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    InitMenu();
    EXPECT_FALSE(frame::IsCommandPending(2102));
    EXPECT_FALSE(Greyed(2102));
    EXPECT_FALSE(Greyed(2103));
    // Without a selection in the edit there is nothing to cut or copy.
    SendMessageA(edit, EM_SETSEL, 1, 1);
    InitMenu();
    EXPECT_TRUE(Greyed(2102));
    EXPECT_TRUE(Greyed(2103));
    DestroyWindow(edit);
}

TEST_F(FrameTest, TheAcceleratorOfAPendingCommandReachesNothing)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    WatchCommands();
    for (const int view : kViews) {
        Command(static_cast<UINT>(view));
        ASSERT_EQ(frame::CurrentViewId(), view);
        std::vector<ACCEL> table(64);
        table.resize(static_cast<size_t>(CopyAcceleratorTableA(frame::Frame().accelerators, table.data(), 64)));
        ASSERT_FALSE(table.empty());
        for (const ACCEL& a : table) {
            // The File accelerators (Ctrl+N, O, S, P) stand for the view's own File commands.
            const bool fileKey = a.cmd >= 901 && a.cmd <= 909;
            if (!fileKey && !frame::IsCommandPending(a.cmd)) continue;
            RecordWhatReachesSubsystems();
            g_commands.clear();
            PressAccelerator(a);
            for (const auto& [command, source] : g_commands)
                EXPECT_FALSE(frame::IsCommandPending(command) && source == 0)
                    << "view " << view << ": accelerator " << a.cmd << " started " << command;
            if (!fileKey) {
                EXPECT_TRUE(Reached().empty()) << "view " << view << ": accelerator " << a.cmd << " reached "
                                               << Reached().front();
                EXPECT_EQ(frame::CurrentViewId(), view);
            }
        }
        frame::ResetNeighbourServices();
    }
}

TEST_F(FrameTest, TheButtonOfAMissingViewNeitherLightsNorSwitches)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    WatchCommands();
    HWND view = frame::CurrentViewWindow();
    const RECT sync = frame::FrameButtonRects()[4];
    const QPoint centre((sync.left + sync.right) / 2, (sync.top + sync.bottom) / 2);
    hv::test::Mouse(view, QEvent::MouseMove, centre);
    EXPECT_EQ(frame::HoveredFrameButton(), frame::kNoButton);
    hv::test::Click(view, centre);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(frame::PressedFrameButton(), frame::kNoButton);
    EXPECT_EQ(frame::CurrentViewId(), 302);
    for (const auto& c : g_commands) EXPECT_NE(c.first, 304u);
    // The notepad's button beside it works as before.
    const RECT notes = frame::FrameButtonRects()[3];
    hv::test::Click(view, QPoint((notes.left + notes.right) / 2, (notes.top + notes.bottom) / 2));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(frame::CurrentViewId(), 303);
}

}  // namespace
}  // namespace frametest
