#include <QTimer>
#include <string>
#include <vector>

#include "CardViewFixture.h"
#include "FrameTestFixture.h"
#include "NotebookTestSupport.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/File.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "tests/cardfile/CardTestSupport.h"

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

// Rewrites of the card file's lists that a crash cut short leave temporaries beside them: the
// next start reads the lists and removes those, and nothing else.
TEST_F(CardViewTest, AStartRemovesTheTemporariesLeftBesideTheCardfileLists)
{
    const std::string data = DataFolder();
    const std::vector<std::string> temporaries = {".cardrecv.dat.a1B2c3", ".cardset.dat.Zz9Yy8", ".cardopen.dat.000042"};
    for (const std::string& name : temporaries) cardtest::WriteBytes(data + name, "cut short");
    cardtest::WriteBytes(data + "cardrecv.dat.kept", "not ours");
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    for (const std::string& name : temporaries) EXPECT_FALSE(cardtest::Exists(data + name)) << name;
    EXPECT_TRUE(cardtest::Exists(data + "cardrecv.dat.kept"));
    Stop();
    sys::DeleteFilePath(data + "cardrecv.dat.kept");
}

}  // namespace
}  // namespace frametest
