#include "frame/SyncLauncher.h"

#include <string>

#include "frame/FrameState.h"
#include "frame/StartupSteps.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Paths.h"

namespace frame {
namespace {

HMODULE g_launcher = nullptr;

// The launcher's entry, loading the library on first need; null without either.
template <typename Function>
Function LauncherEntry(const char* name) {
  // Only the install folder's copy: never a library of that name from the current folder.
  if (!g_launcher) g_launcher = LoadLibraryA(sys::JoinPath(sys::InstallFolder(), kSyncLauncherName).c_str());
  if (!g_launcher) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(g_launcher, name)));
}

}  // namespace

void LaunchSyncTool() {
  if (auto launch = LauncherEntry<void (*)(HWND)>("LaunchDeviceSync")) launch(Frame().mainWindow);
}

void ShutdownSyncTool() {
  if (auto shutdown = LauncherEntry<void (*)()>("ShutdownDeviceSync")) shutdown();
}

void SetOkToSync(int flag) {
  if (auto set = LauncherEntry<void (*)(int)>("HalvernSetOKToSync")) set(flag);
}

int GetOkToSync() {
  auto get = LauncherEntry<int (*)()>("HalvernGetOKToSync");
  return get ? get() : 1;
}

void ForgetSyncLauncher() {
  if (g_launcher) FreeLibrary(g_launcher);
  g_launcher = nullptr;
}

}  // namespace frame
