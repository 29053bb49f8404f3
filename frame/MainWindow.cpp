#include "frame/MainWindow.h"

#include "frame/CommandRouting.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MainWindowClose.h"
#include "frame/Menus.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/PrinterFlag.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "platform/maker/IntlLibrary.h"
#include "platform/sys/Paths.h"

namespace frame {
namespace {

constexpr int kStatusHeight = 23;

void MoveView(HWND w, const RECT& area, bool repaint)
{
    if (w) MoveWindow(w, area.left, area.top, area.right - area.left, area.bottom - area.top, repaint);
}

}  // namespace

void GetViewAreaInsets(int* left, int* top, int* width, int* height)
{
    const struct { Bar bar; int thickness; } bars[] = {{kBarLaunch, 40}, {kBar321, 30}};
    for (const auto& b : bars) {
        const BYTE flags = BarFlags(b.bar);
        if (flags & kBarHidden) continue;
        if (flags & 0x1) *left += b.thickness;
        else if (flags & 0x4) *top += b.thickness;
        if (flags & (0x1 | 0x2)) *width -= b.thickness;
        else if (flags & (0x4 | 0x8)) *height -= b.thickness;
    }
    if (!(BarFlags(kBarStatus) & kBarHidden)) *height -= kStatusHeight;
}

void GetViewAreaRect(RECT* out)
{
    RECT rc{};
    if (Frame().mainWindow) GetClientRect(Frame().mainWindow, &rc);
    int left = 0, top = 0, width = rc.right, height = rc.bottom;
    GetViewAreaInsets(&left, &top, &width, &height);
    *out = RECT{left, top, left + width, top + height};
}

void LayoutMainWindow(HWND, int width, int height, int)
{
    FrameState& f = Frame();
    int left = 0, top = 0, w = width, h = height;
    GetViewAreaInsets(&left, &top, &w, &h);
    const RECT area{left, top, left + w, top + h};
    switch (f.currentView) {
    case 300: case 306: MoveView(f.calendarWindow, area, true); break;
    case 307: case 308: MoveView(f.glanceWindow, area, true); break;
    case 309: MoveView(f.yearWindow, area, true); break;
    case 301: MoveView(f.worldClockHost, area, true); break;
    default: break;
    }
    if (f.syncHost) MoveView(f.syncHost, area, false);
    MoveView(f.cardBook, area, f.currentView == 302);
    MoveView(f.notesBook, area, f.currentView == 303);
    if (f.statusBar) MoveWindow(f.statusBar, 0, height - kStatusHeight, width, kStatusHeight, !(BarFlags(kBarStatus) & kBarHidden));
}

void OnSettingChange()
{
    FrameState& f = Frame();
    IntlSettingsChanged();
    f.printer = ReadPrinterFlag();
    if (!f.mainWindow) return;
    EnableFilePrintItems(f.printer);
    if (HWND w = CurrentViewWindow()) InvalidateRect(w, nullptr, FALSE);
}

void ShortenMinimizedCaption(HWND window)
{
    char text[260] = {};
    GetWindowTextA(window, text, sizeof text);
    std::string caption = text;
    const size_t dash = caption.find('-');
    if (dash == std::string::npos) return;
    size_t rest = dash + 1;
    while (rest < caption.size() && caption[rest] == ' ') ++rest;
    if (rest < caption.size() && caption[rest] == '(') return;
    caption = caption.substr(0, rest) + sys::FileNamePart(caption.substr(rest));
    SetWindowTextA(window, caption.c_str());
}

LRESULT CALLBACK CardfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FrameState& f = Frame();
    if (message != 0 && f.helpMessage && message == f.helpMessage) return 0;
    switch (message) {
    case WM_CREATE:
        f.mainWindow = window;
        OnSettingChange();
        UpdateMainCaption();
        return 0;
    case WM_DESTROY:
        if (f.textFont) DeleteObject(f.textFont);
        f.textFont = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        if (wParam == SIZE_MINIMIZED) {
            const LRESULT r = DefWindowProcA(window, message, wParam, lParam);
            ShortenMinimizedCaption(window);
            return r;
        }
        UpdateMainCaption();
        LayoutMainWindow(window, LOWORD(lParam), HIWORD(lParam), 0);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) f.rememberedFocus = GetFocus();
        break;
    case WM_SETFOCUS:
        if (f.rememberedFocus && IsWindow(f.rememberedFocus) && f.rememberedFocus != window) {
            SetFocus(f.rememberedFocus);
            f.rememberedFocus = nullptr;
        } else if (HWND w = CurrentViewWindow(); w && w != window) {
            SetFocus(w);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (f.currentView == 304 || !CurrentViewWindow() || CurrentViewWindow() == window) {
            RECT area;
            GetViewAreaRect(&area);
            DrawOrganiserFrame(dc, area, 0);
        }
        if (f.statusBar) ShowWindow(f.statusBar, (BarFlags(kBarStatus) & kBarHidden) ? SW_HIDE : SW_SHOW);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE:
        if (f.controlLibraryLoaded && Neighbours().syncInProgress()) return 0;
        MainWindowClose(window, 16);
        return 0;
    case WM_QUERYENDSESSION:
        if (!MainWindowClose(window, 17)) return 0;
        break;
    case WM_ERASEBKGND:
        return 0;
    case WM_ACTIVATEAPP:
        f.appActive = wParam != 0;
        if (!wParam) f.rememberedFocus = GetFocus();
        break;
    case WM_GETMINMAXINFO:
        if (!IsIconic(window)) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (info->ptMinTrackSize.x < 640) info->ptMinTrackSize.x = 640;
            if (info->ptMinTrackSize.y < 430) info->ptMinTrackSize.y = 430;
        }
        return 0;
    case WM_COMMAND:
        RouteCommand(window, wParam, lParam);
        return 0;
    case WM_TIMER:
        return 0;
    case WM_INITMENU:
        UpdateMainMenu();
        return 1;
    case WM_INITMENUPOPUP:
        return UpdateContextPopup(window, reinterpret_cast<HMENU>(wParam), lParam);
    case WM_MENUSELECT:
        TrackMenuSelection(window, wParam, reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_SETTINGCHANGE:
        OnSettingChange();
        return 0;
    case WM_ENTERIDLE:
        HandleF1Release(reinterpret_cast<HWND>(lParam), static_cast<int>(wParam));
        return 0;
    case WM_SETCURSOR:
        if (KeepHelpCursor(lParam)) return TRUE;
        break;
    case WM_MOUSEMOVE: case WM_LBUTTONUP:
        if (FrameMouseMessage(window, message, lParam)) return 0;
        break;
    case WM_LBUTTONDOWN:
        if (FrameMouseMessage(window, message, lParam)) return 0;
        if (ViewTabsClick(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))) return 0;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace frame
