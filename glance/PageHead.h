// What the week, month and year pages share at their head: the overview colour of headings and
// bands, sunken bevels, the title band with its picture, and the pair of arrow buttons with
// their pictures for the pointer over them and pressed, stepping at once and then every 400 ms
// while the button is held with the pointer on it.
#pragma once

#include "platform/win/Windows.h"

namespace glance {

inline constexpr UINT kTitleBandBitmap = 6001;
inline constexpr UINT kArrowFirstTimer = 13101;
inline constexpr UINT kArrowRepeatTimer = 13102;
inline constexpr UINT kArrowRepeatMs = 400;

// The colour of the headings and bands: the organiser's blue, or the button shadow when the
// set-up asks for the system colours (white text stays readable on both).
COLORREF OverviewBandColour();
// One-pixel shadow lines just outside the rectangle, highlight lines one further out along its
// bottom and right: a sunken bevel around a child such as a month calendar.
void DrawSunkenBevel(HDC dc, const RECT& r);
// The title band: its picture stretched over it, a shadow border just inside and a highlight
// line just outside its right and bottom edges.
void DrawTitleBand(HDC dc, const RECT& band);

class ArrowButtons {
 public:
  enum { kPrevious = -1, kNone = 0, kNext = 1 };
  // The buttons' top-left corners; each is 24 pixels square.
  void Place(POINT previous, POINT next);
  RECT Rect(int which) const;
  // The button under a client point (right and bottom edges included), kNone for neither.
  int At(POINT p) const;
  // Both buttons as they stand: the held one pressed, the other normal.
  void Paint(HDC dc) const;
  // Button down: on a button it is drawn pressed, the mouse captured and the first repeat timed;
  // the step to take now, kNone off the buttons.
  int Press(HWND window, POINT p);
  // Mouse move: the picture under the pointer lights and goes out; a held button notes whether
  // the pointer is still on it.
  void Move(HWND window, POINT p);
  // Button up: 1 when a held button was let go.
  int Release(HWND window, POINT p);
  // WM_CANCELMODE and the window's end: nothing held any more.
  void Cancel(HWND window);
  // WM_TIMER: the step to take now (the held button while the pointer stays on it), else kNone.
  int Tick(HWND window, UINT_PTR timer);
  int Held() const { return pressed_ ? which_ : kNone; }
  int Lit() const { return hover_ ? lit_ : kNone; }

 private:
  void DrawState(HWND window, int which, int state) const;  // 0 normal, 1 lit, 2 pressed
  POINT previous_{}, next_{};
  bool pressed_ = false, inside_ = false, hover_ = false;
  int which_ = kNone, lit_ = kNone;
};

}  // namespace glance
