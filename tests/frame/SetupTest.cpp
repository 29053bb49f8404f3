// The application set-up: the option word and start view edited in the set-up dialog.
#include <QImage>

#include <filesystem>
#include <functional>
#include <string>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/SetupDialog.h"
#include "frame/SetupFlags.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

std::string g_startFolderShown;

// Chooses the notepad as start view, view buttons on the left, asking before saving; OK.
void CALLBACK ChangeSetup(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", nullptr);
    if (!dialog) return;
    KillTimer(nullptr, id);
    char folder[300] = {};
    GetDlgItemTextA(dialog, 185, folder, sizeof folder);
    g_startFolderShown = folder;
    CheckDlgButton(dialog, 148, BST_UNCHECKED);
    SendDlgItemMessageA(dialog, 149, CB_SETCURSEL, 6, 0);
    CheckDlgButton(dialog, 171, BST_UNCHECKED);
    CheckDlgButton(dialog, 172, BST_CHECKED);
    CheckDlgButton(dialog, 170, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(FrameTest, SetupDialogWritesTheOptionsAndTheStartView)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::GetFrameStyle(), frame::kColumnRight);
    EXPECT_TRUE(frame::ApplicationSetupFlags() & 0x10000);  // start in the last view: on by default
    SetTimer(nullptr, 0, 20, ChangeSetup);
    SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 704, 0);
    EXPECT_FALSE(g_startFolderShown.empty());
    EXPECT_EQ(frame::GetFrameStyle(), frame::kColumnLeft);
    EXPECT_TRUE(frame::AskBeforeSavingOnClose());
    HMODULE resources = frame::Frame().resources;
    EXPECT_EQ(IntlReadIntSetting(resources, 1500, 1507, 0), 303);
    EXPECT_EQ(IntlReadIntSetting(resources, 1500, 1579, -1), 0);
    EXPECT_EQ(IntlReadIntSetting(resources, 1500, 1560, 0), 1024);
    // The next start reads the same word back and opens the chosen view.
    Stop();
    frame::ResetFrameState();
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::CurrentViewId(), 303);
    EXPECT_EQ(frame::GetFrameStyle(), frame::kColumnLeft);
    EXPECT_TRUE(frame::AskBeforeSavingOnClose());
}


// Runs the set-up dialog (command 704) with a script that works the open dialog; the dialog's
// result flags come back.
std::function<void(HWND)> g_dialogScript;

void CALLBACK RunDialogScript(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", nullptr);
    if (!dialog) return;
    KillTimer(nullptr, id);
    auto script = std::move(g_dialogScript);
    g_dialogScript = nullptr;
    if (script) script(dialog);
}

int RunSetupWith(std::function<void(HWND)> script)
{
    g_dialogScript = std::move(script);
    SetTimer(nullptr, 0, 20, RunDialogScript);
    return frame::RunApplicationSetup();
}

void PressOk(HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); }

void SetFaceColouredFrame(bool on)
{
    RunSetupWith([on](HWND dialog) {
        CheckDlgButton(dialog, 9961, on ? BST_CHECKED : BST_UNCHECKED);
        PressOk(dialog);
    });
}

