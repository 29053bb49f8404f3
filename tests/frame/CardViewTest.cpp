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

// Tab in the card goes from field line to field line, so that a card is filled in as a form;
// Tab past the last line and Shift+Tab on the first one take the focus to the look-up box.
TEST_F(CardViewTest, TabInTheCardGoesFromLineToLine)
{
    cardtest::Fixture f;
    f.fieldNames = "Name\r\nPhone\r\nCity\r\nCountry\r\n";
    f.cards.push_back({"\r\n\r\n\r\n\r\n", "", {}, 0, 1600000000, ""});
    const std::string path = FreshCardfilePath("form.hcf");
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
    Command(302);
    HWND body = card::CardBookBodyEdit(), lookup = card::CardBookLookupEdit();
    const int fields = card::OpenCardfile().fieldCount;
    ASSERT_EQ(fields, 4);
    SetFocus(body);
    SendMessageA(body, EM_SETSEL, 0, 0);
    Type("Adams");
    Press(Qt::Key_Tab, Qt::NoModifier, "\t");
    Type("555");
    Press(Qt::Key_Tab, Qt::NoModifier, "\t");
    Type("Oslo");
    char text[256] = {};
    GetWindowTextA(body, text, sizeof text);
    EXPECT_EQ(std::string(text).substr(0, 18), "Adams\r\n555\r\nOslo\r\n");
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(GetFocus(), body) << "back on the first line";
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(GetFocus(), lookup);
    SetFocus(body);
    int presses = 0;
    while (GetFocus() == body && presses <= fields) {
        Press(Qt::Key_Tab, Qt::NoModifier, "\t");
        ++presses;
    }
    EXPECT_EQ(GetFocus(), lookup);
    EXPECT_EQ(presses, fields + 1) << "one line per field and the free line after them";
    GetWindowTextA(body, text, sizeof text);
    EXPECT_EQ(std::string(text).find('\t'), std::string::npos);
    Stop();
}

}  // namespace
}  // namespace frametest
