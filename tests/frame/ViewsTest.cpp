// Command routing, view switches, menus, captions, menu help and the close sequence.
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FrameTestFixture.h"
#include "cardfile/CardfileSet.h"
#include "frame/CommandRouting.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/MainWindowClose.h"
#include "frame/MainWindow.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/PendingCommands.h"
#include "frame/SingleInstance.h"
#include "frame/StatusBar.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "frame/WindowLayout.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {


// What the handlers took, in order: "view:command" for a view's own handler, "Service arg" for a
// named service of a missing subsystem (books and the main window by name).
std::vector<std::string>& Taken()
{
    static std::vector<std::string> taken;
    return taken;
}

std::string ArgText(LPARAM arg)
{
    const frame::FrameState& f = frame::Frame();
    if (arg == 0) return "";
    if (arg == reinterpret_cast<LPARAM>(f.cardBook)) return " cards";
    if (arg == reinterpret_cast<LPARAM>(f.notesBook)) return " notes";
    if (arg == reinterpret_cast<LPARAM>(f.mainWindow)) return " main";
    return " " + std::to_string(arg);
}

// The answers of the missing subsystems' queries, which are not recorded.
struct Answers {
  int fullPage = 0;          // IsBookFullPageView
  int envelopeElements = 0;  // EnvelopeLayoutElementCount
  int allowed = 1;           // CardCommandAllowed
  int toolbarShown = 0;      // CalendarToolbarShown
};

void RecordViewCommands(Answers answers = {})
{
    Taken().clear();
    frame::Neighbours().viewCommand = [](int view, UINT command, LPARAM) {
        Taken().push_back(std::to_string(view) + ":" + std::to_string(command));
        return 1;
    };
    frame::Neighbours().serviceCall = [answers](const char* service, LPARAM arg, int answer) {
        const std::string name = service;
        if (name == "IsBookFullPageView") return answers.fullPage;
        if (name == "EnvelopeLayoutElementCount") return answers.envelopeElements;
        if (name == "CardCommandAllowed") return answers.allowed;
        if (name == "CalendarToolbarShown") return answers.toolbarShown;
        if (name == "CalendarCurrentDate" || name == "PaneGetValue") return answer;
        Taken().push_back(name + ArgText(arg));
        return answer;
    };
}

