// Speed of the calendar window: moving to another day of a busy year (the date set, the panes'
// days read from the store, the window repainted) and painting a big month calendar. Runs
// offscreen on a calendar in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/MiniCalendar.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"
#include "bench/support/BenchDesktop.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"

namespace {

// Drives live calendar windows with synchronous messages and forced repaints, so a timed round
// covers the work it sets off. Both benchmarks build a BenchCalendar first, and on return it
// destroys the windows before the folder. The day benchmark fills the store, opens the settings,
// then makes the drawing objects and window classes ahead of the calendar window. This setup stays
// outside the timed loops.
struct BenchCalendar {
  BenchCalendar() {
    folder = bench::PrepareBenchDesktop("/tmp/hv-calendar-bench-XXXXXX");
    base = folder + "/Busy";
    StartCalendarServices();
  }
  ~BenchCalendar() {
    DestroyCalendarWindows();
    if (main) DestroyWindow(main);
    std::filesystem::remove_all(folder);
  }
  std::string folder, base;
  HWND main = nullptr;
};

// A day with `count` entries of about sixty bytes in slots spread over the day.
store::DayBlocks BusyDay(int kind, int count, int day) {
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, kind);
  for (int i = 0; i < count; ++i) {
    // Gives each entry a slot of its own among 96 as long as count is at most 96. Of 20 entries,
    // number 19 gets slot 91, which is block 7, place 7.
    const int slot = i * 96 / count;
    std::string& block = blocks[static_cast<std::size_t>(slot / 12)];
    const std::string field =
        std::string(24, '\x81') + "Entry " + std::to_string(day) + "/" + std::to_string(i) + " of a busy day\x7fnote\t";
    std::size_t at = 0;
    // Steps over one tab for each earlier slot, so the cleared block must hold a tab per slot. The
    // field replaces the single character at the slot's start and brings its own closing tab.
    for (int k = 0; k < slot % 12; ++k) at = block.find('\t', at) + 1;
    block.replace(at, 1, field);
  }
  return blocks;
}

// Counting from noon keeps steps of 86,400 seconds on the intended date even where the clocks
// shift by an hour.
const TimeValue kFirst = cal::LocalTimeOf(110, 0, 1, 12);  // 1 January 2010, noon

void FillBusyYear(const std::string& base) {
  for (int d = 0; d < 365; ++d) {
    const TimeValue day = kFirst + d * 86400;
    store::WriteDayRecord(base, day, BusyDay(store::kScheduleKind, 20, d), true, store::kScheduleKind);
    store::WriteDayRecord(base, day, BusyDay(store::kCallsKind, 30, d), true, store::kCallsKind);
    store::WriteDayRecord(base, day, BusyDay(store::kDayListKind, 40, d), true, store::kDayListKind);
  }
}

LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

HWND MakeMain() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "CalendarBenchMain";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "CalendarBenchMain", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                         nullptr, nullptr, nullptr);
}

void BM_MoveCalendarDayBusyYear365(benchmark::State& state) {
  BenchCalendar bench;
  FillBusyYear(bench.base);
  bench.main = MakeMain();
  frame::Frame().mainWindow = bench.main;
  OpenCalendarSettings(bench.base, false);
  CreateCalendarGdiObjects(nullptr);
  RegisterCalendarClasses(nullptr);
  HWND calendar = CreateCalendarWindow(bench.main, nullptr);
  MoveWindow(calendar, 0, 0, 1000, 700, TRUE);
  // Messages queued while the windows were made are handled here, so the first timed round does
  // not pay for them.
  hv::test::PumpUntilIdle();
  int d = 0;
  for (auto _ : state) {
    // Wraps after 365 rounds to stay within the filled year: round 365 shows 1 January again.
    const TimeValue day = kFirst + (d++ % 365) * 86400;
    SendMessageA(calendar, CalMsgSetDate, 0, day);
    SendMessageA(calendar, CalMsgSaveReload, 0, day);
    RedrawWindow(calendar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}
BENCHMARK(BM_MoveCalendarDayBusyYear365)->Unit(benchmark::kMillisecond);

void BM_PaintBigMonthCalendar1(benchmark::State& state) {
  BenchCalendar bench;
  bench.main = MakeMain();
  HWND month = CreateMiniCalendar(bench.main, nullptr, 1, 9);
  MoveWindow(month, 0, 0, 420, 300, TRUE);
  SendMessageA(month, CalMsgSetDate, 0x38, kFirst);
  for (auto _ : state) RedrawWindow(month, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // The month window goes before the BenchCalendar destructor destroys its parent.
  DestroyWindow(month);
}
BENCHMARK(BM_PaintBigMonthCalendar1)->Unit(benchmark::kMillisecond);

}  // namespace
