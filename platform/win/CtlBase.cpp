// The control base: the table of control objects, input routing between a control's Qt widget
// and the message queue, fonts, colours and notifications.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <unordered_map>

#include "platform/win/ControlImpl.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/KeyText.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// Single owner of the control objects, keyed by window handle. AttachControl puts a control in,
// FindControl lends out a bare pointer and DetachControl takes it out. Being a static inside a
// function, the table is built at its first use, so it doesn't depend on the order in which other
// files' globals are set up.
std::unordered_map<HWND, std::unique_ptr<Control>>& Table() {
  static std::unordered_map<HWND, std::unique_ptr<Control>> table;
  return table;
}

// Wheel counts as input here although the router posts no message for it: it falls to the default
// case of eventFilter and reaches Qt directly.
bool IsInput(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: case QEvent::MouseMove: case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Catches the Qt widget's input before Qt acts on it and posts it as messages to the control's
// window; the control's default procedure hands it back (Replay). Subclass procedures, the
// dialog manager and accelerators thus see the keys first. Unlike a plain native widget, a
// control is often a composite (a list's viewport, a combo box's edit): the router watches
// every inner widget, also those made later, and a mouse message goes back to the inner
// widget under the pointer.
class InputRouter : public QObject {
 public:
  InputRouter(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

  void WatchOuter(QWidget* outer) {
    outer_ = outer;
    outer->installEventFilter(this);
  }

  void Watch(QWidget* w) {
    // Installing the filter again on a widget that already has it only moves it to the front, so a
    // widget met twice still gives one message per event.
    if (w->isWindow() && w != Root()) return;  // pop-ups (a combo box's list) keep their own input
    w->installEventFilter(this);
    for (QObject* c : w->children()) {
      if (auto* cw = qobject_cast<QWidget*>(c)) Watch(cw);
    }
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == outer_) {
      // An event handed back to the Qt widget and ignored there travels up to the window's own
      // widget, which would post it again: it stops here.
      if (!IsReplayed(e)) return false;
      switch (e->type()) {
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick: case QEvent::MouseMove:
        case QEvent::Wheel:
          return true;
        default:
          return false;
      }
    }
    // A handed-back event must reach Qt, or it would be posted again without end. Side effects of
    // a replay, such as a focus change or a paint, pass through as well, but fresh input arriving
    // meanwhile is still posted.
    if (IsReplayed(e) || (Replaying() && !IsInput(e))) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (!IsWindow(hwnd_)) return false;
        // The result decides whether Qt sees the event now: true stops it here, and the widget
        // gets it later through Control::Replay.
        return WindowWidget::PostKey(hwnd_, static_cast<QKeyEvent*>(e));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        if (!IsWindow(hwnd_)) return false;
        return WindowWidget::PostMouse(hwnd_, static_cast<QWidget*>(o), static_cast<QMouseEvent*>(e),
                                       e->type() == QEvent::MouseButtonDblClick);
      case QEvent::FocusIn:
        // When the focus is already on this window there is nothing to report; the test keeps a
        // change that began with SetFocus from being announced a second time.
        if (IsWindow(hwnd_) && GetFocus() != hwnd_) FocusFromSystem(hwnd_);
        return false;
      case QEvent::Paint:
        // A multi-line edit paints in its scroll area's viewport, not in the control itself.
        if ((o == Root() || IsViewportOfRoot(o)) && IsWindow(hwnd_)) {
          // Looked up by handle at each paint, because the router keeps no pointer to the control.
          // A ColorMessage of 0 means that the control asks its parent for no colours.
          Control* c = FindControl(hwnd_);
          if (c && c->ColorMessage()) ApplyParentColors(hwnd_, Root(), c->ColorMessage());
        }
        return false;
      case QEvent::ChildAdded:
        if (auto* cw = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) Watch(cw);
        return false;
      default:
        return false;
    }
  }

 private:
  // The router's parent is the widget given to Attach, so this needs no field of its own, and the
  // router dies with that widget.
  QWidget* Root() const { return qobject_cast<QWidget*>(parent()); }
  bool IsViewportOfRoot(QObject* o) const {
    auto* area = qobject_cast<QAbstractScrollArea*>(Root());
    return area && o == area->viewport();
  }
  HWND hwnd_;
  QObject* outer_ = nullptr;
};

}  // namespace

