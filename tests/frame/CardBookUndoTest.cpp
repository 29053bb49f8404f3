// Undo in the card view, through the keys and menu commands a user gives: typing, cut, paste and
// deleted text in the card body, Duplicate and Clear Marks, each named by the Edit menu's item;
// and no undo outlives a save or a close of its cardfile.
#include <QMenu>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "CardViewFixture.h"
#include "NotebookTestSupport.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

class CardBookUndoTest : public CardViewTest {
 protected:
  // Four cards of two fields, the card view shown and the card body clicked into.
  void StartWithCards()
  {
    cardtest::Fixture f;
    for (const char* name : {"Adams", "Baker", "Clark", "Davis"})
      f.cards.push_back({std::string(name) + "\r\n555\r\n", "", {}, 0, 1600000000, name});
    const std::string path = FreshCardfilePath("undo.hcf");
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
    Command(302);
    hv::test::PumpUntilIdle();
    body_ = card::CardBookBodyEdit();
    ASSERT_NE(body_, nullptr);
    SetFocus(body_);
    ASSERT_EQ(GetFocus(), body_);
  }
  std::string Body() const
  {
    char text[512] = {};
    GetWindowTextA(body_, text, sizeof text);
    return text;
  }
  // The Edit menu opened as a click would: its Undo item's text and whether it is enabled.
  std::string UndoItem(bool* enabled = nullptr) const
  {
    HWND main = frame::Frame().mainWindow;
    QMenu* menu = hv::test::OpenMenuBarPopup(main, 1);
    char text[128] = {};
    GetMenuStringA(GetMenu(main), 200, text, sizeof text, MF_BYCOMMAND);
    if (enabled) *enabled = !(GetMenuState(GetMenu(main), 200, MF_BYCOMMAND) & MF_GRAYED);
    if (menu) emit menu->aboutToHide();  // the menu loop ends, so the next opening starts one
    hv::test::PumpUntilIdle();
    return text;
  }
  void CtrlZ()
  {
    HWND main = frame::Frame().mainWindow;
    hv::test::Key(GetFocus(), Qt::Key_Z, Qt::ControlModifier);
    hv::test::PumpUntilIdle(nullptr, frame::Frame().accelerators, main);
  }
  // The index lines in index order, each followed by a comma.
  static std::string Lines()
  {
    std::string lines;
    for (const auto& e : card::OpenCardfile().index) lines += std::string(e.line) + ",";
    return lines;
  }
  int Marked() const
  {
    int n = 0;
    for (const auto& e : card::OpenCardfile().index) n += (e.flags & card::kEntryMarked) ? 1 : 0;
    return n;
  }
  HWND body_ = nullptr;
};

// Typed text goes again with Ctrl+Z and with Edit > Undo, whose item reads "Undo Typing".
TEST_F(CardBookUndoTest, TypingInACardIsUndoneByCtrlZAndTheMenu)
{
  StartWithCards();
  const std::string before = Body();
  for (bool byMenu : {false, true}) {
    SendMessageA(body_, EM_SETSEL, 0, 0);
    hv::test::TypeText(body_, "Zed");
    hv::test::PumpUntilIdle();
    ASSERT_EQ(Body(), "Zed" + before);
    bool enabled = false;
    EXPECT_EQ(UndoItem(&enabled), "&Undo Typing\tCtrl+Z");
    EXPECT_TRUE(enabled);
    if (byMenu) Command(200);
    else CtrlZ();
    EXPECT_EQ(Body(), before) << (byMenu ? "Edit > Undo" : "Ctrl+Z");
  }
  Stop();
}

// Cut, Delete over a selection and Paste each put the text back as it was, named in the menu.
TEST_F(CardBookUndoTest, CutDeleteAndPasteInTheCardBodyAreUndone)
{
  StartWithCards();
  const std::string before = Body();  // "Adams\r\n555\r\n"
  struct Case {
    const char* what;
    const char* item;
  };
  for (const Case& c : {Case{"cut", "&Undo Cut\tCtrl+Z"}, Case{"delete", "&Undo Delete\tCtrl+Z"},
                        Case{"paste", "&Undo Paste\tCtrl+Z"}}) {
    SendMessageA(body_, EM_SETSEL, 1, 4);  // "dam"
    const std::string what = c.what;
    if (what == "cut") {
      Command(201);
    } else if (what == "delete") {
      hv::test::Key(body_, Qt::Key_Delete);
    } else {
      SendMessageA(body_, EM_SETSEL, 1, 4);
      SendMessageA(body_, WM_COPY, 0, 0);
      SendMessageA(body_, EM_SETSEL, 0, 0);
      Command(204);
    }
    hv::test::PumpUntilIdle();
    ASSERT_NE(Body(), before) << c.what;
    EXPECT_EQ(UndoItem(), c.item);
    CtrlZ();
    EXPECT_EQ(Body(), before) << c.what;
  }
  Stop();
}

