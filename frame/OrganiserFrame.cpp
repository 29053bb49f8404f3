#include "frame/OrganiserFrame.h"

#include <QImage>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "frame/ClockFace.h"
#include "frame/FrameState.h"
#include "frame/PendingCommands.h"
#include "frame/shared/ui/SolidLine.h"
#include "frame/Plugin.h"
#include "platform/sys/ResourceLoaders.h"
#include "frame/SetupFlags.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"

namespace frame {
namespace {

RECT g_buttons[6];
RECT g_dropTarget{};
RECT g_pluginIcon{};
int g_hovered = kNoButton;
int g_pressed = kNoButton;
bool g_dropLit = false;
constexpr COLORREF kFrameColour = RGB(255, 251, 240);

// Bitmaps are read once and kept for the run; every paint draws from them.
HBITMAP CachedBitmap(UINT id)
{
    static std::map<UINT, HBITMAP> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    HBITMAP bmp = LoadBitmapA(Frame().resources, MAKEINTRESOURCEA(id));
    if (bmp) cache.emplace(id, bmp);
    return bmp;
}

// A button whose view is not built yet neither lights nor presses.
int ButtonAt(POINT p)
{
    static constexpr UINT kButtonCommands[5] = {326, 301, 302, 303, 304};
    for (int i = 0; i < 5; ++i)
        if (PtInRect(&g_buttons[i], p)) return IsCommandPending(kButtonCommands[i]) ? kNoButton : i;
    return kNoButton;
}

// Raised: face lines outside the left and top edges, dark lines outside the right and bottom.
void DrawRaised(HDC dc, const RECT& b)
{
    DrawSolidLine(dc, GetSysColor(COLOR_BTNFACE), b.left - 1, b.bottom, b.left - 1, b.top - 1);
    DrawSolidLine(dc, GetSysColor(COLOR_BTNFACE), b.left - 1, b.top - 1, b.right + 1, b.top - 1);
    DrawSolidLine(dc, GetSysColor(COLOR_BTNTEXT), b.right, b.top - 1, b.right, b.bottom + 1);
    DrawSolidLine(dc, GetSysColor(COLOR_BTNTEXT), b.left - 1, b.bottom, b.right + 1, b.bottom);
}

void DrawButtonState(HWND window, int index, int pressed)
{
    if (index < 0 || index >= 5) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    if (pressed < 0) {
        DrawRaised(dc, g_buttons[index]);
    } else {
        DrawFrameButton(dc, g_buttons[index], pressed, kFirstButtonBitmap + static_cast<UINT>(index), FrameBrush());
        // The calendar and world-clock buttons carry the clock: it goes back over the picture.
        if (index <= 1) DrawClockFace(dc, IsDigitalClockFace() ? kDigitalClock : kAnalogClock);
    }
    ReleaseDC(window, dc);
}

// The raised or pressed lines go when the margin around the button is painted again.
void RepaintAround(HWND window, int index)
{
    if (index < 0 || index >= 5) return;
    RECT r = g_buttons[index];
    InflateRect(&r, 1, 1);
    InvalidateRect(window, &r, FALSE);
}

void DrawDropTarget(HDC dc, UINT id)
{
    if (IsRectEmpty(&g_dropTarget)) return;
    HPALETTE old = AppPalette() ? SelectPalette(dc, AppPalette(), TRUE) : nullptr;
    RECT r{g_dropTarget.left, g_dropTarget.top, g_dropTarget.left + 40, g_dropTarget.bottom};
    DrawTransparentImage(dc, id, r, kTransparentColour, FrameBrush());
    if (old) SelectPalette(dc, old, TRUE);
}

}  // namespace

COLORREF FrameColour() { return IsFrameFaceColoured() ? GetSysColor(COLOR_BTNFACE) : kFrameColour; }

namespace {

HBRUSH g_frameBrush = nullptr;
COLORREF g_frameBrushColour = 0;

}  // namespace

// The start-up's frame brush is the window pattern; this one is the margin's plain colour. It is
// made again whenever the colour the set-up asks for is no longer the one it was made with.
HBRUSH FrameBrush()
{
    const COLORREF wanted = FrameColour();
    if (!g_frameBrush || g_frameBrushColour != wanted) RebuildFrameBrush();
    return g_frameBrush;
}

void RebuildFrameBrush()
{
    if (g_frameBrush) DeleteObject(g_frameBrush);
    g_frameBrushColour = FrameColour();
    g_frameBrush = CreateSolidBrush(g_frameBrushColour);
}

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

namespace {

// The bitmap with its transparent pixels replaced by the fill colour, made once per colour:
// a paint then only copies it. The pixels are swapped in one pass over the bitmap's bits (a
// pixel-by-pixel read and write through device contexts costs more than the rest of the first
// paint of the frame).
HBITMAP ComposedBitmap(UINT bitmapId, COLORREF transparent, COLORREF fill)
{
    static std::map<std::tuple<UINT, COLORREF, COLORREF>, HBITMAP> cache;
    const auto key = std::make_tuple(bitmapId, transparent & 0xFFFFFF, fill & 0xFFFFFF);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    HBITMAP bmp = CachedBitmap(bitmapId);
    if (!bmp) return nullptr;
    BITMAP info{};
    GetObjectA(bmp, sizeof info, &info);
    if (info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmBitsPixel != 32) return nullptr;
    // 32-bit rows hold blue, green, red and a spare byte per pixel: 0x00RRGGBB read as a word.
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    const LONG bytes = static_cast<LONG>(pixels.size() * sizeof(DWORD));
    if (GetBitmapBits(bmp, bytes, pixels.data()) != bytes) return nullptr;
    auto asWord = [](COLORREF c) { return DWORD{GetRValue(c)} << 16 | DWORD{GetGValue(c)} << 8 | GetBValue(c); };
    const DWORD from = asWord(transparent), to = asWord(fill);
    for (DWORD& p : pixels)
        if ((p & 0xFFFFFF) == from) p = to;
    HBITMAP composed = CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, pixels.data());
    if (composed) cache.emplace(key, composed);
    return composed;
}

}  // namespace

