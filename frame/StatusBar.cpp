#include "frame/StatusBar.h"

#include <algorithm>
#include <memory>

#include "frame/FrameState.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

struct StatusRecord {
  RECT gauge{};
  HFONT font = nullptr;
  RECT textPane{};
  std::string mainText;
  std::string label;
  int lastPercent = 0;
};

StatusRecord* RecordOf(HWND hwnd)
{
    return reinterpret_cast<StatusRecord*>(GetWindowLongPtrA(hwnd, 0));
}

void Layout(HWND hwnd, StatusRecord& r)
{
    RECT c;
    GetClientRect(hwnd, &c);
    const int a = (c.bottom - c.top) / 10;
    r.textPane = RECT{c.left + 10, c.top + std::max(a, 3), c.right - (c.right - c.left < 400 ? 1 : 0),
                      c.bottom - std::max(a, 2)};
}

void DrawMainText(HDC dc, StatusRecord& r)
{
    HGDIOBJ old = r.font ? SelectObject(dc, r.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT t = r.textPane;
    DrawTextA(dc, r.mainText.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if (old) SelectObject(dc, old);
}

void DrawProgress(HWND hwnd, StatusRecord& r, int percent)
{
    HDC dc = GetDC(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    if (r.lastPercent == 0 && percent <= 4) {
        RECT inner = c;
        InflateRect(&inner, -1, -1);
        FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
        SIZE size{};
        GetTextExtentPoint32A(dc, r.label.c_str(), static_cast<int>(r.label.size()), &size);
        RECT lr{c.left + 10, c.top, c.left + 10 + size.cx, c.bottom};
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, r.label.c_str(), -1, &lr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (IsRectEmpty(&r.gauge)) {
            const int top = (c.top + c.bottom - 12) / 2;
            r.gauge = RECT{lr.right + 6, top, lr.right + 6 + 164, top + 14};
        }
        FrameRect(dc, &r.gauge, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    const int clamped = std::clamp(percent, 0, 100);
    RECT filled = r.gauge;
    InflateRect(&filled, -1, -1);
    filled.right = filled.left + (filled.right - filled.left) * clamped / 100;
    FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
    ReleaseDC(hwnd, dc);
    r.lastPercent = clamped >= 100 ? 0 : clamped;
}

}  // namespace

void DiagTrace(int, const char*) {}

ATOM RegisterStatusClass(HINSTANCE instance)
{
    const std::string name = LoadText(RID_STRING(101), 100);
    WNDCLASSA existing{};
    if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
    WNDCLASSA wc{};
    wc.style = CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = StatusWndProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = name.c_str();
    return RegisterClassA(&wc);
}

HWND CreateStatusBar(HWND parent, HINSTANCE instance)
{
    const std::string name = LoadText(RID_STRING(101), 100);
    return CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr, instance, nullptr);
}

std::string StatusBarText(HWND bar)
{
    StatusRecord* r = bar ? RecordOf(bar) : nullptr;
    return r ? r->mainText : std::string();
}

LRESULT CALLBACK StatusWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    StatusRecord* r = RecordOf(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        // The record lives in the window word from creation to WM_NCDESTROY.
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(std::make_unique<StatusRecord>().release()));
        break;
    case WM_NCDESTROY:
        std::unique_ptr<StatusRecord>(r).reset();
        SetWindowLongPtrA(hwnd, 0, 0);
        break;
    case WM_CREATE:
        if (r) r->mainText = LoadText(RID_STRING(102), 99);
        return 0;
    case WM_SIZE:
        if (r) Layout(hwnd, *r);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (r) {
            Layout(hwnd, *r);
            RECT c;
            GetClientRect(hwnd, &c);
            FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, c.left, c.top, nullptr);
            LineTo(dc, c.right, c.top);
            SelectObject(dc, old);
            DeleteObject(pen);
            DrawMainText(dc, *r);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        if (r) {
            const char* text = reinterpret_cast<const char*>(lp);
            r->mainText.assign(text ? text : "");
            if (r->mainText.size() > 99) r->mainText.resize(99);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_GETTEXT:
        if (r && wp > 0) {
            const size_t n = std::min(r->mainText.size(), static_cast<size_t>(wp) - 1);
            std::copy_n(r->mainText.data(), n, reinterpret_cast<char*>(lp));
            reinterpret_cast<char*>(lp)[n] = '\0';
        }
        return 0;
    case WM_SETFONT:
        if (r) {
            r->font = reinterpret_cast<HFONT>(wp);
            r->lastPercent = 0;
        }
        return 0;
    case WM_COMMAND: case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
        DiagTrace(static_cast<int>(msg), "status bar");
        return 0;
    case kStatusProgress:
        if (r) DrawProgress(hwnd, *r, static_cast<int>(wp));
        break;
    case kStatusDefaultText:
        if (r) {
            r->mainText = LoadText(RID_STRING(102), 99);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        break;
    case kStatusStoreText:
        if (r && lp) {
            std::string text(reinterpret_cast<const char*>(lp));
            if (text.size() > 99) text.resize(99);
            (wp == 1 ? r->mainText : r->label) = text;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace frame
