/*
 * Checks loading, looking up and freeing modules, both those built into the program and shared
 * objects in the install folder. A built-in module is registered with a loader that makes its
 * ModuleImage on the first load; later loads return the same handle and add a reference, and the
 * last FreeLibrary destroys the image. CountingImage makes that lifetime visible. Registrations
 * last beyond a test, so each test removes its own.
 */
#include "platform/sys/Modules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "TempHome.h"

namespace {

INT_PTR Seven() { return 7; }

class CountingImage : public sys::ModuleImage {
 public:
  // The counter belongs to the test and must outlive the image; it goes up here and down in the
  // destructor, so it shows how many images exist.
  explicit CountingImage(int* live) : live_(live) { ++*live_; }
  ~CountingImage() override { --*live_; }
  FARPROC FindExport(const char* name) override {
    // An ordinal arrives as a small number in the pointer itself, so that is ruled out before
    // strcmp reads it as a string.
    if (!IS_INTRESOURCE(name) && std::strcmp(name, "Seven") == 0) return &Seven;
    if (IS_INTRESOURCE(name) && reinterpret_cast<ULONG_PTR>(name) == 2) return &Seven;
    return nullptr;
  }

 private:
  int* live_;
};

TEST(SysModules, BuiltinFoundByAnyCaseAndCounted) {
  // Being static, the counters can be used in the loader without a capture.
  static int live = 0;
  static int loads = 0;
  sys::RegisterBuiltinModule("TestLib.dll", [] {
    ++loads;
    return std::make_unique<CountingImage>(&live);
  });
  HMODULE a = LoadLibraryA("testlib.DLL");
  ASSERT_NE(a, nullptr);
  HMODULE b = LoadLibraryA("TESTLIB");
  EXPECT_EQ(a, b) << "one module, two references";
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(GetModuleHandleA("TestLib.dll"), a);
  EXPECT_EQ(GetProcAddress(a, "Seven")(), 7);
  EXPECT_NE(GetProcAddress(a, MAKEINTRESOURCEA(2)), nullptr) << "exports by ordinal";
  EXPECT_EQ(GetProcAddress(a, "Eight"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_NE(dynamic_cast<CountingImage*>(sys::GetModuleImage(a)), nullptr);
  char path[512];
  ASSERT_GT(GetModuleFileNameA(a, path, sizeof path), 0u);
  // The path carries the spelling of the first load, not that of the registration or of the second
  // load.
  EXPECT_EQ(sys::FileNamePart(path), "testlib.DLL");

  // Two loads gave two references, so the image must survive the first call and go with the
  // second.
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(live, 1) << "still referenced once";
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(live, 0) << "unloaded with the last reference";
  EXPECT_FALSE(FreeLibrary(a)) << "a freed module's handle is stale";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetProcAddress(a, "Seven"), nullptr);
  EXPECT_EQ(sys::GetModuleImage(a), nullptr);
  EXPECT_EQ(GetModuleHandleA("testlib"), nullptr);
  HMODULE c = LoadLibraryA("testlib");
  EXPECT_NE(c, a) << "a reload gets a fresh handle";
  EXPECT_EQ(loads, 2);
  FreeLibrary(c);
  sys::UnregisterBuiltinModule("testlib");
}

TEST(SysModules, FailingLoaderAndMissingModules) {
  sys_test::TempHome home;
  // A loader that returns null makes the load fail with the same error as a module that does not
  // exist.
  sys::RegisterBuiltinModule("broken", [] { return std::unique_ptr<sys::ModuleImage>(); });
  EXPECT_EQ(LoadLibraryA("Broken.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA("optional-converter.dll"), nullptr) << "a missing optional module is a normal null";
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  sys::UnregisterBuiltinModule("broken");
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr) << "the program itself";
}

TEST(SysModules, PluginsLoadOnlyFromTheInstallFolder) {
  sys_test::TempHome home;
  std::string so;
  ASSERT_TRUE(sys::ReadWholeFile(HV_TEST_PLUGIN, so));
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("install/convert.so"), so));
  // The same bytes are put outside the install folder, so a refusal below can only come from the
  // place and not from the content.
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("elsewhere.so"), so));

  HMODULE h = LoadLibraryA("CONVERT.DLL");  // the platform's name finds the shared object
  ASSERT_NE(h, nullptr);
  // The full path leads to the module already loaded and adds a reference, which is why two
  // FreeLibrary calls succeed below and the third fails.
  EXPECT_EQ(LoadLibraryA(home.Path("install/convert.so").c_str()), h);
  auto answer = reinterpret_cast<long (*)()>(GetProcAddress(h, "PluginAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(sys::GetModuleImage(h), nullptr) << "a plug-in has no built-in image";
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));

  // An absolute path outside, a way out through "..", a relative path and the place the plug-in
  // was built in.
  for (std::string refused : {home.Path("elsewhere.so"), home.Path("install/../elsewhere.so"), std::string("../elsewhere.so"),
                              std::string(HV_TEST_PLUGIN)}) {
    EXPECT_EQ(LoadLibraryA(refused.c_str()), nullptr) << refused;
  }
  // The link's own path lies in the install folder, so the check has to follow it to its target.
  ASSERT_EQ(::symlink(home.Path("elsewhere.so").c_str(), home.Path("install/link.so").c_str()), 0);
  EXPECT_EQ(LoadLibraryA("link.so"), nullptr) << "a link leading out of the install folder";
}

}  // namespace
