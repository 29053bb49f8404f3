// Menus on screen: the menu bar of a top-level window and pop-up menus, as Qt menus rebuilt
// from ours each time they open, with the menu-loop messages window procedures expect.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <deque>

#include "platform/win/MenuImpl.h"
#include "platform/win/MenuOwnerDraw.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
void ApplyGeometry(Window* w);
void RelayoutChildren(Window* w);

namespace {

bool g_inMenuLoop = false;
HWND g_menuLoopOwner = nullptr;  // a loop whose owner went before it ended is over
int g_trackedPopups = 0;  // TrackPopupMenu calls whose menu is open
std::deque<UINT> g_popupScript;

// The "&" marks stay in the text, because Qt reads them as mnemonics in the same way.
QString MenuText(const MenuEntry& e) { return ToQt(e.text.c_str()); }

// Builds the flags half of WM_MENUSELECT. MF_HILITE is added in every case, as the message reports
// an entry that has just been highlighted: a checked text item gives MF_CHECKED | MF_HILITE.
UINT SelectFlags(const MenuEntry& e) {
  return (e.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (e.type & (MF_POPUP | MF_OWNERDRAW | MF_BITMAP)) | MF_HILITE;
}

// The flag alone is not enough: it can still be set after the owner was destroyed, and the next
// BeginMenuLoop must then start a new loop instead of returning early.
bool MenuLoopRuns() { return g_inMenuLoop && IsWindow(g_menuLoopOwner); }

// Called each time a pop-up of the bar opens; the early return keeps WM_ENTERMENULOOP and
// WM_INITMENU to one each per loop. The state is set before the sends, so InMenuLoop already
// answers true inside the owner's handlers.
void BeginMenuLoop(HWND owner, HMENU bar) {
  if (MenuLoopRuns()) return;
  g_inMenuLoop = true;
  g_menuLoopOwner = owner;
  NoteMenuOpened();
  Send(owner, WM_ENTERMENULOOP, FALSE, 0);
  Send(owner, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
}

// The bar is the timer's context object: if it is deleted first, Qt drops the call and the
// captured pointer is never used.
void EndMenuLoopLater(HWND owner, QMenuBar* bar) {
  // Moving from one pop-up to the next hides one before showing the other: wait a turn.
  QTimer::singleShot(0, bar, [owner, bar] {
    // Two pop-ups hidden in the same turn queue two calls. The first one to end the loop clears
    // the flag, so the second sends no further WM_EXITMENULOOP.
    if (!g_inMenuLoop) return;
    for (QMenu* m : bar->findChildren<QMenu*>()) {
      if (m->isVisible()) return;
    }
    g_inMenuLoop = false;
    if (IsWindow(owner)) {
      // Flags of 0xFFFF with a null menu are the Windows sign that the menu has closed; status
      // bars use it to drop their help text.
      Send(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
      Send(owner, WM_EXITMENULOOP, FALSE, 0);
    }
  });
}

// Sub-menus are filled only when they open. WM_INITMENUPOPUP goes first so that the owner's
// changes to the entries show in this opening, and FillQtMenu then hooks the next level down.
void HookPopup(QMenu* qm, HMENU sub, HMENU parent, int index, HWND owner, bool postCommands) {
  QObject::connect(qm, &QMenu::aboutToShow, qm, [=] {
    if (!IsWindow(owner) || !FindMenu(sub)) return;
    Send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(static_cast<WORD>(index), FALSE));
    // The owner may have destroyed the menu in its handler; FillQtMenu looks the handle up again
    // and leaves qm empty in that case.
    FillQtMenu(qm, sub, owner, postCommands);
  });
  (void)parent;
}

}  // namespace

void FillQtMenu(QMenu* qmenu, HMENU menu, HWND owner, bool postCommands) {
  // clear() removes the actions but not the sub-menu objects, which would pile up with every
  // opening. They go through deleteLater because one may still be in use further up the call
  // stack.
  for (QMenu* old : qmenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  qmenu->clear();
  Menu* m = FindMenu(menu);
  if (!m) return;
  WatchMenuInput(qmenu, menu, owner);
  int index = 0;
  for (const MenuEntry& e : m->items) {
    bool grey = e.state & (MF_GRAYED | MF_DISABLED);
    if (e.type & MFT_SEPARATOR) {
      qmenu->addSeparator();
    } else if (e.type & MF_POPUP) {
      QMenu* sub = qmenu->addMenu(MenuText(e));
      sub->menuAction()->setEnabled(!grey);
      HookPopup(sub, e.sub, menu, index, owner, postCommands);
      // A highlighted pop-up entry is reported by its position in the menu holding it.
      WORD at = static_cast<WORD>(index);
      UINT flags = SelectFlags(e);
      // The handler captures copies of the position and flags, not the entry, since the items may
      // change while the Qt menu lives.
      QObject::connect(sub->menuAction(), &QAction::hovered, qmenu, [=] {
        if (IsWindow(owner)) Send(owner, WM_MENUSELECT, MAKEWPARAM(at, static_cast<WORD>(flags)), reinterpret_cast<LPARAM>(menu));
      });
    } else if (e.type & MF_OWNERDRAW) {
      AddOwnerDrawnEntry(qmenu, menu, e, owner, postCommands);
    } else {
      QAction* a = qmenu->addAction(MenuText(e));
      // TrackPopupMenuEx reads the command id back from here when exec returns the action.
      a->setData(static_cast<uint>(e.id));
      a->setEnabled(!grey);
      // Qt flips a checkable action on a click, but that does not last: the next opening rebuilds
      // it from the entry's state.
      a->setCheckable(e.state & MF_CHECKED);
      a->setChecked(e.state & MF_CHECKED);
      if (e.state & MF_DEFAULT) {
        QFont f = a->font();
        f.setBold(true);
        a->setFont(f);
      }
      UINT id = e.id;
      UINT flags = SelectFlags(e);
      QObject::connect(a, &QAction::hovered, qmenu, [=] {
        if (IsWindow(owner)) Send(owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(flags)), reinterpret_cast<LPARAM>(menu));
      });
      // Without postCommands the caller takes the choice from the closed menu itself; posting here
      // as well would deliver the command twice.
      if (postCommands) {
        QObject::connect(a, &QAction::triggered, qmenu, [=] {
          if (IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        });
      }
    }
    // Separators count too, so index stays the position in m->items: after a text item and a
    // separator, a pop-up is reported as 2.
    ++index;
  }
}

namespace {

// What a Qt entry of the bar was made for: the pop-up menu or the command id.
const char* const kBarEntryKey = "hvBarEntry";

// A handle and a command id could have the same number, so the caller must also compare whether
// both entries are pop-ups.
quintptr BarEntryKey(const MenuEntry& e) {
  return (e.type & MF_POPUP) ? reinterpret_cast<quintptr>(e.sub) : static_cast<quintptr>(e.id);
}

// When the bar holds the same entries as before, only their texts and states change: the Qt
// menus stay, so a pop-up that is opening (its owner edits the bar on WM_INITMENU) stays open.
bool UpdateMenuBarInPlace(QMenuBar* bar, const Menu& m) {
  // The first pass only compares, so a false answer leaves the bar untouched for a full rebuild;
  // the second pass writes. Separators have no action here: with pop-up, separator, pop-up in our
  // menu, the last one is actions[1].
  const QList<QAction*> actions = bar->actions();
  qsizetype at = 0;
  for (const MenuEntry& e : m.items) {
    if (e.type & MFT_SEPARATOR) continue;
    if (at >= actions.size()) return false;
    QAction* a = actions[at++];
    const bool popup = (e.type & MF_POPUP) != 0;
    if (popup != (a->menu() != nullptr) || a->property(kBarEntryKey).value<quintptr>() != BarEntryKey(e)) return false;
  }
  // Actions left over mean that entries were removed from our menu.
  if (at != actions.size()) return false;
  at = 0;
  for (const MenuEntry& e : m.items) {
    if (e.type & MFT_SEPARATOR) continue;
    QAction* a = actions[at++];
    a->setText(MenuText(e));
    a->setEnabled(!(e.state & (MF_GRAYED | MF_DISABLED)));
  }
  return true;
}

}  // namespace

// Brings the Qt bar in line with w->menu by one of three ways: update in place, remove the bar
// when the menu is gone, or build its entries anew. Child windows and windows without a widget are
// left alone.
void RebuildMenuBar(Window* w) {
  if (!w->widget || (w->style & WS_CHILD)) return;
  Menu* m = FindMenu(w->menu);
  if (m && w->menuBar && UpdateMenuBarInPlace(w->menuBar, *m)) {
    LayoutMenuBar(w);
    return;
  }
  if (!m) {
    if (w->menuBar) {
      w->menuBar->deleteLater();
      // deleteLater acts only later, so the bar is hidden now, and the pointer is cleared before
      // the layout calls so that they find no bar.
      w->menuBar->hide();
      w->menuBar = nullptr;
      ApplyGeometry(w);
      RelayoutChildren(w);
    }
    return;
  }
  bool created = false;
  if (!w->menuBar) {
    w->menuBar = new QMenuBar(w->widget);
    created = true;
  }
  QMenuBar* bar = w->menuBar;
  for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  bar->clear();
  HWND owner = w->hwnd;
  HMENU barMenu = w->menu;
  int index = 0;
  for (const MenuEntry& e : m->items) {
    bool grey = e.state & (MF_GRAYED | MF_DISABLED);
    if (e.type & MFT_SEPARATOR) {
      ++index;
      continue;
    }
    if (e.type & MF_POPUP) {
      QMenu* qm = bar->addMenu(MenuText(e));
      qm->menuAction()->setEnabled(!grey);
      qm->menuAction()->setProperty(kBarEntryKey, QVariant::fromValue(BarEntryKey(e)));
      HMENU sub = e.sub;
      int at = index;
      // The order matters: enter the loop, report the highlighted entry, let the owner prepare the
      // pop-up, then fill it. The bar's menu is looked up afresh because the loop's first messages
      // may have changed it.
      QObject::connect(qm, &QMenu::aboutToShow, qm, [=] {
        if (!IsWindow(owner)) return;
        BeginMenuLoop(owner, barMenu);
        // The bar's pop-up is the highlighted item until one of its own items is.
        if (Menu* barNow = FindMenu(barMenu); barNow && static_cast<size_t>(at) < barNow->items.size()) {
          WORD flags = static_cast<WORD>(SelectFlags(barNow->items[static_cast<size_t>(at)]));
          Send(owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(at), flags), reinterpret_cast<LPARAM>(barMenu));
        }
        Send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(static_cast<WORD>(at), FALSE));
        FillQtMenu(qm, sub, owner, true);
      });
      QObject::connect(qm, &QMenu::aboutToHide, qm, [=] { EndMenuLoopLater(owner, bar); });
    } else {
      QAction* a = bar->addAction(MenuText(e));
      a->setEnabled(!grey);
      a->setProperty(kBarEntryKey, QVariant::fromValue(BarEntryKey(e)));
      UINT id = e.id;
      // An entry without a pop-up posts its command directly and starts no menu loop.
      QObject::connect(a, &QAction::triggered, bar, [=] {
        if (IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
      });
    }
    ++index;
  }
  bar->show();
  // Only a new bar changes the room left for the window's content; a refilled one just needs
  // LayoutMenuBar.
  if (created) {
    ApplyGeometry(w);
    RelayoutChildren(w);
  }
  LayoutMenuBar(w);
}

// Finds the first enabled entry with this mnemonic, ignoring case. False means that nothing
// matched and the key is still the caller's to handle.
bool OpenMenuBarMnemonic(Window* w, char c) {
  Menu* m = FindMenu(w->menu);
  if (!m || !w->menuBar) return false;
  QList<QAction*> actions = w->menuBar->actions();
  int shown = 0;
  for (const MenuEntry& e : m->items) {
    if (e.type & MFT_SEPARATOR) continue;
    // A doubled "&" is a literal sign and is skipped: in "A&&B &C" the search passes the pair at 1
    // and 2 and stops at 5, giving C.
    size_t amp = e.text.find('&');
    while (amp != std::string::npos && amp + 1 < e.text.size() && e.text[amp + 1] == '&') amp = e.text.find('&', amp + 2);
    bool match = amp != std::string::npos && amp + 1 < e.text.size() &&
                 QChar::fromLatin1(e.text[amp + 1]).toLower() == QChar::fromLatin1(c).toLower();
    if (match && shown < actions.size() && !(e.state & (MF_GRAYED | MF_DISABLED))) {
      if (e.type & MF_POPUP) {
        // Activating the action opens its pop-up, whose aboutToShow handler begins the menu loop.
        w->menuBar->setActiveAction(actions[shown]);
      } else {
        PostMessageA(w->hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e.id), 0), 0);
      }
      return true;
    }
    ++shown;
  }
  return false;
}

