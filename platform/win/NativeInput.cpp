/*
 * Carries keyboard, mouse and wheel input both ways between a Qt widget and the window messages of
 * the control that holds it. An event filter on the widget and its inner widgets posts incoming Qt
 * events through WindowWidget. When a message comes back to PassToNative, it is rebuilt as a new
 * Qt event and sent to the widget. That event would meet the same filter again, so g_replays
 * records it for as long as it is being sent and the filter lets recorded events through. Without
 * this record a replayed key or click would be posted once more instead of reaching the widget.
 */
#include "platform/win/NativeInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <map>
#include <vector>

#include "platform/win/KeyText.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {

extern int g_callDepth;

namespace {

// Qt hands an ignored mouse or wheel event up to the parents as a copy: the copies are known by
// what they carry.
struct Replayed {
  const QEvent* event;
  QEvent::Type type;
  QPointF global;
  int button;
  quint64 timestamp;
  // The input round in which the replay began; Replaying() compares it with the current one.
  unsigned long long round;
};

// The address settles the match for the replayed event itself. Only single-point events are also
// compared by content, so a key event is recognised by its address alone.
bool SameDelivery(const Replayed& r, const QEvent* e) {
  if (r.event == e) return true;
  if (e->type() != r.type || !e->isSinglePointEvent()) return false;
  const auto* p = static_cast<const QSinglePointEvent*>(e);
  return p->globalPosition() == r.global && static_cast<int>(p->button()) == r.button && p->timestamp() == r.timestamp;
}
// Used as a stack: a handler may cause another replay while the outer one is still being sent.
std::vector<Replayed> g_replays;
unsigned long long g_inputRound = 0;
std::map<HWND, std::string> g_pendingBytes;  // a multi-byte character arriving byte by byte

class InputRouter : public QObject {
 public:
  explicit InputRouter(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // False lets Qt carry on with the delivery, which is how a replayed event reaches the widget.
    if (IsReplayed(e) || !obj->isWidgetType()) return false;
    auto* from = static_cast<QWidget*>(obj);
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // The answer becomes the filter's result: true keeps the event from the widget for now.
        return WindowWidget::PostKey(hwnd_, static_cast<QKeyEvent*>(e));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        ++g_callDepth;
        bool r = WindowWidget::PostMouse(hwnd_, from, static_cast<QMouseEvent*>(e), false);
        --g_callDepth;
        return r;
      }
      case QEvent::MouseButtonDblClick: {
        ++g_callDepth;
        bool r = WindowWidget::PostMouse(hwnd_, from, static_cast<QMouseEvent*>(e), true);
        --g_callDepth;
        return r;
      }
      case QEvent::Wheel:
        return WindowWidget::PostWheel(hwnd_, static_cast<QWheelEvent*>(e));
      case QEvent::FocusIn:
        // Focus that moves during a replay of the current round is an effect of that replay, so it
        // is not reported as coming from the system.
        if (Replaying()) return false;
        ++g_callDepth;
        FocusFromSystem(hwnd_);
        --g_callDepth;
        return false;
      default:
        return false;
    }
  }

 private:
  HWND hwnd_;
};

// Prefers the modifiers stored with the message being dispatched, since the keys may have been
// released by the time it is handled. They count only if that message has the same number;
// otherwise the present key state is read, where a negative value means the key is down.
Qt::KeyboardModifiers ModifiersNow(UINT msg) {
  Qt::KeyboardModifiers m;
  const MSG& cur = CurrentDispatched();
  unsigned stored = 0;
  if (cur.message == msg && KeyModifiersFor(cur.lPrivate, &stored)) return Qt::KeyboardModifiers(stored);
  if (GetKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
  return m;
}

void Deliver(QWidget* target, QEvent* e) {
  // Must be in place before sendEvent, because the filter runs inside that call, and must last
  // until it returns.
  ReplayScope scope(e);
  ++g_callDepth;
  QApplication::sendEvent(target, e);
  --g_callDepth;
}

}  // namespace

// Position, button and timestamp stay zero for events that are not single-point ones; those are
// matched by address only.
ReplayScope::ReplayScope(const QEvent* e) {
  Replayed r{e, e->type(), {}, 0, 0, g_inputRound};
  if (e->isSinglePointEvent()) {
    const auto* p = static_cast<const QSinglePointEvent*>(e);
    r.global = p->globalPosition();
    r.button = static_cast<int>(p->button());
    r.timestamp = p->timestamp();
  }
  g_replays.push_back(r);
}
// Removes the newest entry, so scopes have to end in the reverse order of their creation, as local
// variables do.
ReplayScope::~ReplayScope() { g_replays.pop_back(); }

