// Steps of start-up and shut-down whose own windows come later: the first-run wizard and the synchronisation launcher. Until then each does the
// least that keeps the start honest (nothing shown, nothing started); the order of the steps is
// already the program's.
#pragma once

#include "frame/SplashBox.h"
#include "frame/StartupPassword.h"
#include "platform/win/Windows.h"

namespace frame {

// Whether the first-run set-up was completed (the "Main" setting 4514; 0 when missing).
int IsSetupCompleted();
// The first-run wizard: 1 at once when set-up was completed; otherwise 0, as a wizard closed
// before its end (it is not built yet).
int RunSetupWizard(HWND owner);
// The start-up password is in frame/StartupPassword.h.
// The device synchronisation launcher (frame/SyncLauncher.h), started last and stopped at the
// end; the synchronisation view's log setting, saved at the end while its library is loaded.
void LaunchSyncTool();
void SaveShowLogSetting();
void ShutdownSyncTool();

}  // namespace frame
