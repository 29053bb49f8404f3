// Start-up of the real program on the desktop harness (Xvfb with openbox): from launch to the
// main window's first paint (the program's CPU time, every thread, and the wall time), and a
// second start handing over to the running copy.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ProcessCpuRuns.h"
#include "tests/app/desktop/DesktopSession.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Desktop {
  desktop::Session session;
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<desktop::AppHome> home;
  std::string why;
  bool up = false;
};

Desktop* g_harness = nullptr;  // once made

// A start after a killed run offers to recover the untitled cardfile's working file; each start
// measured here is a plain one, so what the kill left (the working files and the recovery list)
// goes first.
void ForgetKilledRun(const desktop::AppHome& home) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(home.Root() + "/data", ec)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".hcw" || name == "cardrecv.dat") std::filesystem::remove(e.path(), ec);
  }
}

Desktop& Harness() {
  static Desktop d;
  g_harness = &d;
  static const bool ready = [] {
    desktop::InstallCleanupHandlers();
    setenv("HALVERN_BIN_DIR", HALVERN_BIN_DIR, 0);
    d.up = d.session.Start(&d.why);
    if (!d.up) return false;
    setenv("DISPLAY", d.session.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    d.app = std::make_unique<QGuiApplication>(argc, argv);
    d.home = std::make_unique<desktop::AppHome>(true);
    // The first start of a home installs the city file; the benchmark measures the starts after.
    pid_t first = d.session.Launch(*d.home);
    d.session.WaitWindow(first, "^Halvern Desktop", 10000);
    d.session.Kill(first);
    ForgetKilledRun(*d.home);
    return true;
  }();
  (void)ready;
  return d;
}

// CPU seconds a running process has used so far, all its threads together: the kernel's
// running time of each thread (nanoseconds), and, for threads that have ended, what the process
// statistics hold of them (clock ticks); the larger of the two sums.
double ProcessCpuSecondsOf(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  double threads = 0;
  if (DIR* dir = ::opendir((proc + "/task").c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(proc + "/task/" + e->d_name + "/schedstat");
      unsigned long long ns = 0;
      if (in >> ns) threads += static_cast<double>(ns) * 1e-9;
    }
    ::closedir(dir);
  }
  std::ifstream in(proc + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double ticks = 0;
  const std::size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    unsigned long utime = 0, stime = 0;
    // Fields after the name: state is the 3rd; utime and stime the 14th and 15th.
    if (std::sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) == 2)
      ticks = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  return std::max(threads, ticks);
}

// The menu bar row of the window holds more than one colour once the window has painted (the
// server shows an unpainted window black).
bool Painted(unsigned long window) {
  QImage row = QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(window), 0, 0, 200, 12).toImage();
  if (row.isNull()) return false;
  QRgb first = row.pixel(0, 0);
  for (int y = 0; y < row.height(); ++y) {
    for (int x = 0; x < row.width(); ++x) {
      if (row.pixel(x, y) != first) return true;
    }
  }
  return false;
}

// From launch to the first paint: the program's CPU time (every thread) is the time reported,
// the wall time a counter beside it; the first start of the run apart from the median.
void BM_StartToFirstPaintMaximised(benchmark::State& state) {
  Desktop& d = Harness();
  if (!d.up) {
    state.SkipWithError(("no X server: " + d.why).c_str());
    return;
  }
  std::vector<double> cpus, walls;
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t app = d.session.Launch(*d.home);
    unsigned long window = 0;
    double cpu = 0;
    bool painted = desktop::WaitUntil(
        [&] {
          if (!window) {
            auto ids = d.session.Windows(app, "^Halvern Desktop");
            if (!ids.empty()) window = ids.front();
          }
          if (!window || !Painted(window)) return false;
          cpu = ProcessCpuSecondsOf(app);
          return true;
        },
        10000, 1);
    auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    d.session.Kill(app);
    ForgetKilledRun(*d.home);
    if (!painted) {
      state.SkipWithError("the main window did not paint");
      return;
    }
    state.SetIterationTime(cpu);
    cpus.push_back(cpu);
    walls.push_back(elapsed);
  }
  if (cpus.empty()) return;
  state.counters["first_ms"] = cpus.front() * 1e3;
  state.counters["median_ms"] = bench::Median(cpus) * 1e3;
  state.counters["wall_first_ms"] = walls.front() * 1e3;
  state.counters["wall_median_ms"] = bench::Median(walls) * 1e3;
}
BENCHMARK(BM_StartToFirstPaintMaximised)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_SecondStartHandsOver(benchmark::State& state) {
  Desktop& d = Harness();
  if (!d.up) {
    state.SkipWithError(("no X server: " + d.why).c_str());
    return;
  }
  pid_t first = d.session.Launch(*d.home);
  if (!d.session.WaitWindow(first, "^Halvern Desktop", 10000)) {
    state.SkipWithError("the first copy did not start");
    d.session.Kill(first);
    return;
  }
  for (auto _ : state) {
    desktop::RunResult r = d.session.RunProgram(*d.home, {}, 10000);
    if (r.code != 0) state.SkipWithError("the second copy failed");
  }
  d.session.Kill(first);
}
BENCHMARK(BM_SecondStartHandsOver)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

// The application object and the desktop go before static destruction: Qt's own statics are
// gone by then, and destroying the application after them crashes at exit.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_harness) {
    g_harness->home.reset();
    g_harness->app.reset();
    g_harness->session.Stop();
  }
  return 0;
}
