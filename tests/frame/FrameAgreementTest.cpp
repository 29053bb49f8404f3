// What the frame shows agrees with itself: View > Status Bar is ticked only while the bar is
// shown (the world clock hides every bar), the fifth view button is drawn whole, and the clock's
// date is drawn in one named face on every desktop.
#include <QImage>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/OrganiserFrame.h"
#include "frame/Views.h"
#include "frame/shared/ui/IntlFonts.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

HMENU Bar() { return GetMenu(frame::Frame().mainWindow); }

void InitMenu() { SendMessageA(frame::Frame().mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(Bar()), 0); }

bool Ticked(UINT item) { return (GetMenuState(Bar(), item, MF_BYCOMMAND) & MF_CHECKED) != 0; }
bool Greyed(UINT item) { return (GetMenuState(Bar(), item, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0; }

TEST_F(FrameTest, StatusBarItemIsTickedOnlyWhileTheBarIsShown)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND bar = frame::Frame().statusBar;
    ASSERT_NE(bar, nullptr);
    for (const UINT view : {302u, 301u, 306u, 301u, 303u}) {
        Command(view);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) InitMenu();
            EXPECT_EQ(Ticked(322), IsWindowVisible(bar) != 0) << "view " << view;
            // The world clock shows no bar: its item can't bring one back there.
            EXPECT_EQ(Greyed(322), view == 301) << "view " << view;
        }
    }
    // The user's choice outlives the world clock.
    Command(322);
    EXPECT_FALSE(IsWindowVisible(bar));
    Command(301);
    Command(302);
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_FALSE(Ticked(322));
}

TEST_F(FrameTest, TheFifthViewButtonIsDrawnWhole)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    for (const UINT view : {302u, 306u, 303u}) {
        Command(view);
        HWND window = frame::CurrentViewWindow();
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const QImage image = hv::test::GrabClient(window);
        const RECT b = frame::FrameButtonRects()[4];
        ASSERT_GT(b.bottom, b.top);
        hv::test::SavePng(image.copy(b.left - 2, b.top - 2, b.right - b.left + 4, b.bottom - b.top + 4),
                          "fifth-view-button");
        // The art's dark border runs along its top and its bottom row alike.
        int top = 0, bottom = 0;
        for (int x = b.left + 1; x < b.right - 1; ++x) {
            top += (image.pixel(x, b.top) & 0xFFFFFF) == 0x282830;
            bottom += (image.pixel(x, b.bottom - 1) & 0xFFFFFF) == 0x282830;
        }
        EXPECT_EQ(top, b.right - b.left - 2) << "view " << view;
        EXPECT_EQ(bottom, top) << "view " << view;
    }
}

TEST_F(FrameTest, TheClockDateIsDrawnInANamedFace)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HDC dc = GetDC(frame::Frame().mainWindow);
    for (HFONT font : {IntlCreateClockDateFont(dc), IntlCreateClockFont(dc)}) {
        LOGFONTA lf{};
        ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
        EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
        HGDIOBJ old = SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof face, face);
        EXPECT_STREQ(face, "DejaVu Sans") << "the face is installed (fonts-dejavu-core)";
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ReleaseDC(frame::Frame().mainWindow, dc);
}

}  // namespace
}  // namespace frametest
