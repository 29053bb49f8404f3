#include <QTimer>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

std::vector<std::pair<WPARAM, card::CardChangeNotice>> g_notices;
WNDPROC g_mainProc = nullptr;

LRESULT CALLBACK RecordNotices(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == card::kCardChangedMessage && lp) g_notices.emplace_back(wp, *reinterpret_cast<card::CardChangeNotice*>(lp));
    return CallWindowProcA(g_mainProc, hwnd, msg, wp, lp);
}

// The card view shows the card book with its look-up box, index, slider, card, toolbar and the
// set's tabs inside the organiser frame.
TEST_F(FrameTest, TheCardViewShowsTheCardBook)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    hv::test::PumpUntilIdle();
    ASSERT_NE(card::CardBookWindow(), nullptr);
    for (HWND w : {card::CardBookWindow(), card::CardBookIndexList(), card::CardBookSlider(), card::CardBookArea(),
                   card::CardBookLookupEdit(), card::CardBookToolbar()})
        EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(card::TheCardfileSet().records.size(), 1u) << "one untitled cardfile on a first start";
    EXPECT_EQ(frame::QuickIndexEdit(), card::CardBookLookupEdit());
    EXPECT_EQ(frame::BookToolbar(frame::Frame().cardBook), card::CardBookToolbar());
    hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "card_view_frame.png");
    Stop();
}

// A stored card is reported to the main window (message 5914) with its notice.
TEST_F(FrameTest, ACardChangeReachesTheMainWindow)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    g_notices.clear();
    g_mainProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordNotices)));
    card::CardIndexEntry entry{};
    std::snprintf(entry.line, sizeof entry.line, "%s", "Adams");
    card::NotifyCardChanged(3, 10, entry, 8);
    SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].first, card::kCardChangeItemType);
    EXPECT_EQ(g_notices[0].second.card, 3);
    EXPECT_EQ(g_notices[0].second.count, 10);
    EXPECT_EQ(g_notices[0].second.what, 8);
    EXPECT_STREQ(g_notices[0].second.entry.line, "Adams");
    Stop();
}

// Once the card book runs, the card file's questions are still the frame's: the save question of
// many cardfiles offers Yes to All.
TEST_F(FrameTest, TheCardBookKeepsTheFramesQuestionWithYesToAll)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    hv::test::PumpUntilIdle();
    ASSERT_NE(card::CardBookWindow(), nullptr);
    bool offered = false;
    QTimer::singleShot(20, [&] {
        HWND box = GetActiveWindow();
        HWND yesToAll = GetDlgItem(box, frame::kAnswerYesToAll);
        offered = yesToAll && IsWindowVisible(yesToAll);
        SendMessageA(box, WM_COMMAND, offered ? frame::kAnswerYesToAll : IDCANCEL, 0);
    });
    frame::SetYesToAllOffer(true);
    const int answer = card::ShowMessageDialog(19, "/tmp/a.hcf");
    frame::SetYesToAllOffer(false);
    EXPECT_TRUE(offered);
    EXPECT_EQ(answer, frame::kAnswerYesToAll);
    Stop();
}

}  // namespace
}  // namespace frametest
