// Windows: creation and destruction, the window tree, window words, text and properties.
#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QSessionManager>
#include <QThreadPool>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "platform/sys/PagesAhead.h"
#include "platform/win/Dialogs.h"
#include "platform/win/WindowClasses.h"
#include "platform/win/ClipboardImpl.h"
#include "platform/win/ProgramColours.h"
#include "platform/win/ProgramStyle.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/ByteText.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// Handles of the windows made by CreateWindowExA. DestroyTree erases an entry just before it
// removes the handle itself, so a listed handle still resolves to a Window. TopLevelWindows
// depends on that, because it uses the looked-up object without a null test.
std::vector<HWND>& Registry() {
  static std::vector<HWND> all;  // creation order
  return all;
}

// Widgets of destroyed windows wait here until no window procedure or event handler is running.
std::vector<QPointer<QWidget>>& Graveyard() {
  // QPointer becomes null when Qt deletes the widget first, as happens to a child widget when its
  // parent widget goes. BuryWidgets then deletes a null pointer, which does nothing, instead of
  // freeing the widget twice.
  static std::vector<QPointer<QWidget>> graves;
  return graves;
}

bool IsTopLevel(const Window* w) { return !(w->style & WS_CHILD); }

}  // namespace

Qt::WindowFlags TopLevelFlags(const std::string& className, DWORD style, DWORD exStyle) {
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A
  // style with WS_BORDER alone fails the test and gets a frameless window.
  if ((style & WS_CAPTION) != WS_CAPTION) {
    Qt::WindowFlags f = Qt::Window | Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOOLWINDOW) f |= Qt::Tool;
    if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_NOACTIVATE) f |= Qt::WindowDoesNotAcceptFocus;
    return f;
  }
  bool dialog = className == WC_DIALOG || (exStyle & WS_EX_DLGMODALFRAME);
  // The tool window style wins over the dialog styles when both are given.
  Qt::WindowFlags f = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : dialog ? Qt::Dialog : Qt::Window;
  // The title bar offers what the style asks for: a dialog has no minimise or maximise button
  // unless its style names one.
  f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // CustomizeWindowHint has turned off Qt's default title bar buttons, so each button has to be
  // asked for here.
  if (style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
  if (style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
  if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  if (exStyle & WS_EX_NOACTIVATE) f |= Qt::WindowDoesNotAcceptFocus;
  return f;
}

// Number of window procedure calls now on the stack, counted by CallWindowProcA. While it is above
// zero a widget may still be in use further up the stack, so BuryWidgets deletes nothing.
int g_callDepth = 0;

void BuryWidgets() {
  if (g_callDepth > 0) return;
  // The list is moved to a local first, because deleting a widget can run code that buries another
  // one. That push then goes to the emptied shared list and does not disturb this loop.
  auto graves = std::move(Graveyard());
  Graveyard().clear();
  for (auto& g : graves) delete g.data();
}

namespace {

// The desktop session is ending: every top-level window may object, then hears the outcome.
void HookSessionEnd() {
  static bool hooked = false;
  // Without an application object there is nothing to connect to, so the flag stays unset and a
  // later call can try again.
  if (hooked || !qApp) return;
  hooked = true;
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
    bool agreed = true;
    for (HWND h : TopLevelWindows()) {
      // The first window that answers zero settles the matter, and the windows after it are not
      // asked.
      if (!Send(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) {
        agreed = false;
        break;
      }
    }
    if (!agreed && manager.allowsInteraction()) manager.cancel();
    // The list is fetched afresh, since a window may have gone while answering the question.
    // Windows that were never asked hear the outcome too, with FALSE when the session goes on.
    for (HWND h : TopLevelWindows()) Send(h, WM_ENDSESSION, agreed ? TRUE : FALSE, ENDSESSION_LOGOFF);
  });
}

}  // namespace

// CreateWindowExA calls this first, because no QWidget can be made before a QApplication exists.
// An application object that is already there is kept, and then the style and thread pool settings
// below are not applied.
void EnsureApplication() {
  if (!QApplication::instance()) {
    static int argc = 1;
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static
    // and not locals that vanish on return.
    static char name[] = "halvern";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the rest of the process
    InstallProgramStyle();
    // Qt splits large fills and image conversions over its global pool, a thread per core; for
    // the program's windows waking those threads costs more CPU than it saves, at start-up above
    // all. One pool thread keeps the work off the other cores (the program runs no pool of its own).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
  }
  HookSessionEnd();
  KeepProgramColours();
}

