/*
 * Shows one start-up picture in a popup window of its own and keeps that window in g_splash, which
 * is null when there is none. ShowSplashBox creates it, CloseSplashBox destroys it, and
 * SplashHiddenScope hides it for a while.
 */
#include "frame/SplashBox.h"

#include "frame/AppPalette.h"
#include "frame/FrameState.h"

namespace frame {
namespace {

HWND g_splash = nullptr;

}  // namespace

LRESULT CALLBACK CopyrightWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        DrawDibResource(dc, kSplashBitmapId, client);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY:
        // Covers a box destroyed by something other than CloseSplashBox, which clears the handle
        // beforehand.
        if (g_splash == window) g_splash = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void ShowSplashBox()
{
    if (g_splash) return;
    HINSTANCE instance = Frame().instance;
    WNDCLASSA existing{};
    // A class can be registered only once for an instance, so a later showing reuses it.
    if (!GetClassInfoA(instance, kSplashBoxClass, &existing)) {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = CopyrightWndProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kSplashBoxClass;
        if (!RegisterClassA(&wc)) return;
    }
    HDC screen = GetDC(nullptr);
    // Without a screen DC the box's own size stands in, which puts it at 0, 0. A screen 1024 wide
    // gives (1024 - 369) / 2 = 327.
    const int width = screen ? GetDeviceCaps(screen, HORZRES) : kSplashWidth;
    const int height = screen ? GetDeviceCaps(screen, VERTRES) : kSplashHeight;
    if (screen) ReleaseDC(nullptr, screen);
    // The box takes no focus: a question asked during the start (recovering unsaved work) has the
    // keyboard from the moment it shows, whenever the window manager gets to the box.
    g_splash = CreateWindowExA(WS_EX_NOACTIVATE, kSplashBoxClass, "", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                               (width - kSplashWidth) / 2, (height - kSplashHeight) / 2, kSplashWidth, kSplashHeight,
                               nullptr, nullptr, instance, nullptr);
    if (!g_splash) return;
    ShowWindow(g_splash, SW_SHOWNOACTIVATE);
    // Paints at once, without waiting for a message loop to run.
    UpdateWindow(g_splash);
    SetWindowPos(g_splash, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CloseSplashBox()
{
    HWND box = g_splash;
    g_splash = nullptr;
    if (box && IsWindow(box)) DestroyWindow(box);
}

HWND IsSplashBoxShown() { return g_splash; }

// Remembers the box only if it was visible, so of two nested scopes the outer one shows it again.
SplashHiddenScope::SplashHiddenScope()
{
    if (g_splash && IsWindowVisible(g_splash)) {
        hidden_ = g_splash;
        ShowWindow(hidden_, SW_HIDE);
    }
}

SplashHiddenScope::~SplashHiddenScope()
{
    // A box closed or replaced in the meantime is left alone.
    if (hidden_ && hidden_ == g_splash && IsWindow(hidden_)) ShowWindow(hidden_, SW_SHOWNOACTIVATE);
}

}  // namespace frame
