// Costs of the calls other subsystems make in loops: character stepping, comparison for sorting,
// case-insensitive path lookup, locking memory blocks and reading settings.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"
#include "platform/sys/Memory.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"

namespace {

// Times small calls one by one, each on input prepared before its loop. The runs that touch files
// or settings first make a TempFolder, which also moves the configuration folder; the settings
// runs then reload the settings, and only after that open their key. They reload once more at the
// end, while the folder still exists, because tmp is destroyed after the last statement.
std::string SampleText() {
  std::string s;
  for (int i = 0; i < 200; ++i) s += "Zürich 日本 street ";
  return s;
}

void BM_CharNextUtf8(benchmark::State& state) {
  std::string text = SampleText();
  for (auto _ : state) {
    int n = 0;
    // One piece of the text has 17 characters in 22 bytes, so stepping by whole characters takes
    // 3400 steps over 4400 bytes.
    for (const char* p = text.c_str(); *p; p = CharNextExA(CP_UTF8, p, 0)) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CharNextUtf8);

void BM_CompareStringIgnoreCase(benchmark::State& state) {
  // Apart from case and the two umlauts, the names agree up to their last letters, Hans against
  // Hanna, so the letters themselves differ only there.
  const char* a = "Müller-Lüdenscheidt, Hans";
  const char* b = "MULLER-LUDENSCHEIDT, Hanna";
  for (auto _ : state) benchmark::DoNotOptimize(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1));
}
BENCHMARK(BM_CompareStringIgnoreCase);

void BM_CompareStringAscii(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(lstrcmpiA("Anderson, Robert", "anderson, roberta"));
}
BENCHMARK(BM_CompareStringAscii);

void BM_GlobalLockUnlock(benchmark::State& state) {
  HGLOBAL h = GlobalAlloc(GHND, 256);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GlobalLock(h));
    GlobalUnlock(h);
  }
  GlobalFree(h);
}
BENCHMARK(BM_GlobalLockUnlock);

struct TempFolder {
  std::string root;
  TempFolder() {
    char pattern[] = "/tmp/hv-sys-bench-XXXXXX";
    root = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  }
  ~TempFolder() { std::system(("rm -rf '" + root + "'").c_str()); }
};

void BM_ResolvePathWithoutCase(benchmark::State& state) {
  TempFolder tmp;
  sys::CreateFolderTree(tmp.root + "/Cards/Family");
  // The argument, 10 or 1000, is the number of other files in the folder, which shows how the
  // lookup's cost changes with a fuller folder.
  for (int i = 0; i < state.range(0); ++i) sys::ReplaceFileAtomically(tmp.root + "/Cards/Family/f" + std::to_string(i), "");
  sys::ReplaceFileAtomically(tmp.root + "/Cards/Family/Smith.crd", "");
  std::string wanted = tmp.root + "/CARDS/FAMILY/SMITH.CRD";
  for (auto _ : state) benchmark::DoNotOptimize(sys::ResolvePath(wanted));
}
BENCHMARK(BM_ResolvePathWithoutCase)->Arg(10)->Arg(1000);

void BM_RegistryQuery(benchmark::State& state) {
  TempFolder tmp;
  sys::ReloadSettingsForTest();
  HKEY key;
  RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Corvane\\Halvern\\Bench", &key);
  DWORD v = 5;
  RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  for (auto _ : state) {
    // size goes in as the buffer's length and comes back as the length of the stored data, so it
    // is set again for each call.
    DWORD out = 0, size = 4;
    RegQueryValueExA(key, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &size);
    benchmark::DoNotOptimize(out);
  }
  RegCloseKey(key);
  sys::ReloadSettingsForTest();
}
BENCHMARK(BM_RegistryQuery);

}  // namespace

namespace {

void BM_RegistrySetValue(benchmark::State& state) {
  TempFolder tmp;
  sys::ReloadSettingsForTest();
  HKEY key;
  RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Corvane\\Halvern\\Bench", &key);
  // A hundred other values go in first, so that the timed writes go to a key that already holds
  // many.
  for (int i = 0; i < 100; ++i) {
    DWORD v = static_cast<DWORD>(i);
    RegSetValueExA(key, ("Fill" + std::to_string(i)).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  }
  DWORD v = 0;
  for (auto _ : state) {
    // The number changes each time, so that no write repeats the data already stored.
    ++v;
    RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  }
  RegCloseKey(key);
  sys::ReloadSettingsForTest();
}
BENCHMARK(BM_RegistrySetValue)->Unit(benchmark::kMillisecond);

}  // namespace
