// Menus: items, states and texts, and menus built from the resource library.
#include <cstring>

#include "platform/sys/ResourceLoaders.h"
#include "platform/win/MenuImpl.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {

Menu* FindMenu(HMENU menu) { return FindHandle<Menu>(menu, HandleKind::Menu); }

// Finds an item and the menu that directly holds it. A position counts only within the given menu;
// an id is also searched for in nested pop-ups, so owner may differ from menu. owner and index are
// written only on success, and callers must go on with owner.
bool LocateItem(HMENU menu, UINT item, bool byPosition, HMENU* owner, size_t* index) {
  Menu* m = FindMenu(menu);
  if (!m) return false;
  if (byPosition) {
    if (item >= m->items.size()) return false;
    *owner = menu;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuEntry& e = m->items[i];
    // Pop-ups and separators never match by id; they can be reached only by position.
    if (!(e.type & MF_POPUP) && !(e.type & MFT_SEPARATOR) && e.id == item) {
      *owner = menu;
      *index = i;
      return true;
    }
  }
  // Runs after the whole level has been tried, so an item here wins over one with the same id in a
  // pop-up.
  for (const MenuEntry& e : m->items) {
    if ((e.type & MF_POPUP) && LocateItem(e.sub, item, false, owner, index)) return true;
  }
  return false;
}

// Rebuilds the bar of each top-level window whose menu is this one or has it as a direct pop-up. A
// change deeper down rebuilds nothing.
void MenuChanged(HMENU menu) {
  for (HWND h : TopLevelWindows()) {
    Window* w = FindWindowObj(h);
    if (!w->menu) continue;
    bool inside = w->menu == menu;
    if (!inside) {
      // A top-level pop-up's own entry on the bar (its text and state) lives in the bar menu.
      Menu* bar = FindMenu(w->menu);
      for (const MenuEntry& e : bar ? bar->items : std::vector<MenuEntry>{}) inside |= e.sub == menu;
    }
    if (inside) RebuildMenuBar(w);
  }
}

namespace {

// Splits the combined flags into type and state. The other two arguments change meaning with them:
// id is a menu handle under MF_POPUP, and text is a plain data value, not a string, under
// MF_BITMAP or MF_OWNERDRAW, so it must not be read as characters then.
MenuEntry EntryFrom(UINT flags, UINT_PTR id, LPCSTR text) {
  MenuEntry e;
  e.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP | MF_POPUP);
  e.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE);
  if (flags & MF_POPUP) {
    e.sub = reinterpret_cast<HMENU>(id);
  } else {
    e.id = static_cast<UINT>(id);
  }
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) e.text = text;
  if (flags & (MF_BITMAP | MF_OWNERDRAW)) e.data = reinterpret_cast<ULONG_PTR>(text);
  return e;
}

// Common path of the append and insert calls. The entry goes before the item found, which for an
// id may lie in a nested pop-up; with position -1 or an item not found it goes at the end of the
// given menu. A pop-up entry must name a live menu.
bool Insert(HMENU menu, UINT pos, bool byPosition, MenuEntry e) {
  Menu* m = FindMenu(menu);
  if (!m) return false;
  if ((e.type & MF_POPUP) && !FindMenu(e.sub)) return false;
  HMENU owner = menu;
  size_t index = m->items.size();
  if (pos != static_cast<UINT>(-1) && !LocateItem(menu, pos, byPosition, &owner, &index)) {
    // A failed lookup leaves both values as they were, but they are set again so that appending
    // does not depend on it.
    owner = menu;
    index = m->items.size();
  }
  Menu* target = FindMenu(owner);
  target->items.insert(target->items.begin() + static_cast<long>(index), std::move(e));
  MenuChanged(owner);
  return true;
}

