// Undo in the card view, through the keys and menu commands a user gives: typing, cut, paste and
// deleted text in the card body, Duplicate and Clear Marks, each named by the Edit menu's item.
#include <QMenu>
#include <QTimer>
#include <string>

#include "CardViewFixture.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "platform/win/Controls.h"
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

}  // namespace
}  // namespace frametest
