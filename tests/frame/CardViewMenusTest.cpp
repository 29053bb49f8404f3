// The card view's menus on a first start and after a few commands: the first cardfile's fields,
// the Normal and Full Page pair, and a new cardfile starting without the query before.
#include <QTimer>
#include <filesystem>
#include <vector>
#include <cstring>
#include <string>

#include "CardViewFixture.h"
#include "cardfile/CardQuery.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardfileState.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "notes/ui/NotesView.h"
#include "platform/win/Controls.h"
#include "platform/sys/File.h"
#include "platform/win/TestSupport.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

void InitMenu()
{
    HWND main = frame::Frame().mainWindow;
    SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
}

UINT ItemState(UINT item) { return GetMenuState(GetMenu(frame::Frame().mainWindow), item, MF_BYCOMMAND); }

// A first start: the untitled cardfile has a contact's fields, so Add Card is offered at once and
// Template Setup lists the template it came from.
TEST_F(CardViewTest, TheFirstCardfileStartsWithAContactsFields)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    hv::test::PumpUntilIdle();
    InitMenu();
    EXPECT_FALSE(ItemState(403) & MF_GRAYED) << "Add Card";
    EXPECT_EQ(card::OpenCardfile().fieldCount, 11);
    EXPECT_FALSE(card::OpenCardfile().modified) << "nothing of the user's to save yet";
    std::string listed;
    QTimer::singleShot(0, [&] {
        HWND box = GetActiveWindow();
        char text[64] = {};
        SendDlgItemMessageA(box, 12, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        listed = text;
        SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    Command(413);
    EXPECT_EQ(listed, "Contacts");
    Stop();
}

// View > Full Page shows the card alone and View > Normal Page brings the list and toolbar back;
// the pair's radio mark follows.
TEST_F(CardViewTest, TheCardViewsViewMenuHasNormalAndFullPage)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    hv::test::PumpUntilIdle();
    const struct {
        UINT command;
        bool listShown;
    } steps[] = {{332, false}, {331, true}, {332, false}, {331, true}};
    for (const auto& s : steps) {
        Command(s.command);
        hv::test::PumpUntilIdle();
        EXPECT_EQ(IsWindowVisible(card::CardBookIndexList()) != 0, s.listShown) << s.command;
        EXPECT_EQ(IsWindowVisible(card::CardBookToolbar()) != 0, s.listShown) << s.command;
        InitMenu();
        EXPECT_TRUE(ItemState(s.command) & MF_CHECKED) << s.command;
        EXPECT_FALSE(ItemState(s.command == 331 ? 332 : 331) & MF_CHECKED) << s.command;
    }
    Stop();
}

// File > New starts a cardfile without the query of the cardfile before.
TEST_F(CardViewTest, ANewCardfileStartsWithoutTheQueryBefore)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    // A card typed into the first start's untitled cardfile, which is then saved under a name
    // (the file box answers), so that New makes a new one.
    SetFocus(card::CardBookBodyEdit());
    hv::test::TypeText(card::CardBookBodyEdit(), "Adams");
    hv::test::PumpUntilIdle();
    const std::string path = FreshCardfilePath("query.hcf");
    card::TheCardfileUi().askSaveName = [&](const card::OpenCardfileState&) { return path; };
    Command(105);
    card::TheCardfileUi().askSaveName = nullptr;
    ASSERT_EQ(card::OpenCardfile().path, path);
    card::QueryCondition& c = card::TheCardQuery().conditions[0];
    std::strcpy(c.fieldName, "Name");
    std::strcpy(c.value, "Adams");
    Command(101);
    ASSERT_TRUE(card::OpenCardfile().path.empty()) << "the new cardfile is open";
    EXPECT_EQ(card::TheCardfileSet().records.size(), 2u);
    EXPECT_STREQ(card::TheCardQuery().conditions[0].fieldName, "");
    EXPECT_STREQ(card::TheCardQuery().conditions[0].value, "");
    Stop();
}

// A template is made in the program: the template box's New from Note keeps the note on the
// page as a template (the template folder made when missing), listed and chosen in the box.
TEST_F(CardViewTest, TheTemplateBoxMakesATemplateFromTheNote)
{
    const std::string folder = DataFolder() + "template";
    std::filesystem::remove_all(folder);
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    notes::NotesView& v = notes::TheNotes();
    SetFocus(v.page.subject);
    hv::test::TypeText(v.page.subject, "Weekly");
    SetFocus(v.page.body);
    hv::test::TypeText(v.page.body, "Agenda");
    hv::test::PumpUntilIdle();
    std::vector<std::string> listed;
    LRESULT chosen = -1;
    QTimer::singleShot(30, [&] {
        HWND box = GetActiveWindow();
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(461, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, 461)));
        const int rows = static_cast<int>(SendDlgItemMessageA(box, 12, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < rows; ++i) {
            char text[128] = {};
            SendDlgItemMessageA(box, 12, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.emplace_back(text);
        }
        chosen = SendDlgItemMessageA(box, 12, LB_GETCURSEL, 0, 0);
        SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    Command(917);
    EXPECT_EQ(listed, std::vector<std::string>{"Weekly"});
    EXPECT_EQ(chosen, 0) << "the new template is the one chosen";
    std::string bytes;
    ASSERT_TRUE(sys::ReadWholeFile(folder + "/Weekly.rtf", bytes, 1 << 20));
    EXPECT_NE(bytes.find("Agenda"), std::string::npos);
    EXPECT_EQ(bytes.rfind("{\\rtf", 0), 0u) << "a rich-text file";
    // The untitled notebook is not kept: the close's question and file box are cancelled.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        HWND box = GetActiveWindow();
        if (box && box != frame::Frame().mainWindow) SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    cancel.start(30);
    Stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace frametest
