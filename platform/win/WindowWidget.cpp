/*
 * Turns Qt's events on a window's widget into window messages and paints the window's backing
 * image with its plain frames. Key, mouse and wheel events pass through PostKey, PostMouse and
 * PostWheel, which choose the receiving window (focus, capture or the given target) and queue a
 * message with PostInput. Geometry, focus, activation and drag events call straight into the
 * window layer instead. The widget holds only the window's handle, so the painting and geometry
 * code looks the window up again on each event and does nothing once it is gone.
 */
#include "platform/win/WindowWidget.h"
#include "platform/win/CursorClip.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/sys/PagesAhead.h"
#include "platform/win/DragDropImpl.h"
#include "platform/win/KeyText.h"
#include "platform/win/WindowImpl.h"

namespace hv {

extern int g_callDepth;

namespace {

// Keeps destroyed windows' widgets alive while one of their event handlers runs.
struct HandlerScope {
  HandlerScope() { ++g_callDepth; }
  // Lowers the count on every way out of a handler. Scopes nest: showEvent raises the count by
  // one, and SyncGeometryFromSystem inside it may raise it once more.
  ~HandlerScope() { --g_callDepth; }
};

// Builds the key flags of a mouse message: the left button with Ctrl gives MK_LBUTTON |
// MK_CONTROL, 0x0001 | 0x0008 = 0x0009. Alt has no flag here; it reaches the key state through
// NoteModifiers.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM mk = 0;
  if (buttons & Qt::LeftButton) mk |= MK_LBUTTON;
  if (buttons & Qt::RightButton) mk |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) mk |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) mk |= MK_SHIFT;
  if (mods & Qt::ControlModifier) mk |= MK_CONTROL;
  return mk;
}

// Each input event carries its own modifier flags, so a Shift, Ctrl or Alt change that never
// arrived here as a key event is still caught up with.
void NoteModifiers(Qt::KeyboardModifiers mods) {
  NoteKeyEvent(VK_SHIFT, mods & Qt::ShiftModifier, true);
  NoteKeyEvent(VK_CONTROL, mods & Qt::ControlModifier, true);
  NoteKeyEvent(VK_MENU, mods & Qt::AltModifier, true);
}

}  // namespace

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), hwnd_(hwnd) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);  // windows take the focus when their program says so
}

bool WindowWidget::PostKey(HWND target, QKeyEvent* e) {
  bool down = e->type() == QEvent::KeyPress;
  std::string text = e->text().toUtf8().toStdString();
  UINT vk = VirtualKeyFromQt(e->key(), e->modifiers(), text);
  // A key without a virtual key code is reported as not handled, and the key handlers then pass it
  // to QWidget.
  if (!vk) return false;
  // Delete, and any key whose text is the DEL character 0x7F, goes out without text.
  if (vk == VK_DELETE || (!text.empty() && static_cast<unsigned char>(text[0]) == 0x7F)) text.clear();
  Qt::KeyboardModifiers mods = e->modifiers();
  NoteModifiers(mods);
  // Noted after the modifiers, so that the key of this event has the last word over the flags.
  // Both are noted even if the target turns out to be gone or blocked below.
  NoteKeyEvent(vk, down, true);
  // Ctrl+Alt is how AltGr shows itself, and AltGr types characters, so that pair counts as an
  // ordinary key and not as a system key.
  bool alt = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
  bool sys = alt || vk == VK_MENU || vk == VK_F10;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // X11 key codes lie 8 above the kernel's, which match the PC scan codes for the main keys: 38
  // (the A key) gives 30, 0x1E. Codes up to 8 give 0.
  UINT scan = e->nativeScanCode() > 8 ? (e->nativeScanCode() - 8) & 0xFF : 0;
  bool extended = vk == VK_INSERT || vk == VK_DELETE || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_RCONTROL ||
                  vk == VK_RMENU || vk == VK_DIVIDE;
  // Repeat count 1 in the low word, scan code from bit 16, then the extended, Alt, was-down and
  // release bits. Releasing A (scan code 0x1E) gives 0xC01E0001: bits 30 and 31 are both set, as a
  // released key was down before.
  DWORD lp = 1 | (scan << 16) | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
             ((!down || e->isAutoRepeat()) ? 1u << 30 : 0) | (down ? 0 : 1u << 31);
  // Input for a vanished or disabled target is swallowed: true tells the caller not to offer the
  // key to QWidget.
  if (!IsWindow(target) || !InputAllowed(target)) return true;
  POINT pt{};
  GetCursorPos(&pt);
  // The cast through LONG carries bit 31 into the upper half of a 64-bit LPARAM. The typed text
  // travels beside the message, as what StoreKeyText returns; a release stores an empty text.
  PostInput(MSG{target, msg, vk, static_cast<LPARAM>(static_cast<LONG>(lp)), MessageTimeNow(), pt,
                StoreKeyText(down ? text : std::string(), static_cast<unsigned>(mods))});
  return true;
}

