/*
 * Paints the decorations at a page's head and runs two press-and-hold arrow buttons. The window
 * feeds ArrowButtons its messages: Place sets the corners that hit tests and painting use, Press
 * begins a hold, Move tracks the pointer, Tick turns timer messages into steps, and Release or
 * Cancel ends the hold. which_ counts only while pressed_ is set, and lit_ only while hover_ is.
 * Press, Move and Release draw changes straight to the window, while Paint rebuilds both pictures
 * from that state.
 */
#include "glance/PageHead.h"

#include "calendar/PaneDrawing.h"
#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "frame/shared/ui/SolidLine.h"
#include "platform/sys/ResourceIds.h"

namespace glance {

namespace {

constexpr int kArrowSize = 24;

// Next 960-962, previous 963-965; each picture normal, lit, pressed. Loaded once for the run.
HICON ArrowIcon(int which, int state) {
  static HICON icons[2][3] = {};
  const int side = which == ArrowButtons::kPrevious ? 1 : 0;
  // The reference lets the load below fill the cache slot. A slot still null is tried again on the
  // next call, and icons from LoadIconA are shared, so nothing destroys them.
  HICON& icon = icons[side][state];
  if (!icon && frame::Frame().resources) {
    static constexpr UINT kIds[2][3] = {{RID_ICON(960), RID_ICON(961), RID_ICON(962)},
                                         {RID_ICON(963), RID_ICON(964), RID_ICON(965)}};
    icon = LoadIconA(frame::Frame().resources, MAKEINTRESOURCEA(kIds[side][state]));
  }
  return icon;
}

}  // namespace

COLORREF OverviewBandColour() {
  return frame::IsFrameFaceColoured() ? GetSysColor(COLOR_BTNSHADOW) : RGB(140, 190, 214);
}

// With r.right = 50 the shadow falls at x = 50 and the highlight at x = 51, both outside r, so a
// child filling r does not cover them.
void DrawSunkenBevel(HDC dc, const RECT& r) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  frame::DrawSolidLine(dc, shadow, r.left - 1, r.top - 1, r.right, r.top - 1);
  frame::DrawSolidLine(dc, shadow, r.left - 1, r.top - 1, r.left - 1, r.bottom);
  frame::DrawSolidLine(dc, shadow, r.right, r.top - 1, r.right, r.bottom + 1);
  frame::DrawSolidLine(dc, shadow, r.left - 1, r.bottom, r.right + 1, r.bottom);
  frame::DrawSolidLine(dc, light, r.right + 1, r.top - 1, r.right + 1, r.bottom + 2);
  frame::DrawSolidLine(dc, light, r.left - 1, r.bottom + 1, r.right + 2, r.bottom + 1);
}

void DrawTitleBand(HDC dc, const RECT& band) {
  if (band.right <= band.left || band.bottom <= band.top) return;
  DrawCalendarBitmapStretched(dc, band.left, band.top, band.right, band.bottom, kTitleBandBitmap);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  frame::DrawSolidLine(dc, shadow, band.left, band.top, band.right - 1, band.top);
  frame::DrawSolidLine(dc, shadow, band.left, band.top, band.left, band.bottom - 1);
  frame::DrawSolidLine(dc, shadow, band.right - 1, band.top, band.right - 1, band.bottom);
  frame::DrawSolidLine(dc, shadow, band.left, band.bottom - 1, band.right, band.bottom - 1);
  frame::DrawSolidLine(dc, light, band.right, band.top, band.right, band.bottom + 1);
  frame::DrawSolidLine(dc, light, band.left, band.bottom, band.right + 1, band.bottom);
}

void ArrowButtons::Place(POINT previous, POINT next) {
  previous_ = previous;
  next_ = next;
}

RECT ArrowButtons::Rect(int which) const {
  const POINT p = which == kPrevious ? previous_ : next_;
  return RECT{p.x, p.y, p.x + kArrowSize, p.y + kArrowSize};
}

int ArrowButtons::At(POINT p) const {
  for (int which : {kPrevious, kNext}) {
    const RECT r = Rect(which);
    // Both edges count, so a corner at x = 10 catches 10 to 34, 25 pixels for a 24-pixel picture.
    if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return which;
  }
  return kNone;
}

void ArrowButtons::Paint(HDC dc) const {
  for (int which : {kPrevious, kNext}) {
    // Pressed outranks lit, and the held button stays pressed even when the pointer has slid off
    // it.
    const int state = pressed_ && which_ == which ? 2 : hover_ && lit_ == which ? 1 : 0;
    if (HICON icon = ArrowIcon(which, state)) {
      const RECT r = Rect(which);
      DrawIcon(dc, r.left, r.top, icon);
    }
  }
}

void ArrowButtons::DrawState(HWND window, int which, int state) const {
  HICON icon = ArrowIcon(which, state);
  HDC dc = icon ? GetDC(window) : nullptr;
  if (!dc) return;
  const RECT r = Rect(which);
  DrawIcon(dc, r.left, r.top, icon);
  ReleaseDC(window, dc);
}

int ArrowButtons::Press(HWND window, POINT p) {
  const int which = At(p);
  if (which == kNone) return kNone;
  DrawState(window, which, 2);
  pressed_ = true;
  inside_ = true;
  which_ = which;
  SetCapture(window);
  SetTimer(window, kArrowFirstTimer, kArrowRepeatMs, nullptr);
  return which;
}

void ArrowButtons::Move(HWND window, POINT p) {
  const int under = At(p);
  if (under != kNone && !hover_) {
    lit_ = under;
    hover_ = true;
    if (!(pressed_ && which_ == under)) DrawState(window, under, 1);
  } else if (under == kNone && hover_) {
    hover_ = false;
    if (!(pressed_ && which_ == lit_)) DrawState(window, lit_, 0);
  }
  // A held button keeps its pressed picture when the pointer leaves; only inside_ drops, which
  // makes Tick return kNone until the pointer comes back.
  if (pressed_) inside_ = At(p) == which_;
}

int ArrowButtons::Release(HWND window, POINT p) {
  if (!pressed_) return 0;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once, so a handler asking
  // Held() already gets kNone.
  pressed_ = false;
  KillTimer(window, kArrowFirstTimer);
  KillTimer(window, kArrowRepeatTimer);
  ReleaseCapture();
  if (At(p) == which_ && inside_) {
    inside_ = false;
    DrawState(window, which_, 1);
  } else {
    DrawState(window, which_, 0);
  }
  // A flag that a hold ended, not a step, although kNext is also 1.
  return 1;
}

void ArrowButtons::Cancel(HWND window) {
  if (pressed_) ReleaseCapture();
  pressed_ = inside_ = false;
  KillTimer(window, kArrowFirstTimer);
  KillTimer(window, kArrowRepeatTimer);
}

int ArrowButtons::Tick(HWND window, UINT_PTR timer) {
  if (timer != kArrowFirstTimer && timer != kArrowRepeatTimer) return kNone;
  // The first timer fires once and hands over to the repeat timer. Its own tick also yields a
  // step, so a hold steps at about 0, 400 and 800 ms.
  if (timer == kArrowFirstTimer) {
    KillTimer(window, kArrowFirstTimer);
    SetTimer(window, kArrowRepeatTimer, kArrowRepeatMs, nullptr);
  }
  return pressed_ && inside_ ? which_ : kNone;
}

}  // namespace glance
