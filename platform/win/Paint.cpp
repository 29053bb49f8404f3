// Update regions, WM_PAINT and the paint DC.
#include "platform/win/GdiImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {

HDC MakeWindowDc(HWND hwnd, bool paint, std::optional<QRegion> clip);

namespace {

QRegion ClientRegion(Window* w) {
  QSize s = ClientSize(w);
  return QRegion(0, 0, s.width(), s.height());
}

// Only the part inside the client area counts; if nothing is left, the loop is not woken. The
// erase flag is only ever set here, so a later call without erase does not cancel an earlier
// request.
void AddUpdate(Window* w, const QRegion& r, bool erase) {
  QRegion add = r & ClientRegion(w);
  if (add.isEmpty()) return;
  w->update += add;
  if (erase) w->eraseNeeded = true;
  WakeLoop();
}

// A null rectangle means the whole client area, and the window must then exist.
QRegion RegionOf(HWND hwnd, const RECT* rc) {
  Window* w = FindWindowObj(hwnd);
  if (!rc) return ClientRegion(w);
  // RECT excludes its right and bottom edges while QRect's corner points are included: 0,0,10,10
  // becomes the corners 0,0 and 9,9, still 10 pixels wide.
  return QRegion(QRect(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1)));
}

}  // namespace

void InvalidateAll(Window* w, bool erase) { AddUpdate(w, ClientRegion(w), erase); }

// Paint messages are not queued but made up from the window's state. The state is left as it is,
// so the same window is found again until it is painted or validated.
bool TakePaintMessage(HWND filter, MSG* out) {
  for (HWND h : AllWindows()) {
    Window* w = FindWindowObj(h);
    // A hidden window or one with redraw off keeps its update region and is found once that
    // changes.
    if ((w->update.isEmpty() && !w->internalPaint) || !w->redraw || !IsWindowVisible(h)) continue;
    if (filter && filter != h && !IsChild(filter, h)) continue;
    *out = MSG{h, WM_PAINT, 0, 0, 0, POINT{}, 0};
    return true;
  }
  return false;
}

// The lookup is made anew because the procedure may have destroyed the window.
void FinishPaintDispatch(HWND hwnd) {
  // A procedure that neither painted nor validated would be asked again forever.
  if (Window* w = FindWindowObj(hwnd)) {
    w->update = QRegion();
    w->eraseNeeded = false;
    w->internalPaint = false;
  }
}

}  // namespace hv

using namespace hv;

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  if (!hwnd) {
    for (HWND h : AllWindows()) InvalidateAll(FindWindowObj(h), erase);
    return TRUE;
  }
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  AddUpdate(w, RegionOf(hwnd, rc), erase);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  auto* r = FindHandle<GdiRegion>(rgn, HandleKind::Region);
  if (!r) return FALSE;
  AddUpdate(w, r->region, erase);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  w->update -= RegionOf(hwnd, rc);
  // With nothing left to paint, no erase is owed either.
  if (w->update.isEmpty()) w->eraseNeeded = false;
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  if (!rgn) return ValidateRect(hwnd, nullptr);
  auto* r = FindHandle<GdiRegion>(rgn, HandleKind::Region);
  if (!r) return FALSE;
  w->update -= r->region;
  return TRUE;
}

// Sends WM_PAINT straight to the procedure, without waiting for the message loop, and does nothing
// when no paint is due.
BOOL UpdateWindow(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  if ((!w->update.isEmpty() || w->internalPaint) && IsWindowVisible(hwnd) && w->redraw) {
    Send(hwnd, WM_PAINT, 0, 0);
    FinishPaintDispatch(hwnd);
  }
  return TRUE;
}

