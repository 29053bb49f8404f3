// Speed of the glance views over a busy year: 10,000 calls and day-list items and 480 dated
// periods; the month view moved a month and painted with its entries, the year view moved a year
// and painted. Runs offscreen on a calendar in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "glance/GlanceServices.h"
#include "glance/YearServices.h"
#include "glance/rules/GlanceDates.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"
#include "bench/support/BenchDesktop.h"
#include "print/feeds/CalendarDaySources.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

// Half a day from midnight leaves room for a clock change of an hour: the time still falls on the
// same date.
TimeValue Noon(const glance::CivilDate& d) { return glance::LocalMidnightOf(d) + 12 * 3600; }

// The busy calendar and the windows that show it, shared by the three benchmarks. The constructor
// writes the day records, prepares the periods and hooks them in before it creates the windows, so
// the views find the data in place.
struct BenchYear {
  BenchYear() {
    folder = bench::PrepareBenchDesktop("/tmp/hv-glance-bench-XXXXXX");
    base = folder + "/Busy";
    store::SetOpenCalendarBasePath(base);
    // 365 days x (14 calls + 14 day-list items) = 10,220 entries.
    for (int d = 0; d < 365; ++d) {
      // Months count from 0, so {127, 0, 1} is the first of January.
      const TimeValue day = Noon(glance::AddDays({127, 0, 1}, d));
      // New blocks for each day, cleared for their kind before the slots are filled, so nothing
      // carries over from the day before.
      store::DayBlocks calls, items;
      store::ClearDayRecord(calls, store::kCallsKind);
      store::ClearDayRecord(items, store::kDayListKind);
      for (int i = 0; i < 14; ++i) {
        store::CallSlotRecord call;
        store::InitCallRecord(call);
        call.text1 = "Call number " + std::to_string(i) + " about the plans for the week";
        store::WriteSlotRecord(call, i, calls, 7);
        store::CalItem item;
        store::InitCalItem(item);
        item.text1 = "Item " + std::to_string(i) + " to remember";
        store::PutCalItem(item, i, items, 7, false);
      }
      store::WriteDayRecord(base, day, calls, true, store::kCallsKind);
      store::WriteDayRecord(base, day, items, true, store::kDayListKind);
    }
    for (int p = 0; p < 480; ++p) {
      // Starts lie three days apart and wrap after 120 periods, so four periods share each start
      // date: 0, 120, 240 and 360 all begin on day 0.
      const glance::CivilDate start = glance::AddDays({127, 0, 1}, (p * 3) % 360);
      // The end lies 0 to 8 days after the start. Period 10 starts on day 30, ends on day 31 and
      // gets the values 1 and 10 from the two remainders.
      periods.push_back({Noon(start), Noon(glance::AddDays(start, p % 9)), static_cast<std::uint8_t>(p % 3),
                         static_cast<std::uint8_t>(p % 16), "Period " + std::to_string(p)});
    }
    // The periods come from memory whatever path is asked for. The hook keeps a pointer to this
    // object, which is why the object must outlive the views' use of it.
    print::DaySources().loadDatedPeriods = [this](const std::string&, std::vector<print::DatedPeriod>& out) {
      out = periods;
      return 1;
    };
    WNDCLASSA wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "GlanceBenchPage";
    RegisterClassA(&wc);
    page = CreateWindowExA(0, "GlanceBenchPage", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 740, nullptr,
                           nullptr, nullptr, nullptr);
    yearPage = page;  // one top-level window: two would trade the activation back and forth
    glance::CreateGlanceWindow(page, nullptr);
    glance::CreateYearGlanceWindow(yearPage, nullptr);
    MoveWindow(glance::GlanceWindow(), 0, 0, 1000, 700, FALSE);
    MoveWindow(glance::YearGlanceWindow(), 0, 0, 1000, 700, FALSE);
    // The first layout and paint are finished here, so they don't fall into a timed pass.
    hv::test::PumpUntilIdle();
  }
  ~BenchYear() {
    DestroyWindow(page);
    // With an error code remove_all reports a failed removal instead of throwing, which matters in
    // a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder, base;
  std::vector<print::DatedPeriod> periods;
  HWND page = nullptr, yearPage = nullptr;
};

BenchYear& Year() {
  // Built on the first call and kept until the program ends. The benchmarks call this before their
  // loops, so the long setup isn't timed.
  static BenchYear year;
  return year;
}

void BM_MoveMonthAndPaint10000(benchmark::State& state) {
  BenchYear& y = Year();
  HWND view = glance::GlanceWindow();
  int month = 0;
  for (auto _ : state) {
    glance::SetGlanceView(14503, Noon({127, month, 15}));
    // Steps through months 0 to 11 and back to 0, so each pass shows a different month from the
    // last.
    month = (month + 1) % 12;
    InvalidateRect(view, nullptr, FALSE);
    // Paints at once instead of leaving WM_PAINT in the queue, so the painting is counted in this
    // pass.
    UpdateWindow(view);
  }
  (void)y;
}
BENCHMARK(BM_MoveMonthAndPaint10000)->Unit(benchmark::kMillisecond);

void BM_MoveYearAndPaintGrid480(benchmark::State& state) {
  Year();
  HWND view = glance::YearGlanceWindow();
  int year = 0;
  for (auto _ : state) {
    glance::SetYearGlanceDate(Noon({126 + year, 5, 1}));
    // The years go 126, 127, 128 and round again. All periods start in 127, so the time is an
    // average over one crowded year and its two neighbours.
    year = (year + 1) % 3;
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
  }
}
BENCHMARK(BM_MoveYearAndPaintGrid480)->Unit(benchmark::kMillisecond);

// The month-blocks style (months across) over the same year.
void BM_MoveYearAndPaintBlocks480(benchmark::State& state) {
  Year();
  const DWORD flags = frame::ApplicationSetupFlags();
  // Replaces the two bits of 0x300 with 0x100 and leaves the others alone: 0x2C0 becomes 0x1C0.
  frame::SetApplicationSetupFlags((flags & ~DWORD{0x300}) | 0x100);
  // The window already exists, so it is laid out again after the flags change.
  glance::LayoutYearGlanceWindow();
  HWND view = glance::YearGlanceWindow();
  int year = 0;
  for (auto _ : state) {
    glance::SetYearGlanceDate(Noon({126 + year, 5, 1}));
    year = (year + 1) % 3;
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
  }
  // The flags and the window are shared with the other benchmarks, so the saved value is put back
  // and the layout redone for whichever runs next.
  frame::SetApplicationSetupFlags(flags);
  glance::LayoutYearGlanceWindow();
}
BENCHMARK(BM_MoveYearAndPaintBlocks480)->Unit(benchmark::kMillisecond);

}  // namespace
