// The clock's digital face: seven-segment digits drawn with one-pixel bars, and the colon.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// Segment bits: 0x1 top, 0x2 upper left, 0x4 upper right, 0x8 middle, 0x10 lower left,
// 0x20 lower right, 0x40 bottom. Digit 10 is the blank cell.
inline constexpr int kBlankDigit = 10;
BYTE DigitPattern(int digit);
// One digit in its cell; nothing when the cell is too small (or absurdly large) for its bars.
void DrawClockDigit(HDC dc, int digit, int left, int top, int right, int bottom);

// The four digit cells of a time area.
struct DigitalCells {
  RECT hourTens, hourOnes, minuteTens, minuteOnes;
};
DigitalCells LayoutDigitalCells(const RECT& time);

// The user's clock settings, read from the profile on every drawing.
struct ClockProfile {
  bool clock24 = false;
  bool leadingZero = true;
};
ClockProfile ReadClockProfile();

// The hour's two digits as shown (tens kBlankDigit when it stays blank).
struct HourDigits {
  int tens, ones;
};
HourDigits ShownHourDigits(int hour, const ClockProfile& profile);

// The face's background and the four digits of the state's current time.
void DrawDigitalFace(HDC dc);
// The two dots between hour and minute.
void DrawClockColon(HDC dc);

}  // namespace frame
