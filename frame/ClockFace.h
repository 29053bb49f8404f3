// The small clock on the organiser frame: a date box on the calendar button and, on the
// world-clock button, an analog dial with hands or a digital face with seven-segment digits.
// The frame places and paints it; the main window's one-second timer ticks it.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Windows.h"

namespace frame {

// Styles as callers pass them.
inline constexpr int kDigitalClock = 1;
inline constexpr int kAnalogClock = 2;

// Bitmaps of the resource library the clock draws.
inline constexpr UINT kDigitalFaceBitmap = RID_BITMAP(28);
inline constexpr UINT kAnalogDialBitmap = RID_BITMAP(29);
inline constexpr UINT kDatePageBitmap = RID_BITMAP(30);
inline constexpr UINT kMonthMarkBitmap = RID_BITMAP(111);

// The one clock of the program.
struct ClockFaceState {
  int radius = 0;  // base length of the analog hands
  int centreX = 0, centreY = 0;
  RECT date{};
  RECT time{};
  TimeFields current{};
  TimeFields previous{};  // the current time as it was at the last tick; zeros before the first
};

ClockFaceState& TheClockFace();

// Stores both areas and works out the dial's centre and radius; the frame calls it before it
// draws the clock.
void SetClockRects(int timeLeft, int timeTop, int timeRight, int timeBottom, int dateLeft, int dateTop,
                   int dateRight, int dateBottom);
// The whole clock, when the frame is painted.
void DrawClockFace(HDC dc, int style);
// The one-second tick: redraws only what changed.
void TickClockFace(HDC dc, int style);
// Reads the current time into the state (the main window's creation).
void InitClockTime();
// After a change of the system time or settings: repaints the clock in the current view.
void RedrawClockFace();
// The date box: page, day of the month and month name.
void DrawClockDate(HDC dc);

// The main window's timer: ticks the clock in the current view's window for timer 1. Returns
// the message result.
LRESULT TickViewClock(HWND window, UINT_PTR timerId);

}  // namespace frame
