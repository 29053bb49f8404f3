// The local-city notice, and the date-picker library that the first modal dialog loads.
#include <QTimer>

#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

TEST_F(FrameTest, LocalCityNoticeNamesTheLocalClockAndOffersItsHelp)
{
    const HelpPages help;
    const std::vector<std::string>& opened = help.opened();
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(GetModuleHandleA("pickfloa"), nullptr);  // no dialog yet
    std::string shown;
    bool openDuringHelp = false;
    QTimer::singleShot(50, [&] {
        HWND box = GetActiveWindow();
        char text[256] = {};
        GetDlgItemTextA(box, 1688, text, sizeof text);
        shown = text;
        SendMessageA(box, WM_COMMAND, frame::kDialogHelpButton, 0);
        openDuringHelp = IsWindow(box) && IsWindowVisible(box);
        SendMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(frame::ShowLocalCityNotice(frame::Frame().mainWindow), IDOK);
    EXPECT_EQ(shown, frame::LoadText(RID_STRING(50014)) + "UTC.");  // no clock list: the system's zone
    EXPECT_EQ(opened, std::vector<std::string>{frame::HelpTopicUrl(2510)});
    EXPECT_TRUE(openDuringHelp);
    // The first modal dialog loaded the date-picker library, which the end of the run frees.
    EXPECT_NE(GetModuleHandleA("pickfloa"), nullptr);
    WNDCLASSA info{};
    EXPECT_TRUE(GetClassInfoA(nullptr, "HvDateField", &info));
    Stop();
    EXPECT_EQ(GetModuleHandleA("pickfloa"), nullptr);
}

}  // namespace
}  // namespace frametest
