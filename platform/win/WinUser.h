// Window system API: windows, classes, messages and the loop, timers, input, menus,
// accelerators and message boxes, with the names and documented values window code uses.
#pragma once

#include "platform/sys/ResourceTypes.h"
#include "platform/sys/WinTypes.h"

// Declares a window system interface in the Win32 shape: handles, message records, constants and
// function prototypes, with a few small inline helpers. A program registers a class that names a
// WNDPROC, creates windows of that class, then loops: GetMessage fills an MSG, TranslateMessage
// derives character messages from key presses, and DispatchMessage calls the procedure, which
// hands what it does not handle to DefWindowProc. Much of the state is per thread, such as the
// message queue, focus and capture, so calls belong on the thread that owns the window. The macros
// at the end map the plain names to the ANSI functions and must come after the declarations they
// refer to.
HALVERN_DECLARE_HANDLE(HWND);
HALVERN_DECLARE_HANDLE(HMENU);
HALVERN_DECLARE_HANDLE(HACCEL);
// HCURSOR is an alias of this type, so the compiler cannot tell an icon from a cursor: overloads
// on the two would clash, and DestroyIcon and DestroyCursor each accept either handle without a
// complaint.
HALVERN_DECLARE_HANDLE(HICON);
HALVERN_DECLARE_HANDLE(HBRUSH);
HALVERN_DECLARE_HANDLE(HDC);
using HCURSOR = HICON;

#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif

using LPINT = int*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT { LONG x; LONG y; };
// Two 16-bit halves, matching how mouse messages pack a position into one 32-bit value. POINT has
// wider fields, so the two structs cannot be cast to one another; convert field by field, as
// MAKEPOINT does from an LPARAM.
struct POINTS { SHORT x; SHORT y; };
struct SIZE { LONG cx; LONG cy; };
// The right and bottom edges lie just outside the area, so the width is right - left with no plus
// one. {10, 10, 30, 20} is 20 wide and 10 high, and its last pixel is (29, 19).
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPSIZE = SIZE*;

// Filled by GetMessage or PeekMessage and passed on unchanged to TranslateMessage and
// DispatchMessage. hwnd is null for a message posted with PostThreadMessage; there is then no
// window procedure to dispatch to, so the loop must handle it itself. pt is in screen coordinates,
// unlike the client coordinates most mouse messages carry in lParam.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  DWORD lPrivate;  // the layer's own: ties a key message to the text its key produced
};
using LPMSG = MSG*;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Bytes reserved in each window of the class, zeroed at creation and reached through
  // GetWindowLongPtr with offsets from 0 up. Two 8-byte pointers need 16 here and sit at offsets 0
  // and 8; an offset past the reserved size fails.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Takes a real brush or a system colour index plus one, cast to HBRUSH. The plus one keeps
  // COLOR_SCROLLBAR, which is 0, apart from a null brush: COLOR_WINDOW is 5 and is passed as 6.
  // With null, the window has to paint its own background.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