bool IsReplayed(const QEvent* e) {
  // Searches the outer replays too, since one of their copies may still be travelling up the
  // parents.
  for (const Replayed& r : g_replays)
    if (SameDelivery(r, e)) return true;
  return false;
}

// Looks at the innermost replay only. One begun in round 4 stops counting once NoteQtInputRound
// moves the round to 5, even though its scope is still open.
bool Replaying() { return !g_replays.empty() && g_replays.back().round == g_inputRound; }

void NoteQtInputRound() { ++g_inputRound; }

void AttachNativeWidget(HWND hwnd, QWidget* widget) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !w->widget || !widget) return;
  // Qt hides a widget when its parent changes, hence the show() at the end.
  widget->setParent(w->widget);
  w->nativeWidget = widget;
  w->widget->setFocusProxy(widget);
  // The router is a child of the widget and is destroyed with it.
  auto* router = new InputRouter(hwnd, widget);
  widget->installEventFilter(router);
  // Qt sends input to the inner widget first, so the inner widgets present now share the same
  // router.
  for (QWidget* inner : widget->findChildren<QWidget*>()) inner->installEventFilter(router);
  QMargins m = NonClientMargins(w);
  widget->setGeometry(QRect(QPoint(m.left(), m.top()), ClientSize(w)));
  widget->setEnabled(!(w->style & WS_DISABLED));
  widget->show();
}

QWidget* NativeWidget(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return w ? w->nativeWidget : nullptr;
}

bool PassToNative(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !w->nativeWidget) return false;
  QWidget* target = w->nativeWidget;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
      // Bit 30 of lParam says the key was already down, which makes a key-down an auto-repeat. The
      // text stays empty because characters arrive separately as WM_CHAR.
      QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyFromVirtualKey(static_cast<UINT>(wp)),
                  ModifiersNow(msg), QString(), down && (lp & (1 << 30)));
      Deliver(target, &e);
      return true;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      auto c = static_cast<unsigned char>(wp);
      if (c < 0x20 || c == 0x7F) return true;  // control characters act through their key-down
      std::string& bytes = g_pendingBytes[hwnd];
      bytes.push_back(static_cast<char>(c));
      QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
      // An é arrives as C3 then A9: after C3 the decoded text holds a replacement character and
      // the code waits, after A9 it is complete. Four bytes end the wait in any case.
      bool incomplete = text.contains(QChar::ReplacementCharacter) && bytes.size() < 4;
      if (incomplete) return true;
      // Emptied before the delivery, so characters that arrive while it runs start afresh.
      bytes.clear();
      QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, ModifiersNow(msg) & ~Qt::ControlModifier, text);
      Deliver(target, &e);
      return true;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
      QPoint local(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      Qt::MouseButton button = Qt::NoButton;
      QEvent::Type type = QEvent::MouseMove;
      if (msg != WM_MOUSEMOVE) {
        // The messages of each button are consecutive: down, up, double click. WM_RBUTTONUP lies
        // one above WM_RBUTTONDOWN, so kind is 1 and the event a release.
        UINT base = msg >= WM_MBUTTONDOWN ? WM_MBUTTONDOWN : msg >= WM_RBUTTONDOWN ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        button = base == WM_MBUTTONDOWN ? Qt::MiddleButton : base == WM_RBUTTONDOWN ? Qt::RightButton : Qt::LeftButton;
        UINT kind = msg - base;
        type = kind == 0 ? QEvent::MouseButtonPress : kind == 1 ? QEvent::MouseButtonRelease : QEvent::MouseButtonDblClick;
      }
      Qt::MouseButtons buttons;
      if (wp & MK_LBUTTON) buttons |= Qt::LeftButton;
      if (wp & MK_RBUTTON) buttons |= Qt::RightButton;
      if (wp & MK_MBUTTON) buttons |= Qt::MiddleButton;
      Qt::KeyboardModifiers mods;
      if (wp & MK_SHIFT) mods |= Qt::ShiftModifier;
      if (wp & MK_CONTROL) mods |= Qt::ControlModifier;
      QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, mods);
      Deliver(target, &e);
      return true;
    }
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates, unlike the other mouse messages, so the local
      // point is the derived one here.
      QPoint global(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      QPoint local = target->mapFromGlobal(global);
      QWheelEvent e(QPointF(local), QPointF(global), QPoint(), QPoint(0, GET_WHEEL_DELTA_WPARAM(wp)), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      Deliver(target, &e);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace hv
