// Keyboard state, focus, activation, capture and the cursor.
#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <cstring>

#include "platform/win/Cursors.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// Key state behind GetKeyState and GetKeyboardState: bit 0x80 means down, bit 0x01 toggled.
BYTE g_sync[256];
// Key state behind GetAsyncKeyState; NoteKeyEvent passes no toggle for it, so only bit 0x80 is
// used.
BYTE g_async[256];
// These handles can outlive their windows, which is why the accessors below test IsWindow before
// handing one out.
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;
HWND g_cursorWindow = nullptr;
HCURSOR g_cursor = nullptr;
// True while GiveQtFocus is inside setFocus, so that FocusFromSystem ignores the focus event this
// layer caused itself.
bool g_settingQtFocus = false;
bool g_haveMousePos = false;
POINT g_mousePos{};
int g_cursorShown = 0;

void SetState(BYTE* state, UINT vk, bool down, bool toggle) {
  if (vk >= 256) return;
  if (down) {
    // The toggle flips only on the change from up to down, so auto-repeat leaves it alone. From
    // 0x00 a press gives 0x81, a repeat keeps 0x81, the release leaves 0x01, and the next press
    // gives 0x80.
    if (toggle && !(state[vk] & 0x80)) state[vk] ^= 0x01;
    state[vk] |= 0x80;
  } else {
    state[vk] &= static_cast<BYTE>(~0x80);
  }
}

void GiveQtFocus(HWND h) {
  Window* w = FindWindowObj(h);
  if (!w) return;
  QWidget* target = w->nativeWidget ? w->nativeWidget : w->widget.data();
  if (!target) return;
  g_settingQtFocus = true;
  target->setFocus(Qt::OtherFocusReason);
  g_settingQtFocus = false;
}

// Moves the focus and returns the window that had it. A null h just takes the focus away. With
// fromSystem set, Qt has already moved its own focus, so only the messages are sent. Each Send can
// run a handler that destroys windows or moves the focus again, hence the repeated checks.
HWND ChangeFocus(HWND h, bool fromSystem) {
  if (h && !IsWindow(h)) return nullptr;
  HWND old = g_focus;
  if (h == old) {
    // Asking again for the window that already has the focus sends no messages but puts Qt's focus
    // back on it.
    if (h && !fromSystem) GiveQtFocus(h);
    return old;
  }
  if (h) {
    HWND top = TopLevelWindowOf(h);
    if (top != g_active) SetActiveWindow(top);
    // Activation sends messages, so h may be gone by now, or a handler may have changed the focus;
    // SetActiveWindow may also have cleared g_focus. Both are read afresh, which also avoids a
    // second WM_KILLFOCUS to the same window.
    if (!IsWindow(h)) return nullptr;
    old = g_focus;
    if (old == h) return old;
  }
  // Set before WM_KILLFOCUS goes out, so GetFocus inside the handler gives the new window and a
  // SetFocus made there shows up in the test below.
  g_focus = h;
  if (IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  if (g_focus != h) return old;  // the window moved the focus elsewhere itself
  if (h && IsWindow(h)) {
    if (!fromSystem) GiveQtFocus(h);
    // The old window may have been destroyed while handling WM_KILLFOCUS; null is passed then.
    Send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(IsWindow(old) ? old : nullptr), 0);
  }
  return IsWindow(old) ? old : nullptr;
}

}  // namespace

void NoteKeyEvent(UINT vk, bool down, bool async) {
  BYTE* state = async ? g_async : g_sync;
  SetState(state, vk, down, !async);
  // Keeps the general and the sided keys in step: VK_RSHIFT down also sets VK_SHIFT, while a plain
  // VK_SHIFT is recorded as the left key.
  UINT pairs[3][3] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}, {VK_MENU, VK_LMENU, VK_RMENU}};
  for (auto& p : pairs) {
    if (vk == p[0]) SetState(state, p[1], down, !async);
    if (vk == p[1] || vk == p[2]) SetState(state, p[0], down, !async);
  }
}

void ReleaseAllKeys() {
  std::memset(g_sync, 0, sizeof g_sync);
  std::memset(g_async, 0, sizeof g_async);
}

// Drops references to a window that is going away. g_active is cleared before the owner is
// activated, so SetActiveWindow finds no old window and sends this one no deactivation messages.
// An owner that is itself being destroyed is passed over.
void ClearWindowInputState(HWND hwnd) {
  if (g_capture == hwnd) g_capture = nullptr;
  if (g_cursorWindow == hwnd) g_cursorWindow = nullptr;
  if (g_focus == hwnd) g_focus = nullptr;
  if (g_active == hwnd) {
    g_active = nullptr;
    Window* w = FindWindowObj(hwnd);
    if (w && IsWindow(w->owner) && !FindWindowObj(w->owner)->destroying) SetActiveWindow(w->owner);
  }
}

HWND FocusWindow() { return IsWindow(g_focus) ? g_focus : nullptr; }
HWND CaptureWindow() { return IsWindow(g_capture) ? g_capture : nullptr; }
HWND ActiveWindow() { return IsWindow(g_active) ? g_active : nullptr; }

void ActivateFromSystem(HWND hwnd, bool active) {
  // A disabled window (its owner runs a modeless job box) is not activated by the system, nor
  // one that takes no focus (WS_EX_NOACTIVATE, a splash box).
  if (active && g_active != hwnd && IsWindow(hwnd) && !(FindWindowObj(hwnd)->style & (WS_CHILD | WS_DISABLED)) &&
      !(FindWindowObj(hwnd)->exStyle & WS_EX_NOACTIVATE))
    SetActiveWindow(hwnd);
}

