/*
 * Keeps the one shared clock state and decides which parts of the clock to draw on a full paint, a
 * tick or a settings change. The areas start empty and an empty time area gets no face, so
 * SetClockRects has to run before the drawing. A tick reads the time, compares it with the
 * previous tick's and then stores it for the next comparison; a full paint draws the time last
 * read and leaves that record alone.
 */
#include "frame/ClockFace.h"

#include <algorithm>

#include "frame/ClockAnalog.h"
#include "frame/ClockDigital.h"
#include "frame/SetupFlags.h"
#include "frame/Views.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"

namespace frame {
namespace {

bool IsEmptyArea(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Broken-down local time of the fields, normalised through their time value. The library's
// buffer is copied at once: the next conversion overwrites it.
TimeFields Normalised(TimeFields fields)
{
    const TimeValue value = ZnMakeTime(&fields);
    const TimeFields* local = ZnLocalTime(&value);
    return local ? *local : fields;
}

bool SameDay(const TimeFields& a, const TimeFields& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

bool SameMinute(const TimeFields& a, const TimeFields& b)
{
    return SameDay(a, b) && a.tm_hour == b.tm_hour && a.tm_min == b.tm_min;
}

}  // namespace

ClockFaceState& TheClockFace()
{
    static ClockFaceState state;
    return state;
}

void SetClockRects(int timeLeft, int timeTop, int timeRight, int timeBottom, int dateLeft, int dateTop,
                   int dateRight, int dateBottom)
{
    ClockFaceState& s = TheClockFace();
    s.time = RECT{timeLeft, timeTop, timeRight, timeBottom};
    s.date = RECT{dateLeft, dateTop, dateRight, dateBottom};
    // An area 60 wide and 40 high at the origin gives the centre (29, 19), a reach of min(31, 21)
    // = 21 and a radius of 147 / 10 = 14. The shorter side decides, and multiplying first keeps
    // the precision.
    s.centreX = (timeLeft + timeRight) / 2 - 1;
    s.centreY = (timeTop + timeBottom) / 2 - 1;
    const int reach = std::min(timeRight - s.centreX, timeBottom - s.centreY);
    s.radius = reach * 7 / 10;
}

void InitClockTime()
{
    SYSTEMTIME now{};
    CurrentLocalTime(&now);
    TimeFields& t = TheClockFace().current;
    // Years count from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = now.wYear - 1900;
    t.tm_mon = now.wMonth - 1;
    t.tm_mday = now.wDay;
    t.tm_hour = now.wHour;
    t.tm_min = now.wMinute;
    t.tm_sec = now.wSecond;
    t.tm_isdst = -1;  // for the conversion to decide
}

void DrawClockFace(HDC dc, int style)
{
    DrawClockDate(dc);
    if (IsEmptyArea(TheClockFace().time)) return;
    if (style == kAnalogClock) {
        DrawAnalogFace(dc);
    } else if (style == kDigitalClock) {
        DrawDigitalFace(dc);
        DrawClockColon(dc);
    }
}

void TickClockFace(HDC dc, int style)
{
    ClockFaceState& s = TheClockFace();
    InitClockTime();
    s.current = Normalised(s.current);
    s.previous = Normalised(s.previous);
    if (!SameDay(s.current, s.previous)) DrawClockDate(dc);
    if (!IsEmptyArea(s.time)) {
        if (style == kAnalogClock) {
            DrawAnalogFace(dc);
        } else if (style == kDigitalClock) {
            // The digits change once a minute, but the colon is drawn on each tick and after the
            // face, whose background would otherwise lie over it. The analog dial is redrawn every
            // time.
            if (!SameMinute(s.current, s.previous)) DrawDigitalFace(dc);
            DrawClockColon(dc);
        }
    }
    s.previous = s.current;
}

void RedrawClockFace()
{
    HWND window = CurrentViewWindow();
    if (!window) return;
    if (IsDigitalClockFace()) {
        // The new 12/24-hour and leading-zero settings show at once, before the repaint.
        if (HDC dc = GetDC(window)) {
            DrawDigitalFace(dc);
            ReleaseDC(window, dc);
        }
    }
    // Only the time area is invalidated, not the date box; UpdateWindow has the repaint done
    // before this returns.
    InvalidateRect(window, &TheClockFace().time, TRUE);
    UpdateWindow(window);
}

LRESULT TickViewClock(HWND, UINT_PTR timerId)
{
    // Other timers and the card-only view leave the clock untouched, and the message result is 0
    // either way.
    if (timerId != 1 || IsCardOnlyView()) return 0;
    HWND window = CurrentViewWindow();
    if (!window) return 0;
    if (HDC dc = GetDC(window)) {
        TickClockFace(dc, IsDigitalClockFace() ? kDigitalClock : kAnalogClock);
        ReleaseDC(window, dc);
    }
    return 0;
}

}  // namespace frame