// The steps run in a fixed order: invalidate, validate, pass on to the children, and only then
// paint, so that painting sees the finished update regions.
BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
  if (!hwnd) return FALSE;
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    if (rgn) InvalidateRgn(hwnd, rgn, (flags & RDW_ERASE) != 0);
    else InvalidateRect(hwnd, rc, (flags & RDW_ERASE) != 0);
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    if (rgn) ValidateRgn(hwnd, rgn);
    else ValidateRect(hwnd, rc);
  }
  if (flags & RDW_ALLCHILDREN) {
    for (HWND c : std::vector<HWND>(w->children)) {
      // The children are only marked here, each over its whole client area. The flags for
      // immediate painting are held back so that the parent paints first.
      RedrawWindow(c, nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    UpdateWindow(hwnd);
    // Painting runs the window's procedure, which may destroy the window; w must not be used
    // before this check.
    if ((flags & RDW_ALLCHILDREN) && IsWindow(hwnd)) {
      // Works on a copy of the list, as a child's procedure may add or remove windows meanwhile. A
      // child that is gone by its turn just yields FALSE.
      for (HWND c : std::vector<HWND>(w->children)) RedrawWindow(c, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL erase) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  QRect b = w->update.boundingRect();
  // One is added to turn Qt's inclusive corners back into exclusive RECT edges.
  if (rc) *rc = w->update.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  if (erase && w->eraseNeeded && !w->update.isEmpty()) {
    HDC dc = MakeWindowDc(hwnd, false, w->update);
    // A nonzero answer means the background is done, so BeginPaint will not ask for it again. The
    // update region itself stays.
    if (Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) w->eraseNeeded = false;
    ReleaseDC(hwnd, dc);
  }
  return !w->update.isEmpty();
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
  Window* w = FindWindowObj(hwnd);
  auto* r = FindHandle<GdiRegion>(rgn, HandleKind::Region);
  if (!w || !r) return RGN_ERROR;
  r->region = w->update;
  // The kind follows from the number of rectangles: none, one, or several.
  return w->update.isEmpty() ? NULLREGION : w->update.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !ps) return nullptr;
  QRegion region = w->update;
  bool erase = w->eraseNeeded;
  // Cleared before WM_ERASEBKGND is sent, so anything invalidated from here on is a new update and
  // leads to another WM_PAINT.
  w->update = QRegion();
  w->eraseNeeded = false;
  w->internalPaint = false;
  HDC dc = MakeWindowDc(hwnd, true, region);
  QRect b = region.boundingRect();
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  ps->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  ps->fErase = TRUE;
  if (erase && !region.isEmpty()) ps->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  Dc* d = FindDc(ps->hdc);
  // Only a DC made for painting is accepted.
  if (!d || !d->paint) return FALSE;
  TargetChanged(d);
  Handles().Remove(ps->hdc);
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT rcUpdate,
                   UINT flags) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return RGN_ERROR;
  QRect area = scroll ? QRect(QPoint(scroll->left, scroll->top), QPoint(scroll->right - 1, scroll->bottom - 1))
                      : QRect(QPoint(0, 0), ClientSize(w));
  if (clip) area &= QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1));
  // A copy is needed because the source and the target of the scroll overlap in the same image.
  QImage before = EnsureBacking(w).copy();
  // Qt allows one active painter on an image, so the kept one has to be closed first.
  CloseBackingPainter(&w->backing);
  {
    QPainter p(&w->backing);
    p.setClipRect(area);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft() + QPoint(dx, dy), before, area);
  }
  // For an area 100 high scrolled by dy = -10, the moved contents cover rows -10 to 89, so rows 90
  // to 99 are exposed.
  QRegion exposed = QRegion(area) - QRegion(area.translated(dx, dy));
  // Pending updates move with the contents.
  QRegion moved = (w->update & area).translated(dx, dy) & area;
  // Updates outside the area stay in place; those inside are replaced by their moved part.
  w->update = (w->update - area) + moved;
  if (flags & SW_INVALIDATE) AddUpdate(w, exposed, (flags & SW_ERASE) != 0);
  if (auto* r = FindHandle<GdiRegion>(update, HandleKind::Region)) r->region = exposed;
  if (rcUpdate) {
    QRect b = exposed.boundingRect();
    *rcUpdate = exposed.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  }
  if (flags & SW_SCROLLCHILDREN) {
    for (HWND c : w->children) {
      Window* cw = FindWindowObj(c);
      SetWindowPos(c, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (w->widget) w->widget->update();
  return exposed.isEmpty() ? NULLREGION : exposed.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children move along only when the whole client area scrolls, that is, when no rectangle is
  // given.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != RGN_ERROR;
}

// Reports success without holding back any drawing.
BOOL LockWindowUpdate(HWND) { return TRUE; }