struct WNDCLASSEXA {
  // Set to sizeof(WNDCLASSEXA) before registering; the size tells the callee which layout it was
  // given.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
using WNDCLASS = WNDCLASSA;
using WNDCLASSEX = WNDCLASSEXA;

// Reached through the lParam of WM_NCCREATE and WM_CREATE. The fields run in exactly the reverse
// order of CreateWindowExA's arguments, so cy comes before cx and y before x; read or fill them by
// name. lpCreateParams is that call's last argument, the usual way to hand an object pointer to
// the window procedure.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCT = CREATESTRUCT*;

// Carried by WM_GETMINMAXINFO, already filled with defaults, so a handler changes just the fields
// it cares about. An overlapped window can receive it before WM_NCCREATE, when an object pointer
// stored during creation is still null.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// The lParam of WM_WINDOWPOSCHANGING, where edits alter the coming move, and of
// WM_WINDOWPOSCHANGED, where the move is done. DefWindowProc turns the second into WM_SIZE and
// WM_MOVE, so a procedure that swallows it gets neither.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

struct WINDOWPLACEMENT {
  // Must hold sizeof(WINDOWPLACEMENT) before both the get and the set call.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  // The restored rectangle, kept even while the window is minimised or maximised, which makes it
  // the one to save between runs. For ordinary top-level windows it is in workspace coordinates,
  // which exclude the taskbar, so do not mix it with GetWindowRect's screen coordinates.
  RECT rcNormalPosition;
};
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;  // a minimised window comes back maximised

// One shortcut. When TranslateAccelerator matches it, cmd arrives in the low word of WM_COMMAND's
// wParam with 1 in the high word, where a menu choice has 0; giving both the same id lets one
// handler serve the two.
struct ACCEL { BYTE fVirt; WORD key; WORD cmd; };
using LPACCEL = ACCEL*;

struct MENUITEMINFOA {
  UINT cbSize;
  // MIIM_ bits that choose which fields a call reads or writes; the rest are left alone. A field
  // filled in without its bit has no effect, and a field read without its bit holds whatever was
  // there before.
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HANDLE hbmpChecked;
  HANDLE hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  // Going in to GetMenuItemInfo, the size of the dwTypeData buffer; coming out, the text length
  // without the terminating null. Reset it before each call that reuses the struct. With
  // dwTypeData null the call reports just the length, so the buffer needs cch + 1.
  UINT cch;
  HANDLE hbmpItem;
};
using MENUITEMINFO = MENUITEMINFOA;

struct TPMPARAMS { UINT cbSize; RECT rcExclude; };


// ---- window messages ----
inline constexpr UINT WM_NULL = 0x0000;
// Sent from inside CreateWindowEx, after WM_NCCREATE. Returning -1 here makes the creation fail
// and yield null, while WM_NCCREATE stops it by returning FALSE; the two conventions differ, so
// one return value does not suit both.
inline constexpr UINT WM_CREATE = 0x0001;
// Reaches a window before its children are destroyed, so they can still be queried here. The main
// window usually calls PostQuitMessage at this point; without that the loop goes on waiting with
// no window left.
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
// wParam holds a SIZE_ value, lParam the new client width in its low word and height in its high
// word. A minimised window reports 0 by 0, so layout code must cope with empty areas and avoid
// dividing by them.
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// Produced when part of the window is invalid and the queue has nothing more urgent, so many
// invalidations merge into one paint. The handler must validate the area, normally through
// BeginPaint and EndPaint, or the message comes back without end.
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
// Ends the loop: GetMessage returns 0 for it, and it is not dispatched to a window procedure.
// PostQuitMessage is the way to raise it, and the exit code travels in wParam.
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_WININICHANGE = 0x001A;
// Same number as WM_WININICHANGE, so a switch can name just one of the two; naming both is a
// duplicate case error.
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_FONTCHANGE = 0x001D;
inline constexpr UINT WM_TIMECHANGE = 0x001E;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr UINT WM_CHARTOITEM = 0x002F;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_COMPAREITEM = 0x0039;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_STYLECHANGING = 0x007C;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCCREATE = 0x0081;
// The last message a window gets, after its children are gone. State attached to the window is
// best freed here and the stored pointer cleared, since messages still arrive between WM_DESTROY
// and this one.
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSDEADCHAR = 0x0107;
// Upper end of the range passed to GetMessage or PeekMessage to filter for keys: WM_KEYFIRST to
// WM_KEYLAST covers 0x0100 to 0x0108, character messages included. WM_KEYFIRST and WM_KEYDOWN
// share a value and cannot both be case labels.
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
// The low word of wParam is the item or control id. The high word is 0 from a menu, 1 from an
// accelerator, or a notification code from a control, whose handle is then in lParam; check lParam
// first, as a control's code can also be 0 or 1.
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// Low priority like WM_PAINT: it appears when the queue has nothing else, and periods missed
// meanwhile collapse into one message. Measure elapsed time with a clock rather than by counting
// these.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
// WM_ENTERIDLE's wParam: the kind of loop that went idle.
inline constexpr UINT MSGF_DIALOGBOX = 0;
inline constexpr UINT MSGF_MENU = 2;
// This and the values up to WM_CTLCOLORSTATIC ask the parent how to paint a control: wParam is the
// device context, lParam the control, and the result is a brush. The system does not free that
// brush, so create it once and keep it rather than making one per message.
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// lParam is in screen coordinates, while button and move messages use client ones, so call
// ScreenToClient before hit testing. The distance is in the high word of wParam and is read with
// GET_WHEEL_DELTA_WPARAM.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
// Tells a window that it has lost the mouse capture, including when its own ReleaseCapture caused
// that. Drag state should be ended here, as a button-up message may not follow when another window
// takes the capture.
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_RENDERFORMAT = 0x0305;
inline constexpr UINT WM_RENDERALLFORMATS = 0x0306;
inline constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTEISCHANGING = 0x0310;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_DDE_FIRST = 0x03E0;
inline constexpr UINT WM_DDE_INITIATE = 0x03E0;
inline constexpr UINT WM_DDE_TERMINATE = 0x03E1;
inline constexpr UINT WM_DDE_ADVISE = 0x03E2;
inline constexpr UINT WM_DDE_UNADVISE = 0x03E3;
inline constexpr UINT WM_DDE_ACK = 0x03E4;
inline constexpr UINT WM_DDE_DATA = 0x03E5;
inline constexpr UINT WM_DDE_REQUEST = 0x03E6;
inline constexpr UINT WM_DDE_POKE = 0x03E7;
inline constexpr UINT WM_DDE_EXECUTE = 0x03E8;
inline constexpr UINT WM_DDE_LAST = 0x03E8;
inline constexpr UINT WM_USER = 0x0400;
// Application messages run from here to 0xBFFF, and numbers from 0xC000 up come from
// RegisterWindowMessage. WM_USER to 0x7FFF belongs to each window class, so the same number can
// mean different things to two controls; do not broadcast one.
inline constexpr UINT WM_APP = 0x8000;

// ---- window styles ----
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit. A style read through the signed LONG of GetWindowLong or CREATESTRUCT is negative
// when this is set, so test styles with & and not with a greater-than-zero comparison.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER (0x00800000) and WS_DLGFRAME (0x00400000). A window with a plain border
// gives a non-zero result for style & WS_CAPTION, so compare the result with WS_CAPTION itself.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The box meanings apply to
// windows with a caption and system menu, the group and tab meanings to dialog controls, so look
// at the kind of window before reading these bits.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_TILED = WS_OVERLAPPED;
inline constexpr DWORD WS_ICONIC = WS_MINIMIZE;
inline constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
// Works out to 0x00CF0000. WS_VISIBLE is not part of it, so a window made with this alone stays
// hidden until ShowWindow.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_RIGHT = 0x00001000;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
inline constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;
#define CW_USEDEFAULT (static_cast<int>(0x80000000))
#define HWND_DESKTOP (static_cast<HWND>(nullptr))
// These handle values are macros because reinterpret_cast is not allowed in a constant expression,
// so they could not be constexpr. HWND_TOP is null, just like HWND_DESKTOP: the argument position
// decides the meaning, a place in the z-order for SetWindowPos but the screen for MapWindowPoints.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<LONG_PTR>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<LONG_PTR>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2)))
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(0xFFFF)))
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3)))

