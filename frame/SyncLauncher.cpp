#include "frame/SyncLauncher.h"

#include <string>

#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/StartupSteps.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Settings.h"

namespace frame {
namespace {

HMODULE g_launcher = nullptr;

// The launcher's entry, loading the library on first need; null without either.
template <typename Function>
Function LauncherEntry(const char* name) {
  if (!g_launcher) g_launcher = LoadLibraryA(kSyncLauncherName);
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

// The log setting belongs to the control library's own key; without the library there is none.
void SaveShowLogSetting() {
  if (!Frame().controlLibraryLoaded) return;
  const auto* base = reinterpret_cast<const char*>(HalvernWindowMessage(23, 0, 0));
  if (!base || !*base) return;
  const std::string path = std::string(base) + "\\Window";
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
    return;
  const DWORD value = static_cast<DWORD>(HalvernWindowMessage(21, 0, 0));
  RegSetValueExA(key, "ShowLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

}  // namespace frame