// Gives a raw pointer that does not keep the window alive. Code that sends messages and then goes
// on using the object should hold it through ShareWindow, as DestroyWindow does.
Window* FindWindowObj(HWND hwnd) { return FindHandle<Window>(hwnd, HandleKind::Window); }

std::shared_ptr<Window> ShareWindow(HWND hwnd) {
  return std::static_pointer_cast<Window>(Handles().Share(hwnd, HandleKind::Window));
}

// Returns a copy, so a caller can loop over it while windows are created or destroyed.
std::vector<HWND> AllWindows() { return Registry(); }

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  for (HWND h : Registry()) {
    if (IsTopLevel(FindWindowObj(h))) out.push_back(h);
  }
  return out;
}

// Space between the window's rectangle and its client area on each side. A captioned top-level
// window gets no border margin here, so its rectangle does not count the title bar and frame. The
// parts add up: a child with WS_BORDER and WS_EX_CLIENTEDGE has 1 + 2 = 3 pixels on each side.
QMargins NonClientMargins(const Window* w) {
  QMargins m;
  bool captioned = IsTopLevel(w) && (w->style & WS_CAPTION) == WS_CAPTION;
  if (!captioned) {
    if (w->style & WS_BORDER) m += QMargins(1, 1, 1, 1);
    else if (w->style & WS_DLGFRAME) m += QMargins(3, 3, 3, 3);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) m += QMargins(2, 2, 2, 2);
  if (w->exStyle & WS_EX_STATICEDGE) m += QMargins(1, 1, 1, 1);
  // The menu bar's strip belongs to the margins, so adding, removing or resizing the bar moves the
  // client origin and every child's widget with it.
  if (w->menuBar) m.setTop(m.top() + w->menuBar->sizeHint().height());
  // Window scroll bars take their strip out of the client area; a control shown by a Qt
  // widget draws its own bars inside it.
  if (!w->nativeWidget) {
    if (w->style & WS_VSCROLL) m.setRight(m.right() + GetSystemMetrics(SM_CXVSCROLL));
    if (w->style & WS_HSCROLL) m.setBottom(m.bottom() + GetSystemMetrics(SM_CYHSCROLL));
  }
  return m;
}

QSize ClientSize(const Window* w) {
  QMargins m = NonClientMargins(w);
  int cx = w->rect.right - w->rect.left - m.left() - m.right();
  int cy = w->rect.bottom - w->rect.top - m.top() - m.bottom();
  // A window smaller than its margins has an empty client area, not a negative one: width 2 with
  // margins of 2 on both sides gives 0, not -2.
  return QSize(std::max(cx, 0), std::max(cy, 0));
}

// A child's rectangle is relative to its parent's client area, so the origins are summed up the
// parent chain. With a parent at (64, 64) under a 20 pixel menu bar, its client origin is (64,
// 84). A child at (10, 5) with a 1 pixel border then has its origin at (75, 90).
QPoint ClientOriginOnScreen(const Window* w) {
  QMargins m = NonClientMargins(w);
  QPoint origin(w->rect.left + m.left(), w->rect.top + m.top());
  if (!IsTopLevel(w)) {
    if (Window* p = FindWindowObj(w->parent)) origin += ClientOriginOnScreen(p);
  }
  return origin;
}

// The backing image follows the client size at once for a window on the screen; a hidden
// window (views not shown yet, windows still being built) gets its image when something draws
// on it or shows it, so that start-up and layout do not fill screen-sized images never seen.
void ResizeBacking(Window* w) {
  QSize size = ClientSize(w);
  QSize old = w->backingSize;
  if (old == size) return;
  w->backingSize = size;
  // A size with no width or no height had nothing drawn in it, so it counts as no earlier size and
  // the whole new area is marked for drawing.
  if (old.isValid() && old.isEmpty()) old = QSize();
  UINT cs = w->cls->style;
  bool whole = !old.isValid() || ((cs & CS_HREDRAW) && old.width() != size.width()) ||
               ((cs & CS_VREDRAW) && old.height() != size.height());
  if (whole) {
    w->update = QRegion(0, 0, size.width(), size.height());
  } else {
    // Only the newly uncovered part is added. Growing from 100 to 120 wide without CS_HREDRAW adds
    // the 20 pixel strip that starts at x = 100.
    w->update += QRegion(0, 0, size.width(), size.height()) - QRegion(0, 0, old.width(), old.height());
    // After shrinking, parts still waiting to be drawn may lie outside the new size, so they are
    // cut off.
    w->update &= QRegion(0, 0, size.width(), size.height());
  }
  if (!w->update.isEmpty()) w->eraseNeeded = true;
  if (w->widget && w->widget->isVisible()) EnsureBacking(w);
}

