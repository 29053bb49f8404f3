// Message boxes, links opened from text, the status bar and the tab strip.
#include "FrameTestFixture.h"
#include "frame/DataFolder.h"
#include "frame/DesktopOpener.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "platform/sys/File.h"
#include "frame/MessageBoxes.h"
#include "frame/StartupSteps.h"
#include "frame/StatusBar.h"
#include "frame/TabStrip.h"
#include "frame/NeighbourServices.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Both fillers are checked on plain strings, so no frame has to be started. InsertAtPlaceholder
// returns how many marks it filled, 1 or 0, and counts its limit in bytes.
TEST(MessageText, PlaceholderFilledIntoABoundedCopy)
{
    const std::string text = "Cannot open %1 now.";
    std::string out;
    EXPECT_EQ(frame::InsertAtPlaceholder(text, "cards.crd", "%1", out, 519), 1);
    EXPECT_EQ(out, "Cannot open cards.crd now.");
    // Only the first mark is filled, and an insert holding a mark is not filled again.
    EXPECT_EQ(frame::InsertAtPlaceholder("%1 and %1", "%1x", "%1", out, 519), 1);
    EXPECT_EQ(out, "%1x and %1");
    const std::string longInsert(2000, 'x');
    // The limit is kept by cutting the insert, not the message. "Cannot open " and " now." take 17
    // bytes, so 502 of the 2000 x's fit in 519.
    frame::InsertAtPlaceholder(text, longInsert.c_str(), "%1", out, 519);
    EXPECT_EQ(out.size(), 519u);
    EXPECT_EQ(out.substr(out.size() - 5), " now.");  // the message's own end stays
    // A cut never splits a character.
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "\xc3\xa9";
    frame::InsertAtPlaceholder("Open %1 now.", wide.c_str(), "%1", out, 519);
    EXPECT_EQ(out.size(), 518u);  // 509 bytes of room hold 254 two-byte characters
    EXPECT_EQ(out.substr(out.size() - 5), " now.");
    EXPECT_EQ(frame::InsertAtPlaceholder("no mark", "x", "%1", out, 519), 0);
    EXPECT_EQ(out, "no mark");
    // The values come in one string parted by tabs and fill the marks from left to right. A mark
    // with no value left stays as it is, as the next case shows.
    EXPECT_EQ(frame::FillPercentPlaceholders("%% of %% done", "3\t5", 100), "3 of 5 done");
    EXPECT_EQ(frame::FillPercentPlaceholders("%% and %%", "only", 100), "only and %%");
}

// The two calls report the failure differently: the dialog answers IDCANCEL, so a question is
// taken as refused, while the table message returns 0, which is no button's id.
TEST_F(FrameTest, QuestionAnswersCancelWhenMemoryRunsOut)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::FailNextMessageAllocationForTest();
    EXPECT_EQ(frame::ShowMessageDialog(frame::Frame().mainWindow, 1433, "x"), IDCANCEL);
    // Armed again because one call uses up the failure. The third message below is not armed and
    // comes up normally, which shows that a failure does not stick.
    frame::FailNextMessageAllocationForTest();
    EXPECT_EQ(frame::ShowMessageFromTable(1433, "x", MB_OK), 0);
    hv::test::ScriptMessageBox(IDOK);
    EXPECT_EQ(frame::ShowMessageFromTable(1433, "/nowhere", MB_ICONERROR), IDOK);
    ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
    EXPECT_NE(hv::test::MessageBoxCalls().back().text.find("/nowhere"), std::string::npos);
    EXPECT_EQ(hv::test::MessageBoxCalls().back().caption, frame::LoadText(45));
}

TEST(Links, OnlyWebAndMailAddressesOpen)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://example.com/a?b=c", true}, {"https://example.com", true}, {"mailto:me@example.com", true},
        {"file:///etc/passwd", false},      {"javascript:alert(1)", false}, {"ftp://example.com", false},
        {"http://", false},                 {"sh -c 'rm -rf ~'", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(frame::IsOpenableUrl(url), ok) << url;
}

TEST_F(FrameTest, LinksAreFoundInTextAndOnlySafeOnesAreHandedOn)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // The trailing space is dropped and the missing scheme is put in front. An address that
    // already has a scheme comes back as typed, capitals included, and text without a usable
    // address gives an empty string.
    EXPECT_EQ(frame::FindUrlInText("www.example.com "), "http://www.example.com");
    EXPECT_EQ(frame::FindUrlInText("me@example.com"), "mailto:me@example.com");
    EXPECT_EQ(frame::FindUrlInText("HTTPS://Example.com/x"), "HTTPS://Example.com/x");
    EXPECT_EQ(frame::FindUrlInText("just some words"), "");
    EXPECT_EQ(frame::FindUrlInText("file:///etc/passwd"), "");
    // A command-like text is never handed on.
    hv::test::ClearMessageBoxes();
    // The text ends like a host name, but the backquotes and the space keep it from being taken
    // for one. The result 0 means that nothing was opened.
    EXPECT_EQ(frame::OpenUrlInText("`touch /tmp/x`.com"), 0);
    EXPECT_EQ(frame::OpenUrlInText("nothing here"), 0);
}

