/*
 * Draws the hours and minutes as seven-segment digits over a background bitmap. One drawing reads
 * the profile, turns the hour into two digits, splits the shared clock state's time area into four
 * cells and strokes each digit from its bit pattern. The colon is a separate step that works out
 * its own spacing from the same area, and it has to follow the face, whose background spans the
 * place of the dots.
 */
#include "frame/ClockDigital.h"

#include <algorithm>

#include "frame/ClockFace.h"
#include "frame/FrameState.h"
#include "frame/OrganiserFrame.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"

namespace frame {
namespace {

constexpr BYTE kPatterns[11] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F, 0x00};
constexpr BYTE kOneBar = 0x24;

// LineTo leaves out its end point, so a bar from x0 + 1 to x1 = x0 + length + 1 has exactly length
// pixels and the corners between bars stay open.
void Segment(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

RECT Cell(int left, int right, int top, int bottom) { return RECT{left, top, right, bottom}; }

}  // namespace

BYTE DigitPattern(int digit) { return digit >= 0 && digit <= kBlankDigit ? kPatterns[digit] : 0; }

void DrawClockDigit(HDC dc, int digit, int left, int top, int right, int bottom)
{
    // A digit takes length + 2 columns and 2 * length + 3 rows, so the tighter direction decides:
    // a cell of 11 by 22 gives min(9, 9) = 9.
    const int length = std::min(right - left - 2, (bottom - top - 3) / 2);
    if (length < 2 || length > 300) return;
    const BYTE pattern = DigitPattern(digit);
    if (!pattern) return;
    const int x0 = (left + right) / 2 - length / 2, y0 = (top + bottom) / 2 - length - 1;
    const int x1 = x0 + length + 1, ym = y0 + length + 1, yl = y0 + length + 2, yb = y0 + 2 * length + 2;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (pattern == kOneBar) {
        // A one stands in the middle of its cell rather than on the right.
        const int x = x0 + length / 2 + 1;
        Segment(dc, x, y0 + 1, x, ym);
        Segment(dc, x, yl, x, yb);
    } else {
        if (pattern & 0x01) Segment(dc, x0 + 1, y0, x1, y0);
        if (pattern & 0x02) Segment(dc, x0, y0 + 1, x0, ym);
        if (pattern & 0x04) Segment(dc, x1, y0 + 1, x1, ym);
        if (pattern & 0x08) Segment(dc, x0 + 1, ym, x1, ym);
        if (pattern & 0x10) Segment(dc, x0, yl, x0, yb);
        if (pattern & 0x20) Segment(dc, x1, yl, x1, yb);
        if (pattern & 0x40) Segment(dc, x0 + 1, yb, x1, yb);
    }
    SelectObject(dc, oldPen);
}

DigitalCells LayoutDigitalCells(const RECT& time)
{
    // For an area 60 wide and 40 high at the origin, m = 27, g = 1, w = 47 / 4 = 11 and the cells
    // run from row 7 to 29. The hour cells span 2 to 13 and 14 to 25, the minute cells 30 to 41
    // and 42 to 53; the colon stands in the gap between 25 and 30.
    const int left0 = time.left + 4, right0 = time.right + 2;
    const int m = (left0 + right0) / 2 - 6;
    const int g = std::min((right0 - left0 - 3) / 20, 1);
    const int w = (right0 - 4 * g - left0 - 7) / 4;
    const int y = (time.top + time.bottom + 4) / 2 - 4;
    const int top = y - w, bottom = y + w;
    const int minuteTens = m + g + 2;
    DigitalCells c;
    c.hourTens = Cell(m - 2 * g - 1 - 2 * w, m - 2 * g - 1 - w, top, bottom);
    c.hourOnes = Cell(m - g - 1 - w, m - g - 1, top, bottom);
    c.minuteTens = Cell(minuteTens, minuteTens + w, top, bottom);
    c.minuteOnes = Cell(minuteTens + w + g, minuteTens + 2 * w + g, top, bottom);
    return c;
}

ClockProfile ReadClockProfile()
{
    const std::string section = LoadText(RID_STRING(122));
    const std::string clock24 = LoadText(RID_STRING(123));
    const std::string leadingZero = LoadText(RID_STRING(124));
    ClockProfile p;
    // Only the value 1 turns a setting on; missing entries give the 12-hour clock with leading
    // zeros.
    p.clock24 = GetProfileIntA(section.c_str(), clock24.c_str(), 0) == 1;
    p.leadingZero = GetProfileIntA(section.c_str(), leadingZero.c_str(), 1) == 1;
    return p;
}

HourDigits ShownHourDigits(int hour, const ClockProfile& profile)
{
    if (!profile.clock24) {
        // 13 becomes 1, while 0 and 12 both leave the remainder 0 and show as 12.
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    const int tens = hour / 10 % 10, ones = hour % 10;
    if (tens != 0) return HourDigits{tens, ones};
    // Every hour below ten keeps its zero when leading zeros are wanted, midnight's 00 too.
    return HourDigits{profile.leadingZero ? 0 : kBlankDigit, ones};
}

void DrawDigitalFace(HDC dc)
{
    const ClockFaceState& s = TheClockFace();
    const RECT face{s.time.left - 4, s.time.top, s.time.right + 2, s.time.bottom};
    if (face.left >= face.right || face.top >= face.bottom) return;
    DrawTransparentImage(dc, kDigitalFaceBitmap, face, kTransparentColour, FrameBrush());
    const HourDigits hour = ShownHourDigits(s.current.tm_hour, ReadClockProfile());
    const int minute = s.current.tm_min;
    const DigitalCells c = LayoutDigitalCells(s.time);
    auto draw = [dc](int digit, const RECT& r) { DrawClockDigit(dc, digit, r.left, r.top, r.right, r.bottom); };
    draw(hour.tens, c.hourTens);
    draw(hour.ones, c.hourOnes);
    draw(minute / 10 % 10, c.minuteTens);
    draw(minute % 10, c.minuteOnes);
}

void DrawClockColon(HDC dc)
{
    const ClockFaceState& s = TheClockFace();
    const int width = s.time.right - s.time.left;
    if (width - 4 < 1 || s.time.bottom - s.time.top < 1) return;
    // About half a digit cell's width: an area 60 wide gives (60 - 4 - 11) / 8 = 5, so the dots
    // lie five rows above and below the middle.
    const int k = (width - 4 * std::min((width - 7) / 20, 1) - 11) / 8;
    SetPixel(dc, s.centreX - 1, s.centreY - 1 - k, RGB(0, 0, 0));
    SetPixel(dc, s.centreX - 1, s.centreY - 1 + k, RGB(0, 0, 0));
}

}  // namespace frame
