// Showing, moving, sizing and stacking windows, with the messages each change sends.
#include <QWindow>
#include <algorithm>

#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
// Carries out show, move, size, stacking and minimise or maximise requests, and takes in the same
// changes when the window manager makes them. Program calls end in SetWindowPos or ShowWindow,
// which update the Window record, pass the change to the Qt widget and send the messages; the
// NoteSystem functions go the other way, from Qt's report to the record and then the message. Both
// directions share rect, normalRect and the state bits in style, and a report that matches what is
// already stored is dropped. A message handler may destroy the window, so its existence is checked
// again before work continues after a send.
void ApplyGeometry(Window* w);
void RelayoutChildren(Window* w);

namespace {

// HWND_TOPMOST keeps a top-level window above the others until HWND_NOTOPMOST (the window
// manager is asked through the stays-on-top hint, which Qt applies by showing the window again).
void SetTopmost(Window* w, bool on) {
  if (on == ((w->exStyle & WS_EX_TOPMOST) != 0)) return;
  w->exStyle = on ? (w->exStyle | WS_EX_TOPMOST) : (w->exStyle & ~WS_EX_TOPMOST);
  if (!w->widget) return;
  // Read before the flag changes, because setWindowFlag hides a visible widget.
  const bool shown = w->widget->isVisible();
  w->widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) w->widget->show();
}

void Restack(Window* w, HWND after) {
  if (!(w->style & WS_CHILD)) {
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) SetTopmost(w, after == HWND_TOPMOST);
    if (w->widget && after != HWND_BOTTOM) w->widget->raise();
    return;
  }
  Window* p = FindWindowObj(w->parent);
  if (!p) return;
  auto& kids = p->children;
  // Taken out before the search, so the position found stays valid for the insert. With children
  // A, B, C, putting A after B leaves B, C and then gives B, A, C. If the sibling named is not in
  // the list, the window goes to the front.
  std::erase(kids, w->hwnd);
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    kids.insert(kids.begin(), w->hwnd);
  } else if (after == HWND_BOTTOM) {
    kids.push_back(w->hwnd);
  } else {
    auto it = std::find(kids.begin(), kids.end(), after);
    kids.insert(it == kids.end() ? kids.begin() : it + 1, w->hwnd);
  }
  // Qt stacks later siblings on top: walk from the bottom up.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (Window* k = FindWindowObj(*it); k && k->widget) k->widget->raise();
  }
}

// Asks Qt (and through it the window manager) for the window's minimised or maximised state.
void ApplyWindowState(Window* w) {
  // The other state bits, such as full screen, are kept. The widget must exist; callers check
  // that.
  Qt::WindowStates want = w->widget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (w->style & WS_MAXIMIZE) want |= Qt::WindowMaximized;
  if (w->style & WS_MINIMIZE) {
    want |= Qt::WindowMinimized;
    // Both bits together let Qt bring the window back maximised when the user restores it from the
    // task bar.
    if (w->restoreToMaximized) want |= Qt::WindowMaximized;
  }
  if (w->widget->windowState() != want) w->widget->setWindowState(want);
}

}  // namespace

