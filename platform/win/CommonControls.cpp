// Registration of the common control classes.
#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"

namespace hv {

// Registers the window classes of the toolbar, up-down, tab, tooltip and list view controls, so
// that later window creation can find their procedures by class name.
LRESULT ToolbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);

void RegisterCommonControlClasses() {
  struct Entry {
    LPCSTR name;
    WNDPROC proc;
  };
  for (const Entry& e : {Entry{TOOLBARCLASSNAME, ToolbarProc}, Entry{UPDOWN_CLASS, UpDownProc},
                        Entry{WC_TABCONTROL, TabControlProc},
                        Entry{TOOLTIPS_CLASS, TooltipProc},
                        Entry{WC_LISTVIEW, ListViewProc}}) {
    WNDCLASSA wc{};
    // CS_GLOBALCLASS lets windows made for another module find these classes, and CS_DBLCLKS is
    // what makes the system send double-click messages to their procedures.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = e.proc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = e.name;
    RegisterClassA(&wc);
  }
}

}  // namespace hv
