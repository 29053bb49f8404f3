// Window classes: registration, lookup by name or atom, class words.
#include <QByteArray>
#include <cstring>

#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"
#include "platform/win/WindowClasses.h"
#include "platform/win/Controls.h"

namespace hv {
namespace {

// Keeps the process-wide list of window classes and answers name, atom and class-word queries from
// it. Registration ends in RegisterWindowClass, which checks the request, refuses a name already
// taken and hands out the atom; lookups go through FindClass. Records are shared pointers, so
// windows hold the same object as the list, and a class word set through one window is seen
// through every window of that class.
std::vector<std::shared_ptr<WindowClass>>& Classes() {
  static std::vector<std::shared_ptr<WindowClass>> classes;
  return classes;
}

ATOM g_nextAtom = 0xC000;

bool SameName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && QByteArray(a.c_str()).compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
  if (!name) return nullptr;
  for (auto& c : Classes()) {
    // A value that fits in 16 bits is compared as an atom; anything else is read as a string,
    // ignoring case.
    if (IS_INTRESOURCE(name) ? c->atom == reinterpret_cast<ULONG_PTR>(name) : SameName(c->name, name)) return c;
  }
  // The dialog and control classes exist from the start, as the platform's own classes do.
  static bool systemClasses = false;
  if (!systemClasses) {
    // Set before the call because a registration made inside it comes back through FindClass; with
    // the flag still false, that nested lookup would start the registration again.
    systemClasses = true;
    RegisterControlClasses();
    return FindClass(name);
  }
  return nullptr;
}

ATOM RegisterWindowClass(const WNDCLASSEXA& wc) {
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbWndExtra < 0 || wc.cbClsExtra < 0 ||
      wc.cbWndExtra > 40000 || wc.cbClsExtra > 40000) {
    return 0;
  }
  // The lookup also brings in the control classes on its first miss, so a program class cannot
  // take a name one of them holds.
  if (IS_INTRESOURCE(wc.lpszClassName) || FindClass(wc.lpszClassName)) return 0;
  auto c = std::make_shared<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = g_nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->wndExtra = wc.cbWndExtra;
  c->inst = wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSm = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    c->menuNameText = wc.lpszMenuName;
    // Points into this record's own string, so menuNameText must not change afterwards and the
    // record must not be copied.
    c->menuName = c->menuNameText.c_str();
  } else {
    c->menuName = wc.lpszMenuName;
  }
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  Classes().push_back(c);
  return c->atom;
}

}  // namespace hv

using namespace hv;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                 wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                 wc->lpszClassName, nullptr};
  return RegisterWindowClass(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return wc ? RegisterWindowClass(*wc) : 0; }

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto c = FindClass(className);
  if (!c) return FALSE;
  for (HWND h : AllWindows()) {
    if (FindWindowObj(h)->cls == c) return FALSE;  // still in use
  }
  auto& all = Classes();
  std::erase(all, c);
  return TRUE;
}

// The name pointers handed out belong to the class record and last only as long as it does.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  auto c = FindClass(className);
  if (!c || !wc) return FALSE;
  *wc = WNDCLASSA{c->style, c->proc, static_cast<int>(c->extra.size()), c->wndExtra, c->inst, c->icon,
                  c->cursor, c->background, c->menuName, c->name.c_str()};
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buf, int cch) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return 0;
  return CopyOut(w->cls->name, buf, cch);
}

namespace {

// Returns the old value and, when set is not null, stores the new one. Indexes from zero up are
// byte offsets into the extra bytes; negative ones name a field, where width plays no part. An
// unknown index gives 0.
ULONG_PTR ClassValue(WindowClass& c, int index, LONG_PTR* set, size_t width) {
  ULONG_PTR old = 0;
  auto swap = [&](auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    old = reinterpret_cast<ULONG_PTR>(field);
    if (set) field = reinterpret_cast<T>(*set);
  };
  if (index >= 0) {
    // With 8 extra bytes and a width of 4, index 4 passes (4 + 4 = 8), while index 5 reaches 9 and
    // gives 0 with nothing written.
    if (static_cast<size_t>(index) + width > c.extra.size()) return 0;
    std::memcpy(&old, c.extra.data() + index, width);
    if (set) std::memcpy(c.extra.data() + index, set, width);
    return old;
  }
  switch (index) {
    case GCLP_HBRBACKGROUND: swap(c.background); break;
    case GCLP_HCURSOR: swap(c.cursor); break;
    case GCLP_HICON: swap(c.icon); break;
    case GCLP_HICONSM: swap(c.iconSm); break;
    case GCLP_HMODULE: swap(c.inst); break;
    case GCLP_WNDPROC: swap(c.proc); break;
    case GCL_STYLE:
      old = c.style;
      if (set) c.style = static_cast<UINT>(*set);
      break;
    case GCL_CBWNDEXTRA: old = static_cast<ULONG_PTR>(c.wndExtra); break;
    case GCL_CBCLSEXTRA: old = c.extra.size(); break;
    case GCW_ATOM: old = c.atom; break;
    default: break;
  }
  return old;
}

}  // namespace

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  Window* w = FindWindowObj(hwnd);
  return w ? ClassValue(*w->cls, index, nullptr, sizeof(LONG_PTR)) : 0;
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindowObj(hwnd);
  return w ? ClassValue(*w->cls, index, &value, sizeof(LONG_PTR)) : 0;
}

DWORD GetClassLongA(HWND hwnd, int index) {
  Window* w = FindWindowObj(hwnd);
  return w ? static_cast<DWORD>(ClassValue(*w->cls, index, nullptr, sizeof(LONG))) : 0;
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
  Window* w = FindWindowObj(hwnd);
  // Widened first because ClassValue reads a whole LONG_PTR through the pointer when the index
  // names a field.
  LONG_PTR v = value;
  return w ? static_cast<DWORD>(ClassValue(*w->cls, index, &v, sizeof(LONG))) : 0;
}