bool Greyed(UINT item)
{
    HMENU menu = GetMenu(frame::Frame().mainWindow);
    return (GetMenuState(menu, item, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
}

struct RouteCase {
  int view;
  UINT command;
  std::vector<std::string> taken;  // what the handlers took, in order (empty: nobody)
  Answers answers = {};
};

TEST_F(FrameTest, EveryCommandReachesItsOwner)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // The views' owners are recorded here as they will be: no command is held back as pending.
    frame::LiftPendingCommands(true);
    const std::vector<card::CardfileSetRecord> kept = card::TheCardfileSet().records;
    card::TheCardfileSet().records.resize(2);  // two card files: menu entries 2550 and 2551
    const RouteCase cases[] = {
        {307, 2200, {"307:2200"}},  // week view's own command
        {308, 2200, {"308:2200"}},
        {309, 2210, {"ShowCalendarPreferences main"}},  // the year view's preferences
        {300, 2106, {"300:2106"}},
        {300, 2027, {"ClearPendingEditMark", "PrintCalendarView"}},  // print in a day view: panes committed, then the print command
        {302, 404, {"302:404"}},    // delete cards
        {302, 901, {"302:102"}},    // File > Open translated for the cards
        {307, 901, {"307:2002"}},   // ... and for the calendar
        {303, 902, {"303:902", "303:4004"}},  // ... and for the notepad
        {309, 904, {"309:2024"}},   // print in the year view
        {301, 901, {}},             // nothing to open in the world clock
        {301, 6052, {}},            // the clock view's own commands (WorldClockTest)
        {303, 4104, {"303:4104"}},
        {307, 403, {"302:403"}},    // add card: the card file in every view
        // The card file menu's entries: the switch, and nothing else.
        {302, 2551, {"SwitchToCardfile 1"}},
        {307, 2550, {"SwitchToCardfile"}},
        {307, 2552, {"307:2552"}},  // past the set's end: no card file entry
        // A card command that the card file refuses in its state does nothing more.
        {302, 404, {}, {.allowed = 0}},
        {302, 200, {}, {.allowed = 0}},
        // Edit menu of the card views, labels and envelopes.
        {302, 200, {"UndoCardAction"}},
        {302, 201, {"CutOrCopyCommand 201"}},
        {302, 202, {"CutOrCopyCommand 202"}},
        {302, 203, {"EditCardEnvelopeLayout main"}},
        {302, 203, {"CopyCardAddress"}, {.envelopeElements = 2}},
        {307, 203, {"307:203"}},    // not taken outside the card views: on to the week view
        {302, 204, {"PasteCommand"}},
        {302, 211, {"EditCardEnvelopeLayout main"}},
        // Full page of the books.
        {302, 331, {"ToggleBookFullPage cards"}, {.fullPage = 1}},
        {302, 331, {}},
        {302, 332, {"ToggleBookFullPage cards"}},
        {302, 332, {}, {.fullPage = 1}},
        {303, 335, {"303:335", "ToggleBookFullPage notes"}},
        {302, 335, {"ToggleBookFullPage cards"}},
        {307, 335, {}},
        {303, 336, {"303:336", "ToggleBookFullPage notes"}, {.fullPage = 1}},
        {303, 336, {"303:336"}},
        {303, 337, {"303:337", "ToggleBookFullPage notes"}},
        {303, 337, {"303:337"}, {.fullPage = 1}},
        // Tools and Help.
        {302, 701, {"RunLaunchBarSetup"}},
        {302, 713, {"ShowNoteFontsDialog main"}},
        {302, 721, {}},  // the time library's boxes (WorldClockTest)
        {307, 743, {}},
        {302, 752, {"RunRegisteredProgram"}},
        {302, 911, {"FontCommand 911"}},
        {303, 913, {"303:913", "FontCommand 913"}},
        {302, 917, {"NewNoteFromTemplate 1"}},
        {302, 919, {"NewNoteFromTemplate"}},
        {306, 2030, {"CheckCalendarFile main"}},
        {302, 2507, {"ShowCalendarPreferences main"}},
        {302, 4102, {"303:4102", "DoEditClipboardCommand 4102"}},  // the notepad's, then the clipboard
        {306, 12345, {}},           // read only: nothing taken
        {302, 22221, {}},  // the browser link is real (HelpersTest): no address at the caret here
        {302, 22223, {}},  // left out: no browser tells another program its page
        // Toolbars: the book's in its view, the calendar's in the day views.
        {303, 4147, {"303:4147", "ToggleBookToolbar notes"}},
        {302, 4147, {"ToggleBookToolbar cards"}},
        {306, 4147, {"ShowCalendarToolbar 1"}},
        {306, 4147, {"ShowCalendarToolbar"}, {.toolbarShown = 1}},
        {308, 4147, {}},
        // New entries from any view: the calendar's current date, then the entry's refresh.
        {302, 1023, {"NewCallForDate", "RefreshForNewEntry 57600"}},          // 0xE000 | 0x100
        {306, 1022, {"NewDayListItemForDate", "RefreshForNewEntry 58368"}},   // | 0x8000 | 0x400
        {302, 1020, {"NewEventSheet", "RefreshForNewEntry 57856"}},           // 0xE000 | 0x200
        {306, 1020, {"NewEventSheet"}},  // an event in a calendar view refreshes itself
        {306, 6049, {"RefreshCalendarDateFields"}},  // no schedule pane: no time command
    };
    for (const RouteCase& c : cases) {
        Command(static_cast<UINT>(c.view));
        ASSERT_EQ(frame::CurrentViewId(), c.view);
        RecordViewCommands(c.answers);
        if (c.command >= 1020 && c.command <= 1023)  // the placeholders make no entry
            frame::Neighbours().serviceCall = [base = frame::Neighbours().serviceCall](const char* s, LPARAM a, int r) {
                const std::string name = s;
                const int made = base(s, a, r);
                return name.rfind("New", 0) == 0 ? 1 : made;
            };
        Command(c.command);
        for (std::string& t : Taken())  // the date varies; only the service counts
            if (t.rfind("New", 0) == 0 && t.find("Note") == std::string::npos) t = t.substr(0, t.find(' '));
        EXPECT_EQ(Taken(), c.taken) << c.view << "/" << c.command;
        frame::ResetNeighbourServices();
    }
    card::TheCardfileSet().records = kept;
    frame::LiftPendingCommands(false);
}

TEST_F(FrameTest, ViewsSwitchByMenuTabAndAccelerator)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    // Menu command.
    Command(302);
    EXPECT_EQ(frame::CurrentViewId(), 302);
    EXPECT_TRUE(IsWindowVisible(frame::Frame().cardBook));
    // Accelerator Alt+4: the notepad.
    hv::test::Key(main, Qt::Key_4, Qt::AltModifier);
    hv::test::PumpUntilIdle(nullptr, frame::Frame().accelerators, main);
    EXPECT_EQ(frame::CurrentViewId(), 303);
    EXPECT_FALSE(IsWindowVisible(frame::Frame().cardBook));
    // The world clock's button in the frame column.
    frame::TabStrip* strip = frame::MainTabStrip();
    ASSERT_NE(strip, nullptr);
    HWND page = frame::CurrentViewWindow();
    frame::LayoutViewTabs(page);
    const frame::TabEntry& clock = strip->views.tabs[1];
    hv::test::Click(page, QPoint(clock.x + 5, clock.y + 5));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(frame::CurrentViewId(), 301);
    EXPECT_EQ(frame::CalendarTabFlag(), 0);
}