Qt::KeyboardModifiers CurrentModifiers(UINT msg) {
  // Prefers the modifiers stored with the message being dispatched, since Shift may have been
  // released between the posting and now. The key state is asked only when the current message is
  // a different one or carries nothing stored; a negative GetKeyState means that the key is down.
  const MSG& cur = CurrentDispatched();
  unsigned stored = 0;
  if (cur.message == msg && KeyModifiersFor(cur.lPrivate, &stored)) return Qt::KeyboardModifiers(stored);
  Qt::KeyboardModifiers m;
  if (GetKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
  return m;
}

namespace {

// Keys whose meaning arrives as WM_CHAR: they are handed over then, not at the key-down.
bool IsCharacterKey(UINT vk) {
  // Letters and digits have their ASCII codes as virtual keys. Backspace, Tab, Escape and the
  // arrows are not in the set, so Replay acts on them at the key-down and not at WM_CHAR.
  return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE || vk == VK_RETURN ||
         (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE && vk != VK_SEPARATOR) || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
         (vk >= VK_OEM_4 && vk <= VK_OEM_7);
}

// Number of bytes in the UTF-8 sequence that this byte starts: 0xC3 & 0xE0 is 0xC0, so 2. A
// continuation or invalid byte counts as 1, so that Replay doesn't wait for bytes that never come.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

Control* FindControl(HWND hwnd) {
  auto it = Table().find(hwnd);
  return it == Table().end() ? nullptr : it->second.get();
}

// The table takes ownership. A control already stored under this handle is destroyed at once,
// without the delay that DetachControl gives.
void AttachControl(HWND hwnd, std::unique_ptr<Control> ctl) { Table()[hwnd] = std::move(ctl); }

void DetachControl(HWND hwnd) {
  auto it = Table().find(hwnd);
  if (it == Table().end()) return;
  auto keep = std::move(it->second);  // the object may still be on the stack of its procedure
  Table().erase(it);
  // Detached controls wait here so that a procedure still running on one can finish. At the 65th
  // entry the 32 oldest are destroyed and the 33 newest stay.
  static std::vector<std::unique_ptr<Control>> retired;
  retired.push_back(std::move(keep));
  if (retired.size() > 64) retired.erase(retired.begin(), retired.begin() + 32);
}

Control::~Control() = default;

// Read from the window each time, so a change made through SetWindowLongA shows at once and there
// is no copy to keep in step.
DWORD Control::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

void Control::Attach(QWidget* w) {
  Window* win = FindWindowObj(hwnd_);
  if (!win || !win->widget) return;
  // Must come before Watch: until it has a parent the widget counts as a window of its own. It
  // also makes the geometry below relative to the outer widget.
  w->setParent(win->widget);
  widget_ = w;
  win->nativeWidget = w;
  // The widget covers the client area only. With a border of 2 pixels on each side it starts at
  // (2, 2) of the outer widget, so its own coordinates equal client coordinates, which Replay
  // relies on.
  QMargins m = NonClientMargins(win);
  w->setGeometry(QRect(QPoint(m.left(), m.top()), ClientSize(win)));
  w->setEnabled(!(win->style & WS_DISABLED));
  w->setFocusPolicy(Qt::ClickFocus);
  // Focus given to the window's outer widget lands on the control's widget.
  win->widget->setFocusProxy(w);
  auto* router = new InputRouter(hwnd_, w);
  router->Watch(w);
  router->WatchOuter(win->widget);
  // Colours before the first paint; each later paint asks again.
  if (UINT m = ColorMessage()) ApplyParentColors(hwnd_, w, m);
  // setParent hides a widget, so it has to be shown explicitly, and last, when size, colours and
  // filters are in place.
  w->show();
}

void Control::NotifyCommand(UINT code) {
  HWND p = parent();
  // The id goes in the low word and the code in the high word: id 5 with BN_SETFOCUS (6) gives
  // 0x00060005. The call returns only after the parent has handled it, and the parent may destroy
  // this control meanwhile, so callers should do little afterwards.
  if (IsWindow(p)) SendMessageA(p, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), static_cast<WORD>(code)),
                                reinterpret_cast<LPARAM>(hwnd_));
}

LRESULT Control::NotifyParent(UINT code, void* header) {
  // The caller's structure must begin with an NMHDR; its three fields are filled in here, the rest
  // is the caller's. The result is the parent's answer, or 0 without a parent.
  auto* nm = static_cast<NMHDR*>(header);
  nm->hwndFrom = hwnd_;
  nm->idFrom = static_cast<UINT_PTR>(id());
  nm->code = code;
  HWND p = parent();
  return IsWindow(p) ? SendMessageA(p, WM_NOTIFY, nm->idFrom, reinterpret_cast<LPARAM>(nm)) : 0;
}