namespace {

// A window's picture this large gets a mapping of its own whose pages are in place before it is
// filled (sys::MapBufferAhead): a maximised window's pictures are megabytes, and taking their
// pages one fault at a time cost more at start-up than drawing them.
constexpr std::size_t kMappedBackingBytes = 256 * 1024;

// Makes the image without filling it, so the caller must write every pixel. RGB32 takes 4 bytes a
// pixel: 256 by 256 is 262144 bytes, exactly the limit, and so already gets a mapping.
QImage NewBackingImage(QSize size) {
  const qsizetype line = static_cast<qsizetype>(size.width()) * 4;
  const std::size_t bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(size.height());
  if (bytes >= kMappedBackingBytes) {
    // If no mapping can be had, the code falls through to an ordinary QImage allocation.
    if (void* data = sys::MapBufferAhead(bytes)) {
      // QImage does not own memory handed to it. The cleanup function releases the mapping when
      // the last image sharing it is gone.
      return QImage(static_cast<uchar*>(data), size.width(), size.height(), line, QImage::Format_RGB32,
                    [](void* mapped) { sys::ReleaseMappedBuffer(mapped); }, data);
    }
  }
  return QImage(size, QImage::Format_RGB32);
}

}  // namespace

// Brings the image to the size that ResizeBacking recorded, and costs only a comparison when it
// already fits. A later call after a size change replaces the image, so pointers to its pixels
// must not be kept across calls.
QImage& EnsureBacking(Window* w) {
  QSize size = w->backingSize.isValid() ? w->backingSize : QSize(0, 0);
  if (w->backing.size() == size) return w->backing;
  QImage next = NewBackingImage(size);
  if (w->backing.isNull()) {
    next.fill(Qt::white);
  } else {
    // What was drawn stays; only the part the old image did not cover starts white.
    QPainter p(&next);
    // Source mode overwrites the target pixels. The new image's contents are undefined at this
    // point and must not be blended with.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : QRegion(0, 0, size.width(), size.height()) - QRegion(0, 0, w->backing.width(), w->backing.height()))
      p.fillRect(r, Qt::white);
    p.drawImage(0, 0, w->backing);
  }
  // This comes before the assignment because a painter must not outlive the image it paints on,
  // and the assignment drops the old image.
  CloseBackingPainter(&w->backing);
  w->backing = std::move(next);
  return w->backing;
}

// Puts the widget where the window's rectangle says, inside its parent's client area.
void ApplyGeometry(Window* w) {
  if (!w->widget) return;
  // A window made maximised and not shown yet gives its widget the normal rectangle: the window
  // manager maximises it when it is shown and restores it to that rectangle.
  const RECT& at = IsTopLevel(w) && (w->style & WS_MAXIMIZE) && !w->shownOnce ? w->normalRect : w->rect;
  // RECT holds edges and QRect takes a size, so width and height are the differences of the edges.
  QRect r(at.left, at.top, at.right - at.left, at.bottom - at.top);
  if (!IsTopLevel(w)) {
    if (Window* p = FindWindowObj(w->parent)) {
      QMargins m = NonClientMargins(p);
      // The rectangle counts from the parent's client area, but Qt places a child from the corner
      // of the parent's widget, which includes the margins. Without this shift a child would lie
      // under its parent's menu bar or border.
      r.translate(m.left(), m.top());
    }
  }
  w->widget->setGeometry(r);
  ResizeBacking(w);
  LayoutMenuBar(w);
  if (w->nativeWidget) {
    QMargins m = NonClientMargins(w);
    w->nativeWidget->setGeometry(QRect(QPoint(m.left(), m.top()), ClientSize(w)));
  }
}

void LayoutMenuBar(Window* w) {
  if (!w->menuBar || !w->widget) return;
  // The height is the same sizeHint that NonClientMargins sets aside, so the bar fills its strip
  // exactly and does not cover the client area.
  w->menuBar->setGeometry(0, 0, w->widget->width(), w->menuBar->sizeHint().height());
}

// Child widgets are placed with the parent's margins added, so they need placing again when those
// margins change, even though the children's own rectangles stay the same. Only direct children
// are visited, as deeper ones move with their parent widgets.
void RelayoutChildren(Window* w) {
  for (HWND c : w->children) {
    if (Window* cw = FindWindowObj(c)) ApplyGeometry(cw);
  }
}

