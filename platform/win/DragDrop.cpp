/*
 * Connects drop targets registered per window with Qt's drag and drop, in both directions.
 * Incoming Qt events and simulated drops go through EnterOrOver, which finds the nearest
 * registered window and calls DragEnter or DragOver; the drag then ends in DropOn or Leave. One
 * shared DragState holds the registrations and the single target currently entered, so a target
 * must be entered before it can get a drop. Outgoing drags run through QDrag, or through a
 * replacement loop when one is set.
 */
#include "platform/win/Ole.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <map>

#include "platform/win/DragDropImpl.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// `entered` and `enteredWindow` describe one drag at a time and are set and cleared together.
struct DragState {
  std::map<HWND, std::shared_ptr<DropTarget>> targets;
  // The target a drag over a widget was entered on, kept until it leaves or drops.
  std::shared_ptr<DropTarget> entered;
  HWND enteredWindow = nullptr;
  // While this is set, DoDragDrop calls it in place of Qt's drag loop.
  std::function<DWORD(const QMimeData&, DWORD)> testLoop;
};

DragState& State() {
  static DragState s;
  return s;
}

// The window or its nearest ancestor with a target.
HWND RegisteredAncestor(HWND window) {
  // The window itself is tried first, so a control's own target wins over that of the window
  // around it.
  for (HWND w = window; w; w = GetParent(w))
    if (State().targets.count(w)) return w;
  return nullptr;
}

DWORD EffectsOf(Qt::DropActions actions) {
  DWORD e = 0;
  if (actions & Qt::CopyAction) e |= DROPEFFECT_COPY;
  if (actions & Qt::MoveAction) e |= DROPEFFECT_MOVE;
  if (actions & Qt::LinkAction) e |= DROPEFFECT_LINK;
  return e;
}

Qt::DropActions ActionsOf(DWORD effects) {
  Qt::DropActions a;
  if (effects & DROPEFFECT_COPY) a |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) a |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) a |= Qt::LinkAction;
  return a;
}

// When several effects are set, link goes before copy and copy before move: copy with move gives
// Qt::CopyAction.
Qt::DropAction ActionOf(DWORD effect) {
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  return Qt::IgnoreAction;
}

// Only the left and right buttons, Shift and Ctrl are passed on; other buttons and modifiers leave
// no bit.
DWORD KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  DWORD mk = 0;
  if (buttons & Qt::LeftButton) mk |= MK_LBUTTON;
  if (buttons & Qt::RightButton) mk |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) mk |= MK_SHIFT;
  if (mods & Qt::ControlModifier) mk |= MK_CONTROL;
  return mk;
}

void Leave() {
  DragState& s = State();
  // The pointer is moved out before the call, so a nested Leave finds nothing entered and
  // DragLeave is not repeated.
  if (auto t = std::move(s.entered)) t->DragLeave();
  s.enteredWindow = nullptr;
}

// Enters the target under `window` when it is another than the one entered; the effect.
DWORD EnterOrOver(HWND window, const QMimeData* data, DWORD keys, DropPoint pt, DWORD ok) {
  DragState& s = State();
  const HWND target = RegisteredAncestor(window);
  if (target != s.enteredWindow) {
    Leave();
    // Moving from a target to a place without one ends here, after the old target has had its
    // DragLeave.
    if (!target) return DROPEFFECT_NONE;
    s.entered = s.targets[target];
    s.enteredWindow = target;
    // The effect goes in as everything the source allows and comes back as the target's choice.
    DWORD effect = ok;
    if (!SUCCEEDED(s.entered->DragEnter(data, keys, pt, &effect))) effect = DROPEFFECT_NONE;
    // The mask drops any effect the source did not offer. A target that refuses stays entered, so
    // later moves still reach it through DragOver.
    return effect & ok;
  }
  if (!s.entered) return DROPEFFECT_NONE;
  DWORD effect = ok;
  if (!SUCCEEDED(s.entered->DragOver(keys, pt, &effect))) effect = DROPEFFECT_NONE;
  return effect & ok;
}

DWORD DropOn(const QMimeData* data, DWORD keys, DropPoint pt, DWORD ok) {
  DragState& s = State();
  // Taking the target out of the state first means that Drop ends the drag without a DragLeave
  // after it; the local pointer keeps the target alive during the call.
  std::shared_ptr<DropTarget> target = std::move(s.entered);
  s.enteredWindow = nullptr;
  if (!target) return DROPEFFECT_NONE;
  DWORD effect = ok;
  if (!SUCCEEDED(target->Drop(data, keys, pt, &effect))) return DROPEFFECT_NONE;
  return effect & ok;
}

}  // namespace