COLORREF PixelColour(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The margins and the drop target's transparent pixels follow the button-face option at once,
// in the view that is shown, and the setting keeps it for the next start.
TEST_F(FrameTest, FrameColourFollowsTheButtonFaceOption)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND view = frame::CurrentViewWindow();
    ASSERT_NE(view, nullptr);
    RECT client;
    GetClientRect(view, &client);
    const COLORREF own = frame::FrameColour();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(own, face);
    // A pixel of the drop target's picture that shows the background.
    HBITMAP drop = LoadBitmapA(frame::Frame().resources, MAKEINTRESOURCEA(RID_BITMAP(474)));
    ASSERT_NE(drop, nullptr);
    const QImage dropImage = hv::test::BitmapImage(drop);
    QPoint clear(-1, -1);
    for (int y = 0; y < dropImage.height() && clear.x() < 0; ++y)
        for (int x = 0; x < dropImage.width() && clear.x() < 0; ++x)
            if ((dropImage.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) clear = QPoint(x, y);
    ASSERT_GE(clear.x(), 0);
    const int w = client.right - 5;
    const QPoint dropAt(w - 43 + clear.x(), client.bottom - 62 + clear.y());
    ASSERT_TRUE(frame::PointOnDropTarget(dropAt.x(), dropAt.y()));

    const struct { bool on; COLORREF colour; int stored; } steps[] = {{true, face, 1}, {false, own, 0}};
    for (const auto& step : steps) {
        SetFaceColouredFrame(step.on);
        EXPECT_EQ(frame::IsFrameFaceColoured(), step.on);
        EXPECT_EQ(IntlReadIntSetting(frame::Frame().resources, 1500, 50100, -1), step.stored);
        const QImage shown = hv::test::GrabClient(view);
        EXPECT_EQ(PixelColour(shown, 20, 4), step.colour) << "top margin, on " << step.on;
        EXPECT_EQ(PixelColour(shown, 4, 100), step.colour) << "left margin, on " << step.on;
        EXPECT_EQ(PixelColour(shown, dropAt.x(), dropAt.y()), step.colour) << "drop target, on " << step.on;
    }
    SetFaceColouredFrame(true);
    Stop();
    frame::ResetFrameState();
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(frame::IsFrameFaceColoured());
    EXPECT_EQ(frame::FrameColour(), face);
}

// Help shows topic 704; the calendar preferences menu lists the four views. The preferences and
// the fonts change nothing yet, so after them the OK's 4 comes back alone: flags 1 and 2 would
// lay out the week and month overviews again for a change that never happened.
TEST_F(FrameTest, SetupDialogHelpAndCalendarPreferencesMenu)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const HelpPages help;
    const std::vector<std::string>& opened = help.opened();
    EXPECT_EQ(frame::CalendarPrefsLabel(), "&Calendar (day)");
    std::vector<std::string> menuTexts;
    std::vector<std::string> asked;
    int changed = 0;  // what the preferences and the fonts answer: 0, nothing changed
    frame::Neighbours().serviceCall = [&](const char* service, LPARAM arg, int answer) {
        const std::string name = service;
        if (name == "RunCalendarPreferences" || name == "ChooseSetupFonts") {
            asked.push_back(name + (name == "ChooseSetupFonts" ? "" : " " + std::to_string(arg)));
            return changed;
        }
        return answer;
    };
    const auto askEach = [](HWND dialog) {
        hv::test::ScriptPopupMenu(307);
        SendMessageA(dialog, WM_COMMAND, frame::kCalendarPrefsButton, 0);
        hv::test::ScriptPopupMenu(308);
        SendMessageA(dialog, WM_COMMAND, frame::kCalendarPrefsButton, 0);
        SendMessageA(dialog, WM_COMMAND, frame::kFontsButton, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);  // after the menus' posted commands
    };
    const int result = RunSetupWith([&](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, frame::kDialogHelpButton, 0);
        HMENU menu = frame::CreateCalendarPrefsMenu();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[100] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            menuTexts.push_back(std::to_string(GetMenuItemID(menu, i)) + " " + text);
        }
        askEach(dialog);
    });
    EXPECT_EQ(result, 4);
    // The menus post their choices, so the fonts come first.
    EXPECT_EQ(asked, (std::vector<std::string>{"ChooseSetupFonts", "RunCalendarPreferences 307", "RunCalendarPreferences 308"}));
    // Preferences that did change bring their flags back.
    changed = 1;
    EXPECT_EQ(RunSetupWith(askEach), 4 | 1 | 2);
    frame::ResetNeighbourServices();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], frame::HelpTopicUrl(704));
    EXPECT_EQ(menuTexts, (std::vector<std::string>{"300 &Day view...", "307 &Week view...", "308 &Month view...",
                                                   "309 &Year view..."}));
    // Dismissed without a choice, then cancelled: nothing comes back.
    EXPECT_EQ(RunSetupWith([](HWND dialog) {
                  hv::test::ScriptPopupMenu(0);
                  SendMessageA(dialog, WM_COMMAND, frame::kCalendarPrefsButton, 0);
                  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
              }),
              0);
}