// Copies as much as fits, always ends it with a null byte, and returns the byte count without that
// null. For the bytes 61 C3 A9 and cch 3, n starts at 2. The byte at index 2 is the second half of
// a character, so n drops to 1 and only 61 is copied.
int CopyOut(const std::string& text, LPSTR buf, int cch) {
  if (!buf || cch <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(cch - 1));
  // Never cut a multi-byte character in half.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

QString ToQt(const char* text, int len) {
  if (!text) return QString();
  // A negative length means the text ends at its null byte.
  return BytesToQt(std::string_view(text, len < 0 ? std::strlen(text) : static_cast<std::size_t>(len)));
}

std::string FromQt(const QString& text) { return QtToBytes(text); }

}  // namespace hv

using namespace hv;

namespace {

// Takes down one window and everything below it. The parent gets WM_DESTROY before its children go
// and WM_NCDESTROY after them. The handle resolves until the last line, so procedures can still
// use it while they handle these messages. The caller's shared pointer keeps the object alive
// throughout.
void DestroyTree(const std::shared_ptr<Window>& w) {
  HWND h = w->hwnd;
  w->destroying = true;
  Send(h, WM_DESTROY, 0, 0);
  // A copy is walked because each destroyed child erases itself from this list. A child that a
  // procedure has already destroyed no longer resolves and is skipped.
  for (HWND c : std::vector<HWND>(w->children)) {
    if (auto cw = ShareWindow(c); cw && !cw->destroying) DestroyTree(cw);
  }
  Send(h, WM_NCDESTROY, 0, 0);
  // Timers, queued messages and input state go after the last message is sent, so anything the
  // procedure started while handling it is cleared too.
  KillTimersFor(h);
  RemoveMessagesFor(h);
  ClearWindowInputState(h);
  if (Window* p = FindWindowObj(w->parent)) std::erase(p->children, h);
  std::erase(Registry(), h);
  if (w->menu && IsTopLevel(w.get())) DestroyMenu(w->menu);
  w->menu = nullptr;
  // Code that still holds the object through a shared pointer can tell from this flag that the
  // window is gone.
  w->dead = true;
  if (w->widget) {
    w->widget->hide();
    // The widget is not deleted here, since one of its own event handlers may be what led to this
    // call. BuryWidgets deletes it later.
    Graveyard().push_back(QPointer<QWidget>(w->widget.data()));
  }
  CloseBackingPainter(&w->backing);
  Handles().Remove(h);
}

}  // namespace