// Each view, switched to by its command, shows the window the view table gives it, and that
// window is the one the frame draws in; numbers that are no view have no window.
TEST_F(FrameTest, EachViewShowsItsWindowFromTheOneViewTable)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const frame::FrameState& f = frame::Frame();
    const struct { int view; HWND frame::FrameState::*window; } views[] = {
        {frame::kCardListView, &frame::FrameState::cardBook},  {frame::kNotepadView, &frame::FrameState::notesBook},
        {frame::kWeekView, &frame::FrameState::glanceWindow},  {frame::kMonthView, &frame::FrameState::glanceWindow},
        {frame::kYearView, &frame::FrameState::yearWindow},    {frame::kWorldClockView, &frame::FrameState::worldClockHost},
        {frame::kDaySubview, &frame::FrameState::calendarWindow}, {frame::kDayView, &frame::FrameState::calendarWindow},
    };
    for (const auto& v : views) {
        Command(static_cast<UINT>(v.view));
        ASSERT_EQ(frame::CurrentViewId(), v.view);
        EXPECT_NE(f.*v.window, nullptr) << v.view;
        EXPECT_EQ(frame::ViewWindow(v.view), f.*v.window) << v.view;
        EXPECT_EQ(frame::CurrentViewWindow(), f.*v.window) << v.view;
        EXPECT_TRUE(IsWindowVisible(f.*v.window)) << v.view;
    }
    int switchable = 0;
    for (int n = 0; n < 400; ++n) switchable += frame::IsSwitchableView(n) ? 1 : 0;
    EXPECT_EQ(switchable, 9);
    for (int n : {0, int{frame::kReservedView305}, 310, int{frame::kCardOnlyView}, int{frame::kReservedCalendarView}})
        EXPECT_EQ(frame::ViewWindow(n), nullptr) << n;
}

// The overview pages are not empty: each holds its glance window, shown and filling the page.
TEST_F(FrameTest, OverviewPagesHoldTheirGlanceWindows)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const frame::FrameState& f = frame::Frame();
    MoveWindow(f.mainWindow, 0, 0, 900, 640, TRUE);
    for (int view : {int{frame::kWeekView}, int{frame::kMonthView}, int{frame::kYearView}}) {
        Command(static_cast<UINT>(view));
        ASSERT_EQ(frame::CurrentViewId(), view);
        hv::test::PumpUntilIdle();
        HWND page = frame::CurrentViewWindow();
        HWND child = GetWindow(page, GW_CHILD);
        ASSERT_NE(child, nullptr) << view;
        EXPECT_TRUE(IsWindowVisible(child)) << view;
        RECT pageRect{}, childRect{};
        GetClientRect(page, &pageRect);
        GetClientRect(child, &childRect);
        EXPECT_GT(childRect.right, pageRect.right / 2) << view;
        EXPECT_GT(childRect.bottom, pageRect.bottom / 2) << view;
    }
}

