// Keys inside an open menu: they count in the key state, F1 stays out of the menu, and the owner
// hears WM_ENTERIDLE (MSGF_MENU) after each of them.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "WinTestFixture.h"

namespace {

struct IdleSeen {
  WPARAM kind;
  HMENU menu;
  bool f1Down;       // GetKeyState
  bool f1AsyncDown;  // GetAsyncKeyState
  bool shiftDown;
};

std::vector<IdleSeen> g_idles;
std::vector<UINT> g_commands;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENTERIDLE) {
    g_idles.push_back({wp, reinterpret_cast<HMENU>(lp), GetKeyState(VK_F1) < 0, GetAsyncKeyState(VK_F1) < 0,
                       GetKeyState(VK_SHIFT) < 0});
  }
  if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wp));
  return DefWindowProcA(hwnd, msg, wp, lp);
}

class MenuInputTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    g_idles.clear();
    g_commands.clear();
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "HvMenuInputTest";
      registered = RegisterClassA(&wc) != 0;
    }
    bar_ = CreateMenu();
    file_ = CreatePopupMenu();
    AppendMenuA(file_, MF_STRING, 100, "&Open");
    AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file_), "&File");
    owner_ = CreateWindowExA(0, "HvMenuInputTest", "Menu input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, bar_, nullptr, nullptr);
    created_.push_back(owner_);
    hv::test::PumpUntilIdle();
  }
  void TearDown() override {
    if (popup_) popup_->hide();  // ends the menu loop
    hv::test::PumpUntilIdle();
    WinTest::TearDown();
  }
  // The File pop-up, open on screen with Open highlighted.
  QMenu* OpenFileMenu() {
    popup_ = hv::test::OpenMenuBarPopup(owner_, 0);
    if (!popup_) return nullptr;
    popup_->popup(QPoint(0, 20));
    hv::test::PumpUntilIdle();
    popup_->setActiveAction(popup_->actions().value(0));
    return popup_;
  }
  static void Send(QMenu* menu, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(menu, &e);
  }

  HMENU bar_ = nullptr;
  HMENU file_ = nullptr;
  HWND owner_ = nullptr;
  QMenu* popup_ = nullptr;
};

TEST_F(MenuInputTest, F1InAnOpenMenuIsSeenDownThenUpAtTheOwnersIdle) {
  // The release may come before the loop goes idle after the press: each is still seen.
  for (bool idleBetween : {true, false}) {
    SCOPED_TRACE(idleBetween ? "idle between" : "press and release together");
    QMenu* menu = OpenFileMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    g_idles.clear();
    Send(menu, QEvent::KeyPress, Qt::Key_F1);
    if (idleBetween) hv::test::PumpUntilIdle();
    Send(menu, QEvent::KeyRelease, Qt::Key_F1);
    hv::test::PumpUntilIdle();
    ASSERT_EQ(g_idles.size(), 2u);
    for (const IdleSeen& idle : g_idles) {
      EXPECT_EQ(idle.kind, static_cast<WPARAM>(MSGF_MENU));
      EXPECT_EQ(idle.menu, file_);
      EXPECT_FALSE(idle.shiftDown);
    }
    EXPECT_TRUE(g_idles[0].f1Down);
    EXPECT_TRUE(g_idles[0].f1AsyncDown);
    EXPECT_FALSE(g_idles[1].f1Down);
    EXPECT_FALSE(g_idles[1].f1AsyncDown);
    // F1 did nothing in the menu: still open, the item still highlighted, no command.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->activeAction(), menu->actions().value(0));
    EXPECT_TRUE(g_commands.empty());
    menu->hide();
    hv::test::PumpUntilIdle();
  }
}

TEST_F(MenuInputTest, ModifiersAndOtherKeysInTheMenuCountToo) {
  QMenu* menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr);
  g_idles.clear();
  Send(menu, QEvent::KeyPress, Qt::Key_Shift);
  hv::test::PumpUntilIdle();
  Send(menu, QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(g_idles.size(), 2u);
  EXPECT_TRUE(g_idles[0].shiftDown);
  EXPECT_TRUE(g_idles[1].shiftDown);
  EXPECT_TRUE(g_idles[1].f1Down);
  Send(menu, QEvent::KeyRelease, Qt::Key_F1, Qt::ShiftModifier);
  Send(menu, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  hv::test::PumpUntilIdle();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_F1), 0);
  // An ordinary key still works the menu, and the owner still hears the loop go idle.
  g_idles.clear();
  Send(menu, QEvent::KeyPress, Qt::Key_Return);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_commands, std::vector<UINT>{100});
  ASSERT_FALSE(g_idles.empty());
  EXPECT_EQ(g_idles[0].kind, static_cast<WPARAM>(MSGF_MENU));
  EXPECT_LT(GetKeyState(VK_RETURN), 0);
  Send(menu, QEvent::KeyRelease, Qt::Key_Return);  // the menu has closed: no idle for it
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_idles.size(), 1u);
}

// Keys that wait in the queue when a menu opens are the menu's, as the menu's own loop would
// read them: Alt+F opens File, and a `q` typed straight after it (already queued for the focused
// edit) goes to the open menu, not into the edit. A key the menu knows still works it.
TEST_F(MenuInputTest, KeysQueuedBehindTheMenuMnemonicGoToTheMenuNotTheFocusedWindow) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, owner_, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  hv::test::PumpUntilIdle();
  g_commands.clear();  // the edit's own notices
  hv::test::Key(edit, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
  hv::test::Key(edit, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  hv::test::PumpUntilIdle();
  popup_ = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup_, nullptr) << "Alt+F opened no menu";
  EXPECT_TRUE(popup_->isVisible()) << "an unknown letter leaves the menu open";
  char text[16] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "") << "the letter went past the open menu into the edit";
  // The menu's own mnemonic, also queued behind the menu, chooses its item.
  hv::test::Key(edit, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_commands, std::vector<UINT>{100});
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "");
}

}  // namespace
