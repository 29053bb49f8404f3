#include "platform/win/MessageHooks.h"

#include <algorithm>
#include <memory>
#include <vector>

struct HHOOK__ {
  HOOKPROC proc = nullptr;
};

namespace {

// Newest first; the entries live until unhooked.
std::vector<std::unique_ptr<HHOOK__>>& Hooks() {
  static std::vector<std::unique_ptr<HHOOK__>> hooks;
  return hooks;
}

// The hook whose procedure runs now: the chain goes on after it, whatever handle a procedure
// names (a procedure left installed by a window that is gone may name a newer hook's handle,
// and the chain would then run round for ever).
HHOOK& Running() {
  static HHOOK running = nullptr;
  return running;
}

LRESULT CallFrom(std::size_t at, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = Hooks();
  if (at >= hooks.size()) return 0;
  HHOOK outer = Running();
  Running() = hooks[at].get();
  const LRESULT r = hooks[at]->proc(code, wParam, lParam);
  Running() = outer;
  return r;
}

}  // namespace

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (idHook != WH_GETMESSAGE || !proc) return nullptr;
  auto hook = std::make_unique<HHOOK__>();
  hook->proc = proc;
  HHOOK handle = hook.get();
  Hooks().insert(Hooks().begin(), std::move(hook));
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const auto& h) { return h.get() == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = Hooks();
  if (Running()) hook = Running();
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const auto& h) { return h.get() == hook; });
  if (it == hooks.end()) return 0;
  return CallFrom(static_cast<std::size_t>(it - hooks.begin()) + 1, code, wParam, lParam);
}

namespace hv {

void RunGetMessageHooks(MSG* msg, bool removed) {
  if (Hooks().empty() || !msg) return;
  CallFrom(0, HC_ACTION, removed ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(msg));
}

}  // namespace hv