// Negative indexes pick built-in fields, while 0 and up address the cbWndExtra bytes. The GWL_ and
// GWLP_ names have equal values, so the function makes the difference: use the Ptr functions for
// pointers and handles, since LONG can be too narrow to hold them.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWL_ID = -12;
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWLP_ID = -12;
inline constexpr int GCL_MENUNAME = -8;
inline constexpr int GCL_HBRBACKGROUND = -10;
inline constexpr int GCL_HCURSOR = -12;
inline constexpr int GCL_HICON = -14;
inline constexpr int GCL_HMODULE = -16;
inline constexpr int GCL_CBWNDEXTRA = -18;
inline constexpr int GCL_CBCLSEXTRA = -20;
inline constexpr int GCL_WNDPROC = -24;
inline constexpr int GCL_STYLE = -26;
inline constexpr int GCW_ATOM = -32;
inline constexpr int GCL_HICONSM = -34;
inline constexpr int GCLP_MENUNAME = -8;
inline constexpr int GCLP_HBRBACKGROUND = -10;
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCLP_HMODULE = -16;
inline constexpr int GCLP_WNDPROC = -24;
inline constexpr int GCLP_HICONSM = -34;
inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_NORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;
inline constexpr UINT SW_MAXIMIZE = 3;
inline constexpr UINT SW_SHOWNOACTIVATE = 4;
inline constexpr UINT SW_SHOW = 5;
inline constexpr UINT SW_MINIMIZE = 6;
inline constexpr UINT SW_SHOWMINNOACTIVE = 7;
inline constexpr UINT SW_SHOWNA = 8;
inline constexpr UINT SW_RESTORE = 9;
inline constexpr UINT SW_SHOWDEFAULT = 10;
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
// Makes the frame be computed again. After changing a frame style with SetWindowLong, call
// SetWindowPos with this plus SWP_NOSIZE, SWP_NOMOVE and SWP_NOZORDER, 0x0027 together; without it
// the old border can remain.
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;
inline constexpr UINT WA_CLICKACTIVE = 2;
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
// The low four bits of WM_SYSCOMMAND's wParam are used by the system, so mask with 0xFFF0 before
// comparing: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_NEXTWINDOW = 0xF040;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_KEYMENU = 0xF100;
inline constexpr UINT SC_RESTORE = 0xF120;
inline constexpr UINT SC_TASKLIST = 0xF130;
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;
inline constexpr UINT QS_KEY = 0x0001;
inline constexpr UINT QS_MOUSEMOVE = 0x0002;
inline constexpr UINT QS_MOUSEBUTTON = 0x0004;
inline constexpr UINT QS_POSTMESSAGE = 0x0008;
inline constexpr UINT QS_TIMER = 0x0010;
inline constexpr UINT QS_PAINT = 0x0020;
inline constexpr UINT QS_SENDMESSAGE = 0x0040;
inline constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
inline constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
inline constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT;
// 0x007F. It differs from QS_ALLEVENTS (0x003F) just by QS_SENDMESSAGE, so a wait on the smaller
// mask is not woken by messages sent from other threads.
inline constexpr UINT QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
inline constexpr UINT HTERROR = static_cast<UINT>(-2);
inline constexpr UINT HTTRANSPARENT = static_cast<UINT>(-1);
inline constexpr UINT HTNOWHERE = 0;
inline constexpr UINT HTCLIENT = 1;
inline constexpr UINT HTCAPTION = 2;
inline constexpr UINT HTMENU = 5;
inline constexpr UINT HTHSCROLL = 6;
inline constexpr UINT HTVSCROLL = 7;
inline constexpr UINT HTBORDER = 18;
inline constexpr UINT MA_ACTIVATE = 1;
inline constexpr UINT MA_ACTIVATEANDEAT = 2;
inline constexpr UINT MA_NOACTIVATE = 3;
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;
// One notch of a common wheel; finer wheels report smaller steps, so add them up until they reach
// this. The constant is unsigned, so cast it to int before dividing: a delta of -120 divided by it
// directly, with 32-bit integers, becomes 35791393 instead of -1.
inline constexpr UINT WHEEL_DELTA = 120;
inline constexpr UINT SMTO_NORMAL = 0;
inline constexpr UINT SMTO_BLOCK = 1;
inline constexpr UINT SMTO_ABORTIFHUNG = 2;
inline constexpr UINT DLGC_WANTARROWS = 0x0001;
inline constexpr UINT DLGC_WANTTAB = 0x0002;
inline constexpr UINT DLGC_WANTALLKEYS = 0x0004;
inline constexpr UINT DLGC_WANTMESSAGE = 0x0004;
inline constexpr UINT DLGC_HASSETSEL = 0x0008;
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr UINT DLGC_RADIOBUTTON = 0x0040;
inline constexpr UINT DLGC_WANTCHARS = 0x0080;
inline constexpr UINT DLGC_STATIC = 0x0100;
inline constexpr UINT DLGC_BUTTON = 0x2000;
inline constexpr UINT ENDSESSION_LOGOFF = 0x80000000u;

