// The application set-up: the option word and start view edited in the set-up dialog.
#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "platform/maker/IntlSettings.h"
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

}  // namespace
}  // namespace frametest
