// Steps of start-up and shut-down: whether set-up was completed, the first-run wizard
// (frame/SetupWizard.h), the start-up password and the synchronisation launcher.
#pragma once

#include "frame/SetupWizard.h"
#include "frame/SplashBox.h"
#include "frame/StartupPassword.h"
#include "platform/win/Windows.h"

namespace frame {

// Whether the first-run set-up was completed (the "Main" setting 4514; 0 when missing).
int IsSetupCompleted();
// The start-up password is in frame/StartupPassword.h.
// The device synchronisation launcher (frame/SyncLauncher.h), started last and stopped at the
// end; the synchronisation view's log setting, saved at the end while its library is loaded.
void LaunchSyncTool();
void SaveShowLogSetting();
void ShutdownSyncTool();

}  // namespace frame