// ---- virtual keys ----
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_CLEAR = 0x0C;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
// The Alt key. Key messages carry this general code, like VK_SHIFT and VK_CONTROL; the left and
// right codes are for GetKeyState and GetAsyncKeyState.
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_SELECT = 0x29;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_EXECUTE = 0x2B;
inline constexpr UINT VK_SNAPSHOT = 0x2C;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_HELP = 0x2F;
// Letters and digits lie in the gap before this value and have no names here: their codes are the
// ASCII ones, '0' to '9' (0x30 to 0x39) and upper case 'A' to 'Z' (0x41 to 0x5A). Lower case
// letters are not key codes; 'a' is 0x61, which is VK_NUMPAD1.
inline constexpr UINT VK_LWIN = 0x5B;
inline constexpr UINT VK_RWIN = 0x5C;
inline constexpr UINT VK_APPS = 0x5D;
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_NUMPAD1 = VK_NUMPAD0 + 1;
inline constexpr UINT VK_NUMPAD2 = VK_NUMPAD1 + 1;
inline constexpr UINT VK_NUMPAD3 = VK_NUMPAD2 + 1;
inline constexpr UINT VK_NUMPAD4 = VK_NUMPAD3 + 1;
inline constexpr UINT VK_NUMPAD5 = VK_NUMPAD4 + 1;
inline constexpr UINT VK_NUMPAD6 = VK_NUMPAD5 + 1;
inline constexpr UINT VK_NUMPAD7 = VK_NUMPAD6 + 1;
inline constexpr UINT VK_NUMPAD8 = VK_NUMPAD7 + 1;
inline constexpr UINT VK_NUMPAD9 = VK_NUMPAD8 + 1;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SEPARATOR = 0x6C;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = VK_F1 + 1;
inline constexpr UINT VK_F3 = VK_F2 + 1;
inline constexpr UINT VK_F4 = VK_F3 + 1;
inline constexpr UINT VK_F5 = VK_F4 + 1;
inline constexpr UINT VK_F6 = VK_F5 + 1;
inline constexpr UINT VK_F7 = VK_F6 + 1;
inline constexpr UINT VK_F8 = VK_F7 + 1;
inline constexpr UINT VK_F9 = VK_F8 + 1;
inline constexpr UINT VK_F10 = VK_F9 + 1;
inline constexpr UINT VK_F11 = VK_F10 + 1;
inline constexpr UINT VK_F12 = VK_F11 + 1;
inline constexpr UINT VK_F13 = VK_F12 + 1;
inline constexpr UINT VK_F14 = VK_F13 + 1;
inline constexpr UINT VK_F15 = VK_F14 + 1;
inline constexpr UINT VK_F16 = VK_F15 + 1;
inline constexpr UINT VK_F17 = VK_F16 + 1;
inline constexpr UINT VK_F18 = VK_F17 + 1;
inline constexpr UINT VK_F19 = VK_F18 + 1;
inline constexpr UINT VK_F20 = VK_F19 + 1;
inline constexpr UINT VK_F21 = VK_F20 + 1;
inline constexpr UINT VK_F22 = VK_F21 + 1;
inline constexpr UINT VK_F23 = VK_F22 + 1;
// The chain counts up one by one from VK_F1, 0x70, so this is 0x70 + 23 = 0x87. Changing a link
// shifts the keys after it.
inline constexpr UINT VK_F24 = VK_F23 + 1;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
inline constexpr UINT VK_LSHIFT = 0xA0;
inline constexpr UINT VK_RSHIFT = 0xA1;
inline constexpr UINT VK_LCONTROL = 0xA2;
inline constexpr UINT VK_RCONTROL = 0xA3;
inline constexpr UINT VK_LMENU = 0xA4;
inline constexpr UINT VK_RMENU = 0xA5;
// The character on the numbered OEM keys depends on the keyboard layout, so use WM_CHAR when the
// text matters. The plus, comma, minus and period codes mean those keys in any country's layout.
inline constexpr UINT VK_OEM_1 = 0xBA;
inline constexpr UINT VK_OEM_PLUS = 0xBB;
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
inline constexpr UINT VK_OEM_2 = 0xBF;
inline constexpr UINT VK_OEM_3 = 0xC0;
inline constexpr UINT VK_OEM_4 = 0xDB;
inline constexpr UINT VK_OEM_5 = 0xDC;
inline constexpr UINT VK_OEM_6 = 0xDD;
inline constexpr UINT VK_OEM_7 = 0xDE;

