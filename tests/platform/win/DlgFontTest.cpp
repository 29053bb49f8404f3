// The font dialog: the program's font shown at the start, the choice read back through
// WM_CHOOSEFONT_GETLOGFONT while it runs, and the result.
#include <cstring>

#include "platform/win/CommDlg.h"
#include "DlgSupport.h"

namespace {

struct FontRun {
  std::string sizeAtStart;
  LRESULT styleAtStart = -1;
  LOGFONTA during{};
  bool effectsVisible = true;
};
FontRun* g_font = nullptr;

UINT_PTR CALLBACK FontTestHook(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    char buf[16] = {};
    GetDlgItemTextA(dlg, cmb3, buf, sizeof buf);
    g_font->sizeAtStart = buf;
    g_font->styleAtStart = SendDlgItemMessageA(dlg, cmb2, CB_GETCURSEL, 0, 0);
    g_font->effectsVisible = (GetWindowLongA(GetDlgItem(dlg, chx1), GWL_STYLE) & WS_VISIBLE) != 0;
    PostMessageA(dlg, WM_APP, 0, 0);
    return TRUE;
  }
  if (msg == WM_APP) {
    SetDlgItemTextA(dlg, cmb3, "14");
    SendDlgItemMessageA(dlg, cmb2, CB_SETCURSEL, 2, 0);  // bold
    SendMessageA(dlg, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&g_font->during));
    PostMessageA(GetDlgItem(dlg, cmb3), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    return TRUE;
  }
  return 0;
}

}  // namespace

TEST_F(DlgTest, FontDialogShowsTheFontAndReturnsTheChoice) {
  FontRun run;
  g_font = &run;
  LOGFONTA lf{};
  lf.lfHeight = -13;  // 10 points at 96 dots per inch
  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName, "Sans Serif");
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = MakeLoggedWindow();
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  cf.lpfnHook = FontTestHook;
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_EQ(run.sizeAtStart, "10");
  EXPECT_EQ(run.styleAtStart, 1);  // italic
  EXPECT_FALSE(run.effectsVisible);  // no CF_EFFECTS
  EXPECT_EQ(run.during.lfWeight, FW_BOLD);
  EXPECT_EQ(run.during.lfHeight, -19);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfHeight, -19);
  EXPECT_EQ(cf.iPointSize, 140);
  EXPECT_TRUE(cf.nFontType & BOLD_FONTTYPE);
  // A record of the wrong size is refused.
  CHOOSEFONTA bad = cf;
  bad.lStructSize = 12;
  EXPECT_FALSE(ChooseFontA(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}
