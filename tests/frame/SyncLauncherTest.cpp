// The synchronisation launcher: started once after the main window exists and stopped once at
// the end when the product's library is installed; without it nothing happens and a
// synchronisation is allowed.
#include <memory>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/StartupSteps.h"
#include "frame/SyncLauncher.h"
#include "platform/sys/Modules.h"

namespace frametest {
namespace {

// Checks how the frame finds, starts and stops an optional synchronisation launcher. LauncherImage
// stands in for the launcher's module and hands out four fake functions by name, which note their
// calls in the shared g_launcher. A test that wants the launcher registers the image before
// Start(), because the launch is expected to have happened by the time Start() returns. SetUp and
// TearDown clear the record and the frame's launcher state, so no test sees another's calls.
struct LauncherRecord {
  std::vector<std::string> calls;
  HWND launchedFor = nullptr;
  int ok = 0;
};
LauncherRecord g_launcher;

void LaunchDeviceSync(HWND main) {
  g_launcher.calls.push_back("launch");
  g_launcher.launchedFor = main;
}
void ShutdownDeviceSync() { g_launcher.calls.push_back("shutdown"); }
void HalvernSetOKToSync(int flag) { g_launcher.ok = flag; }
int HalvernGetOKToSync() { return g_launcher.ok; }

class LauncherImage : public sys::ModuleImage {
 public:
  // Names are compared by content, and a name outside these four yields null, as GetProcAddress
  // does for a missing export.
  FARPROC FindExport(const char* name) override {
    const std::string n = name;
    void* f = n == "LaunchDeviceSync"     ? reinterpret_cast<void*>(&LaunchDeviceSync)
              : n == "ShutdownDeviceSync" ? reinterpret_cast<void*>(&ShutdownDeviceSync)
              : n == "HalvernSetOKToSync" ? reinterpret_cast<void*>(&HalvernSetOKToSync)
              : n == "HalvernGetOKToSync" ? reinterpret_cast<void*>(&HalvernGetOKToSync)
                                          : nullptr;
    return reinterpret_cast<FARPROC>(f);
  }
};

class FrameSyncLauncher : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_launcher = LauncherRecord{};
    frame::ForgetSyncLauncher();
  }
  // The registration is removed last, after the base fixture has finished and the launcher has
  // been forgotten, so that the next test starts without a module of this name.
  void TearDown() override {
    FrameTest::TearDown();
    frame::ForgetSyncLauncher();
    sys::UnregisterBuiltinModule(frame::kSyncLauncherName);
  }
};

TEST_F(FrameSyncLauncher, WithoutTheProductsLauncherNothingStartsAndSynchronisationIsAllowed) {
  ASSERT_EQ(Start(), frame::StartResult::Running);
  EXPECT_EQ(frame::GetOkToSync(), 1);
  frame::SetOkToSync(0);
  // Setting 0 has no effect here: without a launcher nothing keeps the flag, and the answer stays
  // 1.
  EXPECT_EQ(frame::GetOkToSync(), 1);
  Stop();
  EXPECT_TRUE(g_launcher.calls.empty());
}

TEST_F(FrameSyncLauncher, AnInstalledLauncherIsStartedAfterTheMainWindowAndStoppedAtTheEnd) {
  sys::RegisterBuiltinModule(frame::kSyncLauncherName, [] { return std::make_unique<LauncherImage>(); });
  ASSERT_EQ(Start(), frame::StartResult::Running);
  EXPECT_EQ(g_launcher.calls, (std::vector<std::string>{"launch"}));
  EXPECT_NE(g_launcher.launchedFor, nullptr);
  EXPECT_EQ(g_launcher.launchedFor, frame::Frame().mainWindow);
  frame::SetOkToSync(0);
  EXPECT_EQ(frame::GetOkToSync(), 0);
  frame::SetOkToSync(1);
  // The record starts with ok at 0, so reading 0 alone would not show that the setter got through;
  // the change to 1 does.
  EXPECT_EQ(frame::GetOkToSync(), 1);
  Stop();
  EXPECT_EQ(g_launcher.calls, (std::vector<std::string>{"launch", "shutdown"}));
}

}  // namespace
}  // namespace frametest