bool WindowWidget::PostMouse(HWND target, QWidget* from, QMouseEvent* e, bool dblclk) {
  HWND capture = CaptureWindow();
  // A capturing window gets the input wherever the pointer is, and the InputAllowed check below is
  // then skipped.
  HWND t = capture ? capture : target;
  Window* w = FindWindowObj(t);
  if (!w || !w->widget) return false;
  if (!capture && !InputAllowed(t)) return true;
  QPoint global = from->mapToGlobal(e->position().toPoint());
  int gx = global.x(), gy = global.y();
  // The clamped point replaces the real one for both the client position and the message's screen
  // position, so the two agree.
  if (hv::ClampToCursorClip(gx, gy)) global = QPoint(gx, gy);
  QPoint local = w->widget->mapFromGlobal(global);
  QMargins m = NonClientMargins(w);
  // From widget to client coordinates: with margins of 3, the widget's point (10, 10) becomes (7,
  // 7). Under capture the result can be negative; the WORD casts below keep its low 16 bits, so -1
  // travels as 0xFFFF.
  local -= QPoint(m.left(), m.top());
  NoteModifiers(e->modifiers());
  UINT msg = WM_MOUSEMOVE;
  Qt::MouseButton b = e->button();
  // Each button's messages follow one another as down, up and double click, such as 0x0201, 0x0202
  // and 0x0203 for the left one. The switch below relies on this with base + 1 and base + 2.
  int base = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  UINT vk = b == Qt::RightButton ? VK_RBUTTON : b == Qt::MiddleButton ? VK_MBUTTON : VK_LBUTTON;
  switch (e->type()) {
    case QEvent::MouseButtonPress: msg = base; NoteKeyEvent(vk, true, true); break;
    case QEvent::MouseButtonDblClick:
      // A window class without CS_DBLCLKS gets a second plain press instead of a double click.
      msg = (dblclk && (w->cls->style & CS_DBLCLKS)) ? base + 2 : base;
      NoteKeyEvent(vk, true, true);
      break;
    case QEvent::MouseButtonRelease: msg = base + 1; NoteKeyEvent(vk, false, true); break;
    default: break;
  }
  LPARAM lp = MAKELPARAM(static_cast<WORD>(local.x()), static_cast<WORD>(local.y()));
  MSG m2{t, msg, MouseKeys(e->buttons(), e->modifiers()), lp, MessageTimeNow(), POINT{global.x(), global.y()}, 0};
  PostInput(m2);
  return true;
}

bool WindowWidget::PostWheel(HWND target, QWheelEvent* e) {
  HWND focus = FocusWindow();
  // The wheel goes to the window with the focus, not the one under the pointer; the given target
  // serves only when no window has it.
  HWND t = focus ? focus : target;
  if (!IsWindow(t) || !InputAllowed(t)) return true;
  QPoint global = e->globalPosition().toPoint();
  int delta = e->angleDelta().y();
  // A purely sideways scroll has no vertical part and posts nothing.
  if (!delta) return false;
  // Unlike the other mouse messages, this one carries screen coordinates. The turn is a signed
  // high word: one notch down, -120, is stored as 0xFF88.
  PostInput(MSG{t, WM_MOUSEWHEEL,
                MAKEWPARAM(static_cast<WORD>(MouseKeys(e->buttons(), e->modifiers())), static_cast<WORD>(delta)),
                MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())), MessageTimeNow(),
                POINT{global.x(), global.y()}, 0});
  return true;
}

// Qt's picture of a top-level window (its backing store, megabytes for a maximised window) gets
// its pages in one call before the first paint copies into it: taken a fault at a time, they
// cost more at start-up than the copy itself.
void WindowWidget::MapStorePagesAhead() {
  QBackingStore* store = backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return;
  const auto* picture = static_cast<const QImage*>(device);
  // The pages are mapped once per picture; another address or size means Qt has made a new one.
  if (picture->constBits() == mappedStore_ && picture->sizeInBytes() == mappedStoreBytes_) return;
  mappedStore_ = picture->constBits();
  mappedStoreBytes_ = picture->sizeInBytes();
  sys::MapPagesForWriting(const_cast<uchar*>(picture->constBits()), static_cast<std::size_t>(picture->sizeInBytes()));
}

void WindowWidget::paintEvent(QPaintEvent* e) {
  Window* w = FindWindowObj(hwnd_);
  if (!w) return;
  if (isWindow()) MapStorePagesAhead();
  QPainter p(this);
  // Limits painting to the region Qt asked for, as the steps below draw whole frames and images.
  p.setClipRegion(e->region());
  QMargins m = NonClientMargins(w);
  p.drawImage(m.left(), m.top(), EnsureBacking(w));
  // The frame of a child window or frameless pop-up, drawn around the client area.
  QRect outer = rect();
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be compared; a plain
  // border alone would pass a non-zero test.
  bool captioned = !(w->style & WS_CHILD) && (w->style & WS_CAPTION) == WS_CAPTION;
  if (!captioned && (w->style & WS_BORDER)) {
    p.setPen(QColor(0, 0, 0));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1.
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    outer.adjust(1, 1, -1, -1);
  } else if (!captioned && (w->style & WS_DLGFRAME)) {
    p.fillRect(outer, QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                             GetBValue(GetSysColor(COLOR_BTNFACE))));
    outer.adjust(3, 3, -3, -3);
    // The fill above covered the whole widget, the backing image included, so the image is drawn
    // again.
    p.drawImage(m.left(), m.top(), w->backing);
  }
  // A sunken edge of two rings, dark at the top and left and light at the bottom and right. It
  // starts inside whatever frame was taken off `outer` above.
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    QRect r = outer.adjusted(0, 0, -1, -1);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(212, 208, 200));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
}

