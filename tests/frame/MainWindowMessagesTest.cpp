// Messages the main window answers for others: a common dialog's help button.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

TEST_F(FrameTest, ACommonDialogsHelpButtonShowsTheTopicsTheProgramHas)
{
    const HelpPages pages;
    const std::vector<std::string>& opened = pages.opened();
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const UINT help = RegisterWindowMessageA("commdlg_help");
    EXPECT_EQ(SendMessageA(frame::Frame().mainWindow, help, 102, 0), 0);
    EXPECT_EQ(opened, std::vector<std::string>{frame::HelpTopicUrl(102)});
    SendMessageA(frame::Frame().mainWindow, help, 5, 0);  // no topic of ours
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// Without a clock marked local the notice still names what the calendar uses: the system's zone
// (the tests run in UTC, where the city database has no city).
TEST_F(FrameTest, WithoutAWorldClockListTheCalendarNamesTheSystemsZone)
{
    std::filesystem::remove(DataFolder() + "/clocks.dat");
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(frame::Frame().localCityNotice);
    EXPECT_EQ(frame::LocalClockName(), "UTC");
}

TEST_F(FrameTest, AWorldClockListWithItsLocalClockNamesTheLocalCity)
{
    // Eight 152-byte clocks; the third is the local one (0 in both words at 128 and 132).
    std::string bytes(1216, '\0');
    for (int i = 0; i < 8; ++i) {
        char* r = bytes.data() + 152 * i;
        const std::string city = "City" + std::to_string(i);
        std::memcpy(r, city.c_str(), city.size());
        r[128] = r[132] = i == 2 ? 0 : 1;
    }
    const std::string path = DataFolder() + "/clocks.dat";
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_FALSE(frame::Frame().localCityNotice);
    EXPECT_EQ(frame::LocalClockName(), "City2");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

RECT RectIn(HWND w, HWND parent)
{
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(FrameTest, TheWorldClockCoversTheClientAreaAndKeepsTheStatusBarHidden)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::FrameState& f = frame::Frame();
    ASSERT_TRUE(f.statusBar);
    SendMessageA(f.mainWindow, WM_COMMAND, 301, 0);
    hv::test::PumpUntilIdle();
    ASSERT_EQ(f.currentView, 301);
    for (int pass = 0; pass < 2; ++pass) {
        // A repaint of the main window and a new size change nothing of that.
        RedrawWindow(f.mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hv::test::PumpUntilIdle();
        EXPECT_FALSE(IsWindowVisible(f.statusBar)) << pass;
        RECT client, host = RectIn(f.worldClockHost, f.mainWindow);
        GetClientRect(f.mainWindow, &client);
        EXPECT_EQ(host.top, 0) << pass;
        EXPECT_EQ(host.bottom, client.bottom) << pass;
        EXPECT_EQ(host.right, client.right) << pass;
        MoveWindow(f.mainWindow, 0, 0, 820, 600, TRUE);
        hv::test::PumpUntilIdle();
    }
    SendMessageA(f.mainWindow, WM_COMMAND, 300, 0);
    hv::test::PumpUntilIdle();
    RedrawWindow(f.mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(f.statusBar));
}

}  // namespace
}  // namespace frametest