// Builds a menu depth first: each pop-up is filled completely before it is attached to its parent.
// Children are always created as pop-ups, whatever the outer menu is.
HMENU BuildMenu(const std::vector<sys::MenuItem>& items, bool popup) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  for (const auto& item : items) {
    UINT flags = (item.grayed ? MF_GRAYED : 0) | (item.disabled ? MF_DISABLED : 0) | (item.checked ? MF_CHECKED : 0) |
                 (item.menuBreak ? MF_MENUBREAK : 0) | (item.menuBarBreak ? MF_MENUBARBREAK : 0) |
                 (item.rightJustify ? MF_HELP : 0);
    // Tested first, so a separator drops any other flags and text the template gives it.
    if (item.separator) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else if (item.popup) {
      HMENU sub = BuildMenu(item.children, true);
      AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
    } else {
      AppendMenuA(menu, flags, item.id, item.text.c_str());
    }
  }
  return menu;
}

}  // namespace
}  // namespace hv

using namespace hv;

// The handle table keeps the only lasting reference to the menu, so removing the handle frees the
// object.
HMENU CreateMenu() { return static_cast<HMENU>(Handles().Add(HandleKind::Menu, std::make_shared<Menu>())); }

HMENU CreatePopupMenu() {
  auto m = std::make_shared<Menu>();
  m->popup = true;
  return static_cast<HMENU>(Handles().Add(HandleKind::Menu, m));
}

BOOL DestroyMenu(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // Copied because Remove frees the menu that m points to. Removing the handle before going into
  // the pop-ups also ends the recursion if a menu contains itself: the second visit finds no
  // handle.
  auto items = m->items;
  Handles().Remove(menu);
  for (const MenuEntry& e : items) {
    if (e.type & MF_POPUP) DestroyMenu(e.sub);
  }
  for (HWND h : TopLevelWindows()) {
    Window* w = FindWindowObj(h);
    // Windows hold only the handle, so it is cleared and the bar rebuilt to keep them from
    // referring to a menu that no longer exists.
    if (w->menu == menu) {
      w->menu = nullptr;
      RebuildMenuBar(w);
    }
  }
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

HMENU GetMenu(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  // A child window reports no menu, and neither does a window whose handle no longer resolves.
  return (w && !(w->style & WS_CHILD) && FindMenu(w->menu)) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = FindWindowObj(hwnd);
  // A null menu is accepted and takes the bar away; a handle that is not a live menu is refused.
  if (!w || (w->style & WS_CHILD) || (menu && !FindMenu(menu))) return FALSE;
  w->menu = menu;
  RebuildMenuBar(w);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Adding or removing the bar can change the client area, so the window is told its size again.
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(rc.right), static_cast<WORD>(rc.bottom)));
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  RebuildMenuBar(w);
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  Menu* m = FindMenu(menu);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return nullptr;
  const MenuEntry& e = m->items[static_cast<size_t>(pos)];
  return (e.type & MF_POPUP) ? e.sub : nullptr;
}

HMENU GetSystemMenu(HWND, BOOL) { return nullptr; }

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  Menu* m = FindMenu(menu);
  // -1 covers bad positions as well as pop-ups, which have no id of their own; a separator gives
  // 0.
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuEntry& e = m->items[static_cast<size_t>(pos)];
  if (e.type & MF_POPUP) return static_cast<UINT>(-1);
  return (e.type & MFT_SEPARATOR) ? 0 : e.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  HMENU owner;
  size_t index;
  if (!LocateItem(menu, item, flags & MF_BYPOSITION, &owner, &index)) return static_cast<UINT>(-1);
  const MenuEntry& e = FindMenu(owner)->items[index];
  UINT state = e.state | e.type;
  if (e.type & MF_POPUP) {
    Menu* sub = FindMenu(e.sub);
    // For a pop-up the item count sits above the low byte: five items under a checked entry give
    // 0x500 | 0x08 | 0x10 = 0x518.
    return (static_cast<UINT>(sub ? sub->items.size() : 0) << 8) | (state & 0xFF);
  }
  return state;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buf, int cch, UINT flags) {
  HMENU owner;
  size_t index;
  if (!LocateItem(menu, item, flags & MF_BYPOSITION, &owner, &index)) return 0;
  const std::string& text = FindMenu(owner)->items[index].text;
  // Without a buffer the answer is the text's length, not counting a terminator.
  if (!buf) return static_cast<int>(text.size());
  return CopyOut(text, buf, cch);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  // Position -1 makes Insert skip the lookup and add at the end.
  return Insert(menu, static_cast<UINT>(-1), true, EntryFrom(flags, id, text));
}