void Control::PaintOwnerDrawn(UINT ctlType, UINT state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ctlType;
  dis.CtlID = static_cast<UINT>(id());
  dis.itemAction = ODA_DRAWENTIRE;
  // The caller passes selection and focus; the disabled state is added here for each owner-drawn
  // control alike.
  dis.itemState = state | (IsWindowEnabled(hwnd_) ? 0u : UINT{ODS_DISABLED});
  dis.hwndItem = hwnd_;
  dis.hDC = dc;
  GetClientRect(hwnd_, &dis.rcItem);
  // Sent and not posted, because the DC and the structure on the stack are valid only until
  // EndPaint.
  SendMessageA(parent(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  EndPaint(hwnd_, &ps);
}

void Control::ApplyFont(const QFont& f) {
  // Owner-drawn controls have no Qt widget; for them the handle kept in font_ is all there is.
  if (widget_) widget_->setFont(f);
}

LRESULT Control::Proc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wp);
      // A null handle means going back to the application's font. The control keeps the handle for
      // WM_GETFONT but doesn't own it.
      ApplyFont(font_ ? QFontFromHandle(font_) : QApplication::font());
      if (LOWORD(lp)) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: case WM_MOUSEMOVE:
      // The focus moves before the press is handed back, so the Qt widget handles the click
      // already focused.
      if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) FocusOnClick();
      Replay(msg, wp, lp);
      // Alt combinations also need the system's default handling, after the widget has had its
      // turn.
      if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) return DefWindowProcA(hwnd_, msg, wp, lp);
      return 0;
    case WM_GETDLGCODE:
      return 0;
    default:
      return DefWindowProcA(hwnd_, msg, wp, lp);
  }
}

void Control::Replay(UINT msg, WPARAM wp, LPARAM lp) {
  QWidget* root = widget_.data();
  if (!root) return;
  QWidget* focus = QApplication::focusWidget();
  // Keys go to the inner widget that has the focus, such as the edit of a combo box, then to the
  // focus proxy, and to the root if neither exists.
  QWidget* keyTarget = (focus && (focus == root || root->isAncestorOf(focus))) ? focus
                       : root->focusProxy()                                     ? root->focusProxy()
                                                                                : root;
  switch (msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: {
      UINT vk = static_cast<UINT>(wp);
      Qt::KeyboardModifiers mods = CurrentModifiers(msg);
      // Pressing A alone stops here, and the WM_CHAR that follows types the letter; passing both
      // on would act twice. Ctrl+A goes on, because it is a command and not text.
      if (IsCharacterKey(vk) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) return;
      int key = QtKeyFromVirtualKey(vk);
      if (key == Qt::Key_unknown || key == 0) return;
      bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
      // Bit 30 of lParam says that the key was already down, which is Qt's auto-repeat. The text
      // stays empty, so a key-down types nothing by itself.
      QKeyEvent ev(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, QString(), down && (lp & (1 << 30)));
      // Marks the event as handed back while it is being delivered; without the mark the router
      // would post it again.
      ReplayScope scope(&ev);
      QCoreApplication::sendEvent(keyTarget, &ev);
      return;
    }
    case WM_CHAR: {
      unsigned char b = static_cast<unsigned char>(wp & 0xFF);
      // Only a byte that doesn't continue a pending sequence is treated as plain ASCII.
      if (pendingChar_.empty() && b < 0x80) {
        // Return was held back at its key-down, so it is sent here with its real key code, not as
        // mere text.
        if (b == '\r') {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
          ReplayScope scope(&press);
          QCoreApplication::sendEvent(keyTarget, &press);
          return;
        }
        if (b == '\t' && TypesTabCharacters()) {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
          ReplayScope scope(&press);
          QCoreApplication::sendEvent(keyTarget, &press);
          return;
        }
        if (b < 0x20 || b == 0x7F) return;  // control characters acted at their key-down
      }
      pendingChar_.push_back(static_cast<char>(b));
      // Characters arrive one byte per message. For the bytes C3 A9 the first call stores C3 and
      // returns, as 1 is less than 2; the second completes the pair and sends one character.
      if (pendingChar_.size() < Utf8Length(static_cast<unsigned char>(pendingChar_[0]))) return;
      QString text = QString::fromUtf8(pendingChar_.data(), static_cast<qsizetype>(pendingChar_.size()));
      pendingChar_.clear();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
      ReplayScope scope(&press);
      QCoreApplication::sendEvent(keyTarget, &press);
      return;
    }
    default: break;
  }
  // Mouse messages: client coordinates are the Qt widget's own.
  QPoint pos(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
  // wParam holds the buttons down after the event, so for a release the released button is already
  // missing.
  Qt::MouseButtons buttons;
  if (wp & MK_LBUTTON) buttons |= Qt::LeftButton;
  if (wp & MK_RBUTTON) buttons |= Qt::RightButton;
  if (wp & MK_MBUTTON) buttons |= Qt::MiddleButton;
  Qt::KeyboardModifiers mods;
  if (wp & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (wp & MK_CONTROL) mods |= Qt::ControlModifier;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  switch (msg) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::RightButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    default: break;
  }
  QWidget* target = nullptr;
  // A press picks the inner widget under the pointer and keeps it, so moves and the release of a
  // drag reach the same widget even outside its area. The choice is also made anew when that
  // widget has been deleted in between.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || !mouseTarget_) {
    target = root->childAt(pos);
    if (!target) target = root;
    if (type != QEvent::MouseMove) mouseTarget_ = target;
  } else {
    target = mouseTarget_.data();
  }
  // With no button down there is no drag, so the move goes to whatever is under the pointer.
  if (type == QEvent::MouseMove && !buttons) target = root->childAt(pos) ? root->childAt(pos) : root;
  QPoint local = target->mapFrom(root, pos);
  QPoint global = root->mapToGlobal(pos);
  QPointF scene = target->window()->mapFromGlobal(global);
  QMouseEvent ev(type, local, scene, global, button, buttons, mods);
  {
    ReplayScope scope(&ev);
    QCoreApplication::sendEvent(target, &ev);
  }
  // Forgotten only when the last button is up: if left and right are down, releasing the left
  // keeps the target for the right.
  if (type == QEvent::MouseButtonRelease && !buttons) mouseTarget_.clear();
}