// ---- menus and accelerators ----
inline constexpr UINT MF_INSERT = 0x0000;
// The operation flags reuse the bits of item flags: this equals MF_HILITE, MF_APPEND equals
// MF_OWNERDRAW, MF_DELETE equals MF_USECHECKBITMAPS and MF_REMOVE equals MF_DEFAULT. Which one a
// bit means depends on the call it is passed to.
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
// Makes the item argument a zero-based position instead of a command id. MF_BYCOMMAND is 0 and
// thus the default when neither is given, so it cannot be tested for with &; test for this flag.
// Separators are usually reached by position.
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_USECHECKBITMAPS = 0x0200;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_SYSMENU = 0x2000;
inline constexpr UINT MF_HELP = 0x4000;
inline constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
inline constexpr UINT MF_MOUSESELECT = 0x8000;
inline constexpr UINT MF_END = 0x0080;
inline constexpr UINT MFT_STRING = MF_STRING;
inline constexpr UINT MFT_BITMAP = MF_BITMAP;
inline constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
inline constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
inline constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
inline constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
inline constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
// Both MF_GRAYED and MF_DISABLED, 0x0001 | 0x0002. MFS_DISABLED is the same value, so the MFS_
// names cannot express an item that is disabled but not drawn grey.
inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_DISABLED = MFS_GRAYED;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;
inline constexpr UINT MFS_HILITE = MF_HILITE;
inline constexpr UINT MFS_ENABLED = MF_ENABLED;
inline constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
inline constexpr UINT MFS_UNHILITE = MF_UNHILITE;
inline constexpr UINT MFS_DEFAULT = MF_DEFAULT;
inline constexpr UINT MIIM_STATE = 0x0001;
inline constexpr UINT MIIM_ID = 0x0002;
inline constexpr UINT MIIM_SUBMENU = 0x0004;
inline constexpr UINT MIIM_CHECKMARKS = 0x0008;
inline constexpr UINT MIIM_TYPE = 0x0010;
inline constexpr UINT MIIM_DATA = 0x0020;
inline constexpr UINT MIIM_STRING = 0x0040;
inline constexpr UINT MIIM_BITMAP = 0x0080;
inline constexpr UINT MIIM_FTYPE = 0x0100;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
// TrackPopupMenu then returns the chosen id instead of success. 0 means that nothing was picked,
// so no item should use the id 0.
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// ---- message boxes ----
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
// The icon values are numbers in a four-bit field, not separate flags: MB_ICONEXCLAMATION (0x30)
// contains the bits of both hand and question, so mask first and then compare. For MB_YESNO |
// MB_ICONQUESTION | MB_DEFBUTTON2, which is 0x124, the type mask gives 0x4, this one 0x20 and
// MB_DEFMASK 0x100.
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_HELP = 0x4000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;
inline constexpr UINT IDOK = 1;
inline constexpr UINT IDCANCEL = 2;
inline constexpr UINT IDABORT = 3;
inline constexpr UINT IDRETRY = 4;
inline constexpr UINT IDIGNORE = 5;
inline constexpr UINT IDYES = 6;
inline constexpr UINT IDNO = 7;
inline constexpr UINT IDCLOSE = 8;
inline constexpr UINT IDHELP = 9;

