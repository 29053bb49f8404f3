// Messages the main window answers for others: a common dialog's help button.
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

TEST_F(FrameTest, ACommonDialogsHelpButtonShowsTheTopicsTheProgramHas)
{
    std::vector<std::string> opened;
    frame::SetHelpUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const UINT help = RegisterWindowMessageA("commdlg_help");
    EXPECT_EQ(SendMessageA(frame::Frame().mainWindow, help, 102, 0), 0);
    EXPECT_EQ(opened, std::vector<std::string>{frame::HelpTopicUrl(102)});
    SendMessageA(frame::Frame().mainWindow, help, 5, 0);  // no topic of ours
    EXPECT_EQ(opened.size(), 1u);
    frame::SetHelpUrlOpener(nullptr);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameTest, WithoutAWorldClockListTheCalendarWillNameNoLocalCity)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(frame::Frame().localCityNotice);
}

}  // namespace
}  // namespace frametest
