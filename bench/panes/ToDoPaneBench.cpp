// The to-do pane's year: 480 rows read from the store and painted, and the whole year's sort
// written through the journal, on a store in a temporary folder.
#include <benchmark/benchmark.h>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "panes/ToDoYear.h"
#include "panes/ui/ToDoPane.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/win/TestSupport.h"
#include "store/CalItem.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kYear = 110;

struct BenchCalendar {
  BenchCalendar() {
    char pattern[] = "/tmp/hv-todo-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
      const std::string dir = folder + "/" + var;
      std::filesystem::create_directories(dir);
      ::setenv(var, dir.c_str(), 1);
    }
    zn::TimeLibraryConfig config;
    config.systemZone = "UTC";
    config.cityFile = folder + "/none.dat";
    zn::ConfigureTimeLibrary(config);
    base = folder + "/Bench";
    store::SetOpenCalendarBasePath(base);
    std::mt19937 random(7);
    for (int k = 0; k < panes::kToDoLists; ++k) {
      store::DayBlocks list;
      store::ClearDayRecord(list, store::kToDoKind);
      for (int s = 0; s < 96; ++s) {
        store::CalItem item;
        store::InitCalItem(item);
        item.text1 = "to do " + std::to_string(random() % 1000);
        store::SetItemFirstDate(item, 1262347200 + static_cast<TimeValue>(random() % 365) * 86400);
        store::PutCalItem(item, s, list, kAll, true);
      }
      store::WriteDayRecord(base, store::ToDoKey(kYear, k), list, true, store::kToDoKind);
    }
  }
  ~BenchCalendar() { std::filesystem::remove_all(folder); }
  std::string folder, base;
};

void BM_SortToDoYearThroughJournal480(benchmark::State& state) {
  BenchCalendar cal;
  panes::ToDoYearLists lists;
  panes::ReadToDoYear(cal.base, kYear, lists);
  panes::ItemSortSettings settings;
  bool descending = false;
  for (auto _ : state) {
    settings.ascending = descending ? 0 : 1;  // each run changes the order, so each writes
    descending = !descending;
    panes::SortToDoYear(lists, settings, 1275000000);
    benchmark::DoNotOptimize(panes::WriteToDoYear(cal.base, kYear, lists));
  }
}
BENCHMARK(BM_SortToDoYearThroughJournal480)->Unit(benchmark::kMillisecond);

void BM_LoadToDoYear480(benchmark::State& state) {
  BenchCalendar cal;
  panes::ToDoYearLists lists;
  for (auto _ : state) benchmark::DoNotOptimize(panes::ReadToDoYear(cal.base, kYear, lists));
}
BENCHMARK(BM_LoadToDoYear480)->Unit(benchmark::kMillisecond);

// The pane as the day view shows it: a window of 20 rows over the year's 480. Each run reads the
// lists and paints the pane, which draws only the rows in view.
struct BenchPane {
  explicit BenchPane(int visibleRows) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    hv::test::Init();
    ResetCalendarState();
    CreateCalendarGdiObjects(nullptr);
    height = CalendarRowHeight() + 5 + visibleRows * CalendarRowHeight();
    parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, height, nullptr, nullptr,
                             nullptr, nullptr);
    Cal().window = parent;  // laid out as in the day view, under its title band
    pane = CreateToDoPane(parent, nullptr);
    MoveWindow(pane, 0, 0, 420, height, TRUE);
    hv::test::PumpUntilIdle();
  }
  ~BenchPane() {
    Cal().window = nullptr;
    DestroyWindow(pane);
    DestroyWindow(parent);
  }
  int height = 0;
  HWND parent = nullptr, pane = nullptr;
};

void BM_LoadAndPaintToDoRows480(benchmark::State& state) {
  BenchCalendar cal;
  BenchPane bench(20);
  for (auto _ : state) {
    panes::ReadToDoYear(cal.base, kYear, ToDoPaneLists());
    RedrawWindow(bench.pane, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}
BENCHMARK(BM_LoadAndPaintToDoRows480)->Unit(benchmark::kMillisecond);

// Scrolling a line through the year: the rows move and the pane paints again.
void BM_ScrollToDoPaneLine480(benchmark::State& state) {
  BenchCalendar cal;
  BenchPane bench(20);
  int first = 0;
  for (auto _ : state) {
    first = (first + 1) % 400;
    PaneScrollTo(bench.pane, first);
    UpdateWindow(bench.pane);
  }
}
BENCHMARK(BM_ScrollToDoPaneLine480)->Unit(benchmark::kMillisecond);

// The worst case for the painting alone: a pane tall enough to show all 480 rows at once.
void BM_PaintToDoPaneAllRowsShown480(benchmark::State& state) {
  BenchCalendar cal;
  BenchPane bench(480);
  panes::ReadToDoYear(cal.base, kYear, ToDoPaneLists());
  for (auto _ : state) RedrawWindow(bench.pane, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
BENCHMARK(BM_PaintToDoPaneAllRowsShown480)->Unit(benchmark::kMillisecond);

}  // namespace
