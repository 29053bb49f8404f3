// Internal state of menus shared by the menu functions and the Qt menu bar and pop-ups.
#pragma once

#include <string>
#include <vector>

#include "platform/win/HandleTable.h"
#include "platform/win/WinUser.h"

class QMenu;

namespace hv {

struct MenuEntry {
  UINT type = MFT_STRING;  // MFT_* bits, plus MF_POPUP for a sub-menu
  UINT state = 0;          // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  ULONG_PTR data = 0;
};

struct Menu : HandleObject {
  bool popup = false;
  std::vector<MenuEntry> items;
};

Menu* FindMenu(HMENU menu);
// The menu and position holding an item, by command (searching sub-menus) or by position.
bool LocateItem(HMENU menu, UINT item, bool byPosition, HMENU* owner, size_t* index);
// Fills a Qt menu from ours; a chosen item posts WM_COMMAND to owner when postCommands.
void FillQtMenu(QMenu* qmenu, HMENU menu, HWND owner, bool postCommands);
void MenuChanged(HMENU menu);
// True while a menu of the menu bar or a tracked pop-up is open.
bool InMenuLoop();
// Keeps the key state and the owner's WM_ENTERIDLE going while the Qt menu has the input.
void WatchMenuInput(QMenu* qmenu, HMENU menu, HWND owner);
// A keyboard message taken from the queue while a menu is open goes to that menu, as a menu's
// own loop would read it, and to no window: the keys that stood in the queue behind the
// message that opened the menu (a mnemonic), not those struck before a click opened it.
void NoteMenuOpened();
bool OpenMenuTakesKey(const MSG& msg);
void GiveKeyToOpenMenu(const MSG& msg);
// The tag of the last key message taken from the queue (MessageQueue.cpp).
DWORD LastRetrievedKeyTag();
// Test scripting of pop-up menus (see TestSupport.h).
bool TakeScriptedPopupChoice(UINT* id);
bool TestModeActive();

}  // namespace hv