TEST_F(FrameTest, CalendarTabBringsBackTheSubviewLeft)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(307);
    Command(302);
    Command(326);  // the calendar's view tab posts 300
    EXPECT_EQ(frame::CurrentViewId(), 307);
    Command(306);
    EXPECT_EQ(frame::CurrentViewId(), 306);
}

TEST_F(FrameTest, ViewSwitchLeavesInOrderAndStaysOnRefusal)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(300);
    std::vector<std::string> calls;
    frame::Neighbours().commitCurrentCard = [&] { calls.push_back("commit"); return 1; };
    frame::Neighbours().writePaneDays = [&] { calls.push_back("panes"); return -99; };
    frame::Neighbours().calendarDocName = [] { return std::string("Planner.cal"); };
    Command(302);
    // The card is committed before the days are written; the failed write is reported with the
    // store's message and the view stays.
    EXPECT_EQ(calls, (std::vector<std::string>{"commit", "panes"}));
    EXPECT_EQ(frame::CurrentViewId(), 300);
    ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
    EXPECT_EQ(hv::test::MessageBoxCalls().back().text.substr(0, 20),
              frame::LoadText(RID_STRING(13627)).substr(0, 20));
    // The file that lacked the space is named in it.
    EXPECT_NE(hv::test::MessageBoxCalls().back().text.find("save Planner.cal."), std::string::npos);
    // A card that cannot be committed keeps the card view.
    frame::ResetNeighbourServices();
    Command(302);
    ASSERT_EQ(frame::CurrentViewId(), 302);
    calls.clear();
    frame::Neighbours().commitCurrentCard = [&] { calls.push_back("commit"); return 0; };
    frame::Neighbours().writePaneDays = [&] { calls.push_back("panes"); return 1; };
    Command(303);
    EXPECT_EQ(calls, std::vector<std::string>{"commit"});
    EXPECT_EQ(frame::CurrentViewId(), 302);
    EXPECT_TRUE(IsWindowVisible(frame::Frame().cardBook));
}

