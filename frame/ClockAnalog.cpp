#include "frame/shared/ui/SolidLine.h"
#include "frame/ClockAnalog.h"

#include <cmath>

#include "frame/ClockFace.h"
#include "frame/OrganiserFrame.h"

namespace frame {
namespace {

constexpr double kFullTurn = 6.2831852;

// A hand at `turn` (a part of the full turn, clockwise from twelve) of length `length`: the tip's
// offset from the centre as whole pixels cut towards zero, and the tail's as a quarter of it.
struct Reach {
  double s, c;
};
Reach HandReach(double turn, int length)
{
    const double angle = turn * kFullTurn;
    return Reach{length * std::sin(angle), length * std::cos(angle)};
}

int Trunc(double v) { return static_cast<int>(v); }  // cuts towards zero

ClockHand TailedHand(double turn, int length, int cx, int cy, COLORREF colour)
{
    const Reach r = HandReach(turn, length);
    return ClockHand{POINT{cx + Trunc(r.s), cy - Trunc(r.c)}, POINT{cx - Trunc(r.s / 4), cy + Trunc(r.c / 4)}, colour};
}

}  // namespace

std::array<ClockHand, 3> ClockHands(const TimeFields& time, int centreX, int centreY, int radius)
{
    const double hourTurn = (time.tm_min + (time.tm_hour % 12) * 60) / 720.0;
    const double minuteTurn = time.tm_min / 60.0;
    const Reach second = HandReach(time.tm_sec / 60.0, radius - 2);
    return {
        TailedHand(hourTurn, 2 * radius / 3, centreX, centreY, RGB(0, 0, 0)),
        TailedHand(minuteTurn, 4 * radius / 5, centreX, centreY, RGB(0, 0, 0)),
        ClockHand{POINT{centreX, centreY}, POINT{centreX + Trunc(second.s), centreY - Trunc(second.c)},
                  RGB(255, 0, 0)},
    };
}

void DrawAnalogFace(HDC dc)
{
    const ClockFaceState& s = TheClockFace();
    const RECT dial{s.time.left - 4, s.time.top - 1, s.time.right + 2, s.time.bottom + 2};
    if (dial.left >= dial.right || dial.top >= dial.bottom) return;
    DrawTransparentImage(dc, kAnalogDialBitmap, dial, kTransparentColour, FrameBrush());
    for (const ClockHand& hand : ClockHands(s.current, s.centreX, s.centreY, s.radius)) {
        DrawSolidLine(dc, hand.colour, hand.from.x, hand.from.y, hand.to.x, hand.to.y);
    }
}

}  // namespace frame
