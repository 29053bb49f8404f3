// The start-up splash box: its window and picture, and every moment that closes or hides it.
#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/SplashBox.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Checks the splash box's life from display to closing. Each test first starts the program and
// pumps its messages, by which time the box of the start itself is gone. Tests that need a box
// then call ShowSplashBox and follow its handle through painting, message boxes and window
// messages. The teardown closes a leftover box before the base fixture takes the program down.
class SplashBoxTest : public FrameTest {
 protected:
    void TearDown() override
    {
        frame::CloseSplashBox();
        FrameTest::TearDown();
    }
};

TEST_F(SplashBoxTest, TheStartClosesTheBoxAtTheMainWindowsFirstPaint)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // The main window's first paint arrives through the message loop, so the box can be expected
    // gone after pumping.
    hv::test::PumpUntilIdle();
    EXPECT_EQ(frame::IsSplashBoxShown(), nullptr);
}

TEST_F(SplashBoxTest, TheBoxIsItsClassCentredOnTheScreenAndShowsThePicture)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    hv::test::PumpUntilIdle();
    frame::ShowSplashBox();
    HWND box = frame::IsSplashBoxShown();
    ASSERT_NE(box, nullptr);
    char cls[64] = {};
    GetClassNameA(box, cls, sizeof cls);
    EXPECT_STREQ(cls, "HVW95CopyRightBox");
    RECT rc;
    GetWindowRect(box, &rc);
    EXPECT_EQ(rc.right - rc.left, 369);
    EXPECT_EQ(rc.bottom - rc.top, 274);
    HDC screen = GetDC(nullptr);
    const int w = GetDeviceCaps(screen, HORZRES), h = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    // Halves are rounded down: on a screen 1024 wide, (1024 - 369) / 2 gives 327.
    EXPECT_EQ(rc.left, (w - 369) / 2);
    EXPECT_EQ(rc.top, (h - 274) / 2);
    EXPECT_TRUE(IsWindowVisible(box));
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    const QImage image = hv::test::GrabWindow(box);
    ASSERT_FALSE(image.isNull());
    // The mask removes the alpha byte that QRgb carries above the colour.
    EXPECT_EQ(image.pixelColor(20, 10).rgb() & 0xFFFFFF, 0x2B4C7Eu) << "the picture's title band";
    EXPECT_EQ(image.pixelColor(180, 200).rgb() & 0xFFFFFF, 0xFFFBF0u);
    EXPECT_FALSE(hv::test::SavePng(image, "frame-splash-box.png").empty());
}

TEST_F(SplashBoxTest, AMessageBoxHidesTheBoxAndShowsItAgainAfter)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    hv::test::PumpUntilIdle();
    frame::ShowSplashBox();
    HWND box = frame::IsSplashBoxShown();
    ASSERT_NE(box, nullptr);
    {
        // The box is hidden as long as this object lives; leaving the block shows it again.
        frame::SplashHiddenScope hidden;
        EXPECT_FALSE(IsWindowVisible(box));
    }
    EXPECT_TRUE(IsWindowVisible(box));
    // The answer is queued beforehand because the message box is modal.
    hv::test::ScriptMessageBox(IDOK);
    frame::ShowMessageFromTable(RID_STRING(32), nullptr, MB_OK);
    EXPECT_TRUE(IsWindowVisible(box));
}

TEST_F(SplashBoxTest, MinimisingOrActivatingTheProgramClosesTheBox)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    hv::test::PumpUntilIdle();
    HWND main = frame::Frame().mainWindow;
    frame::ShowSplashBox();
    ASSERT_NE(frame::IsSplashBoxShown(), nullptr);
    // The message is sent directly, so the handler is tested without really minimising the window.
    SendMessageA(main, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(frame::IsSplashBoxShown(), nullptr);
    ShowWindow(main, SW_RESTORE);
    hv::test::PumpUntilIdle();
    frame::ShowSplashBox();
    HWND box = frame::IsSplashBoxShown();
    ASSERT_NE(box, nullptr);
    // A WM_ACTIVATEAPP with 0 means the program is losing activation, and 1 that it is gaining it.
    SendMessageA(main, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(frame::IsSplashBoxShown(), box) << "deactivation leaves it";
    SendMessageA(main, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(frame::IsSplashBoxShown(), nullptr);
    // The box is destroyed, not merely hidden.
    EXPECT_FALSE(IsWindow(box));
}

}  // namespace
}  // namespace frametest