TEST_F(FrameTest, MenusFollowTheViewAndTheCardFileState)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    Command(302);
    SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
    EXPECT_TRUE(Greyed(104));   // save: unnamed
    EXPECT_TRUE(Greyed(105));
    EXPECT_FALSE(Greyed(111));  // the PDF printer is always there
    EXPECT_TRUE(GetMenuState(GetMenu(main), 302, MF_BYCOMMAND) & MF_CHECKED);
    frame::Neighbours().cardfilePath = [] { return std::string("/home/me/cards/friends.crd"); };
    frame::Neighbours().cardfileReadOnly = [] { return true; };
    SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
    EXPECT_TRUE(Greyed(104));   // read-only: Save greyed ...
    EXPECT_FALSE(Greyed(105));  // ... but not Save As
    frame::UpdateMainCaption();
    char caption[260] = {};
    GetWindowTextA(main, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), frame::LoadText(RID_STRING(45)) + " - /home/me/cards/friends.crd" +
                                        frame::LoadText(RID_STRING(1636)));
    // The calendar views use their own menu with the sub-view marks.
    Command(308);
    HMENU menu = GetMenu(main);
    EXPECT_TRUE(GetMenuState(menu, 308, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, 300, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_NE(GetMenuState(menu, 2027, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST(Caption, LongPathsAreShortenedKeepingTheFileName)
{
    frame::ResetFrameState();
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    const std::string longPath = "/home/someone/with/a/very/long/folder/name/for/the/cards/addresses.crd";
    const std::string s = frame::ShortenPathForCaption(longPath, 64, 1, false);
    EXPECT_EQ(s, "/home/.../addresses.crd");
    EXPECT_EQ(frame::ShortenPathForCaption("/a/b.crd", 64, 1, false), "/a/b.crd");
    const std::string ro = frame::ShortenPathForCaption(longPath, 64, 1, true);
    EXPECT_EQ(ro, "/home/.../addresses.crd" + frame::LoadText(RID_STRING(1636)));
    EXPECT_LE(frame::ShortenPathForCaption(std::string(200, 'x'), 64, 1, true).size(), 63u);
    FreeLibrary(frame::Frame().resources);
    frame::ResetFrameState();
}

TEST_F(FrameTest, MenuHelpShowsItemTextAndCaptionWhenClosed)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    HWND bar = frame::Frame().statusBar;
    Command(302);
    HMENU menu = GetMenu(main);
    for (UINT item : {302u, 999u, 104u}) {
        SendMessageA(main, WM_MENUSELECT, MAKEWPARAM(item, 0), reinterpret_cast<LPARAM>(GetSubMenu(menu, 0)));
        EXPECT_EQ(frame::StatusBarText(bar), frame::LoadText(item + frame::kMenuHelpOffset)) << item;
        EXPECT_FALSE(frame::StatusBarText(bar).empty());
    }
    SendMessageA(main, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(frame::StatusBarText(bar), frame::BuildMainCaption());
}

TEST_F(FrameTest, EveryMenuItemHasItsHelpText)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // Items of nested pop-ups and of the context menu bar are highlighted too.
    std::function<void(HMENU, int)> walk = [&walk](HMENU popup, int menuId) {
        for (int j = 0; popup && j < GetMenuItemCount(popup); ++j) {
            if (HMENU sub = GetSubMenu(popup, j)) {
                walk(sub, menuId);
                continue;
            }
            const UINT id = GetMenuItemID(popup, j);
            if (id == 0 || id == static_cast<UINT>(-1)) continue;
            EXPECT_TRUE(frame::TextExists(id + frame::kMenuHelpOffset)) << "menu " << menuId << " item " << id;
        }
    };
    for (int menuId : {2, 3, 6, 8, 9, 10, 11, 12, 13}) {
        HMENU menu = LoadMenuA(frame::Frame().resources, MAKEINTRESOURCEA(menuId));
        ASSERT_NE(menu, nullptr) << menuId;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) walk(GetSubMenu(menu, i), menuId);
        DestroyMenu(menu);
    }
}

TEST_F(FrameTest, RefusedCloseKeepsRunningWithWhatWasSaved)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    const std::string recovered = DataFolder() + "unsaved.crd";
    card::AddRecoveryPath(recovered);
    // The card book owns its working files here, so a close that went through would remove the
    // recovery list: each refusal must come before that clean-up.
    frame::Neighbours().cardBookOwnsWorkingFiles = [] { return true; };
    int cardSaves = 0;
    frame::Neighbours().saveEachCardfile = [&](int) { ++cardSaves; return 6; };
    // The calendar refuses: the card files stay saved, the recovery list stays, the window runs.
    frame::Neighbours().closeCalendar = [] { return 0; };
    EXPECT_EQ(frame::MainWindowClose(main, frame::kCloseReasonClose), 0);
    EXPECT_EQ(cardSaves, 1);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(frame::QuietSaving());
    EXPECT_FALSE(card::RecoveryList().empty());
    // The card file set's list refuses: nothing is cleaned up either.
    frame::Neighbours().closeCalendar = [] { return 1; };
    frame::Neighbours().saveCardfileSetList = [] { return 0; };
    EXPECT_EQ(frame::MainWindowClose(main, frame::kCloseReasonClose), 0);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(card::RecoveryList().empty());
    // The notes refuse with Cancel: the quiet-saving flag is cleared on that way out too.
    frame::Neighbours().querySaveNotes = [](int) { EXPECT_TRUE(frame::QuietSaving()); return 2; };
    frame::Frame().groups[frame::kGroupNotepad] = 2;
    EXPECT_EQ(frame::MainWindowClose(main, frame::kCloseReasonClose), 0);
    EXPECT_FALSE(frame::QuietSaving());
    frame::ResetNeighbourServices();
}

TEST_F(FrameTest, CloseSavesLayoutAndViewForTheNextStart)
{
    WriteSetting(1500, 1503, "0");  // not always maximised
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    Command(308);
    MoveWindow(main, 40, 30, GetSystemMetrics(SM_CXSCREEN) - 100, GetSystemMetrics(SM_CYSCREEN) - 90, TRUE);
    hv::test::PumpUntilIdle();
    RECT before;
    GetWindowRect(main, &before);
    SendMessageA(main, WM_CLOSE, 0, 0);
    int quit = -1;
    hv::test::PumpUntilIdle(&quit);
    EXPECT_FALSE(IsWindow(main));
    std::string bytes;
    ASSERT_TRUE(sys::ReadWholeFile(frame::LayoutFilePath(), bytes));
    EXPECT_EQ(bytes.size(), frame::kLayoutFileBytes);
    running_ = false;
    frame::ShutDown(0);
    frame::ReleaseSingleInstance();
    frame::ResetFrameState();
    frame::ForgetDataFolder();
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::CurrentViewId(), 308);
    RECT after;
    GetWindowRect(frame::Frame().mainWindow, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(FrameTest, FailedLayoutWriteIsReported)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::SaveWindowLayout(), 1);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::Write);
    EXPECT_EQ(frame::SaveWindowLayout(), 0);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
}

