/*
 * Registers and runs the window that wraps the clock view, and gives the rest of the frame access
 * to that view. All state sits in one static record: WM_CREATE fills it, the view's command
 * message updates it and WM_DESTROY clears it. The window procedure tests the two registered city
 * messages first, because their numbers are known only at run time and cannot be case labels. The
 * class must be registered before a host window can be created.
 */
#include "frame/WorldClockHost.h"

#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/TabStrip.h"
#include "frame/ViewIds.h"
#include "frame/Views.h"
#include "platform/maker/ui/WorldClock.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

// The host's record: the library's view and the command state it reported.
struct HostRecord {
  HWND view = nullptr;
  int commandState = 0;
};

// One record serves the whole process, so only one host window can exist at a time.
HostRecord& Host() {
  static HostRecord record;
  return record;
}

UINT CitySetChangedMessage() { return RegisterWindowMessageA(kZnCitySetChanged); }
UINT LocalCityChangedMessage() { return RegisterWindowMessageA(kZnLocalCityChanged); }

// Goes through short so that negative coordinates survive: a low word of 0xFFFB becomes -5, not
// 65531.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

LRESULT CALLBACK WorldClockHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostRecord& host = Host();
    // RegisterWindowMessageA gives 0 on failure, and 0 is also WM_NULL; the test against 0 keeps
    // that message from matching.
    if (message != 0 && message == CitySetChangedMessage()) {
        // The schedule pane reloads its list of clocks.
        if (HWND schedule = CalendarPane("Schedule")) SendMessageA(schedule, message, wParam, lParam);
        return 0;
    }
    if (message != 0 && message == LocalCityChangedMessage()) {
        const int v = Frame().currentView;
        const bool calendarShown = v == kDayView || v == kDaySubview || v == kWeekView || v == kMonthView || v == kYearView;
        // Set or cleared on every notice, so the flag tells whether the latest change came while
        // no calendar view was shown.
        Frame().localCityNotice = !calendarShown;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE:
        host = HostRecord{};
        host.view = ZnCreateClockView(window);
        // Returning -1 makes the creation of the host window itself fail.
        if (!host.view) return -1;
        // Stays hidden until WM_SIZE has given it a place with a positive width.
        ShowWindow(host.view, SW_HIDE);
        return 0;
    case WM_DESTROY:
        ZnShutdown();
        // With the view null again, later messages skip it and WorldClockView returns null.
        host = HostRecord{};
        break;
    case WM_SIZE: {
        LayoutViewTabs(window);
        RECT content;
        GetFrameContentRect(&content);
        // Leaves 5 pixels of frame on each side; content 10 pixels wide or less has no width left,
        // and the view is then hidden.
        InflateRect(&content, -5, -5);
        if (host.view) {
            MoveWindow(host.view, content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
            ShowWindow(host.view, content.right > content.left ? SW_SHOW : SW_HIDE);
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    // Used here to show or hide the view; it is not passed on, so the host's own redraw state does
    // not change.
    case WM_SETREDRAW:
        if (host.view) {
            if (wParam) {
                ShowWindow(host.view, SW_SHOW);
                SetWindowPos(host.view, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            } else {
                ShowWindow(host.view, SW_HIDE);
            }
            UpdateWindow(host.view);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT rc;
        GetClientRect(window, &rc);
        DrawOrganiserFrame(dc, rc, 0);
        PaintViewTabs(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, since WM_PAINT draws the whole client area; this avoids
        // flicker.
        return 1;
    case WM_ENTERIDLE:
        return SendMessageA(Frame().mainWindow, message, wParam, lParam);
    case WM_MOUSEMOVE:
        if (FrameMouseMessage(window, message, lParam)) return 0;
        break;
    case WM_LBUTTONDOWN:
        // The frame gets the click first; the tabs see it only when the frame did not take it.
        if (FrameMouseMessage(window, message, lParam)) return 0;
        ViewTabsClick(window, PointOf(lParam).x, PointOf(lParam).y);
        return 0;
    case WM_LBUTTONUP:
        if (FrameMouseMessage(window, message, lParam)) return 0;
        if (PluginIconClick(PointOf(lParam))) return 0;
        break;
    case kZnCommandState:
        // Packed for WorldClockCommandState: wParam 1 with lParam 0 gives 2.
        host.commandState = (lParam ? 1 : 0) | (wParam ? 2 : 0);
        return 1;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

BOOL RegisterWorldClockClass(HINSTANCE instance)
{
    // Registering an existing class name again would fail, so a repeated call reports success
    // early.
    WNDCLASSA existing{};
    if (GetClassInfoA(instance, kWorldClockClass, &existing)) return TRUE;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.cbWndExtra = 4;
    wc.lpfnWndProc = WorldClockHostWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kWorldClockClass;
    return RegisterClassA(&wc) != 0;
}

HWND WorldClockView() { return Frame().worldClockHost ? Host().view : nullptr; }

int WorldClockCommandState() { return Frame().worldClockHost ? Host().commandState : 0; }

void WorldClockTick(WPARAM timerId, LPARAM lParam)
{
    if (HWND view = WorldClockView()) SendMessageA(view, WM_TIMER, timerId, lParam);
}

std::string WorldClockCaptionText() { return LoadText(RID_STRING(3206), 51); }

}  // namespace frame
