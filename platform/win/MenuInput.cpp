// Input inside an open menu. A Qt menu takes the keyboard and runs without our message loop,
// so here its keys still count in the key state, F1 is kept from the menu, and the owner hears
// WM_ENTERIDLE (MSGF_MENU) once the menu has finished with each piece of input, as a window
// procedure expects of a menu loop.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <cstdint>

#include "platform/win/KeyText.h"
#include "platform/win/MenuImpl.h"
#include "platform/win/WindowImpl.h"

namespace hv {
namespace {

// One menu loop runs at a time: at most one idle notice waits.
struct PendingIdle {
  bool waiting = false;
  HWND owner = nullptr;
  HMENU menu = nullptr;
};
PendingIdle g_idle;

void SendIdle() {
  if (!g_idle.waiting) return;
  g_idle.waiting = false;
  // Our menus have no window of their own; the pop-up's menu handle names the menu instead.
  if (IsWindow(g_idle.owner) && InMenuLoop()) {
    Send(g_idle.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(g_idle.menu));
  }
}

void IdleAfterInput(HWND owner, HMENU menu) {
  bool timerRunning = g_idle.waiting;
  g_idle = PendingIdle{true, owner, menu};
  // A zero timer fires once the events already waiting, this one's effects included, are done.
  if (!timerRunning) QTimer::singleShot(0, [] { SendIdle(); });
}

void SyncModifier(UINT vk, bool down) {
  if ((GetKeyState(static_cast<int>(vk)) < 0) != down) NoteKeyEvent(vk, down, false);
  if ((GetAsyncKeyState(static_cast<int>(vk)) < 0) != down) NoteKeyEvent(vk, down, true);
}

void NoteMenuKey(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  SyncModifier(VK_SHIFT, mods & Qt::ShiftModifier);
  SyncModifier(VK_CONTROL, mods & Qt::ControlModifier);
  SyncModifier(VK_MENU, mods & Qt::AltModifier);
  const UINT vk = VirtualKeyFromQt(e->key(), static_cast<unsigned>(mods), e->text().toUtf8().toStdString());
  if (!vk) return;
  const bool down = e->type() == QEvent::KeyPress;
  NoteKeyEvent(vk, down, false);
  NoteKeyEvent(vk, down, true);
}

class MenuInputWatcher : public QObject {
 public:
  MenuInputWatcher(QMenu* menu, const QString& name) : QObject(menu) { setObjectName(name); }
  void Watch(HMENU menu, HWND owner) {
    menu_ = menu;
    owner_ = owner;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        // Claimed so that no shortcut of the application acts on F1 while the menu is open.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
          e->accept();
          return true;
        }
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Each key is seen on its own: a press and its release never share one idle notice.
        SendIdle();
        NoteMenuKey(k);
        IdleAfterInput(owner_, menu_);
        return k->key() == Qt::Key_F1;  // F1 is the program's: help on the highlighted item
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        IdleAfterInput(owner_, menu_);
        return false;
      default:
        return false;
    }
  }

 private:
  HMENU menu_ = nullptr;
  HWND owner_ = nullptr;
};

}  // namespace

namespace {
int g_givingKey = 0;
DWORD g_keysBeforeMenu = 0;  // key tags up to this one were struck before the menu opened
}  // namespace

void NoteMenuOpened() {
  // Opened while a queued message is handled (a mnemonic): the keys behind it are the menu's.
  // Opened by the desktop directly (a click on the bar): every key queued so far came before.
  g_keysBeforeMenu = CurrentDispatched().message ? LastRetrievedKeyTag() : NewestKeyTag();
}

bool GivingKeyToMenu() { return g_givingKey > 0; }

static QMenu* OpenMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && menu->isVisible() && InMenuLoop() ? menu : nullptr;
}

bool OpenMenuTakesKey(const MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.lPrivate) return false;
  const bool struckAfter = static_cast<std::int32_t>(msg.lPrivate - g_keysBeforeMenu) > 0;
  return struckAfter && OpenMenu() != nullptr;
}

void GiveKeyToOpenMenu(const MSG& msg) {
  QMenu* menu = OpenMenu();
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  // Characters translated before the menu opened belong to keys the menu never saw: they go
  // nowhere, as they would where the menu's loop had read their keys.
  if (!menu || (!down && !up)) return;
  unsigned stored = 0;
  Qt::KeyboardModifiers mods;
  if (KeyModifiersFor(msg.lPrivate, &stored)) {
    mods = Qt::KeyboardModifiers(stored);
  } else {
    if (GetKeyState(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0) mods |= Qt::AltModifier;
  }
  const int key = QtKeyFromVirtualKey(static_cast<UINT>(msg.wParam));
  if (!key) return;
  const QString text = down ? QString::fromUtf8(KeyTextFor(msg)) : QString();
  QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text, down && (msg.lParam & (1 << 30)));
  ++g_givingKey;
  QApplication::sendEvent(menu, &e);
  --g_givingKey;
}

void WatchMenuInput(QMenu* qmenu, HMENU menu, HWND owner) {
  // Found by name and type: without a meta-object of its own, findChild's cast takes any QObject.
  static const QString kName = QStringLiteral("hv-menu-input");
  auto* watcher = dynamic_cast<MenuInputWatcher*>(qmenu->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
  if (!watcher) {
    watcher = new MenuInputWatcher(qmenu, kName);
    qmenu->installEventFilter(watcher);
  }
  watcher->Watch(menu, owner);
}

}  // namespace hv
