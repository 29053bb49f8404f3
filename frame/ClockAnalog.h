// The clock's analog face: the dial and its hour, minute and second hands.
#pragma once

#include <array>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace frame {

// A hand as a line from `from` towards `to` (the end point itself stays undrawn).
struct ClockHand {
  POINT from, to;
  COLORREF colour;
};
// Hour, minute and second hand, in drawing order, for a time on a dial of this centre and radius.
std::array<ClockHand, 3> ClockHands(const TimeFields& time, int centreX, int centreY, int radius);

// The dial's background and the hands of the state's current time.
void DrawAnalogFace(HDC dc);

}  // namespace frame