namespace hv {

// Climbs from a child to the first window without WS_CHILD. A top-level window gives itself, an
// unknown handle gives null, and a chain whose parent is gone ends at the last window found.
HWND TopLevelWindowOf(HWND h) {
  Window* w = FindWindowObj(h);
  while (w && (w->style & WS_CHILD)) {
    Window* p = FindWindowObj(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

}  // namespace hv

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                     int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  EnsureApplication();
  auto cls = FindClass(className);
  if (!cls) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  Window* parentObj = FindWindowObj(parent);
  if (child && !parentObj) return nullptr;
  // HWND_MESSAGE is accepted although it names no window. The new window then simply has no owner.
  if (!child && parent && !parentObj && parent != HWND_MESSAGE) return nullptr;

  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  // The window starts hidden whatever was asked for, so that it is created and laid out first.
  // ShowWindow at the end makes it visible.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->inst = inst;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  if (child) {
    w->parent = parent;
    // For a child the menu argument carries its control id, which GetDlgItem looks for. It is not
    // treated as a menu handle.
    w->id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    // The owner is always a top-level window: given a button inside a dialog, the dialog becomes
    // the owner.
    w->owner = parentObj ? TopLevelWindowOf(parent) : nullptr;
    // This check stands before the handle is added, so returning here leaves nothing to undo.
    if (menu && !IsMenu(menu)) return nullptr;
    w->menu = menu;
    if (!menu && cls->menuName) w->menu = LoadMenuA(cls->inst, cls->menuName);
  }
  // When x is CW_USEDEFAULT the given y is ignored as well, and likewise cy with cx. A top-level
  // window then gets (64, 64) and 800 by 600, a child gets zeros.
  if (x == CW_USEDEFAULT) x = child ? 0 : 64, y = child ? 0 : 64;
  if (cx == CW_USEDEFAULT) cx = child ? 0 : 800, cy = child ? 0 : 600;
  w->rect = RECT{x, y, x + cx, y + cy};
  w->normalRect = w->rect;

  // The handle must exist before the widget is made and before the first message, since both are
  // given it.
  HWND h = static_cast<HWND>(Handles().Add(HandleKind::Window, w));
  w->hwnd = h;
  Registry().push_back(h);
  if (child) {
    parentObj->children.push_back(h);  // new children go to the bottom of the z-order
  }

  Qt::WindowFlags flags = child ? Qt::Widget : TopLevelFlags(cls->name, style, exStyle);
  // An owned window is a Qt child window of its owner's widget: the window manager then keeps
  // it above its owner (transient for it) and dialogs are placed over it.
  QWidget* qtParent = child ? parentObj->widget.data() : nullptr;
  if (Window* o = FindWindowObj(w->owner); !child && o) qtParent = o->widget.data();
  w->widget = new WindowWidget(h, qtParent, flags);
  // A window that never takes the focus asks the window manager for none when it is shown: a
  // box shown just before it (a question at start-up) keeps the keyboard.
  if (!child && (exStyle & WS_EX_NOACTIVATE)) w->widget->setAttribute(Qt::WA_ShowWithoutActivating);
  if (child) {
    // Matches the child's place at the end of its parent's list, which is the bottom of the
    // z-order.
    w->widget->lower();
    // Qt shows every child with its parent unless it was hidden explicitly; a window made
    // without WS_VISIBLE stays hidden until ShowWindow.
    w->widget->hide();
  }
  // The menu bar comes before the geometry because its height is part of the margins that fix the
  // client size.
  if (w->menu) RebuildMenuBar(w.get());
  ApplyGeometry(w.get());

  if (!child) {
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The procedure may destroy its own window during any message, so the handle is tested again
    // after the messages below as well. The local shared pointer keeps the object valid, but only
    // the handle tells whether the window still exists.
    if (!IsWindow(h)) return nullptr;
    // A window made maximised has the maximised rectangle from the start (the one given is where
    // it restores to), so that it is laid out once at that size, not first at the normal one.
    // The widget keeps the normal geometry for the window manager's restore.
    if (style & WS_MAXIMIZE) {
      w->rect = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                     mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
      ResizeBacking(w.get());
      LayoutMenuBar(w.get());
    }
  }
  // CREATESTRUCTA lists its fields in the reverse order of the arguments. It carries the style as
  // given, with WS_VISIBLE, although the window's own style does not have it yet.
  CREATESTRUCTA cs{param, inst, menu, parent, cy, cx, y, x, static_cast<LONG>(style), windowName, className, exStyle};
  // Zero from WM_NCCREATE refuses the window, while WM_CREATE refuses with -1. Either way a window
  // that still exists is destroyed before null is returned.
  if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(h)) DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(h)) DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  // Tested after WM_CREATE, when a control shown by a Qt widget has had the chance to set that
  // widget up. Such a control needs no window scroll bars.
  if ((style & (WS_VSCROLL | WS_HSCROLL)) && !w->nativeWidget) CreateWindowBars(h);
  QSize client = ClientSize(w.get());
  Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.width()), static_cast<WORD>(client.height())));
  Send(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(parent)) {
    Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)), reinterpret_cast<LPARAM>(h));
  }
  if (!IsWindow(h)) return nullptr;
  if (style & WS_VISIBLE) {
    // WS_MAXIMIZE wins when the style also has WS_MINIMIZE.
    ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  }
  return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  auto w = ShareWindow(hwnd);
  // The flag stops a second destruction when a procedure calls DestroyWindow on the same window
  // while it is going. That inner call returns FALSE.
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  // Owned windows go first, then the window leaves the screen, then the messages.
  for (HWND h : TopLevelWindows()) {
    Window* o = FindWindowObj(h);
    // The loop runs over a copy, and destroying one window can take later entries with it, hence
    // the null test.
    if (o && o->owner == hwnd && !o->destroying) DestroyWindow(h);
  }
  if (w->widget) w->widget->hide();
  ClipboardOwnerGoing(hwnd);
  if (!IsTopLevel(w.get()) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(w->parent)) {
    Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)), reinterpret_cast<LPARAM>(hwnd));
  }
  DestroyTree(w);
  // Inside a window procedure this deletes nothing, and the widgets wait for a call made at depth
  // zero.
  BuryWidgets();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return w && !w->dead;
}

