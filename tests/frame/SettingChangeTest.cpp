// What the main window does when the system's settings change, the pane header metrics of the
// overviews, and the clean-up of temporary files when the main window goes.
#include "FrameTestFixture.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "frame/MainWindow.h"
#include "frame/NeighbourServices.h"
#include "frame/FrameState.h"
#include "frame/PaneHeaderMetrics.h"
#include "platform/maker/IntlSettings.h"
#include "frame/Views.h"
#include "platform/sys/File.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {


TEST_F(FrameTest, OverviewsGetHeaderMetricsMeasuredForTheCalendarMode)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    for (UINT view : {307u, 308u, 309u}) {
        frame::Frame().currentView = 302;
        frame::SetPaneHeaderMetrics();
        ASSERT_EQ(frame::PaneHeaderMetrics(), (frame::PaneMetrics{27, 21, 23, 15, 11, 13, 27, 19}));
        Command(view);
        ASSERT_EQ(frame::CurrentViewId(), static_cast<int>(view));
        const frame::PaneMetrics& m = frame::PaneHeaderMetrics();
        // 11, 2 and a line of the bold header texts.
        EXPECT_GT(m[4], 13) << view;
        EXPECT_LT(m[4], 13 + 40) << view;
        EXPECT_EQ(m[7], m[4] + 8) << view;
        EXPECT_EQ(m[0], 27);
        EXPECT_EQ(m[5], 13);
        EXPECT_EQ(m[6], 27);
    }
}

TEST_F(FrameTest, ANewScrollBarWidthLaysOutBothBooksMakingThemFirst)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::FrameState& f = frame::Frame();
    ASSERT_EQ(f.notesBook, nullptr);  // the notepad was never opened
    // The same width: the view repaints, nothing is made.
    SendMessageA(f.mainWindow, WM_SETTINGCHANGE, 0, 0);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(f.notesBook, nullptr);
    // Another width than the one kept at start-up.
    f.scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL) + 4;
    SendMessageA(f.mainWindow, WM_SETTINGCHANGE, 0, 0);
    hv::test::PumpUntilIdle();
    EXPECT_NE(f.notesBook, nullptr);
    EXPECT_NE(f.cardBook, nullptr);
    EXPECT_EQ(f.scrollBarWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_FALSE(IsWindowVisible(f.notesBook));  // made for the layout, not shown
    // The view the user was in stays.
    EXPECT_EQ(frame::CurrentViewId(), 300);
}

TEST_F(FrameTest, TheUntitledCardFilesWorkingFileGoesWithTheMainWindow)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::Neighbours().cardBookOwnsWorkingFiles = [] { return true; };
    const std::string working = card::WorkingFilePath("");
    ASSERT_FALSE(working.empty());
    {
        sys::File f;
        ASSERT_TRUE(f.Open(working, sys::OpenMode::CreateTruncate));
    }
    const std::string named = card::WorkingFilePath(DataFolder() + "friends.crd");
    {
        sys::File f;
        ASSERT_TRUE(f.Open(named, sys::OpenMode::CreateTruncate));
    }
    SendMessageA(frame::Frame().mainWindow, WM_CLOSE, 0, 0);
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame::Frame().mainWindow));
    EXPECT_FALSE(sys::FileExists(working));
    EXPECT_TRUE(sys::FileExists(named));  // a named card file's changes stay recoverable
}

TEST_F(FrameTest, WorkingFilesAnEarlierRunLeftStayUntilACardBookOffersThemBack)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    DestroyWindow(card::CardBookWindow());  // a run whose card book is gone owns no working files
    ASSERT_FALSE(frame::Neighbours().cardBookOwnsWorkingFiles());
    const std::string working = card::WorkingFilePath("");
    {
        sys::File f;
        ASSERT_TRUE(f.Open(working, sys::OpenMode::CreateTruncate));
        ASSERT_TRUE(f.WriteAll("changes"));
    }
    card::AddRecoveryPath(DataFolder() + "unsaved.crd");
    Stop();
    EXPECT_TRUE(sys::FileExists(working));
    card::ForgetRecoveryList();
    card::CardfileSet set;
    EXPECT_NE(card::LoadRecoveryList(set), 0);  // still on disk for the next start
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameTest, TheExitSavesTheBooksListShareFontsAndRecentNotes)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    std::vector<std::string> calls;
    frame::Neighbours().serviceCall = [&](const char* name, LPARAM, int answer) {
        const std::string n = name;
        if (n == "CardBookListValue" || n == "SaveRecentNotesFiles" || n == "SaveFontsFile" || n == "TouchWorkingFile")
            calls.push_back(n);
        return n == "CardBookListValue" ? 42 : answer;
    };
    frame::Frame().groups[frame::kGroupNotepad] = 2;
    SendMessageA(frame::Frame().mainWindow, WM_CLOSE, 0, 0);
    hv::test::PumpUntilIdle();
    // The working file is touched only by a card book that owns it: the running card book does.
    EXPECT_EQ(calls, (std::vector<std::string>{"CardBookListValue", "SaveRecentNotesFiles", "SaveFontsFile",
                                               "TouchWorkingFile"}));
    char share[16] = {};
    IntlReadStringSetting(frame::Frame().resources, 1349, 1354, share, sizeof share);
    EXPECT_STREQ(share, "42");
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// The card's label column keeps the width the divider left: the exit writes it and the next
// start's card book reads it back.
TEST_F(FrameTest, TheCardLabelColumnWidthLastsFromOneRunToTheNext)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_NE(frame::Frame().cardBook, nullptr);
    EXPECT_EQ(card::CardBookLabelWidth(), 0) << "nothing stored: the column fits the field names";
    HWND area = card::CardBookArea();
    RECT edit{};
    GetWindowRect(card::CardBookBodyEdit(), &edit);
    MapWindowPoints(nullptr, area, reinterpret_cast<POINT*>(&edit), 2);
    SendMessageA(area, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edit.left - 5, edit.top + 10));
    SendMessageA(area, WM_LBUTTONUP, 0, MAKELPARAM(78, edit.top + 10));
    ASSERT_EQ(card::CardBookLabelWidth(), 80);
    Stop();
    ASSERT_EQ(Start(), frame::StartResult::Running);
    char width[16] = {};
    IntlReadStringSetting(frame::Frame().resources, 1349, 1354, width, sizeof width);
    EXPECT_STREQ(width, "80");
    EXPECT_EQ(card::CardBookLabelWidth(), 80);
}

}  // namespace
}  // namespace frametest