// ---- system colours and metrics ----
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_DESKTOP = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = 20;
inline constexpr int COLOR_3DHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CYKANJIWINDOW = 18;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_DEBUG = 22;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXICONSPACING = 38;
inline constexpr int SM_CYICONSPACING = 39;
inline constexpr int SM_MENUDROPALIGNMENT = 40;
inline constexpr int SM_DBCSENABLED = 42;
inline constexpr int SM_CMOUSEBUTTONS = 43;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_CXMENUCHECK = 71;
inline constexpr int SM_CYMENUCHECK = 72;
inline constexpr int SM_MOUSEWHEELPRESENT = 75;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;

// Standard cursor and icon ids (LoadCursor/LoadIcon with a null instance).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
// The same number as IDC_ARROW; whether it goes to LoadIcon or LoadCursor decides what it names.
// The macro stores the integer in a pointer, so the result must not be read as a string.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)

// Both words pass through SHORT before widening to LONG, which keeps the sign. For lp 0xFFFB000A
// the result is (10, -5); without the cast y would be 65531. Negative values are normal on a
// monitor left of or above the main one, and during capture outside the client area.
inline POINT MAKEPOINT(LPARAM lp) { return POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))}; }
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(lp)); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(lp)); }
// The high word holds the signed distance and the low word the MK_ button and key flags.
// 0xFF880000 gives 0xFF88, read as -120: one notch towards the user.
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<SHORT>(HIWORD(wp)); }

// ---- window classes and windows ----
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE inst);
BOOL GetClassInfoA(HINSTANCE inst, LPCSTR className, WNDCLASSA* wc);
int GetClassNameA(HWND hwnd, LPSTR buf, int cch);
// Sends WM_NCCREATE, WM_CREATE and others before it returns, so the window procedure runs while
// the caller's variable for the handle is still unset; use the hwnd passed to the procedure.
// Returns null on failure. With WS_CHILD, the menu argument is the child's id cast to HMENU.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                     int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
// Forwards with an extended style of 0. As a real function it evaluates each argument once and can
// be stepped into.
inline HWND CreateWindowA(LPCSTR cls, LPCSTR name, DWORD style, int x, int y, int cx, int cy, HWND parent,
                          HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowExA(0, cls, name, style, x, y, cx, cy, parent, menu, inst, param);
}
// Works just from the thread that created the window. Child and owned windows go with it, and the
// destroy messages are delivered before the call returns, so a procedure's object may be freed by
// then.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp);
// For a child this is the parent, for an owned popup the owner, and null for a top-level window
// without one. Use GetAncestor with GA_PARENT when an owner must not be returned.
HWND GetParent(HWND hwnd);
inline constexpr UINT GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3;
// GA_PARENT: the parent (never the owner); GA_ROOT: the top of the parent chain; GA_ROOTOWNER:
// the top of the chain GetParent walks, through parents and owners. Null for no window.
HWND GetAncestor(HWND hwnd, UINT flags);
HWND SetParent(HWND child, HWND parent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
// Returns the former value, which for GWLP_WNDPROC has to be kept for CallWindowProc. 0 can mean
// failure or that the old value was 0; clearing the last error before the call tells them apart.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
DWORD GetClassLongA(HWND hwnd, int index);
DWORD SetClassLongA(HWND hwnd, int index, LONG value);
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND hwnd, LPCSTR name);
// Detaches the value and returns it; whatever it refers to is still the caller's to free. Remove
// each property before the window is gone.
HANDLE RemovePropA(HWND hwnd, LPCSTR name);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL GetClientRect(HWND hwnd, LPRECT rc);
BOOL GetWindowRect(HWND hwnd, LPRECT rc);
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);
BOOL ScreenToClient(HWND hwnd, LPPOINT pt);
// A null window stands for the screen. A RECT can be converted in one call by passing it as two
// points with a count of 2.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count);
// Takes the wanted client rectangle and grows it to the outer window one, so left and top can turn
// negative; use right - left and bottom - top as the size. The menu is counted as a single row,
// and scroll bars are not included.
BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle);
// cch counts the terminating null and the result does not, so size the buffer as
// GetWindowTextLength plus 1. Longer text is cut to fit.
int GetWindowTextA(HWND hwnd, LPSTR buf, int cch);
int GetWindowTextLengthA(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dlg, int id, LPSTR buf, int cch);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL FlashWindow(HWND hwnd, BOOL invert);
inline void SetWindowRedraw(HWND hwnd, BOOL redraw);