TEST_F(FrameTest, TheAddressToOpenIsTheFocusedEditsSelection)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND edit = CreateWindowExA(0, "Edit", "see www.example.com today", WS_CHILD | WS_VISIBLE, 10, 10, 300, 24,
                                frame::Frame().mainWindow, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    // ExtractUrlAtCaret is given no window and goes by the focus, so the edit must have it before
    // the call.
    SetFocus(edit);
    char out[64];
    EXPECT_EQ(frame::ExtractUrlAtCaret(out, sizeof out), 15);  // no selection: the word around the address prefix
    EXPECT_STREQ(out, "www.example.com");
    SendMessageA(edit, EM_SETSEL, 4, 19);
    EXPECT_EQ(frame::ExtractUrlAtCaret(out, sizeof out), 15);
    EXPECT_STREQ(out, "www.example.com");
    EXPECT_EQ(frame::FindUrlInText(out), "http://www.example.com");
    // The selection is still set. Four bytes of room hold three characters and the closing zero,
    // and the result is the cut length 3, not the full 15.
    EXPECT_EQ(frame::ExtractUrlAtCaret(out, 4), 3);  // cut to the room
    EXPECT_STREQ(out, "www");
    DestroyWindow(edit);
}

TEST_F(FrameTest, TheOpenInBrowserCommandOpensTheAddressAtTheCaret)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    std::vector<std::string> opened;
    // The opener stands in for the real browser start and records what it is given. It holds a
    // reference to the local list, so it has to be taken out again before the test returns.
    frame::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    HWND edit = CreateWindowExA(0, "Edit", "see www.example.com/Docs today", WS_CHILD | WS_VISIBLE, 10, 10, 300, 24,
                                frame::Frame().mainWindow, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    SetFocus(edit);
    Command(22221);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/Docs"}));
    SetWindowTextA(edit, "no address");
    Command(22221);
    // Still the one address from before: with no address in the edit the opener is not called at
    // all.
    EXPECT_EQ(opened.size(), 1u);
    frame::SetUrlOpener(nullptr);
    DestroyWindow(edit);
}

TEST_F(FrameTest, MissingCompanionGivesItsMessage)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    hv::test::ClearMessageBoxes();
    // The failed start returns 0 and shows one box, which names the full path that was tried.
    EXPECT_EQ(frame::LaunchCompanion(), 0);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(std::string(HALVERN_BIN_DIR) + "/halvern-companion"), std::string::npos);
    EXPECT_EQ(frame::StartProgram("relative/program", {}), -1);
}

TEST_F(FrameTest, StatusBarTextAndDefault)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND bar = frame::Frame().statusBar;
    ASSERT_TRUE(IsWindow(bar));
    const std::string longText(150, 'a');
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str()));
    // The bar keeps at most 99 characters, so 150 are cut without an error.
    EXPECT_EQ(frame::StatusBarText(bar).size(), 99u);
    SendMessageA(bar, frame::kStatusDefaultText, 0, 0);
    EXPECT_EQ(frame::StatusBarText(bar), frame::LoadText(102));
    // Command 322 hides the bar and gives its room to the views.
    SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 322, 0);
    EXPECT_FALSE(IsWindowVisible(bar));
    // The same command works as a switch, so sending it twice brings the bar back.
    SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 322, 0);
    EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(FrameTest, NarrowTabStripScrollsWithItsArrows)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 300, 0);
    hv::test::PumpUntilIdle();
    HWND page = frame::Frame().calendarWindow;
    // At 200 pixels the tabs no longer all fit. The check after the layout makes sure of that,
    // since otherwise there would be nothing to scroll to.
    MoveWindow(page, 0, 0, 200, 300, TRUE);
    // A reference to the strip in use, not a copy, so the clicks and the flag set below act on the
    // live tabs.
    frame::TabStrip& strip = *frame::MainTabStrip();
    frame::LayoutTabStrip(page, strip);
    ASSERT_LT(strip.own.lastVisible, 3);
    const int shownFirst = strip.own.firstVisible;
    const frame::TabEntry& last = strip.own.tabs[static_cast<size_t>(strip.own.lastVisible)];
    // The arrows follow the last visible tab. A point 34 pixels past its right edge falls on the
    // right arrow, and a click there moves the first visible tab on by one.
    const POINT right{last.x + last.width + 4 + 30, last.y + 5};
    EXPECT_EQ(frame::TabStripClick(page, strip, right), 1);
    EXPECT_EQ(strip.own.firstVisible, shownFirst + 1);
    // A disabled tab is hit but posts nothing.
    frame::TabEntry& tab = strip.own.tabs[static_cast<size_t>(strip.own.firstVisible)];
    tab.flags = 1;
    const int selected = strip.own.selected;
    EXPECT_EQ(frame::TabStripClick(page, strip, POINT{tab.x + 2, tab.y + 2}), 1);
    EXPECT_EQ(strip.own.selected, selected);
    tab.flags = 0;
}

}  // namespace
}  // namespace frametest


