// The clock's date box: the day of the month over the month's name, on a calendar page.
#include <cstdio>
#include <cstring>

#include "frame/ClockFace.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/shared/ui/IntlFonts.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"

namespace frame {
namespace {

// A bitmap of the resource library copied stretched into the rectangle.
void DrawBitmapStretched(HDC dc, int left, int top, int right, int bottom, UINT bitmapId)
{
    HBITMAP bitmap = LoadBitmapA(Frame().resources, MAKEINTRESOURCEA(bitmapId));
    if (!bitmap) return;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    // The whole bitmap is scaled to the target, so its own size does not matter to the caller.
    StretchBlt(dc, left, top, right - left, bottom - top, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

// Red on a holiday of the Japanese edition's calendar and on Sundays, blue on other days.
COLORREF JapaneseDayColour(const TimeFields& t)
{
    // One flag per day of the month, indexed by the day itself, so 32 entries cover days 1 to 31.
    int holidays[32] = {};
    Neighbours().markMonthHolidays(t.tm_year, t.tm_mon, holidays, 32);
    const bool holiday = t.tm_mday >= 0 && t.tm_mday < 32 && holidays[t.tm_mday];
    return holiday || t.tm_wday == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255);
}

// The height a line is given in the date box; the descent is left out of both forms. With an
// ascent of 20 and an internal leading of 4, the tight form gives 16 and the other 22.
int LineHeight(HDC dc, HFONT font, bool lessLeading)
{
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    return lessLeading ? tm.tmAscent - tm.tmInternalLeading : tm.tmAscent + 2;
}

void DrawDateText(HDC dc, const RECT& area)
{
    const bool japanese = Frame().japanese;
    // A reference to the clock's shared time, so the normalising below changes the state and not a
    // copy.
    TimeFields& t = TheClockFace().current;
    ZnMakeTime(&t);  // normalises the fields and fills the weekday
    char day[16];
    std::snprintf(day, sizeof day, "%d", t.tm_mday);
    char month[64] = {};
    IntlMonthName(month, t.tm_mon, japanese ? 16 : 64);

    HFONT large = IntlCreateClockFont(dc);
    HFONT small = IntlCreateClockDateFont(dc);
    RECT dayLine{area.left - 1, area.top, area.right - 1, area.top + LineHeight(dc, large, true)};
    // If not even the day fits, nothing is written; the fonts are still deleted at the end.
    if (dayLine.bottom <= area.bottom) {
        // The month starts one pixel inside the day's line. With the area's top at 10, a day
        // height of 16 and a month height of 12, the day takes 10 to 26 and the month 25 to 37.
        RECT monthLine{area.left - 2, dayLine.bottom - 1, area.right - 2, 0};
        monthLine.bottom = monthLine.top + LineHeight(dc, small, false);
        // A month that does not fit is dropped, and the day stays at the top in both editions.
        const bool showMonth = monthLine.bottom <= area.bottom;
        if (showMonth && japanese) {
            // The month's line on top, the day's below it.
            OffsetRect(&monthLine, -4, area.top - monthLine.top);
            // Must follow the month's move, since it uses its new bottom. In the example above the
            // month now takes 10 to 22 and the day moves down by 11 to 21 to 37, so the pair still
            // ends at 37.
            OffsetRect(&dayLine, 0, monthLine.bottom - 1 - dayLine.top);
        }
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = GetTextColor(dc);
        HGDIOBJ oldFont = SelectObject(dc, small);
        if (showMonth) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            DrawTextA(dc, month, -1, &monthLine, DT_CENTER | DT_SINGLELINE);
            if (japanese) {
                SIZE extent{};
                GetTextExtentPoint32A(dc, month, static_cast<int>(std::strlen(month)), &extent);
                // The right edge of the centred text: in a line from 0 to 40, a text 20 wide ends
                // at (0 + 40 + 20) / 2 = 30, and the mark is drawn from 31 to 37.
                const int right = (monthLine.left + monthLine.right + extent.cx) / 2;
                DrawBitmapStretched(dc, right + 1, monthLine.top, right + 7, monthLine.top + 7, kMonthMarkBitmap);
            }
        }
        SelectObject(dc, large);
        SetTextColor(dc, japanese ? JapaneseDayColour(t) : RGB(255, 0, 0));
        DrawTextA(dc, day, -1, &dayLine, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The original font goes back in, which releases the two clock fonts so they can be
        // deleted below.
        SelectObject(dc, oldFont);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    DeleteObject(large);
    DeleteObject(small);
}

}  // namespace

// Draws the page first and the text over it; an empty date rectangle draws nothing.
void DrawClockDate(HDC dc)
{
    InitClockTime();
    const RECT& date = TheClockFace().date;
    if (date.left >= date.right || date.top >= date.bottom) return;
    // The page takes the application's colours while the main window is the active one.
    HPALETTE oldPalette = nullptr;
    // Selected as a background palette, and put back at the end only if this selection took place.
    if (Frame().mainWindow && GetActiveWindow() == Frame().mainWindow && AppPalette())
        oldPalette = SelectPalette(dc, AppPalette(), TRUE);
    // The page reaches 8 pixels left of the date rectangle and 4 below it, while the text keeps to
    // an area inset within the rectangle.
    const RECT page{date.left - 8, date.top, date.right, date.bottom + 4};
    DrawTransparentImage(dc, kDatePageBitmap, page, kTransparentColour, FrameBrush());
    DrawDateText(dc, RECT{date.left + 4, date.top + 9, date.right - 7, date.bottom - 1});
    if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
}

}  // namespace frame