bool InMenuLoop() { return MenuLoopRuns() || g_trackedPopups > 0; }

bool TakeScriptedPopupChoice(UINT* id) {
  if (g_popupScript.empty()) return false;
  *id = g_popupScript.front();
  g_popupScript.pop_front();
  return true;
}

// Choices are used up in the order given, one per TrackPopupMenuEx call; a 0 closes that menu with
// nothing chosen.
void ScriptPopupChoice(UINT id) { g_popupScript.push_back(id); }
void ClearPopupChoices() { g_popupScript.clear(); }

}  // namespace hv

using namespace hv;

// Returns only once the menu has closed. With TPM_RETURNCMD the result is the chosen id, or 0 for
// none; otherwise the command is posted and TRUE comes back even when nothing was chosen.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, TPMPARAMS*) {
  if (!FindMenu(menu) || !IsWindow(hwnd)) return FALSE;
  bool notify = !(flags & TPM_NONOTIFY);
  if (notify) {
    Send(hwnd, WM_ENTERMENULOOP, TRUE, 0);
    // Sent before the menu is filled or a scripted choice is checked, so both see the states the
    // owner sets now.
    Send(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  }
  UINT chosen = 0;
  UINT scripted = 0;
  if (TakeScriptedPopupChoice(&scripted)) {
    // A scripted choice counts only when the item is there and enabled, as a click would.
    HMENU owner;
    size_t index;
    if (scripted && LocateItem(menu, scripted, false, &owner, &index) &&
        !(FindMenu(owner)->items[index].state & (MF_GRAYED | MF_DISABLED))) {
      chosen = scripted;
    }
  } else if (!TestModeActive()) {
    QMenu qm;
    FillQtMenu(&qm, menu, hwnd, false);
    ++g_trackedPopups;
    // Drops a choice left from an earlier menu, which would otherwise count as this one's.
    TakeOwnerDrawnChoice();
    QAction* a = qm.exec(QPoint(x, y));
    --g_trackedPopups;
    if (a) chosen = a->data().toUInt();
    // An owner-drawn entry closes the menus from its own widget, so exec need not return its
    // action.
    if (const UINT drawn = TakeOwnerDrawnChoice()) chosen = drawn;
  }
  // The owner may have been destroyed while the menu was open.
  if (notify && IsWindow(hwnd)) {
    Send(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    Send(hwnd, WM_EXITMENULOOP, TRUE, 0);
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, hwnd, nullptr);
}

// Closing a tracked menu lets its exec return with no action. TRUE is returned even when no menu
// is open.
BOOL EndMenu() {
  if (QMenu* active = qobject_cast<QMenu*>(QApplication::activePopupWidget())) active->close();
  return TRUE;
}
