/*
 * Tests that font slot records survive the font box and convert to and from font handles. The
 * first test stores a list font, then opens the modal box with a timer already set; the timer's
 * callback works the controls from inside the box's message loop and reports back through a
 * global. The second needs no window: it makes a font from a record, checks its LOGFONT and reads
 * it back into a record.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

#include "cardfile/CardFontsFile.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBookFonts.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

using namespace card;

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

struct Script {
  HWND host = nullptr;
  bool ran = false;
};
Script g_script;

// Runs inside the font box: choose the second slot, type a size, Apply, picture, OK.
void CALLBACK DriveFontBox(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until killed, and the pumping below could otherwise run this callback again in
  // the middle of its work.
  KillTimer(nullptr, id);
  HWND dlg = GetActiveWindow();
  if (!dlg || !GetDlgItem(dlg, 1120)) return;
  g_script.ran = true;
  SendDlgItemMessageA(dlg, 1120, LB_SETCURSEL, 1, 0);
  // LB_SETCURSEL does not notify the dialog, so the selection change is sent by hand.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1120, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1120)));
  SetDlgItemTextA(dlg, 1138, "12");
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1138, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1138)));
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1026, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1026)));
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(dlg), "font_slots.png");
  // Ends with Cancel, so whatever the test finds stored came from Apply. Posted, not sent, so this
  // callback returns before the box handles it.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
}

}  // namespace

TEST(CardBookFontsTest, AppliedSlotsKeepTheirFontWhateverTheBoxEndsWith) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  SetCardDataFolder(home.path().toStdString() + "/");
  hv::test::Init();
  hv::test::UseRealClock();
  WNDCLASSA wc{};
  wc.lpfnWndProc = HostProc;
  wc.lpszClassName = "HvBookFontsTestHost";
  RegisterClassA(&wc);
  g_script.host = CreateWindowExA(0, "HvBookFontsTestHost", "Fonts", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
  ShowWindow(g_script.host, SW_SHOW);
  BookFontSlots().clear();
  FontSlotRecord list{};
  std::strcpy(list.face, "Sans Serif");
  list.points = 9;
  list.weight = 400;
  list.slot = kSlotCardList;
  SetFontSlot(list);
  // Set before the box opens, because ChooseFontSlots does not return until the box closes.
  SetTimer(nullptr, 0, 30, DriveFontBox);
  unsigned changed = 0;
  SetBookFontsChangedHook([&](unsigned bits) { changed = bits; });
  ChooseFontSlots(g_script.host, 8, 14, kSlotCardList | kSlotCardText);
  // The hook holds a reference to the local above, so it is removed before that goes out of scope.
  SetBookFontsChangedHook(nullptr);
  ASSERT_TRUE(g_script.ran);
  // The second entry (card text) was applied with 12 points; the list font stays as it was.
  EXPECT_EQ(changed, kSlotCardText);
  ASSERT_NE(FindFontSlot(kSlotCardText), nullptr);
  EXPECT_EQ(int{FindFontSlot(kSlotCardText)->points}, 12);
  EXPECT_EQ(int{FindFontSlot(kSlotCardList)->points}, 9);
  EXPECT_NE(BookSlotFont(kSlotCardText), nullptr);
  LOGFONTA lf = LogFontFromRecord(*FindFontSlot(kSlotCardText), nullptr);
  // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels; the minus sign means character height, not
  // cell height.
  EXPECT_EQ(lf.lfHeight, -16);
  DestroyWindow(g_script.host);
}

TEST(CardBookFontsTest, RecordsAndFontHandlesGoBothWays) {
  hv::test::Init();
  FontSlotRecord r{};
  std::strcpy(r.face, "Serif");
  r.points = 10;
  r.weight = 700;
  r.italic = 1;
  HFONT font = CreateFontFromRecord(nullptr, r);
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  ASSERT_NE(GetObjectA(font, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, -13);  // 10 points at 96 dpi
  EXPECT_EQ(lf.lfWeight, 700);
  FontSlotRecord back{};
  ASSERT_EQ(FontToRecord(font, back, 0), 1);
  EXPECT_STREQ(back.face, "Serif");
  EXPECT_EQ(int{back.weight}, 700);
  EXPECT_EQ(int{back.italic}, 1);
  DeleteObject(font);
}
