// Speed of the schedule pane on a busy day: 50 overlapping entries laid out and the pane painted,
// and scrolling one line. Runs offscreen on a calendar in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "platform/sys/Modules.h"
#include "calendar/CalendarWindow.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "engine/SlotEngine.h"
#include "frame/FrameState.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/win/TestSupport.h"
#include "bench/support/BenchDesktop.h"
#include "store/StoreKinds.h"

namespace {

LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

struct BusySchedule {
  BusySchedule() {
    folder = bench::PrepareBenchDesktop("/tmp/hv-schedule-bench-XXXXXX");
    const TimeValue now = cal::LocalTimeOf(110, 5, 15, 10, 30);
    cal::SetCalendarTimeSource([now] { return now; });
    StartCalendarServices();
    RegisterSchedulePaneKind();
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "ScheduleBenchMain";
    RegisterClassA(&wc);
    main = CreateWindowExA(0, "ScheduleBenchMain", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                           nullptr, nullptr, nullptr);
    frame::Frame().mainWindow = main;
    OpenCalendarSettings(folder + "/Busy", false);
    CreateCalendarGdiObjects(nullptr);
    RegisterCalendarClasses(nullptr);
    calendar = CreateCalendarWindow(main, nullptr);
    MoveWindow(calendar, 0, 0, 1000, 700, TRUE);
    hv::test::PumpUntilIdle();
    pane = CalendarPaneOf(store::kScheduleKind);
    // 50 entries of 45 minutes, one starting in each quarter hour from 7:00 on, so that every
    // slot is covered three times and each block stands beside two others.
    for (int k = 0; k < 50; ++k) {
      ScheduleEntry e;
      e.text = "Busy entry " + std::to_string(k) + " with a text long enough to wrap";
      e.flags |= kScheduleHasText;
      SlotTimeRange(&e.time, 28 + k, 45);
      AddEventFromEntry(e, 0, 28 + k, -1);
    }
    RefreshScheduleForEvent(0, 0, 1);
  }
  ~BusySchedule() {
    DestroyCalendarWindows();
    if (main) DestroyWindow(main);
    cal::SetCalendarTimeSource({});
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  HWND main = nullptr, calendar = nullptr, pane = nullptr;
};

void BM_LayOutAndPaintBusyDay50(benchmark::State& state) {
  BusySchedule busy;
  state.counters["blocks"] = static_cast<double>(SchedulePaneLayout().blocks.size());
  for (auto _ : state) {
    RebuildScheduleLayout();
    RedrawWindow(busy.pane, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}
BENCHMARK(BM_LayOutAndPaintBusyDay50)->Unit(benchmark::kMillisecond);

void BM_ScrollScheduleOneLine50(benchmark::State& state) {
  BusySchedule busy;
  RECT rc;
  GetClientRect(busy.pane, &rc);
  // A pane of ten rows, so that the day scrolls.
  SetWindowPos(busy.pane, nullptr, 0, 0, rc.right, CalendarRowHeight() * 13, SWP_NOMOVE | SWP_NOZORDER);
  hv::test::PumpUntilIdle();
  bool down = true;
  for (auto _ : state) {
    SendMessageA(busy.pane, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
    UpdateWindow(busy.pane);
    down = !down;
  }
}
BENCHMARK(BM_ScrollScheduleOneLine50)->Unit(benchmark::kMillisecond);

}  // namespace
