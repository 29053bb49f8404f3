// The launcher of the synchronisation product, which lies outside this program: a library loaded
// from the install folder only (never by a bare name from the current folder), when it is there.
// Without it every step does nothing and a synchronisation is allowed.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// The launcher library's name; a test registers a built-in module of this name.
inline constexpr char kSyncLauncherName[] = "ROVUDAviv.dll";

// Its flag that allows a synchronisation to start: 1 when the launcher or its entry is missing.
void SetOkToSync(int flag);
int GetOkToSync();
// Drops the launcher (it stays loaded for the run once found); for tests between runs.
void ForgetSyncLauncher();

}  // namespace frame