// ---- messages and the loop ----
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT flags, UINT timeout, DWORD_PTR* result);
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Returns before the message is handled, so data that lp points to must outlive the call and
// cannot be a local variable. SendMessage waits for the procedure and has no such need.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL PostThreadMessageA(DWORD thread, UINT msg, WPARAM wp, LPARAM lp);
void PostQuitMessage(int exitCode);
// Returns 0 for WM_QUIT, -1 on an error such as a bad window handle, and a positive value
// otherwise, so loop while the result is above 0; a plain truth test keeps running on -1. first
// and last both 0 mean no range filter.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last);
// Returns FALSE at once when nothing is waiting. It also returns TRUE for WM_QUIT, unlike
// GetMessage, so a loop built on it must check for that message itself.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
// The kinds of message waiting in the queue, in both words, without looking at the system's
// events (input still there arrives at the next GetMessage or PeekMessage).
DWORD GetQueueStatus(UINT flags);
BOOL WaitMessage();
// Posts a character message for a key press and leaves the MSG as it was, so DispatchMessage must
// still follow. Call it after TranslateAccelerator, or a shortcut also types its character.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();
UINT RegisterWindowMessageA(LPCSTR name);
long BroadcastSystemMessageA(DWORD flags, LPDWORD recipients, UINT msg, WPARAM wp, LPARAM lp);
DWORD GetCurrentThreadId();
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD pid);

// ---- timers ----
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// Does not remove WM_TIMER messages already in the queue, so a handler may run once more after
// this; state it uses should tolerate that.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- keyboard, mouse, focus, capture, cursor ----
SHORT GetKeyState(int vk);
// Reads the key as it is now, while GetKeyState reflects the messages taken from the queue so far
// and fits better inside a handler. In both, the high bit means down, so test for a negative
// result.
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(BYTE* state);
BOOL SetKeyboardState(const BYTE* state);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Moves a counter up or down rather than setting a state; the cursor shows while the count is 0 or
// more. Two hides need two shows, so keep the calls paired.
int ShowCursor(BOOL show);
UINT GetDoubleClickTime();
BOOL MessageBeep(UINT type);
UINT MapVirtualKeyA(UINT code, UINT mapType);
SHORT VkKeyScanA(CHAR ch);

// ---- menus ----
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);
// Replaces the window's menu without destroying the old one, which the caller must keep or
// destroy. The menu attached when the window is destroyed goes with it.
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSubMenu(HMENU menu, int pos);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buf, int cch, UINT flags);
// id is pointer sized because with MF_POPUP it carries the handle of the submenu, which the menu
// then owns and destroys along with itself.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags);
// Detaches a submenu and leaves it alive for reuse, so the caller needs its handle beforehand,
// from GetSubMenu. DeleteMenu destroys the submenu as well.
BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite);
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPos);
// Runs its own message loop and returns when the menu closes, so window procedures are entered
// again meanwhile. x and y are screen coordinates, and hwnd receives the menu's messages.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd, const RECT* rc);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, TPMPARAMS* params);
BOOL EndMenu();
HMENU LoadMenuA(HINSTANCE inst, LPCSTR name);

// ---- clipboard ----
// Over the desktop's clipboard. CF_TEXT and CF_UNICODETEXT are text/plain, CF_BITMAP image/png;
// a registered name that is a MIME type (holds a '/') is that type, any other name a private
// type of this program. SetClipboardData with no data promises the format: the owner (the
// window that opened and emptied the clipboard) gets WM_RENDERFORMAT when someone asks for it,
// WM_RENDERALLFORMATS before it is destroyed, and WM_DESTROYCLIPBOARD when the clipboard is
// emptied or another program takes it. Blocks handed to SetClipboardData belong to the
// clipboard from then on; blocks from GetClipboardData stay valid until CloseClipboard (a
// bitmap is put as an image, never handed back: GetClipboardData(CF_BITMAP) answers null).
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_UNICODETEXT = 13;
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees the old contents and makes the window that opened the clipboard its owner. The order is
// open, empty, set, close; setting data without this step leaves the former owner in place.
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
UINT RegisterClipboardFormatA(LPCSTR name);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