// A Duplicate is taken back by Undo: the copies leave the index.
TEST_F(CardBookUndoTest, DuplicateIsUndone)
{
  StartWithCards();
  ASSERT_TRUE(card::GoToCard(1));
  QTimer::singleShot(0, [] {
    HWND box = GetActiveWindow();
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Command(405);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(card::OpenCardfile().CardCount(), 5);
  EXPECT_EQ(UndoItem(), "&Undo Duplicate\tCtrl+Z");
  Command(200);
  EXPECT_EQ(card::OpenCardfile().CardCount(), 4);
  std::string lines;
  for (const auto& e : card::OpenCardfile().index) lines += std::string(e.line) + ",";
  EXPECT_EQ(lines, "Adams,Baker,Clark,Davis,");
  Stop();
}

// Clear Marks is taken back by Undo: the marks come back.
TEST_F(CardBookUndoTest, ClearMarksIsUndone)
{
  StartWithCards();
  for (int n : {0, 2}) {
    ASSERT_TRUE(card::GoToCard(n));
    Command(406);
  }
  ASSERT_EQ(Marked(), 2);
  Command(407);
  ASSERT_EQ(Marked(), 0);
  EXPECT_EQ(UndoItem(), "&Undo Clear Marks\tCtrl+Z");
  Command(200);
  EXPECT_EQ(Marked(), 2);
  bool enabled = true;
  UndoItem(&enabled);
  EXPECT_FALSE(enabled) << "nothing left to undo";
  Stop();
}

// A card whose name in the index did not come from its text (as imports and older files leave
// some): typing in it stores it under the name its text gives, and Undo of the typing gives the
// card its text and its name back together.
TEST_F(CardBookUndoTest, UndoingTypingGivesTheCardItsNameBack)
{
  cardtest::Fixture f;
  f.fieldNames = "Name\r\nCity\r\n";
  f.cards.push_back({"Adams\r\nOslo\r\n", "", {}, 0, 1600000000, "Adams"});
  f.cards.push_back({"\r\nZ\xC3\xBCrich\r\n", "", {}, 0, 1600000001, "Hans M\xC3\xBCller"});
  const std::string path = FreshCardfilePath("named.hcf");
  cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
  ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
  Command(302);
  body_ = card::CardBookBodyEdit();
  ASSERT_TRUE(card::GoToCard(1));
  SetFocus(body_);
  SendMessageA(body_, EM_SETSEL, 0, 0);
  hv::test::UseManualClock();
  hv::test::TypeText(body_, "Bern");
  hv::test::PumpUntilIdle();
  hv::test::AdvanceClock(1600);  // a pause in typing: the card is stored
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(body_, EM_GETMODIFY, 0, 0), 0) << "stored after the pause";
  EXPECT_EQ(Lines(), "Adams,Bern,");
  Command(200);
  EXPECT_EQ(Body(), "\r\nZ\xC3\xBCrich\r\n");
  hv::test::AdvanceClock(1600);
  hv::test::PumpUntilIdle();
  hv::test::UseRealClock();
  ASSERT_TRUE(card::GoToCard(0));
  EXPECT_EQ(Lines(), "Adams,Hans M\xC3\xBCller,");
  Stop();
}

// Twelve cards of a name and a phone each, for the undo across saves and closes.
class CardUndoAcrossFilesTest : public CardBookUndoTest {
 protected:
  void StartWithTwelveCards()
  {
    cardtest::Fixture f;
    for (int i = 0; i < 12; ++i) {
      const std::string name = kNames[i];
      f.cards.push_back({name + "\r\n555-01" + std::to_string(10 + i) + "\r\n", "", {}, 0, 1600000000 + i, name});
    }
    path_ = FreshCardfilePath("twelve.hcf");
    cardtest::WriteBytes(path_, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(path_.c_str()), frame::StartResult::Running);
    ShowCardView();
  }
  void ShowCardView()
  {
    Command(302);
    body_ = card::CardBookBodyEdit();
    ASSERT_NE(body_, nullptr);
  }
  // Every card as the card view shows it: its index line and its text.
  std::vector<std::string> Cards()
  {
    std::vector<std::string> cards;
    for (int n = 0; n < card::OpenCardfile().CardCount(); ++n) {
      EXPECT_TRUE(card::GoToCard(n));
      cards.push_back(std::string(card::OpenCardfile().index[static_cast<size_t>(n)].line) + "|" + Body());
    }
    return cards;
  }
  // The current card's phone line typed anew.
  void TypePhone(int card, const char* phone)
  {
    ASSERT_TRUE(card::GoToCard(card));
    SetFocus(body_);
    const std::string text = Body();
    const auto line = text.find("\r\n") + 2;
    SendMessageA(body_, EM_SETSEL, line, text.find("\r\n", line));
    hv::test::TypeText(body_, phone);
    hv::test::PumpUntilIdle();
  }
  // The card deleted through Delete, without a question for it.
  void DeleteCard(int card)
  {
    ASSERT_TRUE(card::GoToCard(card));
    WithNextDialog(
        [](HWND box) {
          CheckDlgButton(box, 457, BST_UNCHECKED);
          SendMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { Command(404); });
  }
  static constexpr const char* kNames[12] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Foster",
                                             "Grant", "Hayes", "Irwin", "Jones", "Keller", "Lopez"};
  std::string path_;
};

// Save writes the cards afresh and empties the working file, so the undo recorded before it is
// gone: Undo is greyed and takes nothing back, and every card keeps its own text.
TEST_F(CardUndoAcrossFilesTest, ASaveEndsTheUndoOfEveryKind)
{
  StartWithTwelveCards();
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"delete", [this] { DeleteCard(1); }},
      {"clear marks",
       [this] {
         TypePhone(2, "555-7777");
         for (int n : {0, 3}) {
           ASSERT_TRUE(card::GoToCard(n));
           Command(406);
         }
         Command(407);
       }},
      {"duplicate",
       [] {
         ASSERT_TRUE(card::GoToCard(0));
         WithNextDialog([](HWND box) { SendMessageA(box, WM_COMMAND, IDOK, 0); }, [] { Command(405); });
       }},
      {"field order",
       [] {
         WithNextDialog(
             [](HWND box) {
               SendDlgItemMessageA(box, 12, LB_SETCURSEL, 1, 0);  // Phone first
               SendMessageA(box, WM_COMMAND, 308, 0);
               SendMessageA(box, WM_COMMAND, IDOK, 0);
             },
             [] { Command(408); });
       }},
  };
  for (const Step& step : steps) {
    step.act();
    bool enabled = false;
    UndoItem(&enabled);
    ASSERT_TRUE(enabled) << step.what << ": nothing to undo before the save";
    const std::vector<std::string> saved = Cards();
    Command(104);
    UndoItem(&enabled);
    EXPECT_FALSE(enabled) << step.what;
    Command(200);
    EXPECT_EQ(Cards(), saved) << step.what;
  }
  EXPECT_EQ(card::OpenCardfile().CardCount(), 12) << "one card deleted, one added";
  Stop();
}