namespace frametest {
namespace {

// Topic 0 stands for the contents page.
TEST(Help, ContentsPageIsShippedBesideTheProgram)
{
    TempRoot();
    const std::string page = frame::HelpTopicPath(0);
    EXPECT_EQ(page, std::string(HALVERN_BIN_DIR) + "/help/index.html");
    EXPECT_TRUE(sys::FileExists(page));
    // A topic without its own page falls back to the contents.
    EXPECT_EQ(frame::HelpTopicPath(26000), page);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameTest, ContextMenuKeyBecomesARightClickOnTheFocus)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND page = frame::Frame().calendarWindow;
    SetFocus(page);
    MSG other{};
    other.hwnd = page;
    other.message = WM_KEYUP;
    other.wParam = 0x41;
    // A result of 0 leaves the message to normal handling, and 1 means that the filter has dealt
    // with it.
    EXPECT_EQ(frame::ContextMenuKeyFilter(other), 0);
    MSG apps = other;
    // 0x5D is the context menu key. The filter acts on its release and posts the mouse messages,
    // so they are looked for in the queue.
    apps.wParam = 0x5D;
    ASSERT_EQ(frame::ContextMenuKeyFilter(apps), 1);
    MSG posted{};
    ASSERT_TRUE(PeekMessageA(&posted, page, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    RECT rc;
    GetClientRect(page, &rc);
    EXPECT_EQ(LOWORD(posted.lParam), rc.right / 2);
    // Taken out as well, so that the page is not left with half a click.
    PeekMessageA(&posted, page, WM_RBUTTONUP, WM_RBUTTONUP, PM_REMOVE);

    // In an edit control: at the caret, not in the middle.
    HWND edit = CreateWindowExA(0, "Edit", "some words to click", WS_CHILD | WS_VISIBLE, 10, 10, 300, 24,
                                frame::Frame().mainWindow, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    apps.hwnd = edit;
    ASSERT_EQ(frame::ContextMenuKeyFilter(apps), 1);
    ASSERT_TRUE(PeekMessageA(&posted, edit, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    const int atStart = LOWORD(posted.lParam);
    EXPECT_LT(atStart, 10);
    // Ten characters in is just after "some words". The click has to move with the caret, so the
    // two positions are compared instead of being tied to a font's exact widths.
    SendMessageA(edit, EM_SETSEL, 10, 10);
    ASSERT_EQ(frame::ContextMenuKeyFilter(apps), 1);
    ASSERT_TRUE(PeekMessageA(&posted, edit, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    EXPECT_GT(LOWORD(posted.lParam), atStart + 20);  // ten characters further right
    DestroyWindow(edit);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameTest, SetUpCountsAsCompletedOnlyOnceItsSettingSaysSo)
{
    int wizards = 0;
    // Set before Start, because a first run calls the runner from there.
    frame::SetSetupWizardRunner([&wizards](HWND) {
        ++wizards;
        return 0;  // closed before its end
    });
    WriteSetting(35, 4514, "0");  // a first run
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(frame::IsSetupCompleted(), 0);
    // Asking again while the setting is still 0 calls the runner a second time. Its 0 is passed
    // back, and the start itself went on despite the unfinished set-up.
    EXPECT_EQ(frame::RunSetupWizard(nullptr), 0);
    Stop();
    // Written while the frame is stopped, so that the next Start finds it. From then on
    // RunSetupWizard answers 1 without calling the runner.
    WriteSetting(35, 4514, "1");
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::IsSetupCompleted(), 1);
    EXPECT_EQ(frame::RunSetupWizard(nullptr), 1);
    EXPECT_EQ(wizards, 2);  // not asked again once completed
    frame::SetSetupWizardRunner(nullptr);
}

}  // namespace
}  // namespace frametest