BOOL IsWindowVisible(HWND hwnd) {
  // A child is visible only if it and every window above it up to the top-level one have
  // WS_VISIBLE. Owners do not count.
  for (Window* w = FindWindowObj(hwnd); w; w = (w->style & WS_CHILD) ? FindWindowObj(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return FindWindowObj(hwnd) != nullptr;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// True at any depth, but a window is not its own child. The climb stops at the first window
// without WS_CHILD, so ownership is not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = FindWindowObj(w->parent);
  }
  return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    if (w->nativeWidget) w->nativeWidget->setEnabled(true);
    Send(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that it can end a drag or capture. The procedure
    // may destroy the window, which is why the handle is tested next.
    Send(hwnd, WM_CANCELMODE, 0, 0);
    if (!IsWindow(hwnd)) return FALSE;
    w->style |= WS_DISABLED;
    if (w->nativeWidget) w->nativeWidget->setEnabled(false);
    // A disabled window must not keep the keyboard, and neither may a child inside it.
    if (FocusWindow() == hwnd || IsChild(hwnd, FocusWindow())) SetFocus(nullptr);
    Send(hwnd, WM_ENABLE, FALSE, 0);
  }
  // Reports the state before the call, not success: nonzero means the window had been disabled.
  return wasDisabled;
}

HWND GetParent(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return nullptr;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return nullptr;
  // Follows parents only, so GA_ROOT stops at the top-level window. GA_ROOTOWNER goes through
  // GetParent and continues from there to the owners.
  auto parentOf = [](Window* x) { return (x->style & WS_CHILD) ? FindWindowObj(x->parent) : nullptr; };
  switch (flags) {
    case GA_PARENT:
      return (w->style & WS_CHILD) ? w->parent : nullptr;
    case GA_ROOT:
      while (Window* up = parentOf(w)) w = up;
      return w->hwnd;
    case GA_ROOTOWNER:
      while (HWND up = GetParent(hwnd)) hwnd = up;
      return hwnd;
    default:
      return nullptr;
  }
}

HWND SetParent(HWND child, HWND parent) {
  Window* w = FindWindowObj(child);
  if (!w) return nullptr;
  Window* p = FindWindowObj(parent);
  if (parent && !p) return nullptr;
  // Putting a window inside itself or one of its own descendants would make a loop, and the walks
  // up the parent chain would never end.
  if (parent == child || (parent && IsChild(child, parent))) return nullptr;
  HWND old = (w->style & WS_CHILD) ? w->parent : nullptr;
  if (Window* op = FindWindowObj(w->parent)) std::erase(op->children, child);
  if (p) {
    w->parent = parent;
    w->style |= WS_CHILD;
    // The front of the list is the top of the z-order, which raise() below repeats for the widget.
    p->children.insert(p->children.begin(), child);
    if (w->widget) {
      // Qt hides a widget when its parent changes, so the wanted visibility is taken from the
      // style and applied again afterwards.
      bool vis = w->style & WS_VISIBLE;
      w->widget->setParent(p->widget, Qt::Widget);
      w->widget->setVisible(vis);
      w->widget->raise();
    }
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    if (w->widget) {
      bool vis = w->style & WS_VISIBLE;
      w->widget->setParent(nullptr, Qt::Window);
      w->widget->setVisible(vis);
    }
  }
  ApplyGeometry(w);
  return old ? old : GetDesktopWindow();
}

// Null stands for the desktop. This agrees with MapWindowPoints, which takes a null window as
// screen coordinates, and with GetTopWindow, which then looks among the top-level windows.
HWND GetDesktopWindow() { return nullptr; }

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return nullptr;
  // Children are kept topmost first, so the front of the list is the top child.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
  std::vector<HWND> siblings;
  if (w->style & WS_CHILD) {
    siblings = FindWindowObj(w->parent)->children;
  } else {
    siblings = TopLevelWindows();
    std::reverse(siblings.begin(), siblings.end());  // newest top-level windows are on top
  }
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it + 1 < siblings.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it > siblings.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    auto tops = TopLevelWindows();
    return tops.empty() ? nullptr : tops.back();
  }
  return GetWindow(hwnd, GW_CHILD);
}

// Looks at direct children only. If several share an id, the one highest in the z-order is
// returned.
HWND GetDlgItem(HWND parent, int id) {
  Window* w = FindWindowObj(parent);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    if (static_cast<int>(FindWindowObj(c)->id) == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return (w && (w->style & WS_CHILD)) ? static_cast<int>(w->id) : 0;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  auto cls = className ? FindClass(className) : nullptr;
  if (className && !cls) return nullptr;
  auto tops = TopLevelWindows();
  // Runs from newest to oldest, the same order that GetWindow gives top-level windows. The title
  // is compared with the stored text, and no message is sent to ask for it.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = FindWindowObj(*it);
    if (cls && w->cls != cls) continue;
    if (windowName && w->text != windowName) continue;
    return *it;
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp) {
  auto tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    // The callback may destroy windows that are still in the copied list, so each one is tested
    // before it is passed on.
    if (IsWindow(*it) && !proc(*it, lp)) return FALSE;
  }
  return TRUE;
}