void FocusFromSystem(HWND hwnd) {
  // A disabled window takes no focus (its owner shows a modeless box such as a print job's).
  if (g_settingQtFocus || !IsWindow(hwnd) || !InputAllowed(hwnd)) return;
  // True, because Qt has already given the widget its focus and must not be asked again.
  ChangeFocus(hwnd, true);
}

void DeliverCursor(HWND hwnd, UINT hitTest, UINT mouseMsg) {
  if (!IsWindow(hwnd)) return;
  // Recorded before the message, so a SetCursor call made by the WM_SETCURSOR handler lands on
  // this window's widget.
  g_cursorWindow = hwnd;
  Send(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(hitTest), static_cast<WORD>(mouseMsg)));
}

void NoteMousePosition(POINT pt) {
  g_mousePos = pt;
  g_haveMousePos = true;
}

bool InputAllowed(HWND hwnd) {
  // Climbs from child to parent and stops at the first window without WS_CHILD; one disabled
  // window on the way blocks input to everything beneath it. Owners are not looked at.
  for (Window* w = FindWindowObj(hwnd); w; w = (w->style & WS_CHILD) ? FindWindowObj(w->parent) : nullptr) {
    if (w->style & WS_DISABLED) return false;
  }
  // An unknown handle never enters the loop and must still be refused.
  return FindWindowObj(hwnd) != nullptr;
}

}  // namespace hv

using namespace hv;

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk >= 256) return 0;
  BYTE s = g_sync[vk];
  // A key that is down gives a negative value and the toggle stays in bit 0, so callers can test
  // `< 0` and `& 1`: 0x81 becomes 0xFF81.
  return static_cast<SHORT>(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk >= 256) return 0;
  return (g_async[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(state, g_sync, 256);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  // Changes only the state read by GetKeyState; GetAsyncKeyState does not see it.
  std::memcpy(g_sync, state, 256);
  return TRUE;
}

HWND SetFocus(HWND hwnd) { return ChangeFocus(hwnd, false); }
HWND GetFocus() { return FocusWindow(); }

HWND GetActiveWindow() { return ActiveWindow(); }
HWND GetForegroundWindow() { return ActiveWindow(); }
BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  hwnd = TopLevelWindowOf(hwnd);
  SetActiveWindow(hwnd);
  // Whatever this process believes, the desktop is asked to raise and focus the window (on X11
  // the window manager's activation request); a window not mapped yet asks once it is.
  Window* w = FindWindowObj(hwnd);
  if (w && w->widget && w->widget->isVisible()) {
    w->widget->raise();
    w->widget->activateWindow();
  }
  return TRUE;
}

// Makes the top-level window of hwnd active and returns the previous one. Messages go to the old
// window first, then to the new, and a handler may activate yet another window in between;
// comparing g_active with hwnd detects that and leaves the later choice standing.
HWND SetActiveWindow(HWND hwnd) {
  hwnd = TopLevelWindowOf(hwnd);
  HWND old = ActiveWindow();
  if (hwnd == old) return old;
  g_active = hwnd;
  if (old) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    // Focus held inside the window losing activation is dropped here. g_focus is cleared before
    // the message, so the handler already sees no focus.
    if (g_focus && TopLevelWindowOf(g_focus) == old && g_active == hwnd) {
      HWND f = g_focus;
      g_focus = nullptr;
      Send(f, WM_KILLFOCUS, 0, 0);
    }
  }
  if (hwnd && g_active == hwnd) {
    Window* w = FindWindowObj(hwnd);
    if (w->widget && w->widget->isVisible()) w->widget->activateWindow();
    Send(hwnd, WM_NCACTIVATE, TRUE, 0);
    // The high word tells the window whether it is minimised while being activated.
    Send(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND SetCapture(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  HWND old = CaptureWindow();
  g_capture = hwnd;
  // The new capture is already in place when the old window hears of it; capturing again for the
  // same window sends nothing.
  if (old && old != hwnd) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = CaptureWindow();
  g_capture = nullptr;
  if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return CaptureWindow(); }

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  // The last noted position wins over the live pointer; Qt is asked only until the first one has
  // been noted.
  if (g_haveMousePos) {
    *pt = g_mousePos;
    return TRUE;
  }
  QPoint p = QCursor::pos();
  *pt = POINT{p.x(), p.y()};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  // Noted at once, so GetCursorPos agrees without waiting for a mouse event.
  NoteMousePosition(POINT{x, y});
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_cursor;
  g_cursor = cursor;
  Window* w = FindWindowObj(g_cursorWindow);
  // The shape goes to the window that last received WM_SETCURSOR; a null cursor hides the pointer
  // over it.
  if (w && w->widget) {
    if (cursor) w->widget->setCursor(CursorFromHandle(cursor));
    else w->widget->setCursor(Qt::BlankCursor);
  }
  return old;
}

HCURSOR GetCursor() { return g_cursor; }

// Returns the count after the change: from 0, a hide gives -1 and the matching show gives 0.
int ShowCursor(BOOL show) { return show ? ++g_cursorShown : --g_cursorShown; }

UINT GetDoubleClickTime() { return static_cast<UINT>(QApplication::doubleClickInterval()); }

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  if (mapType == 2) {  // virtual key to character
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == VK_SPACE) return code;
    return 0;
  }
  return 0;
}

SHORT VkKeyScanA(CHAR ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  // The low byte is the virtual key and 0x100 means Shift is needed: 'a' (97) gives 65, while 'A'
  // gives 0x141. Characters not handled here give -1.
  if (c >= 'a' && c <= 'z') return static_cast<SHORT>(c - 32);
  if (c >= 'A' && c <= 'Z') return static_cast<SHORT>(0x100 | c);
  if ((c >= '0' && c <= '9') || c == ' ') return static_cast<SHORT>(c);
  return -1;
}