void DrawTransparentImage(HDC dc, UINT bitmapId, const RECT& rc, COLORREF transparent, HBRUSH background)
{
    COLORREF fill = FrameColour();
    LOGBRUSH lb{};
    if (background && GetObjectA(background, sizeof lb, &lb) == sizeof lb) fill = lb.lbColor;
    HBITMAP composed = ComposedBitmap(bitmapId, transparent, fill);
    if (!composed) return;
    BITMAP info{};
    GetObjectA(composed, sizeof info, &info);
    // Drawn from the top-left corner, clipped to the rectangle.
    const int w = std::min<int>(info.bmWidth, rc.right - rc.left);
    const int h = std::min<int>(info.bmHeight, rc.bottom - rc.top);
    if (w <= 0 || h <= 0) return;
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, composed);
    BitBlt(dc, rc.left, rc.top, w, h, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

void DrawFrameButton(HDC dc, const RECT& rc, int pressed, UINT bitmapId, HBRUSH brush)
{
    DrawTransparentImage(dc, bitmapId, rc, kTransparentColour, brush);
    const COLORREF dark = GetSysColor(COLOR_BTNTEXT);
    const COLORREF margin = FrameColour();
    const COLORREF face = pressed ? GetSysColor(COLOR_BTNFACE) : margin;
    // Pressed: dark outside left and top, face outside right and bottom; released: the margin again.
    DrawSolidLine(dc, pressed ? dark : margin, rc.left - 1, rc.bottom, rc.left - 1, rc.top - 1);
    DrawSolidLine(dc, pressed ? dark : margin, rc.left - 1, rc.top - 1, rc.right + 1, rc.top - 1);
    DrawSolidLine(dc, face, rc.right, rc.top - 1, rc.right, rc.bottom + 1);
    DrawSolidLine(dc, face, rc.left - 1, rc.bottom, rc.right + 1, rc.bottom);
}

int HoveredFrameButton() { return g_hovered; }
int PressedFrameButton() { return g_pressed; }

void ResetFrameButtons()
{
    g_hovered = g_pressed = kNoButton;
    g_dropLit = false;
}

int PressFrameButton(HWND window, POINT point)
{
    const int current = CurrentViewButton();
    if (current >= 0 && PtInRect(&g_buttons[current], point)) return current == 0 ? 0 : 1;
    if (g_hovered == kNoButton) return 0;
    DrawButtonState(window, g_hovered, 1);
    SetCapture(window);
    g_pressed = g_hovered;
    return 1;
}

void TrackFrameButton(HWND window, POINT point)
{
    if (g_pressed == kNoButton) {
        const int under = ButtonAt(point);
        if (under == g_hovered) return;
        if (g_hovered != kNoButton) {
            ReleaseCapture();
            RepaintAround(window, g_hovered);
        }
        if (under == CurrentViewButton() || under == kNoButton) {
            g_hovered = kNoButton;
            return;
        }
        DrawButtonState(window, under, -1);
        g_hovered = under;
        SetCapture(window);
        return;
    }
    const bool on = PtInRect(&g_buttons[g_pressed], point) != 0;
    if (on && g_hovered != g_pressed) {
        DrawButtonState(window, g_pressed, 1);
        g_hovered = g_pressed;
    } else if (!on && g_hovered != kNoButton) {
        DrawButtonState(window, g_hovered, 0);
        RepaintAround(window, g_hovered);
        g_hovered = kNoButton;
    }
}

int ReleaseFrameButton(HWND window, int x, int y)
{
    if (g_pressed == kNoButton) return 0;
    const int pressed = g_pressed;
    ReleaseCapture();
    g_pressed = kNoButton;
    const POINT p{x, y};
    if (!PtInRect(&g_buttons[pressed], p)) {
        g_hovered = kNoButton;
        return 1;
    }
    g_hovered = kNoButton;
    RepaintAround(window, pressed);
    if (TabStrip* strip = MainTabStrip()) TabStripClick(window, *strip, p);
    return 1;
}

int FrameMouseMessage(HWND window, UINT message, LPARAM lParam)
{
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_MOUSEMOVE:
        TrackFrameButton(window, p);
        return g_pressed != kNoButton;
    case WM_LBUTTONDOWN:
        if (g_pressed == kNoButton) TrackFrameButton(window, p);  // a press without a move first
        return PressFrameButton(window, p);
    case WM_LBUTTONUP:
        return ReleaseFrameButton(window, p.x, p.y);
    default:
        return 0;
    }
}