BOOL InsertMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  return Insert(menu, pos, flags & MF_BYPOSITION, EntryFrom(flags, id, text));
}

BOOL ModifyMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  HMENU owner;
  size_t index;
  if (!LocateItem(menu, pos, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  MenuEntry e = EntryFrom(flags, id, text);
  // Checked before anything is written, so a refused change leaves the entry as it was.
  if ((e.type & MF_POPUP) && !FindMenu(e.sub)) return FALSE;
  // The whole entry is replaced: a check mark or grayed state is lost unless the new flags repeat
  // it.
  FindMenu(owner)->items[index] = e;
  MenuChanged(owner);
  return TRUE;
}

// Takes the entry out but leaves a pop-up's own menu alive, so its handle can be attached
// elsewhere; DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags) {
  HMENU owner;
  size_t index;
  if (!LocateItem(menu, pos, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  auto& items = FindMenu(owner)->items;
  items.erase(items.begin() + static_cast<long>(index));
  MenuChanged(owner);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags) {
  HMENU owner;
  size_t index;
  if (!LocateItem(menu, pos, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  // Copied because RemoveMenu erases the entry, and the pop-up's handle is needed afterwards.
  MenuEntry e = FindMenu(owner)->items[index];
  // Uses the owner and position already found, which works for pop-ups too, since they cannot be
  // found by id. Removing comes before destroying, so the bar is not rebuilt with an entry whose
  // menu is gone.
  RemoveMenu(owner, static_cast<UINT>(index), MF_BYPOSITION);
  if (e.type & MF_POPUP) DestroyMenu(e.sub);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  HMENU owner;
  size_t index;
  // -1 sets a missing item apart from an unchecked one, which returns 0.
  if (!LocateItem(menu, item, check & MF_BYPOSITION, &owner, &index)) return static_cast<DWORD>(-1);
  MenuEntry& e = FindMenu(owner)->items[index];
  DWORD old = e.state & MF_CHECKED;
  e.state = (e.state & ~MF_CHECKED) | (check & MF_CHECKED);
  MenuChanged(owner);
  return old;
}

// Checks one item of a range and clears the others. All three items must sit in the same menu,
// because the loop walks positions within a single item list.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  bool byPos = flags & MF_BYPOSITION;
  HMENU owner;
  size_t a, b, c;
  if (!LocateItem(menu, first, byPos, &owner, &a)) return FALSE;
  HMENU o2, o3;
  if (!LocateItem(menu, last, byPos, &o2, &b) || o2 != owner) return FALSE;
  if (!LocateItem(menu, check, byPos, &o3, &c) || o3 != owner) return FALSE;
  auto& items = FindMenu(owner)->items;
  // The ends may come in either order: positions 4 and 2 cover 2 to 4. Only the chosen item gains
  // the radio mark; the others lose just their check.
  for (size_t i = std::min(a, b); i <= std::max(a, b); ++i) {
    if (i == c) items[i].state |= MF_CHECKED, items[i].type |= MFT_RADIOCHECK;
    else items[i].state &= ~MF_CHECKED;
  }
  MenuChanged(owner);
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  HMENU owner;
  size_t index;
  // A missing item gives -1, while 0 means the item was enabled before.
  if (!LocateItem(menu, item, enable & MF_BYPOSITION, &owner, &index)) return -1;
  MenuEntry& e = FindMenu(owner)->items[index];
  BOOL old = static_cast<BOOL>(e.state & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so passing neither of them enables the item.
  e.state = (e.state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  MenuChanged(owner);
  return old;
}

BOOL HiliteMenuItem(HWND, HMENU menu, UINT item, UINT hilite) {
  HMENU owner;
  size_t index;
  if (!LocateItem(menu, item, hilite & MF_BYPOSITION, &owner, &index)) return FALSE;
  MenuEntry& e = FindMenu(owner)->items[index];
  e.state = (e.state & ~MF_HILITE) | (hilite & MF_HILITE);
  return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  HMENU owner;
  size_t index;
  if (!info || !LocateItem(menu, item, byPosition, &owner, &index)) return FALSE;
  const MenuEntry& e = FindMenu(owner)->items[index];
  // MF_POPUP is this layer's own marker for an entry with a submenu; callers learn of that through
  // hSubMenu, so it is masked out of the type.
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = e.type & ~MF_POPUP;
  if (info->fMask & MIIM_STATE) info->fState = e.state;
  if (info->fMask & MIIM_ID) info->wID = e.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = e.sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = e.data;
  if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
    if (info->dwTypeData && info->cch > 0) {
      info->cch = static_cast<UINT>(CopyOut(e.text, info->dwTypeData, static_cast<int>(info->cch)));
    } else {
      // With no buffer, cch receives the text's length so that the caller can allocate; room for
      // the terminator has to be added to it.
      info->cch = static_cast<UINT>(e.text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  HMENU owner;
  size_t index;
  if (!info || !LocateItem(menu, item, byPosition, &owner, &index)) return FALSE;
  MenuEntry& e = FindMenu(owner)->items[index];
  // The caller's type cannot set or clear MF_POPUP; only the submenu field below does that.
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) e.type = (e.type & MF_POPUP) | (info->fType & ~MF_POPUP);
  if (info->fMask & MIIM_STATE) e.state = info->fState;
  if (info->fMask & MIIM_ID) e.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    if (info->hSubMenu && !FindMenu(info->hSubMenu)) return FALSE;
    e.sub = info->hSubMenu;
    // Keeps the marker in step with the handle, because LocateItem and DestroyMenu follow e.sub
    // only where MF_POPUP is set.
    e.type = info->hSubMenu ? (e.type | MF_POPUP) : (e.type & ~MF_POPUP);
  }
  if (info->fMask & MIIM_DATA) e.data = info->dwItemData;
  if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && info->dwTypeData) e.text = info->dwTypeData;
  MenuChanged(owner);
  return TRUE;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  if (!info) return FALSE;
  MenuEntry e;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) e.type = info->fType & ~MF_POPUP;
  if (info->fMask & MIIM_STATE) e.state = info->fState;
  if (info->fMask & MIIM_ID) e.id = info->wID;
  // A handle that is not a live menu is caught later, when Insert checks pop-up entries.
  if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu) e.sub = info->hSubMenu, e.type |= MF_POPUP;
  if (info->fMask & MIIM_DATA) e.data = info->dwItemData;
  if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && info->dwTypeData && !(e.type & MFT_SEPARATOR)) e.text = info->dwTypeData;
  return Insert(menu, item, byPosition, e);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPos) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // Cleared on all items first, so at most one item in this menu is the default; -1 then stops
  // here with none chosen.
  for (auto& e : m->items) e.state &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  HMENU owner;
  size_t index;
  // A search by id may end in a nested pop-up; such a match is refused, because the index would
  // not apply to m.
  if (!LocateItem(menu, item, byPos != 0, &owner, &index) || owner != menu) return FALSE;
  m->items[index].state |= MF_DEFAULT;
  return TRUE;
}

HMENU LoadMenuA(HINSTANCE inst, LPCSTR name) {
  UINT id = 0;
  // Only names that resolve to a numeric resource id can be loaded, and a module handle is
  // required.
  if (!inst || !sys::ResourceIdFromName(name, id)) return nullptr;
  auto tmpl = sys::LoadMenuTemplate(inst, id);
  if (!tmpl) return nullptr;
  // The outermost menu is created as a bar, and BuildMenu makes everything nested in it a pop-up.
  return BuildMenu(tmpl->items, false);
}
