#include "frame/OrganiserFrame.h"

#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"

namespace frame {
namespace {

RECT g_buttons[6];
constexpr COLORREF kFrameColour = RGB(255, 251, 240);

}  // namespace

void FillRectColor(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

int CurrentViewButton()
{
    if (IsAnyCalendarView()) return 0;
    if (IsWorldClockView()) return 1;
    if (IsCardfileView(CurrentViewId())) return 2;
    if (IsNotepadView()) return 3;
    if (IsSyncView()) return 4;
    return -1;
}

const RECT* FrameButtonRects() { return g_buttons; }

RECT OrganiserContentRect(const RECT& rc, int toolbarFlag)
{
    const FrameStyle style = GetFrameStyle();
    RECT c;
    c.left = rc.left + (style == kColumnLeft ? 58 : 9);
    c.right = rc.right - (style == kColumnRight ? 57 : 10);
    c.top = rc.top + (toolbarFlag ? 30 : 8);
    c.bottom = rc.bottom - 27;
    return c;
}

void DrawOrganiserFrame(HDC dc, const RECT& rc, int toolbarFlag)
{
    const FrameStyle style = GetFrameStyle();
    // The margins in the frame colour, with a dark outer edge.
    FillRectColor(dc, rc.left, rc.top, rc.right, rc.bottom, kFrameColour);
    RECT outer = rc;
    FrameRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (RECT& r : g_buttons) SetRectEmpty(&r);
    const int current = CurrentViewButton();
    if (style != kColumnNone) {
        const int w = style == kColumnLeft ? rc.left + 57 : rc.right - 5;
        const TabStrip* strip = MainTabStrip();
        int top = rc.top + 30;
        SetBkMode(dc, TRANSPARENT);
        HFONT small = CreateFontA(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans Serif");
        HGDIOBJ oldFont = small ? SelectObject(dc, small) : nullptr;
        for (int i = 0; i < 5; ++i) {
            RECT b{w - 49, top, w - 3, top + (i == 4 ? 45 : 46)};
            g_buttons[i] = b;
            FillRectColor(dc, b.left, b.top, b.right, b.bottom,
                          i == current ? RGB(140, 189, 214) : GetSysColor(COLOR_BTNFACE));
            FrameRect(dc, &b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            if (i == current) {  // pressed look: dark lines outside left and top
                HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
                HGDIOBJ old = SelectObject(dc, pen);
                MoveToEx(dc, b.left - 1, b.bottom, nullptr);
                LineTo(dc, b.left - 1, b.top - 1);
                LineTo(dc, b.right, b.top - 1);
                SelectObject(dc, old);
                DeleteObject(pen);
            }
            if (strip && static_cast<size_t>(i) < strip->views.tabs.size()) {
                SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
                RECT t = b;
                DrawTextA(dc, strip->views.tabs[static_cast<size_t>(i)].label.c_str(), -1, &t,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            top = b.bottom + 5;
        }
        if (oldFont) SelectObject(dc, oldFont);
        if (small) DeleteObject(small);
    }
    // The sunken content area.
    RECT c = OrganiserContentRect(rc, toolbarFlag);
    FillRectColor(dc, c.left, c.top, c.right, c.bottom, GetSysColor(COLOR_BTNFACE));
    FrameRect(dc, &c, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, c.left + 1, c.bottom - 2, nullptr);
    LineTo(dc, c.left + 1, c.top + 1);
    LineTo(dc, c.right - 1, c.top + 1);
    SelectObject(dc, dark);
    MoveToEx(dc, c.right - 2, c.top + 1, nullptr);
    LineTo(dc, c.right - 2, c.bottom - 2);
    LineTo(dc, c.left + 1, c.bottom - 2);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

}  // namespace frame
