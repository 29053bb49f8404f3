// The world-clock view's tick: eight clocks read and painted again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/maker/ClockFile.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ui/WorldClock.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

namespace {

// Runs without a display, with its own data folder.
const bool kSetUp = [] {
  // The last argument 0 keeps a platform already chosen in the environment. As a namespace-scope
  // initializer this runs before main, so the variables are in place before a benchmark starts.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The process id keeps the folders of runs going on at the same time apart.
  const std::string root = std::filesystem::temp_directory_path() / ("hv-clock-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root + "/Halvern");
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  return true;
}();

void BM_TickWorldClockEight(benchmark::State& state) {
  hv::test::Init();
  zn::ConfigureTimeLibrary({});
  zn::ClockList clocks;
  const char* cities[][2] = {{"Berlin", "Germany"}, {"Tokyo", "Japan"}, {"Dhaka", "Bangladesh"}, {"Nauru", "Nauru"},
                             {"Mendoza", "Argentina"}, {"Jerusalem", "Israel"}, {"Madeira", "Portugal"}, {"Tomsk", "Russia"}};
  // The fifth value is true for the first clock alone, Berlin.
  for (size_t i = 0; i < clocks.size(); ++i) clocks[i] = zn::Clock{cities[i][0], cities[i][1], "", false, i == 0, 0};
  zn::WriteClockFile(zn::ClockFilePath(), clocks);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "HvClockBenchHost";
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, "HvClockBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 760, nullptr, nullptr, nullptr, nullptr);
  HWND view = ZnCreateClockView(host);
  MoveWindow(view, 0, 0, 780, 740, TRUE);
  hv::test::PumpUntilIdle();
  for (auto _ : state) {
    // The timer message is sent by hand, so a pass doesn't wait for a real timer to expire.
    SendMessageA(view, WM_TIMER, 1, 0);
    // Repaints that the tick leaves queued are handled here, inside the measured time.
    hv::test::PumpUntilIdle();
  }
  ZnShutdown();
  DestroyWindow(host);
}
BENCHMARK(BM_TickWorldClockEight)->Unit(benchmark::kMicrosecond);

}  // namespace
