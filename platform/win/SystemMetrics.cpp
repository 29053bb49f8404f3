// System colours, system metrics and rectangle arithmetic.
#include <QGuiApplication>
#include <QScreen>

#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace {

// The application object has to exist before Qt can name a screen. With no screen the size is 1024
// by 768.
QSize ScreenSize() {
  hv::EnsureApplication();
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
  return QSize(1024, 768);
}

}  // namespace

// The index is the place in the table, so entries must keep their order. An index outside 0 to 30
// gives 0, which is also black, so the result alone does not tell a bad index from a black entry.
DWORD GetSysColor(int index) {
  // A fixed, classic scheme: drawing code and tests see the same colours on every desktop.
  static const COLORREF kColors[] = {
      RGB(212, 208, 200), RGB(58, 110, 165), RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),  RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),      RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),   RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(181, 181, 181), RGB(0, 0, 128),    RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
      RGB(236, 233, 216)};
  if (index < 0 || index >= static_cast<int>(std::size(kColors))) return 0;
  return kColors[index];
}

// Apart from the screen's size these are fixed numbers, so layouts come out alike on every
// desktop. Even a fixed one asks for the screen first, which creates the application object if
// needed. An index without a case gives 0.
int GetSystemMetrics(int index) {
  QSize screen = ScreenSize();
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXMAXIMIZED: return screen.width();
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXIMIZED: return screen.height();
    // The screen less the 20 pixels of a caption (SM_CYCAPTION): 748 on a screen 768 high.
    case SM_CYFULLSCREEN: return screen.height() - 20;
    // LayoutScrollBars takes the thickness of a window's bars from here.
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 20;
    case SM_CYSMCAPTION: return 16;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    case SM_DEBUG: case SM_SWAPBUTTON: case SM_MENUDROPALIGNMENT: return 0;
    case SM_DBCSENABLED: return 0;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    default: return 0;
  }
}

BOOL SetRect(LPRECT rc, int l, int t, int r, int b) {
  if (!rc) return FALSE;
  *rc = RECT{l, t, r, b};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

// Each side moves, so the size changes by twice the amount: 10 to 20 inflated by 3 becomes 7 to
// 23. A negative amount shrinks and can cross the edges: by -6 it becomes 16 to 14, which
// IsRectEmpty counts as empty.
BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}

// Null counts as empty, and so do crossed edges. Right and bottom lie outside the rectangle, so
// equal edges hold no pixel.
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Built apart from `dst`, which may be the same rectangle as `a` or `b`. Rectangles that merely
  // touch, 0 to 10 and 10 to 20, give 10 to 10: empty, so the result is zeroed and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a) && IsRectEmpty(b)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty rectangle does not count towards the bounds; otherwise one lying at (500, 500) would
  // stretch the union out to there.
  if (IsRectEmpty(a)) return CopyRect(dst, b);
  if (IsRectEmpty(b)) return CopyRect(dst, a);
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT x;
  if (IntersectRect(&x, a, b)) {
    // Only a cut that leaves a rectangle shrinks the source.
    if (x.top == r.top && x.bottom == r.bottom) {
      // The cut spans the full height, so it may take a strip off one side: 0 to 10 less 6 to 15
      // leaves 0 to 6. A cut from 3 to 6 touches neither side and leaves the source whole. A cut
      // over everything moves the left edge to the right one, leaving no width.
      if (x.left == r.left) r.left = x.right;
      else if (x.right == r.right) r.right = x.left;
    } else if (x.left == r.left && x.right == r.right) {
      if (x.top == r.top) r.top = x.bottom;
      else if (x.bottom == r.bottom) r.bottom = x.top;
    }
  }
  *dst = r;
  // FALSE when nothing is left; `dst` then holds the collapsed edges, not zeros.
  return !IsRectEmpty(dst);
}

// Left and top belong to the rectangle, right and bottom do not: 0 to 10 holds 9 but not 10, so
// neighbours sharing an edge never both claim a point.
BOOL PtInRect(const RECT* rc, POINT pt) {
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

// Compares edges, not areas: two empty rectangles at different places are unequal. Null equals
// nothing, not even null.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