// The owner-drawn preferences button: the two navy arrows of rows 9, 7, 5, 3 and 1 pixels.
TEST_F(FrameTest, CalendarPreferencesButtonDrawsItsArrows)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    int navy = -1;
    RunSetupWith([&](HWND dialog) {
        HWND button = GetDlgItem(dialog, frame::kCalendarPrefsButton);
        ASSERT_NE(button, nullptr);
        RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const QImage image = hv::test::GrabClient(button);
        navy = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0x000080) ++navy;
        hv::test::SavePng(image, "setup-calendar-button");
        hv::test::SavePng(hv::test::GrabWindow(dialog), "setup-dialog");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(navy, 2 * (9 + 7 + 5 + 3 + 1));
}

// The folder picker starts in the folder of the edit box and puts the chosen one there, its
// case kept, ending in a separator; OK stores it.
std::string g_pickerStart, g_pickerChoice;

// The picker is the top-level window whose title line (control 14146) shows string 1568.
BOOL CALLBACK FindPicker(HWND window, LPARAM found)
{
    char title[300] = {}, wanted[300] = {};
    LoadStringA(frame::Frame().resources, 1568, wanted, sizeof wanted);
    if (!GetDlgItem(window, 14146) || !GetDlgItemTextA(window, 14146, title, sizeof title)) return TRUE;
    if (std::string(title) != wanted) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK WorkFolderPicker(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND picker = nullptr;
    EnumWindows(FindPicker, reinterpret_cast<LPARAM>(&picker));
    if (!picker) return;
    KillTimer(nullptr, id);
    char shown[1024] = {};
    GetDlgItemTextA(picker, 1088, shown, sizeof shown);
    g_pickerStart = shown;
    SendMessageA(picker, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(g_pickerChoice.c_str()));
    PostMessageA(picker, WM_COMMAND, IDOK, 0);
}

std::string WithoutSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

TEST_F(FrameTest, BrowseButtonPutsTheChosenFolderIntoTheStartFolder)
{
    const std::string start = TempRoot() + "/Start Here/";
    g_pickerChoice = TempRoot() + "/Mixed Case Folder";
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(g_pickerChoice);
    ASSERT_EQ(Start(), frame::StartResult::Running);
    std::string shown;
    RunSetupWith([&](HWND dialog) {
        SetDlgItemTextA(dialog, 185, start.c_str());
        SetTimer(nullptr, 0, 20, WorkFolderPicker);
        SendMessageA(dialog, WM_COMMAND, frame::kBrowseButton, 0);
        char text[300] = {};
        GetDlgItemTextA(dialog, 185, text, sizeof text);
        shown = text;
        PressOk(dialog);
    });
    EXPECT_EQ(WithoutSeparator(g_pickerStart), WithoutSeparator(start));
    EXPECT_EQ(shown, g_pickerChoice + "/");
    EXPECT_EQ(frame::SetStartFolder(), g_pickerChoice + "/");
}

// WM_ENTERIDLE of the dialog (its menu open) reaches the main window, whose menu help reads F1.
WNDPROC g_mainProc = nullptr;
std::vector<std::pair<WPARAM, LPARAM>> g_idle;

LRESULT CALLBACK RecordIdle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_ENTERIDLE) g_idle.emplace_back(wp, lp);
    return CallWindowProcA(g_mainProc, hwnd, msg, wp, lp);
}

