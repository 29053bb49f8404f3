// Accelerator tables: keys that become WM_COMMAND before the message is dispatched.
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/MenuImpl.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

struct AccelTable : HandleObject {
  std::vector<ACCEL> entries;
};

// Yields null for a handle that is unknown or of another kind, which each caller turns into its
// failure result.
AccelTable* FindAccel(HACCEL h) { return FindHandle<AccelTable>(h, HandleKind::Accel); }

// A virtual-key entry is compared with key-down messages, a character entry with character
// messages. Shift and Ctrl must match exactly: an entry with FVIRTKEY and FCONTROL for S fires on
// Ctrl+S but not on Ctrl+Shift+S.
bool Matches(const ACCEL& a, const MSG& msg) {
  bool alt = GetKeyState(VK_MENU) < 0 || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
  bool keyMsg = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  bool charMsg = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  if (a.fVirt & FVIRTKEY) {
    if (!keyMsg || a.key != msg.wParam) return false;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    return shift == ((a.fVirt & FSHIFT) != 0) && ctrl == ((a.fVirt & FCONTROL) != 0) && alt == ((a.fVirt & FALT) != 0);
  }
  // Shift and Ctrl are not compared here, because the character in wParam already reflects them;
  // Alt does not change it and is checked.
  if (!charMsg || a.key != msg.wParam) return false;
  return alt == ((a.fVirt & FALT) != 0);
}

// The sub-menu of the bar that holds an item, and the item's position on the bar.
HMENU BarPopupHolding(HMENU bar, UINT id, int* pos) {
  Menu* m = FindMenu(bar);
  if (!m) return nullptr;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuEntry& e = m->items[i];
    HMENU owner;
    size_t index;
    // The position reported is that of the bar entry, as WM_INITMENUPOPUP needs it; the owner and
    // index found by LocateItem are dropped. `pos` stays untouched when nothing is found.
    if ((e.type & MF_POPUP) && LocateItem(e.sub, id, false, &owner, &index)) {
      *pos = static_cast<int>(i);
      return e.sub;
    }
  }
  return nullptr;
}

}  // namespace
}  // namespace hv

using namespace hv;

HACCEL CreateAcceleratorTableA(LPACCEL accels, int count) {
  if (!accels || count <= 0) return nullptr;
  auto t = std::make_shared<AccelTable>();
  t->entries.assign(accels, accels + count);
  return static_cast<HACCEL>(Handles().Add(HandleKind::Accel, t));
}

BOOL DestroyAcceleratorTable(HACCEL accel) {
  if (!FindAccel(accel)) return FALSE;
  Handles().Remove(accel);
  return TRUE;
}

int CopyAcceleratorTableA(HACCEL accel, LPACCEL dst, int count) {
  AccelTable* t = FindAccel(accel);
  if (!t) return 0;
  int n = static_cast<int>(t->entries.size());
  // A null destination asks for the number of entries, so a caller can size its buffer first.
  if (!dst) return n;
  int copy = std::min(n, count);
  for (int i = 0; i < copy; ++i) dst[i] = t->entries[static_cast<size_t>(i)];
  return copy;
}

HACCEL LoadAcceleratorsA(HINSTANCE inst, LPCSTR name) {
  UINT id = 0;
  if (!inst || !sys::ResourceIdFromName(name, id)) return nullptr;
  auto tmpl = sys::LoadAccelTemplate(inst, id);
  if (!tmpl || tmpl->entries.empty()) return nullptr;
  std::vector<ACCEL> entries;
  // Copied field by field, since the template's entries are a different type from ACCEL.
  for (const auto& e : tmpl->entries) entries.push_back(ACCEL{e.fVirt, e.key, e.cmd});
  return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

int TranslateAcceleratorA(HWND hwnd, HACCEL accel, LPMSG msg) {
  AccelTable* t = FindAccel(accel);
  if (!t || !msg || !IsWindow(hwnd)) return 0;
  for (const ACCEL& a : t->entries) {
    if (!Matches(a, *msg)) continue;
    // The key is used up without a command while the window is minimized.
    if (IsIconic(hwnd)) return 1;
    HMENU bar = GetMenu(hwnd);
    int pos = 0;
    if (HMENU popup = BarPopupHolding(bar, a.cmd, &pos)) {
      // As if the user opened the menu: the program brings its items up to date first.
      Send(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
      Send(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(pos), FALSE));
      // The handlers of the two messages may have destroyed the window, so it is checked again
      // before use.
      if (!IsWindow(hwnd)) return 1;
      // Read only after the handlers ran, so a command they have just greyed is swallowed. An id
      // found in no popup skips this test and is sent at once.
      UINT state = GetMenuState(bar, a.cmd, MF_BYCOMMAND);
      if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    // The 1 in the high word marks the command as coming from an accelerator; a menu choice
    // carries 0.
    Send(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
