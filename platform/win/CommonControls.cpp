// Registration of the common control classes.
#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"

namespace hv {

LRESULT ToolbarProc(HWND, UINT, WPARAM, LPARAM);

void RegisterCommonControlClasses() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = ToolbarProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = TOOLBARCLASSNAME;
  RegisterClassA(&wc);
}

}  // namespace hv