// Applies a state change the window manager made (its buttons, a keyboard shortcut, a pager).
void NoteSystemWindowState(HWND hwnd, Qt::WindowStates qs) {
  Window* w = FindWindowObj(hwnd);
  if (!w || (w->style & WS_CHILD) || !(w->style & WS_VISIBLE)) return;
  // Minimised wins when Qt reports both bits; the maximised bit then only feeds restoreToMaximized
  // below.
  DWORD state = (qs & Qt::WindowMinimized) ? WS_MINIMIZE : (qs & Qt::WindowMaximized) ? WS_MAXIMIZE : 0;
  DWORD old = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
  // ShowWindow writes the style before it asks Qt for the state, so the report of its own request
  // ends here and sends no second WM_SIZE.
  if (state == old) return;
  if (state == WS_MINIMIZE) w->restoreToMaximized = old == WS_MAXIMIZE || (qs & Qt::WindowMaximized);
  w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | state;
  QSize s = ClientSize(w);
  Send(hwnd, WM_SIZE, state == WS_MINIMIZE ? SIZE_MINIMIZED : state == WS_MAXIMIZE ? SIZE_MAXIMIZED : SIZE_RESTORED,
       state == WS_MINIMIZE ? 0 : MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
}

void SyncClientSize(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  // backingSize is the size of the last layout, so equality means there is nothing to do.
  // Minimised windows are left as they were.
  if (!w || (w->style & WS_MINIMIZE) || w->backingSize == ClientSize(w)) return;
  ResizeBacking(w);
  LayoutMenuBar(w);
  RelayoutChildren(w);
  QSize s = ClientSize(w);
  // The width goes in the low word and the height in the high word: 800 by 600 is sent as
  // 0x02580320.
  Send(hwnd, WM_SIZE, (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
       MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
}

// Applies a position change the system already made (window manager moves and resizes).
void NoteSystemGeometry(HWND hwnd, const QRect& r) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return;
  // QRect's right and bottom are the last pixel inside, RECT's are one past it. A QRect at left 10
  // with width 300 has right() 309, which becomes 310, so right minus left is 300 again.
  RECT next{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  if (EqualRect(&next, &w->rect)) return;
  WINDOWPOS wp{hwnd, nullptr, next.left, next.top, next.right - next.left, next.bottom - next.top,
               SWP_NOZORDER | SWP_NOACTIVATE};
  // Both comparisons need the old rectangle, so they come before rect is overwritten.
  bool moved = next.left != w->rect.left || next.top != w->rect.top;
  bool sized = (next.right - next.left) != (w->rect.right - w->rect.left) || (next.bottom - next.top) != (w->rect.bottom - w->rect.top);
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  w->rect = next;
  // normalRect is the rectangle to restore to, so a maximised or minimised one must not replace
  // it.
  if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = next;
  ResizeBacking(w);
  LayoutMenuBar(w);
  RelayoutChildren(w);
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

}  // namespace hv

using namespace hv;

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  // Fields the caller asked to ignore are filled with the current values, so handlers see a full
  // rectangle and the comparison below finds no change in them.
  if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
  if (flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
  if (!(flags & SWP_NOSIZE) && !(w->style & WS_CHILD)) {
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    mmi.ptMaxTrackSize = POINT{32767, 32767};
    mmi.ptMinTrackSize = POINT{0, 0};
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // std::clamp needs a low bound no greater than the high one, and the handler may have set them
    // the other way round. With a minimum of 400 and a maximum of 300 the high bound becomes 400,
    // and so does the width.
    wp.cx = std::clamp<int>(wp.cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    wp.cy = std::clamp<int>(wp.cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
  }
  // The handler may edit wp, so position, size and stacking are taken from wp after this point,
  // not from the arguments.
  if (!(flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!IsWindow(hwnd)) return FALSE;
  wp.cx = std::max(wp.cx, 0);
  wp.cy = std::max(wp.cy, 0);
  RECT next{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = next.left != w->rect.left || next.top != w->rect.top;
  bool sized = (wp.cx != w->rect.right - w->rect.left) || (wp.cy != w->rect.bottom - w->rect.top);
  // Added to wp.flags so that WM_WINDOWPOSCHANGED tells what really changed; a move to the place
  // the window already has is reported with SWP_NOMOVE.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  w->rect = next;
  if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = next;
  if (moved || sized) {
    ApplyGeometry(w);
    RelayoutChildren(w);
  }
  if (!(wp.flags & SWP_NOZORDER)) Restack(w, wp.hwndInsertAfter);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (!IsWindow(hwnd)) return FALSE;
  if ((moved || sized || (flags & SWP_FRAMECHANGED))) Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  BOOL ok = SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
  if (ok && repaint) InvalidateRect(hwnd, nullptr, TRUE);
  return ok;
}

// With position and size both kept, only the restacking has an effect.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window was visible before, not whether the call worked. A minimise or
// maximise change applies to top-level windows only, and comes before the widget is shown.
BOOL ShowWindow(HWND hwnd, int cmd) {
  // Holds the Window object through the sends below, whose handlers may destroy the window;
  // IsWindow then tells whether it is still one.
  auto keep = ShareWindow(hwnd);
  Window* w = keep.get();
  if (!w) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  bool top = !(w->style & WS_CHILD);
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
    w->style &= ~WS_VISIBLE;
    if (w->widget) w->widget->hide();
    HWND focus = FocusWindow();
    // Focus must not stay in a hidden window or its children: it goes to the parent of a child
    // window, and to none for a top-level one.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(top ? nullptr : w->parent);
    WINDOWPOS wp{hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER};
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return wasVisible;
  }
  if (!wasVisible) {
    Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hwnd)) return FALSE;
    w->style |= WS_VISIBLE;
  }
  DWORD oldState = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
  // Commands not listed here, such as SW_SHOW and SW_SHOWNA, keep the present state. A window
  // minimised from maximised goes back to maximised on the first SW_RESTORE, and to normal on the
  // second.
  DWORD state = oldState;
  if (cmd == SW_MAXIMIZE) state = WS_MAXIMIZE;
  else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) state = WS_MINIMIZE;
  else if (cmd == SW_RESTORE) state = (oldState == WS_MINIMIZE && w->restoreToMaximized) ? WS_MAXIMIZE : 0;
  else if (cmd == SW_SHOWNORMAL || cmd == SW_SHOWDEFAULT) state = 0;
  bool sized = false;
  if (top && state != oldState) {
    if (state == WS_MINIMIZE) w->restoreToMaximized = oldState == WS_MAXIMIZE;
    w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | state;
    // The window manager maximises, minimises and restores; the rectangle below is the best
    // guess until it reports the real one (a later WM_SIZE).
    if (w->widget) ApplyWindowState(w);
    if (state != WS_MINIMIZE) {
      // Put back after the layout, so the steps between cannot change the rectangle a later
      // restore uses.
      RECT keepNormal = w->normalRect;
      if (state == WS_MAXIMIZE) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!IsWindow(hwnd)) return FALSE;
        // A visible widget that is already maximised keeps the rectangle it has; otherwise the
        // handler's position and size serve. With position 0,0 and size 1920 by 1080 that gives 0,
        // 0, 1920, 1080.
        if (!(w->widget && w->widget->isMaximized() && w->widget->isVisible())) {
          w->rect = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                         mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
        }
        ResizeBacking(w);
        LayoutMenuBar(w);
      } else {
        w->rect = w->normalRect;
        ApplyGeometry(w);
      }
      RelayoutChildren(w);
      w->normalRect = keepNormal;
      QSize s = ClientSize(w);
      Send(hwnd, WM_SIZE, state == WS_MAXIMIZE ? SIZE_MAXIMIZED : SIZE_RESTORED,
           MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
    } else {
      Send(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    // Marks that Qt was asked for the state and WM_SIZE was sent, so neither is repeated further
    // down.
    sized = true;
    if (!IsWindow(hwnd)) return FALSE;
  }
  if (w->widget) {
    if (top) {
      if (Window* o = FindWindowObj(w->owner); o && o->widget && !w->widget->parentWidget()) {
        // winId() makes Qt create the native window; before that windowHandle() may be null and
        // there would be nothing to tie to the owner.
        w->widget->winId();
        o->widget->winId();
        if (w->widget->windowHandle()) w->widget->windowHandle()->setTransientParent(o->widget->windowHandle());
      }
      // A window created with WS_MAXIMIZE has no state change here, yet its widget must learn of
      // the state before it shows.
      if (!sized) ApplyWindowState(w);
      w->widget->show();
    } else {
      w->widget->show();
    }
  }
  if (top && !w->shownOnce) {
    // The first showing tells the window the size it was given, even when no state changed:
    // windows laid out before they were shown (status bars, tabs) follow it.
    w->shownOnce = true;
    if (!sized) {
      QSize s = ClientSize(w);
      WPARAM kind = state == WS_MAXIMIZE ? SIZE_MAXIMIZED : state == WS_MINIMIZE ? SIZE_MINIMIZED : SIZE_RESTORED;
      Send(hwnd, WM_SIZE, kind, kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
      if (!IsWindow(hwnd)) return FALSE;
      Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
      if (!IsWindow(hwnd)) return FALSE;
    }
  }
  if (!wasVisible) {
    InvalidateAll(w, true);
    WINDOWPOS wp{hwnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER};
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  // The last test asks again whether the window exists, since the messages just sent may have
  // ended it.
  bool activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                  cmd != SW_MINIMIZE && state != WS_MINIMIZE && !(w->exStyle & WS_EX_NOACTIVATE) && IsWindow(hwnd);
  if (activate && ActiveWindow() != hwnd) SetActiveWindow(hwnd);
  return wasVisible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !wp) return FALSE;
  wp->flags = ((w->style & WS_MINIMIZE) && w->restoreToMaximized) ? WPF_RESTORETOMAXIMIZED : 0;
  // Hidden is tested first, so a hidden maximised window reports SW_HIDE.
  wp->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  wp->rcNormalPosition = w->normalRect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !wp) return FALSE;
  const RECT& r = wp->rcNormalPosition;
  // A maximised or minimised window stays where it is; only the rectangle it will return to
  // changes.
  if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Window* again = FindWindowObj(hwnd);
  if (!again) return FALSE;
  // Must come before ShowWindow, which copies normalRect into rect when it brings a window back to
  // normal.
  again->normalRect = r;
  if (wp->flags & WPF_RESTORETOMAXIMIZED) again->restoreToMaximized = true;
  ShowWindow(hwnd, static_cast<int>(wp->showCmd));
  return TRUE;
}
