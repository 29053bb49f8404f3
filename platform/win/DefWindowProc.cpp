// The default window procedure: what a window does with a message its program leaves alone.
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
bool OpenMenuBarMnemonic(Window* w, char c);
}

using namespace hv;

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = FindWindowObj(hwnd);
  // A handle without a window object gets 0 for every message.
  if (!w) return 0;
  bool child = (w->style & WS_CHILD) != 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetTextDirect(w, cs->lpszName);
      // Creation goes on only if WM_NCCREATE returns TRUE.
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      // The pair marks the window as painted; without it the update region would stay and WM_PAINT
      // would keep coming.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->background;
      // Zero tells the sender that the background was not erased.
      if (!brush) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, brush);
      return 1;
    }
    case WM_SETTEXT:
      SetTextDirect(w, reinterpret_cast<LPCSTR>(lp));
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(w->text, reinterpret_cast<LPSTR>(lp), static_cast<int>(wp));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETREDRAW:
      w->redraw = wp != 0;
      if (w->widget) w->widget->setUpdatesEnabled(w->redraw);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are for the system's own use, so 0xF063 must still
      // match SC_CLOSE, 0xF060.
      switch (wp & 0xFFF0) {
        case SC_CLOSE: return Send(hwnd, WM_CLOSE, 0, 0);
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!pos) return 0;
      // WM_MOVE and WM_SIZE are derived here, so a window procedure that keeps WM_WINDOWPOSCHANGED
      // to itself does not get them from this place.
      if (!(pos->flags & SWP_NOMOVE)) {
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
      }
      // The WM_MOVE handler may have destroyed the window, so it is checked again before its size
      // is read.
      if (!(pos->flags & SWP_NOSIZE) && IsWindow(hwnd)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        WPARAM kind = IsZoomed(hwnd) ? SIZE_MAXIMIZED : IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
        Send(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(rc.right), static_cast<WORD>(rc.bottom)));
      }
      return 0;
    }
    case WM_SETCURSOR: {
      // The parent is asked first and can settle the cursor by returning nonzero; the class cursor
      // applies only after that, and only over the client area.
      if (child && w->parent && Send(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
      if (LOWORD(lp) == HTCLIENT && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimised, and then it takes no focus.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
        HWND focus = GetFocus();
        // Focus already on the window or inside it is left there.
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (child && w->parent) {
        // A nonzero answer from the parent wins, so a parent can refuse activation for its
        // children.
        LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wp, lp);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCACTIVATE: return TRUE;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
      // The parent's default does the same, so an unhandled message climbs until it reaches a
      // window that is not a child.
      if (child && w->parent) return Send(w->parent, msg, wp, lp);
      return 0;
    case WM_SYSCHAR: {
      // Alt and a letter opens the menu with that mnemonic; anything else beeps.
      Window* top = w;
      while (top && (top->style & WS_CHILD)) top = FindWindowObj(top->parent);
      // Alt+Space belongs to the system menu on Windows; here it ends without a beep.
      if (wp == ' ') return 0;
      if (!top || !OpenMenuBarMnemonic(top, static_cast<char>(wp))) MessageBeep(0);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // 0x2000 in the high word is bit 29 of lParam, set while Alt is down. Closing goes through
      // WM_SYSCOMMAND and then WM_CLOSE, so the program can step in at either.
      if (wp == VK_F4 && (HIWORD(lp) & 0x2000) && !child) Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // Edit fields and list boxes get the window colour, the rest the button face. The text
      // background and the returned brush must agree, or text would stand on patches of another
      // colour.
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_GETDLGCODE:
    case WM_GETFONT:
    case WM_SETFONT:
    case WM_CREATE:
    default:
      return 0;
  }
}
