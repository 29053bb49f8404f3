// Message hooks: WH_GETMESSAGE only, run by GetMessageA and by PeekMessageA with PM_REMOVE for
// each message they take, newest hook first; a hook passes the message on with CallNextHookEx.
#pragma once

#include "platform/win/Windows.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

inline constexpr int WH_GETMESSAGE = 3;
inline constexpr int HC_ACTION = 0;

// Null for any other hook kind.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace hv {
// Runs the message hooks on a message just taken from the queue (`removed`: PM_REMOVE).
void RunGetMessageHooks(MSG* msg, bool removed);
}  // namespace hv
