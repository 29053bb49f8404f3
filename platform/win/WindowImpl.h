// Internal state of windows and classes shared by the window system's source files.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/HandleTable.h"
#include "platform/win/Windows.h"

class QMenuBar;

class QEvent;

namespace hv {

class WindowWidget;

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int wndExtra = 0;
  HINSTANCE inst = nullptr;
  HICON icon = nullptr;
  HICON iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menuName = nullptr;  // an id (MAKEINTRESOURCE) or a copy held in menuNameText
  std::string menuNameText;
  std::vector<BYTE> extra;
};

struct Window : HandleObject {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows only
  HWND owner = nullptr;   // top-level windows only
  UINT_PTR id = 0;        // child windows: control id
  HMENU menu = nullptr;   // top-level windows: menu bar
  HINSTANCE inst = nullptr;
  std::string text;
  std::vector<BYTE> extra;
  LONG_PTR userData = 0;
  std::map<std::string, HANDLE> props;
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};                 // window rectangle: parent client coordinates, or screen for top-level
  QPointer<WindowWidget> widget;
  QMenuBar* menuBar = nullptr;
  bool menuBarDirty = true;
  // Painting: a client-sized backing image holds everything drawn, so that drawing outside
  // WM_PAINT shows and an exposed window repaints without asking the program.
  QImage backing;      // made to backingSize when the window is on the screen or drawn on
  QSize backingSize;   // the client size the window was last laid out for (invalid: never)
  QRegion update;
  bool eraseNeeded = false;
  bool internalPaint = false;
  bool redraw = true;
  bool destroying = false;
  bool dead = false;
  RECT normalRect{};
  bool shownOnce = false;           // top-level: the first showing sends the size it really has
  bool restoreToMaximized = false;  // minimised from the maximised state: SW_RESTORE maximises again
  QWidget* nativeWidget = nullptr;  // a control's Qt widget, fed only by its default procedure
};

Window* FindWindowObj(HWND hwnd);
std::shared_ptr<Window> ShareWindow(HWND hwnd);
std::vector<HWND> AllWindows();          // every live window, creation order
std::vector<HWND> TopLevelWindows();     // live top-level windows, creation order
HWND TopLevelWindowOf(HWND hwnd);              // the window itself when it is no child
void EnsureApplication();

// Client area within the window's widget (menu bar, borders and edges around it).
QMargins NonClientMargins(const Window* w);
// Makes the scroll bars a window's WS_VSCROLL/WS_HSCROLL ask for (at creation).
void CreateWindowBars(HWND hwnd);
QSize ClientSize(const Window* w);
QPoint ClientOriginOnScreen(const Window* w);
void ResizeBacking(Window* w);
// A window's backing image keeps one painter open across drawing calls (GdiDc.cpp). Whatever
// replaces, frees or paints that image by other means closes it first.
void CloseBackingPainter(const QImage* image);
// The window's backing image at its client size, made now if it was put off.
QImage& EnsureBacking(Window* w);
void FillBackground(Window* w, const QRegion& region, HDC dc);
void RebuildMenuBar(Window* w);
void LayoutMenuBar(Window* w);

// Messages and the loop.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void PostInput(const MSG& msg);
void RemoveMessagesFor(HWND hwnd);
DWORD MessageTimeNow();
void WakeLoop();

// Input state.
void NoteKeyEvent(UINT vk, bool down, bool async);
// Every key and button up, as at the start of a session.
void ReleaseAllKeys();
void ClearWindowInputState(HWND hwnd);
HWND FocusWindow();
HWND CaptureWindow();
HWND ActiveWindow();
void ActivateFromSystem(HWND hwnd, bool active);
void FocusFromSystem(HWND hwnd);
void DeliverCursor(HWND hwnd, UINT hitTest, UINT mouseMsg);

// Timers.
void KillTimersFor(HWND hwnd);
bool TakeDueTimer(HWND filter, MSG* out, bool remove);
int MillisToNextTimer();

// Painting.
bool TakePaintMessage(HWND filter, MSG* out);
void InvalidateAll(Window* w, bool erase);

// Text between the program's multi-byte strings and Qt.
QString ToQt(const char* text, int len = -1);
std::string FromQt(const QString& text);
int CopyOut(const std::string& text, LPSTR buf, int cch);

}  // namespace hv

namespace hv {
DWORD GetTickCountForWindows();
TIMERPROC CheckedTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc);
void NoteDispatched(const MSG& msg);
const MSG& CurrentDispatched();
void FinishPaintDispatch(HWND hwnd);
void NoteSystemGeometry(HWND hwnd, const QRect& r);
// The window manager minimised, maximised or restored a top-level window.
void NoteSystemWindowState(HWND hwnd, Qt::WindowStates state);
// Lays the window out again when its client size moved without its rectangle (menu bar
// settled once mapped) and tells the window with WM_SIZE.
void SyncClientSize(HWND hwnd);
// Qt window flags for a top-level window of these styles (dialog type, title-bar buttons).
Qt::WindowFlags TopLevelFlags(const std::string& className, DWORD style, DWORD exStyle);
void SetTextDirect(Window* w, LPCSTR text);
bool InputAllowed(HWND hwnd);
// True while a queued key is handed to an open menu: one the menu leaves goes nowhere else.
bool GivingKeyToMenu();
// An input event handed back to its Qt widget after its message ran. Only that event passes the
// input routers on to Qt: a modal loop run from inside it (a toolbar button's click opening a
// dialog) takes its own input, and its windows their focus and colours, as usual.
class ReplayScope {
 public:
  explicit ReplayScope(const QEvent* e);
  ~ReplayScope();
  ReplayScope(const ReplayScope&) = delete;
  ReplayScope& operator=(const ReplayScope&) = delete;
};
// The event, or a parent's copy of its delivery, is being replayed.
bool IsReplayed(const QEvent* e);
// A replay runs and no message loop took input since it began.
bool Replaying();
// Called each time the queue takes input from Qt: replays begun before are over for what follows.
void NoteQtInputRound();
void NoteMousePosition(POINT pt);
}  // namespace hv
