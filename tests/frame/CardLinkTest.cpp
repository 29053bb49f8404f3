// A link in a card's text opens through the frame's link opener (the desktop's, replaced here by
// a recorder), and only for web and mail addresses.
#include <QEvent>
#include <string>
#include <vector>

#include "CardViewFixture.h"
#include "cardfile/ui/CardBook.h"
#include "frame/DesktopOpener.h"
#include "frame/FrameState.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

TEST_F(CardViewTest, ALinkInTheCurrentCardOpensThroughTheLinkOpener)
{
    cardtest::Fixture f;
    f.fieldNames = "Name\r\nSite\r\n";
    f.cards.push_back({"Adams\r\nhttps://Example.org/Adams\r\n", "", {}, 0, 1600000000, "Adams"});
    f.cards.push_back({"Baker\r\nfile:///etc/passwd\r\n", "", {}, 0, 1600000000, "Baker"});
    f.cards.push_back({"Clark\r\nmailto:clark@example.org\r\n", "", {}, 0, 1600000000, "Clark"});
    const std::string path = FreshCardfilePath("links.hcf");
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
    std::vector<std::string> opened;
    frame::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Command(302);
    HWND body = card::CardBookBodyEdit();
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"https://Example.org/Adams"}},  // the path keeps its case
        {1, {}},                             // a file address is never handed on
        {2, {"mailto:clark@example.org"}},
    };
    for (const auto& [card, want] : cases) {
        opened.clear();
        ASSERT_TRUE(card::GoToCard(card));
        SetFocus(body);
        SendMessageA(body, EM_SETSEL, 8, 8);  // the caret inside the card's second line
        Command(22221);
        EXPECT_EQ(opened, want) << "card " << card;
    }
    frame::SetUrlOpener(nullptr);
}

// A double click on an address in the card's text opens the whole address; one on a plain word
// opens nothing.
TEST_F(CardViewTest, ADoubleClickOnALinkInTheCardOpensIt)
{
    cardtest::Fixture f;
    f.fieldNames = "Name\r\nSite\r\n";
    const std::string text = "Adams\r\nsee https://Example.org/Adams/cv today\r\n";
    f.cards.push_back({text, "", {}, 0, 1600000000, "Adams"});
    const std::string path = FreshCardfilePath("doubleclick.hcf");
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
    std::vector<std::string> opened;
    frame::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Command(302);
    HWND body = card::CardBookBodyEdit();
    const auto doubleClickOn = [&](const char* word) {
        const LRESULT at = SendMessageA(body, EM_POSFROMCHAR, text.find(word) + 1, 0);
        const QPoint p(static_cast<short>(LOWORD(at)) + 2, static_cast<short>(HIWORD(at)) + 4);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease})
            hv::test::Mouse(body, type, p);
        hv::test::PumpUntilIdle();
    };
    doubleClickOn("Example");
    EXPECT_EQ(opened, std::vector<std::string>{"https://Example.org/Adams/cv"});
    doubleClickOn("today");
    EXPECT_EQ(opened.size(), 1u) << "a plain word is no address";
    char shown[128] = {};
    GetWindowTextA(body, shown, sizeof shown);
    EXPECT_EQ(shown, text) << "the double clicks changed nothing";
    frame::SetUrlOpener(nullptr);
    Stop();
}

}  // namespace
}  // namespace frametest