// Edits after an undo that came after a save reach the file whole: at the next start every card
// holds its own text.
TEST_F(CardUndoAcrossFilesTest, EditsAfterAnUndoAfterASaveReachTheNextStart)
{
  StartWithTwelveCards();
  TypePhone(2, "555-2222");  // Clark
  ASSERT_TRUE(card::GoToCard(5));
  Command(406);
  Command(407);
  Command(104);
  Command(200);
  TypePhone(0, "555-1111");  // Adams
  Command(104);
  const std::vector<std::string> saved = Cards();
  EXPECT_EQ(saved[2], "Clark|Clark\r\n555-2222\r\n");
  EXPECT_EQ(saved[3], "Davis|Davis\r\n555-0113\r\n");
  Stop();
  ASSERT_EQ(Start(path_.c_str()), frame::StartResult::Running);
  ShowCardView();
  EXPECT_EQ(Cards(), saved);
  Stop();
}

// A cardfile closed without saving and opened again starts from its file: the undo of a
// deletion it held is gone with it, so no card comes back twice.
TEST_F(CardUndoAcrossFilesTest, ACardfileClosedAndOpenedAgainHasNoUndo)
{
  StartWithTwelveCards();
  const std::vector<std::string> before = Cards();
  DeleteCard(1);
  ASSERT_EQ(card::OpenCardfile().CardCount(), 11);
  WithNextDialog([](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); }, [] { Command(120); });
  ASSERT_EQ(card::FindCardfileInSet(card::TheCardfileSet(), path_), -1);
  auto& ui = card::TheCardfileUi();
  const auto askOpen = ui.askOpenName;
  ui.askOpenName = [this] { return path_; };
  Command(102);
  ui.askOpenName = askOpen;
  ASSERT_TRUE(card::PathsEqual(card::OpenCardfile().path, path_));
  bool enabled = true;
  UndoItem(&enabled);
  EXPECT_FALSE(enabled);
  Command(200);
  EXPECT_EQ(Cards(), before);
  Stop();
}

}  // namespace
}  // namespace frametest