// fromSystem: the window system reported the geometry. A maximised window's widget holds its
// normal geometry until then (Qt's own events at the first showing carry that one), and the
// window keeps its maximised rectangle until the window manager reports the real one.
void WindowWidget::SyncGeometryFromSystem(bool fromSystem) {
  Window* w = FindWindowObj(hwnd_);
  // Only top-level windows take their geometry from the system.
  if (!w || (w->style & WS_CHILD) || !isWindow()) return;
  if (!fromSystem && (w->style & WS_MAXIMIZE)) return;
  HandlerScope scope;
  NoteSystemGeometry(hwnd_, geometry());
}

void WindowWidget::resizeEvent(QResizeEvent* e) { SyncGeometryFromSystem(e->spontaneous()); }

void WindowWidget::showEvent(QShowEvent*) {
  if (!isWindow()) return;
  HandlerScope scope;
  SyncGeometryFromSystem(false);
  // Follows the geometry, so that the client size is settled after the window's rectangle has been
  // noted.
  SyncClientSize(hwnd_);
}
void WindowWidget::moveEvent(QMoveEvent* e) { SyncGeometryFromSystem(e->spontaneous()); }

void WindowWidget::keyPressEvent(QKeyEvent* e) {
  if (IsReplayed(e) || GivingKeyToMenu()) return e->ignore();  // a control's or menu's key, passed up by Qt
  // Qt may deliver the key to a widget other than the one of the focus window, so the target comes
  // from FocusWindow.
  HWND focus = FocusWindow();
  if (!PostKey(focus ? focus : hwnd_, e)) QWidget::keyPressEvent(e);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e) {
  if (IsReplayed(e) || GivingKeyToMenu()) return e->ignore();
  HWND focus = FocusWindow();
  if (!PostKey(focus ? focus : hwnd_, e)) QWidget::keyReleaseEvent(e);
}

void WindowWidget::mousePressEvent(QMouseEvent* e) {
  if (IsReplayed(e)) return e->ignore();
  HandlerScope scope;
  PostMouse(hwnd_, this, e, false);
}
void WindowWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (IsReplayed(e)) return e->ignore();
  HandlerScope scope;
  PostMouse(hwnd_, this, e, false);
}
// Qt sends this in place of the second press, so PostMouse must note the button as down here too.
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (IsReplayed(e)) return e->ignore();
  HandlerScope scope;
  PostMouse(hwnd_, this, e, true);
}
void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
  if (IsReplayed(e)) return e->ignore();
  HandlerScope scope;
  PostMouse(hwnd_, this, e, false);
}
void WindowWidget::wheelEvent(QWheelEvent* e) {
  if (IsReplayed(e)) return e->ignore();
  PostWheel(hwnd_, e);
}

// Drags over the window go to the drop target of the window or its nearest registered ancestor.
void WindowWidget::dragEnterEvent(QDragEnterEvent* e) {
  HandlerScope scope;
  HandleWidgetDrag(hwnd_, this, e);
}
void WindowWidget::dragMoveEvent(QDragMoveEvent* e) {
  HandlerScope scope;
  HandleWidgetDrag(hwnd_, this, e);
}
void WindowWidget::dragLeaveEvent(QDragLeaveEvent* e) {
  HandlerScope scope;
  HandleWidgetDrag(hwnd_, this, e);
}
void WindowWidget::dropEvent(QDropEvent* e) {
  HandlerScope scope;
  HandleWidgetDrag(hwnd_, this, e);
}

void WindowWidget::focusInEvent(QFocusEvent*) {
  HandlerScope scope;
  FocusFromSystem(hwnd_);
}

void WindowWidget::changeEvent(QEvent* e) {
  // Qt also tells child widgets of an activation change; only the top-level one passes it on.
  if (e->type() == QEvent::ActivationChange && isWindow()) {
    HandlerScope scope;
    ActivateFromSystem(hwnd_, isActiveWindow());
  }
  if (e->type() == QEvent::WindowStateChange && isWindow()) {
    HandlerScope scope;
    NoteSystemWindowState(hwnd_, windowState());
  }
  QWidget::changeEvent(e);
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  // The program decides: WM_CLOSE's default destroys the window.
  e->ignore();
  // The program may destroy this window while Send runs, and the widget must outlive the call.
  HandlerScope scope;
  Send(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace hv