DWORD DeliverDrop(const QMimeData* data, DropPoint pt, DWORD keys, DWORD okEffects, bool drop) {
  const HWND under = WindowFromPoint(POINT{pt.x, pt.y});
  // A target left over from another drag is left first, so that the call below begins with a fresh
  // DragEnter.
  Leave();
  DWORD effect = EnterOrOver(under, data, keys, pt, okEffects);
  if (effect == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  // The window is now the entered one, so this second call becomes a DragOver, and the target may
  // still change its answer before the drop.
  effect = EnterOrOver(under, data, keys, pt, okEffects);
  // With `drop` false the target sees enter, over and leave, and the result is DROPEFFECT_NONE.
  if (!drop || effect == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  return DropOn(data, keys, pt, okEffects);
}

// An empty function brings back the real drag loop.
void SetDragLoopForTesting(std::function<DWORD(const QMimeData&, DWORD okEffects)> loop) {
  State().testLoop = std::move(loop);
}

// Qt's drag events on a window's widget.
bool HandleWidgetDrag(HWND window, QWidget* widget, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
      auto* e = static_cast<QDragMoveEvent*>(event);
      // Targets get screen coordinates, while Qt gives the position relative to the widget.
      const QPoint global = widget->mapToGlobal(e->position().toPoint());
      const DWORD effect = EnterOrOver(window, e->mimeData(), KeysOf(e->buttons(), e->modifiers()),
                                       DropPoint{global.x(), global.y()}, EffectsOf(e->possibleActions()));
      if (effect == DROPEFFECT_NONE) {
        e->ignore();
      } else {
        e->setDropAction(ActionOf(effect));
        e->accept();
      }
      // A refused drag is still a handled event; the refusal is told through ignore().
      return true;
    }
    case QEvent::DragLeave:
      Leave();
      return true;
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      const QPoint global = widget->mapToGlobal(e->position().toPoint());
      const DropPoint pt{global.x(), global.y()};
      const DWORD keys = KeysOf(e->buttons(), e->modifiers());
      const DWORD ok = EffectsOf(e->possibleActions());
      // A drop without a move before it (some sources) still enters first.
      if (RegisteredAncestor(window) != State().enteredWindow) EnterOrOver(window, e->mimeData(), keys, pt, ok);
      const DWORD effect = DropOn(e->mimeData(), keys, pt, ok);
      if (effect == DROPEFFECT_NONE) {
        e->ignore();
      } else {
        e->setDropAction(ActionOf(effect));
        e->accept();
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace hv

namespace {
int g_oleStarts = 0;
}  // namespace

HRESULT OleInitialize(void*) {
  // Qt's drag and drop needs a GUI application object, so a console application gets E_FAIL and is
  // not counted.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return E_FAIL;
  // Repeated calls return S_FALSE, which is still a success and is counted, so each needs its own
  // OleUninitialize.
  return g_oleStarts++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  if (g_oleStarts > 0) --g_oleStarts;
}

HRESULT RegisterDragDrop(HWND window, std::shared_ptr<DropTarget> target) {
  hv::Window* w = hv::FindWindowObj(window);
  if (!w) return DRAGDROP_E_INVALIDHWND;
  if (!target) return E_INVALIDARG;
  auto& targets = hv::State().targets;
  // A window holds one target at a time; the old one must be revoked before another can be
  // registered.
  if (targets.count(window)) return DRAGDROP_E_ALREADYREGISTERED;
  targets[window] = std::move(target);
  // Qt sends drag events only to widgets that accept drops.
  if (w->widget) w->widget->setAcceptDrops(true);
  // A control's own Qt widget (an edit's text view) would take the drop itself: the window's
  // target decides instead.
  if (w->nativeWidget) {
    w->nativeWidget->setAcceptDrops(false);
    // findChildren searches all levels, so deeply nested inner widgets stop accepting drops as
    // well.
    for (QWidget* inner : w->nativeWidget->findChildren<QWidget*>()) inner->setAcceptDrops(false);
  }
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  hv::DragState& s = hv::State();
  auto it = s.targets.find(window);
  if (it == s.targets.end()) return DRAGDROP_E_NOTREGISTERED;
  // Leaving comes before the erase, so a target revoked in the middle of a drag still gets its
  // DragLeave.
  if (s.enteredWindow == window) hv::Leave();
  s.targets.erase(it);
  // The window may be gone already; its registration is removed all the same.
  if (hv::Window* w = hv::FindWindowObj(window); w && w->widget) w->widget->setAcceptDrops(false);
  return S_OK;
}

std::shared_ptr<DropTarget> RegisteredDropTarget(HWND window) {
  auto& targets = hv::State().targets;
  // Looking up with [] would insert an empty entry, and the window would then count as registered.
  auto it = targets.find(window);
  return it == targets.end() ? nullptr : it->second;
}

HRESULT DoDragDrop(std::unique_ptr<QMimeData> data, DropSource* source, DWORD okEffects, DWORD* effect) {
  // `data` belongs to this function from the start, so each early return frees it.
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  hv::DragState& s = hv::State();
  if (s.testLoop) {
    *effect = s.testLoop(*data, okEffects) & okEffects;
    // The replacement loop is used before the mouse is looked at, so it needs no button held down.
    return *effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
  }
  // A drag needs a button held down on the screen; a press that only came as a message is none.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return DRAGDROP_S_CANCEL;
  // The drag belongs to the window under the mouse (the one whose press started it).
  QWidget* from = QApplication::widgetAt(QCursor::pos());
  if (!from) from = QApplication::activeWindow();
  if (!from) return DRAGDROP_S_CANCEL;
  auto* drag = new QDrag(from);  // Qt deletes the drag when its loop ends
  // The QDrag owns the data from here on.
  drag->setMimeData(data.release());
  // exec returns only when the drag is over. The second argument is the preferred action: with
  // copy and move allowed it is copy.
  const Qt::DropAction taken = drag->exec(hv::ActionsOf(okEffects), hv::ActionOf(okEffects));
  *effect = hv::EffectsOf(taken) & okEffects;
  return *effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}