// ---- accelerators ----
HACCEL CreateAcceleratorTableA(LPACCEL accels, int count);
BOOL DestroyAcceleratorTable(HACCEL accel);
int CopyAcceleratorTableA(HACCEL accel, LPACCEL dst, int count);
HACCEL LoadAcceleratorsA(HINSTANCE inst, LPCSTR name);
// Non-zero means that the message was used as a shortcut and its command already sent; the loop
// must then skip TranslateMessage and DispatchMessage, or the key is processed twice.
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, LPMSG msg);

// ---- message boxes ----
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- caret ----
// The caret of the window with the keyboard focus, in its client coordinates; FALSE without one.
BOOL GetCaretPos(LPPOINT point);

// ---- cursors and icons ----
HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name);
HICON LoadIconA(HINSTANCE inst, LPCSTR name);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// An icon (fIcon) or cursor from image bytes in memory (PNG); sized to cx by cy when both are
// above 0. Null when the bytes are no image. The caller destroys it.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL fIcon, DWORD version, int cx, int cy, UINT flags);

// ---- rectangles ----
BOOL SetRect(LPRECT rc, int l, int t, int r, int b);
BOOL SetRectEmpty(LPRECT rc);
BOOL CopyRect(LPRECT dst, const RECT* src);
// Moves all four edges outward, so the width grows by twice dx: a 20 wide rectangle with dx 5
// becomes 30. Negative values shrink it.
BOOL InflateRect(LPRECT rc, int dx, int dy);
BOOL OffsetRect(LPRECT rc, int dx, int dy);
// Without an overlap, dst becomes the empty rectangle and the result is FALSE. Rectangles that
// just share an edge do not overlap.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// Cuts b from a just when a rectangle remains, that is when b spans a fully in one direction. {0,
// 0, 100, 50} less {60, 0, 100, 50} gives {0, 0, 60, 50}; with b in the middle, dst is a copy of
// a.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rc);
// Left and top count as inside, right and bottom do not: {0, 0, 10, 10} holds (9, 9) but not (10,
// 10). Neighbouring rectangles therefore do not both claim a point on their shared edge.
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL EqualRect(const RECT* a, const RECT* b);

// ---- system colours and metrics ----
DWORD GetSysColor(int index);
// The brush belongs to the system and must not be deleted by the caller.
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);

// The code of window procedures reads as in the documentation: the plain names are the ANSI ones.
#define RegisterClass RegisterClassA
// These macros replace the bare word wherever it appears after this header, members of unrelated
// classes included: a method named GetMessage becomes GetMessageA. Code that declares such a name
// and code that uses it must both see the macro, or neither.
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassName GetClassNameA
#define CreateWindowEx CreateWindowExA
#define CreateWindow CreateWindowA
#define FindWindow FindWindowA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define GetClassLong GetClassLongA
#define SetClassLong SetClassLongA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLongPtr SetClassLongPtrA
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA
#define CallWindowProc CallWindowProcA
#define DefWindowProc DefWindowProcA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetWindowText SetWindowTextA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define SendMessage SendMessageA
#define SendDlgItemMessage SendDlgItemMessageA
#define SendMessageTimeout SendMessageTimeoutA
#define SendNotifyMessage SendNotifyMessageA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define RegisterWindowMessage RegisterWindowMessageA
#define BroadcastSystemMessage BroadcastSystemMessageA
#define MapVirtualKey MapVirtualKeyA
#define VkKeyScan VkKeyScanA
#define GetMenuString GetMenuStringA
#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA
#define GetMenuItemInfo GetMenuItemInfoA
#define SetMenuItemInfo SetMenuItemInfoA
#define InsertMenuItem InsertMenuItemA
#define LoadMenu LoadMenuA
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define LoadAccelerators LoadAcceleratorsA
#define TranslateAccelerator TranslateAcceleratorA
#define MessageBox MessageBoxA
#define LoadCursor LoadCursorA
#define LoadIcon LoadIconA
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// Turning drawing back on does not repaint what changed meanwhile, so invalidate the window
// afterwards. Pair each FALSE with a TRUE, or the window stays frozen.
inline void SetWindowRedraw(HWND hwnd, BOOL redraw) { SendMessageA(hwnd, WM_SETREDRAW, static_cast<WPARAM>(redraw), 0); }