namespace {
// Visits each child and then that child's own children before the next sibling. False means the
// callback asked to stop, and it is passed up through all levels. A child destroyed by its
// callback counts as having no children, so the walk goes on.
bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  Window* w = FindWindowObj(parent);
  if (!w) return true;
  for (HWND c : std::vector<HWND>(w->children)) {
    if (!IsWindow(c)) continue;
    if (!proc(c, lp)) return false;
    if (!EnumChildren(c, proc, lp)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  if (!FindWindowObj(parent) || !proc) return FALSE;
  return EnumChildren(parent, proc, lp) ? TRUE : FALSE;
}

// Takes client coordinates and looks one level deep, hidden and disabled children included. A
// point in the client area but on no child gives the parent itself, and a point outside gives
// null.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* w = FindWindowObj(parent);
  if (!w) return nullptr;
  QSize size = ClientSize(w);
  if (pt.x < 0 || pt.y < 0 || pt.x >= size.width() || pt.y >= size.height()) return nullptr;
  for (HWND c : w->children) {
    Window* cw = FindWindowObj(c);
    if (PtInRect(&cw->rect, pt)) return c;
  }
  return parent;
}

HWND WindowFromPoint(POINT pt) {
  auto tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = FindWindowObj(*it);
    if (!IsWindowVisible(*it) || !PtInRect(&w->rect, pt)) continue;
    HWND found = *it;
    for (;;) {
      // Each round starts again from the screen point, because the children's rectangles are
      // relative to the window reached so far.
      POINT cp = pt;
      ScreenToClient(found, &cp);
      Window* fw = FindWindowObj(found);
      HWND next = nullptr;
      for (HWND c : fw->children) {
        Window* cw = FindWindowObj(c);
        if ((cw->style & WS_VISIBLE) && PtInRect(&cw->rect, cp)) { next = c; break; }
      }
      if (!next) return found;
      found = next;
    }
  }
  return nullptr;
}

namespace {

// Reads a window value and, if set is not null, replaces it, returning the old one. Indexes from
// zero up address the class's extra bytes, and negative ones name the built-in fields, for which
// width is not used.
LONG_PTR WindowValue(HWND hwnd, int index, const LONG_PTR* set, size_t width) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    // The whole value must fit. With 8 extra bytes, index 4 works for a 4 byte LONG (4 + 4 = 8)
    // but returns 0 for an 8 byte LONG_PTR (4 + 8 = 12).
    if (static_cast<size_t>(index) + width > w->extra.size()) return 0;
    LONG_PTR old = 0;
    std::memcpy(&old, w->extra.data() + index, width);
    // Only the low 4 bytes were copied, so a negative LONG needs its sign extended to come back as
    // the same number.
    if (width == sizeof(LONG)) old = static_cast<LONG>(old);
    if (set) std::memcpy(w->extra.data() + index, set, width);
    return old;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // A null procedure is ignored, so the window keeps one that can be called.
      if (set && *set) w->proc = reinterpret_cast<WNDPROC>(*set);
      break;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->inst);
      if (set) w->inst = reinterpret_cast<HINSTANCE>(*set);
      break;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(GetParent(hwnd));
      // Sets the owner of a top-level window. For a child the value is ignored, and SetParent is
      // the way to move it.
      if (set && !(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(*set);
      break;
    case GWLP_ID:
      old = static_cast<LONG_PTR>(w->id);
      if (set) w->id = static_cast<UINT_PTR>(*set);
      break;
    case GWLP_USERDATA:
      old = w->userData;
      if (set) w->userData = *set;
      break;
    case GWL_STYLE: {
      old = static_cast<LONG>(w->style);
      if (!set) break;
      DWORD next = static_cast<DWORD>(*set);
      DWORD visibleBefore = w->style & WS_VISIBLE;
      w->style = (next & ~WS_VISIBLE) | visibleBefore;  // visibility changes through ShowWindow
      if ((next & WS_VISIBLE) != visibleBefore) ShowWindow(hwnd, (next & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
      if (w->nativeWidget) w->nativeWidget->setEnabled(!(w->style & WS_DISABLED));
      break;
    }
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      if (set) w->exStyle = static_cast<DWORD>(*set);
      break;
    default:
      return 0;
  }
  return old;
}

}  // namespace

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(WindowValue(hwnd, index, nullptr, sizeof(LONG))); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  LONG_PTR v = value;
  return static_cast<LONG>(WindowValue(hwnd, index, &v, sizeof(LONG)));
}
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return WindowValue(hwnd, index, nullptr, sizeof(LONG_PTR)); }
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return WindowValue(hwnd, index, &value, sizeof(LONG_PTR));
}
WORD GetWindowWord(HWND hwnd, int index) {
  return index >= 0 ? static_cast<WORD>(WindowValue(hwnd, index, nullptr, sizeof(WORD))) : 0;
}
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  LONG_PTR v = value;
  return index >= 0 ? static_cast<WORD>(WindowValue(hwnd, index, &v, sizeof(WORD))) : 0;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !name) return FALSE;
  // An integer name is turned into text so that one map serves both kinds: 42 is stored as "#42".
  // GetPropA and RemovePropA build the key the same way and must stay in step with this line.
  w->props[IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name)] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  // Only the entry goes. The handle is returned and not freed.
  w->props.erase(it);
  return h;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  auto keep = ShareWindow(hwnd);  // the window outlives the call even if the procedure destroys it
  // A count and not a flag, since a procedure can send messages that call further procedures. Only
  // when the outermost call returns may widgets be deleted.
  ++g_callDepth;
  LRESULT r = proc(hwnd, msg, wp, lp);
  --g_callDepth;
  return r;
}