TEST_F(FrameTest, SetupDialogPassesEnterIdleToTheMainWindow)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    g_idle.clear();
    g_mainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordIdle)));
    RunSetupWith([](HWND dialog) {
        SendMessageA(dialog, WM_ENTERIDLE, MSGF_MENU, 1234);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    hv::test::PumpUntilIdle();
    SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
    ASSERT_EQ(g_idle.size(), 1u);
    EXPECT_EQ(g_idle[0].first, static_cast<WPARAM>(MSGF_MENU));
    EXPECT_EQ(g_idle[0].second, 1234);
}

// The accessors of the word, and the frame style numbers: 1 left, 0 none, 2 right.
TEST_F(FrameTest, SetupWordAccessors)
{
    WriteSetting(1500, 1578, "7");
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::GetDefCalUserIdOption(), 7);
    const struct { DWORD word; int style; bool animation, across, yearDefault, face; } cases[] = {
        {0x0, 2, false, false, true, false},
        {0x400, 1, false, false, true, false},
        {0x800, 0, false, false, true, false},
        {0xC00, 1, false, false, true, false},
        {0x20 | 0x100, 2, true, true, false, false},
        {0x200 | 0x8000, 2, false, false, false, true},
    };
    for (const auto& c : cases) {
        frame::SetApplicationSetupFlags(c.word);
        EXPECT_EQ(static_cast<int>(frame::GetFrameStyle()), c.style) << std::hex << c.word;
        EXPECT_EQ(frame::IsCardAnimationOn(), c.animation) << std::hex << c.word;
        EXPECT_EQ(frame::IsYearMonthsAcross(), c.across) << std::hex << c.word;
        EXPECT_EQ(frame::IsYearLayoutDefault(), c.yearDefault) << std::hex << c.word;
        EXPECT_EQ(frame::IsFrameFaceColoured(), c.face) << std::hex << c.word;
    }
    const struct { int index, view; } views[] = {{-1, 300}, {0, 300}, {3, 309}, {4, 301}, {7, 304}, {8, 300}};
    for (const auto& v : views) EXPECT_EQ(frame::StartViewFromIndex(v.index), v.view) << v.index;
    EXPECT_EQ(frame::StartViewIndex(304), 7);
    EXPECT_EQ(frame::StartViewIndex(305), -1);
    // The exit save writes the option byte back unchanged.
    frame::SaveApplicationSetup(nullptr);
    EXPECT_EQ(IntlReadIntSetting(frame::Frame().resources, 1500, 1578, -1), 7);
}

// The year view's page: its radios show the layout bits and set them back; only a change counts.
TEST_F(FrameTest, YearLayoutRadiosShowAndApplyTheLayoutBits)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND page = CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    for (int id = 166; id <= 168; ++id)
        CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_AUTORADIOBUTTON, 0, (id - 166) * 20, 100, 16, page,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    const DWORD others = 0x10000 | 0x400;
    const struct { DWORD bits; int shown; } cases[] = {{0x100, 167}, {0x200, 168}, {0x300, 168}, {0x0, 166}};
    for (const auto& c : cases) {
        frame::SetApplicationSetupFlags(others | c.bits);
        frame::ShowYearLayoutRadios(page);
        for (int id = 166; id <= 168; ++id)
            EXPECT_EQ(IsDlgButtonChecked(page, id) == BST_CHECKED, id == c.shown) << std::hex << c.bits << " " << id;
    }
    frame::SetApplicationSetupFlags(others | 0x100);
    CheckRadioButton(page, 166, 168, 168);
    EXPECT_EQ(frame::ApplyYearLayoutRadios(page), 1);
    EXPECT_EQ(frame::ApplicationSetupFlags(), others | 0x200);
    EXPECT_EQ(frame::ApplyYearLayoutRadios(page), 0);
    CheckRadioButton(page, 166, 168, 166);
    EXPECT_EQ(frame::ApplyYearLayoutRadios(page), 1);
    EXPECT_EQ(frame::ApplicationSetupFlags(), others);
    EXPECT_TRUE(frame::IsYearLayoutDefault());
    DestroyWindow(page);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameTest, SetupDialogOffersTheStartupLockAndItsPasswordButton)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    bool enabled = false, button = false;
    RunSetupWith([&](HWND dialog) {
        enabled = IsWindowEnabled(GetDlgItem(dialog, 183));
        button = GetDlgItem(dialog, 180) != nullptr;
        PressOk(dialog);
    });
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(button);
}

}  // namespace
}  // namespace frametest
