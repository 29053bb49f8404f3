// Help > About: the program's name, version and build date, the data and settings folders, and
// its help button.
#include <functional>
#include <string>

#include "FrameTestFixture.h"
#include "frame/AppVersion.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "platform/sys/Paths.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Work for the next dialog, kept in a global because a plain timer callback cannot capture
// anything.
std::function<void(HWND)> g_script;

// Polls for a dialog: a tick that finds none leaves the timer running. The first that finds one
// stops the timer before running the script, so later ticks cannot run it again while the script
// handles messages.
void CALLBACK WorkAboutBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", nullptr);
    if (!dialog) return;
    KillTimer(nullptr, id);
    auto script = std::move(g_script);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    g_script = nullptr;
    if (script) script(dialog);
}

std::string Text(HWND dialog, int id)
{
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST_F(FrameTest, AboutShowsNameVersionBuildDateAndTheFolders)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HelpPages help;
    std::string name, version, data, settings;
    HWND owner = nullptr;
    // The script must be in place before the command opens the box. It reads every field before
    // sending IDOK, since the controls are needed until then.
    g_script = [&](HWND dialog) {
        owner = GetWindow(dialog, GW_OWNER);
        name = Text(dialog, 101);
        version = Text(dialog, 102);
        data = Text(dialog, 103);
        settings = Text(dialog, 104);
        hv::test::SavePng(hv::test::GrabWindow(dialog), "about-box");
        SendMessageA(dialog, WM_COMMAND, frame::kDialogHelpButton, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    // With no window, SetTimer ignores the given id and makes its own, which reaches the callback
    // as `id` for KillTimer.
    SetTimer(nullptr, 0, 20, WorkAboutBox);
    Command(805);  // Help > About
    EXPECT_EQ(owner, frame::Frame().mainWindow);
    EXPECT_EQ(name, "Halvern Desktop");
    EXPECT_NE(version.find(frame::AppVersion()), std::string::npos) << version;
    EXPECT_NE(version.find(frame::AppBuildDate()), std::string::npos) << version;
    EXPECT_EQ(data, DataFolder());
    EXPECT_EQ(settings, sys::ConfigFolder() + "/");
    ASSERT_EQ(help.opened().size(), 1u);
    EXPECT_EQ(help.opened()[0], frame::HelpTopicUrl(frame::CommandHelpContext(805)));
}

TEST(FrameAppVersion, TheVersionIsTheProjectsAndTheBuildDateAnIsoDate)
{
    EXPECT_FALSE(frame::AppVersion().empty());
    EXPECT_EQ(frame::AppVersion().find_first_not_of("0123456789."), std::string::npos) << frame::AppVersion();
    const std::string date = frame::AppBuildDate();
    // Stops here on a wrong length, because the indexing below needs ten characters, as in
    // "2024-05-17" with hyphens at 4 and 7.
    ASSERT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[7], '-');
    // Comparing as text works because four-digit years sort like numbers: "2025" follows "2024".
    EXPECT_GE(date.substr(0, 4), "2024");
    EXPECT_NE(date.substr(5, 2), "00");
}

}  // namespace
}  // namespace frametest
