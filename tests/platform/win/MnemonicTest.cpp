// Alt with a menu mnemonic.
#include <QMenu>
#include <QMenuBar>

#include "WinTestFixture.h"

namespace {

// Sends Alt characters straight to a window with a menu bar and checks three outcomes: a popup
// opens, a plain item sends its command, and an unmatched letter beeps.
TEST_F(WinTest, AltWithMnemonicOpensMenuBarPopup) {
  HWND h = MakeLoggedWindow(WS_OVERLAPPEDWINDOW);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 10, "&Open");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_STRING, 11, "&Now");
  SetMenu(h, bar);
  ShowWindow(h, SW_SHOW);
  hv::test::PumpUntilIdle();
  log.clear();
  int beeps = hv::test::BeepCount();
  // Bit 29 of lParam says that Alt is held down.
  SendMessageA(h, WM_SYSCHAR, 'f', 1 << 29);
  bool init = false;
  for (const auto& m : log) init |= m.msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(m.wp) == file;
  EXPECT_TRUE(init);
  if (QMenu* open = hv::test::MenuBarOf(h)->actions()[0]->menu()) open->hide();
  SendMessageA(h, WM_SYSCHAR, 'n', 1 << 29);
  hv::test::PumpUntilIdle();
  bool command = false;
  for (const auto& m : log) command |= m.msg == WM_COMMAND && LOWORD(m.wp) == 11;
  EXPECT_TRUE(command);
  SendMessageA(h, WM_SYSCHAR, 'z', 1 << 29);
  // The count was taken before the first key, so f and n must not have beeped either.
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
}

}  // namespace
