// Owner-drawn entries of pop-up menus (MF_OWNERDRAW): the menu's owner window measures each one
// (WM_MEASUREITEM) and draws it (WM_DRAWITEM, ODT_MENU) into the entry's rectangle.
#pragma once

#include <QWidgetAction>

#include "platform/win/MenuImpl.h"

namespace hv {

// The entry as an action of `qmenu`. A click chooses it: with `postCommands` the owner gets the
// command at once; otherwise the menu closes and TakeOwnerDrawnChoice answers the command.
QWidgetAction* AddOwnerDrawnEntry(QMenu* qmenu, HMENU menu, const MenuEntry& e, HWND owner, bool postCommands);
// The command an owner-drawn entry chose since the last call (0 for none).
UINT TakeOwnerDrawnChoice();

}  // namespace hv
