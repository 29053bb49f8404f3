// Drawing the own tabs of a strip and its scroll arrows.
#include <algorithm>

#include "frame/AppPalette.h"
#include "frame/FrameState.h"
#include "frame/SolidLine.h"
#include "frame/TabStrip.h"
#include "frame/shared/ui/IntlFonts.h"

namespace frame {
namespace {

constexpr COLORREF kUnselectedTab = PALETTERGB(140, 189, 214);

// Shared by every strip and kept for the run.
HBRUSH UnselectedTabBrush()
{
    static HBRUSH brush = CreateSolidBrush(kUnselectedTab);
    return brush;
}

void PaintOwnTab(HDC dc, const TabStrip& strip, const TabEntry& t, bool selected)
{
    RECT r{t.x, t.y + (selected ? 0 : 2), t.x + t.width - 1, t.y + t.height};
    HBRUSH fill = selected ? (strip.selectedBrush ? strip.selectedBrush : GetSysColorBrush(COLOR_BTNFACE))
                           : UnselectedTabBrush();
    FillRect(dc, &r, fill);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (selected) DrawSolidLine(dc, GetSysColor(COLOR_BTNHIGHLIGHT), r.left + 1, r.top + 1, r.left + 1, r.bottom - 1);
    DrawSolidLine(dc, shadow, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
    DrawSolidLine(dc, shadow, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old = SelectObject(dc, selected ? SelectedTabFont(dc) : IntlCreateTabFont(dc));
    SetTextColor(dc, GetSysColor((t.flags & 1) ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
    DrawTextA(dc, t.label.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) SelectObject(dc, old);
}

// One arrow button: a face-coloured box with shadow edges and a triangle pointing left or
// right, grey when that way cannot scroll.
void PaintArrow(HDC dc, const RECT& box, bool pointsLeft, bool canScroll)
{
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = box;
    FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int tip = pointsLeft ? cx - 2 : cx + 2, back = pointsLeft ? cx + 1 : cx - 1;
    const POINT triangle[] = {{tip, cy}, {back, cy - 3}, {back, cy + 3}};
    const COLORREF colour = GetSysColor(canScroll ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Just right of the last visible tab, 10 pixels high, ending 12 pixels above the client bottom.
void PaintArrows(HWND window, HDC dc, const TabGroup& g)
{
    const TabEntry& last = g.tabs[static_cast<size_t>(g.lastVisible)];
    RECT client;
    GetClientRect(window, &client);
    const int left = last.x + last.width + 4, bottom = client.bottom - 12;
    const RECT leftBox{left, bottom - 10, left + 21, bottom};
    const RECT rightBox{left + 21, bottom - 10, left + 42, bottom};
    PaintArrow(dc, leftBox, true, g.firstVisible > 0);
    PaintArrow(dc, rightBox, false, g.lastVisible + 1 < static_cast<int>(g.tabs.size()));
}

}  // namespace

void PaintTabStrip(HWND window, HDC dc, const TabStrip& strip)
{
    const int view = Frame().currentView;
    const bool calendar = view == 300 || (view >= 306 && view <= 309);
    if (!calendar) return;  // only the calendar views carry own tabs in the main window
    const TabGroup& g = strip.own;
    const int count = static_cast<int>(g.tabs.size());
    if (count == 0 || g.lastVisible < g.firstVisible) return;
    HGDIOBJ oldFont = SelectObject(dc, SelectedTabFont(dc));
    SetBkMode(dc, TRANSPARENT);
    for (int i = g.firstVisible; i <= g.lastVisible && i < count; ++i)
        PaintOwnTab(dc, strip, g.tabs[static_cast<size_t>(i)], i == g.selected);
    if (!(g.firstVisible == 0 && g.lastVisible == count - 1)) PaintArrows(window, dc, g);
    if (oldFont) SelectObject(dc, oldFont);
}

void PaintViewTabs(HWND window, HDC dc)
{
    TabStrip* s = MainTabStrip();
    if (!s) return;
    HPALETTE old = AppPalette() ? SelectPalette(dc, AppPalette(), TRUE) : nullptr;
    if (old) RealizePalette(dc);
    PaintTabStrip(window, dc, *s);
    if (old) SelectPalette(dc, old, TRUE);
}

}  // namespace frame