TEST(WindowLayout, PackedFieldsComeBackAndShortFilesKeepPresets)
{
    frame::WindowLayoutBlock b;
    b.flags = 1;
    b.cardIndexShare = 35;
    b.notesPaneKind = 1002;
    b.mainWindow = RECT{10, 20, 900, 700};
    const auto bytes = frame::PackLayout(b);
    frame::WindowLayoutBlock back;
    frame::UnpackLayout(bytes.data(), bytes.size(), back);
    EXPECT_EQ(back.flags, 1);
    EXPECT_EQ(back.cardIndexShare, 35);
    EXPECT_EQ(back.notesPaneKind, 1002);
    EXPECT_EQ(back.mainWindow.right, 900);
    frame::WindowLayoutBlock shortRead;
    frame::UnpackLayout(bytes.data(), 6, shortRead);  // flags, spare, first share
    EXPECT_EQ(shortRead.cardIndexShare, 35);
    EXPECT_EQ(shortRead.cardPageShare, 99);
    EXPECT_EQ(shortRead.mainWindow.left, frame::WindowLayoutBlock::kNoRect);
}

TEST_F(FrameTest, ScreenshotsOfEveryView)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const frame::FrameState& f = frame::Frame();
    HWND main = f.mainWindow;
    MoveWindow(main, 0, 0, 900, 640, TRUE);
    for (int view : {301, 300, 307, 308, 309, 302, 303}) {
        Command(static_cast<UINT>(view));
        ASSERT_EQ(frame::CurrentViewId(), view);
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        hv::test::PumpUntilIdle();
        const QImage image = hv::test::GrabWindow(main);
        ASSERT_FALSE(image.isNull());
        // The view's page shows with the organiser frame (its right margin in the frame colour).
        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() / 2).rgb() & 0xFFFFFF, 0xFFFBF0u) << view;
        for (HWND other : {f.calendarWindow, f.glanceWindow, f.yearWindow, f.cardBook, f.notesBook, f.worldClockHost})
            if (other && other != frame::CurrentViewWindow()) {
                EXPECT_FALSE(IsWindowVisible(other)) << view;
            }
        EXPECT_FALSE(hv::test::SavePng(image, "frame-view-" + std::to_string(view) + ".png").empty());
    }
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameTest, EndOfSessionSavesWithoutDestroyingAndCanBeRefused)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    frame::Neighbours().saveEachCardfile = [](int) { return 2; };  // the user cancels a save question
    EXPECT_EQ(SendMessageA(main, WM_QUERYENDSESSION, 0, 0), 0);
    frame::ResetNeighbourServices();
    EXPECT_NE(SendMessageA(main, WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(sys::FileExists(frame::LayoutFilePath()));
}

TEST_F(FrameTest, MinimisedCaptionShowsOnlyTheFileName)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    const std::pair<std::string, std::string> cases[] = {
        {"Halvern Desktop - /home/me/cards/friends.crd", "Halvern Desktop - friends.crd"},
        {"Halvern Desktop - (Untitled)", "Halvern Desktop - (Untitled)"},
    };
    for (const auto& [full, shortened] : cases) {
        SetWindowTextA(main, full.c_str());
        frame::ShortenMinimizedCaption(main);
        char text[260] = {};
        GetWindowTextA(main, text, sizeof text);
        EXPECT_EQ(std::string(text), shortened);
    }
}

}  // namespace
}  // namespace frametest
