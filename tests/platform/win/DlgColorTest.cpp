// The colour dialog: a basic colour picked, a typed part, a custom colour kept.
#include "platform/win/CommDlg.h"
#include "DlgSupport.h"

namespace {

UINT_PTR CALLBACK ColorHook(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    PostMessageA(dlg, WM_APP, 0, 0);
    return TRUE;
  }
  if (msg == WM_APP) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(720 + 12, BN_CLICKED), 0);  // basic blue
    SetDlgItemTextA(dlg, 706, "40");                                       // red typed in
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(712, BN_CLICKED), 0);        // add to the custom colours
    SetFocus(GetDlgItem(dlg, 706));
    PostMessageA(GetDlgItem(dlg, 706), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    return TRUE;
  }
  return 0;
}

}  // namespace

TEST_F(DlgTest, ColorDialogReturnsThePickedColour) {
  COLORREF custom[16] = {};
  custom[15] = RGB(1, 2, 3);
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = MakeLoggedWindow();
  cc.rgbResult = RGB(10, 20, 30);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
  cc.lpfnHook = ColorHook;
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(40, 0, 255));
  EXPECT_EQ(custom[0], RGB(40, 0, 255));
  EXPECT_EQ(custom[15], RGB(1, 2, 3));
}