void Control::FocusOnClick() {
  // Qt gives the focus only for a click that comes from the window system; the click handed
  // back here is the program's, so the control takes the focus itself, as a control does at its
  // button-down: a field one types in, or a control one can tab to.
  const LRESULT code = SendMessageA(hwnd_, WM_GETDLGCODE, 0, 0);
  // Buttons and statics report their kind through WM_GETDLGCODE and don't take the focus on this
  // path.
  if ((code & (DLGC_STATIC | DLGC_BUTTON)) || !IsWindowEnabled(hwnd_)) return;
  // An edit reports DLGC_HASSETSEL and takes the focus even without WS_TABSTOP; other controls
  // need that style.
  if (!(code & DLGC_HASSETSEL) && !(style() & WS_TABSTOP)) return;
  HWND focus = GetFocus();
  // If the focus is already in a child window of the control, it stays there.
  if (focus != hwnd_ && !IsChild(hwnd_, focus)) SetFocus(hwnd_);
}

QColor QColorFrom(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QFont QFontFromHandle(HFONT font) {
  // A handle that doesn't resolve to a font falls back to the application's font, so callers get a
  // usable one.
  if (auto* f = FindHandle<GdiFont>(font, HandleKind::Font)) return f->Font();
  return QApplication::font();
}

void ApplyParentColors(HWND hwnd, QWidget* w, UINT ctlColorMsg) {
  HWND p = GetParent(hwnd);
  if (!w || !IsWindow(p)) return;
  // A memory DC that nothing is drawn on: it only gives the parent a place to set its text colour,
  // which is read back before the DC is deleted. The background comes from the returned brush, not
  // from the DC.
  HDC dc = CreateCompatibleDC(nullptr);
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(p, ctlColorMsg, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(hwnd)));
  QColor text = QColorFrom(GetTextColor(dc));
  DeleteDC(dc);
  QPalette pal = w->palette();
  // Edits and lists fill their background with the Base role, the other controls with Window.
  QPalette::ColorRole back = (ctlColorMsg == WM_CTLCOLOREDIT || ctlColorMsg == WM_CTLCOLORLISTBOX) ? QPalette::Base
                                                                                                 : QPalette::Window;
  // The router calls this at each paint. Setting a palette causes another paint, so it happens
  // only on a real difference; otherwise painting would never end.
  bool changed = false;
  if (pal.color(QPalette::WindowText) != text || pal.color(QPalette::Text) != text) {
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    changed = true;
  }
  LOGBRUSH lb{};
  if (brush && GetObjectA(brush, sizeof(lb), &lb) == sizeof(lb) && lb.lbStyle == BS_SOLID) {
    QColor bk = QColorFrom(lb.lbColor);
    if (pal.brush(back) != QBrush(bk)) {
      pal.setColor(back, bk);
      changed = true;
    }
    w->setAutoFillBackground(true);
  } else if (auto* b = FindHandle<GdiBrush>(brush, HandleKind::Brush); b && b->style != BS_NULL) {
    // A hatch or a pattern behind the text (the calendar's done entries).
    const QBrush filled = MakeBrush(nullptr, b);
    // As with the solid colour, an equal brush leaves the palette alone.
    if (pal.brush(back) != filled) {
      pal.setBrush(back, filled);
      changed = true;
    }
    w->setAutoFillBackground(true);
  }
  if (changed) w->setPalette(pal);
}

}  // namespace hv