BOOL PointOnDropTarget(int x, int y)
{
    const RECT hit{g_dropTarget.left, g_dropTarget.top, g_dropTarget.left + 36, g_dropTarget.bottom};
    return PtInRect(&hit, POINT{x, y});
}

BOOL PointOnPluginIcon(int x, int y) { return PtInRect(&g_pluginIcon, POINT{x, y}); }

int PluginIconClick(POINT point)
{
    if (!PointOnPluginIcon(point.x, point.y)) return 0;
    SendMessageA(Frame().mainWindow, WM_COMMAND, kPluginCommand, 0);
    return 1;
}

void HighlightDropTarget(HDC dc)
{
    if (g_dropLit) return;
    DrawDropTarget(dc, kDropTargetLitBitmap);
    g_dropLit = true;
}

void ClearDropTargetHighlight(HDC dc)
{
    if (!g_dropLit) return;
    DrawDropTarget(dc, kDropTargetBitmap);
    g_dropLit = false;
}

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
    HPALETTE oldPalette = AppPalette() ? SelectPalette(dc, AppPalette(), TRUE) : nullptr;
    if (oldPalette) RealizePalette(dc);
    // The margins in the frame colour, with a dark outer edge.
    FillRect(dc, &rc, FrameBrush());
    RECT outer = rc;
    FrameRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (RECT& r : g_buttons) SetRectEmpty(&r);
    SetRectEmpty(&g_dropTarget);
    SetRectEmpty(&g_pluginIcon);
    const int current = CurrentViewButton();
    if (style != kColumnNone) {
        const int w = style == kColumnLeft ? rc.left + 57 : rc.right - 5;
        int top = rc.top + 30;
        for (int i = 0; i < 5; ++i) {
            RECT b{w - 49, top, w - 3, top + (i == 4 ? 45 : 46)};
            g_buttons[i] = b;
            DrawFrameButton(dc, b, i == current || i == g_pressed, kFirstButtonBitmap + static_cast<UINT>(i),
                            FrameBrush());
            top = b.bottom + 5;
        }
        // The clock: its date box on the calendar button, its dial on the world-clock button.
        const int dialTop = g_buttons[0].bottom + (Frame().japanese ? 8 : 10);
        SetClockRects(w - 44, dialTop, w - 7, dialTop + 32, w - 40, rc.top + 31, w - 8, rc.top + 63);
        DrawClockFace(dc, IsDigitalClockFace() ? kDigitalClock : kAnalogClock);
        // The drop target, when there is room for it under the buttons.
        if (g_buttons[4].bottom + 2 < rc.bottom - 62) {
            g_dropTarget = RECT{w - 43, rc.bottom - 62, w - 3, rc.bottom - 7};
            DrawTransparentImage(dc, g_dropLit ? kDropTargetLitBitmap : kDropTargetBitmap, g_dropTarget,
                                 kTransparentColour, FrameBrush());
            // The plug-in's icon above it, when there is room for that too.
            HICON icon = HVPlugin_GetIcon(PluginObject());
            if (icon && g_buttons[4].bottom + 52 < rc.bottom - 62) {
                DrawIcon(dc, w - 49, rc.bottom - 109, icon);
                g_pluginIcon = RECT{w - 45, rc.bottom - 109, w - 15, rc.bottom - 64};
            }
        }
    } else {
        SetClockRects(0, 0, 0, 0, 0, 0, 0, 0);  // no buttons to carry the clock: the tick draws nothing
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
    if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
}

}  // namespace frame