BOOL GetClientRect(HWND hwnd, LPRECT rc) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !rc) return FALSE;
  QSize s = ClientSize(w);
  *rc = RECT{0, 0, s.width(), s.height()};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !rc) return FALSE;
  *rc = w->rect;
  if (w->style & WS_CHILD) {
    Window* p = FindWindowObj(w->parent);
    // Top-level rectangles are already in screen coordinates, while a child's needs the client
    // origin of its parent added.
    QPoint o = p ? ClientOriginOnScreen(p) : QPoint();
    OffsetRect(rc, o.x(), o.y());
  }
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !pt) return FALSE;
  QPoint o = ClientOriginOnScreen(w);
  pt->x += o.x();
  pt->y += o.y();
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !pt) return FALSE;
  QPoint o = ClientOriginOnScreen(w);
  pt->x -= o.x();
  pt->y -= o.y();
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  QPoint a, b;
  if (from) {
    Window* w = FindWindowObj(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to) {
    Window* w = FindWindowObj(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  // Both origins are on the screen, so their difference is the shift. From an origin at (75, 90)
  // to one at (64, 84) every point moves by (11, 6). The result packs x in the low word and y in
  // the high word, so 0 can mean either no shift or an unknown window.
  QPoint d = a - b;
  for (UINT i = 0; i < count; ++i) {
    pts[i].x += d.x();
    pts[i].y += d.y();
  }
  return MAKELONG(static_cast<WORD>(d.x()), static_cast<WORD>(d.y()));
}

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  // A bare Window object serves only to feed the styles to NonClientMargins. It has no handle and
  // no menu bar, which is why the menu height is added from the system metric below.
  Window probe;
  probe.style = style & ~(WS_VSCROLL | WS_HSCROLL);  // as documented, scroll bars are not counted
  probe.exStyle = exStyle;
  QMargins m = NonClientMargins(&probe);
  if (menu && !(style & WS_CHILD)) m.setTop(m.top() + GetSystemMetrics(SM_CYMENU));
  rc->left -= m.left();
  rc->top -= m.top();
  rc->right += m.right();
  rc->bottom += m.bottom();
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) { return AdjustWindowRectEx(rc, style, menu, 0); }

int GetWindowTextA(HWND hwnd, LPSTR buf, int cch) {
  if (!FindWindowObj(hwnd) || !buf || cch <= 0) return 0;
  // The buffer holds an empty string even if the procedure does not answer WM_GETTEXT.
  buf[0] = '\0';
  return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(cch), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLengthA(HWND hwnd) {
  return FindWindowObj(hwnd) ? static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  return FindWindowObj(hwnd) ? static_cast<BOOL>(Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) : FALSE;
}

// An unknown id makes GetDlgItem return null, and SetWindowTextA then returns FALSE.
BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dlg, id), text); }

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR buf, int cch) {
  HWND item = GetDlgItem(dlg, id);
  if (!item) {
    // For a missing item the caller still gets a terminated empty string, if there is room for
    // one.
    if (buf && cch > 0) buf[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buf, cch));
}

namespace hv {

// Default handling of the text messages, shared by DefWindowProc.
void SetTextDirect(Window* w, LPCSTR text) {
  // A std::string cannot be made from a null pointer, so null text is stored as empty.
  w->text = text ? text : "";
  // Only a top-level window has a title bar to update. A child's text is just stored here.
  if (w->widget && !(w->style & WS_CHILD)) w->widget->setWindowTitle(ToQt(w->text.c_str()));
}

}  // namespace hv
