// A window's own scroll bars, and Alt with a menu mnemonic.
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include "WinTestFixture.h"

namespace {

// Checks that a window's own scroll bars take space from its client area and report the user's
// actions as messages, and that Alt with a letter works the menu bar. Both tests read the messages
// from the fixture's log, which they clear before the step under test.
TEST_F(WinTest, ScrollBarsTakeClientSpaceAndReportActions) {
  HWND h = MakeLoggedWindow(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 200, 100);
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  // Asks for position 95, but with a maximum of 99 and a page of 10 the last page starts at 99 -
  // 10 + 1 = 90.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
  EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 90);  // the position stops where the last page starts
  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &got));
  EXPECT_EQ(got.nMax, 99);
  EXPECT_EQ(got.nPage, 10u);
  EXPECT_EQ(got.nPos, 90);
  auto* bar = qobject_cast<QScrollBar*>(hv::test::ScrollBarOf(h, SB_VERT));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 90);
  // Qt's maximum is the highest position the thumb can take, so it is 90 where the Windows range
  // says 99.
  EXPECT_EQ(bar->maximum(), 90);
  SetScrollPos(h, SB_VERT, 20, TRUE);
  log.clear();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  std::vector<std::pair<UINT, WORD>> codes;
  for (const auto& m : log) {
    if (m.msg == WM_VSCROLL) codes.emplace_back(m.msg, LOWORD(m.wp));
  }
  // One click on the arrow sends two messages, the step and then the end of scrolling.
  EXPECT_EQ(codes, (std::vector<std::pair<UINT, WORD>>{{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}));
  // The program did not move the thumb, so it stays.
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 20);
  EXPECT_EQ(bar->value(), 20);
  // A range that needs no scrolling hides the bar and gives the space back.
  log.clear();
  SetScrollRange(h, SB_VERT, 0, 0, TRUE);
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 200);
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  bool sized = false;
  // The low word of a WM_SIZE lParam is the new client width.
  for (const auto& m : log) sized |= m.msg == WM_SIZE && LOWORD(m.lp) == 200;
  EXPECT_TRUE(sized);
  ShowScrollBar(h, SB_HORZ, TRUE);
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_FALSE(SetScrollRange(reinterpret_cast<HWND>(0x55), SB_VERT, 0, 1, TRUE));
}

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
  // The popup is closed again so that it does not stay open for the next mnemonic.
  if (QMenu* open = hv::test::MenuBarOf(h)->actions()[0]->menu()) open->hide();
  SendMessageA(h, WM_SYSCHAR, 'n', 1 << 29);
  hv::test::PumpUntilIdle();
  bool command = false;
  for (const auto& m : log) command |= m.msg == WM_COMMAND && LOWORD(m.wp) == 11;
  EXPECT_TRUE(command);
  // No item has this mnemonic, so the window answers with a single beep.
  SendMessageA(h, WM_SYSCHAR, 'z', 1 << 29);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
}

}  // namespace
