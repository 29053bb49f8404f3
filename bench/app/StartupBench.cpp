// Start-up of the real program on the desktop harness (Xvfb with openbox): from launch to the
// main window's first paint, and a second start handing over to the running copy.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdlib>
#include <memory>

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
    return true;
  }();
  (void)ready;
  return d;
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

void BM_StartToFirstPaintMaximised(benchmark::State& state) {
  Desktop& d = Harness();
  if (!d.up) {
    state.SkipWithError(("no X server: " + d.why).c_str());
    return;
  }
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t app = d.session.Launch(*d.home);
    unsigned long window = 0;
    bool painted = desktop::WaitUntil(
        [&] {
          if (!window) {
            auto ids = d.session.Windows(app, "^Halvern Desktop");
            if (!ids.empty()) window = ids.front();
          }
          return window && Painted(window);
        },
        10000, 1);
    auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    d.session.Kill(app);
    if (!painted) {
      state.SkipWithError("the main window did not paint");
      return;
    }
    state.SetIterationTime(elapsed);
  }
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
