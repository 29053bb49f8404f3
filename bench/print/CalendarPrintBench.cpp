// A year of day pages from the calendar print command (layout 0; 20 timed entries, 30 calls and
// 40 day-list items a day read from a calendar's stores) to the PDF printer, against Qt drawing
// the texts and rules the pages hold at the same places straight into a QPdfWriter.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/BenchDesktop.h"
#include "engine/OneDayEventIO.h"
#include "engine/SlotEngine.h"
#include "platform/maker/ZnTime.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/PrintJobMemory.h"
#include "platform/win/Printers.h"
#include "print/views/CalendarViewPrintSettings.h"
#include "print/views/ViewPageGeometry.h"
#include "print/views/ViewPrintPages.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

TimeValue Day(int year, int month, int day) {
  TimeFields f{};
  f.tm_sec = 1;
  f.tm_mday = day;
  f.tm_mon = month - 1;
  f.tm_year = year - 1900;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

std::string Timed(int i) { return "Meeting about item " + std::to_string(i); }
std::string Call(int i) { return "Call back customer " + std::to_string(i); }
std::string Item(int i) { return "Task on the day list number " + std::to_string(i); }

struct BusyYear {
  BusyYear() {
    folder = bench::PrepareBenchDesktop("/tmp/hv-calprint-bench-XXXXXX");
    base = folder + "/Busy";
    pdfs = folder + "/pdf";
    std::filesystem::create_directories(pdfs);
    hv::HideDesktopPrinters(true);
    hv::SetPdfPrinterFolder(pdfs);
    store::SetOpenCalendarBasePath(base);
    InstallScheduleDayEngine();
    SlotEngineCreate();
    OneDayEventIO io;
    io.SetBasePath(base);
    io.OpenStoreFiles();
    for (int d = 0; d < 365; ++d) {
      TimeFields f{};
      f.tm_sec = 1;
      f.tm_mday = 1 + d;
      f.tm_year = 126;
      f.tm_isdst = -1;
      const TimeValue day = ZnMakeTime(&f), midnight = day - 1;
      OneDayEvent stored(day + 12 * 3600);
      for (int i = 0; i < 20; ++i) {
        const int start = 8 * 60 + 30 * i, length = 15 * (1 + i % 3);
        stored.AddEvent(
            std::make_unique<SlotEvent>(midnight + start * 60, midnight + (start + length) * 60, Timed(i), "").release());
      }
      io.SaveStoredDay(&stored);
      store::DayBlocks calls, items;
      store::ClearDayRecord(calls, store::kCallsKind);
      store::ClearDayRecord(items, store::kDayListKind);
      for (int i = 0; i < 40; ++i) {
        if (i < 30) {
          store::CallSlotRecord call;
          store::InitCallRecord(call);
          call.text1 = Call(i);
          store::WriteSlotRecord(call, i, calls, 7);
        }
        store::CalItem item;
        store::InitCalItem(item);
        item.text1 = Item(i);
        store::PutCalItem(item, i, items, 7, false);
      }
      store::WriteDayRecord(base, day, calls, true, store::kCallsKind);
      store::WriteDayRecord(base, day, items, true, store::kDayListKind);
    }
    io.CloseStoreFiles();
    // The paper the PDF printer prints on.
    const std::optional<hv::PrinterEntry> printer = hv::FindPrinter(hv::DefaultPrinterName());
    const QSize tenths = hv::PaperTenthsMm(printer ? printer->paper : static_cast<short>(DMPAPER_A4));
    paper = QPageSize(QSizeF(tenths.width() / 10.0, tenths.height() / 10.0), QPageSize::Millimeter, QString(),
                      QPageSize::ExactMatch);
  }
  void Clear() const {
    for (const auto& f : std::filesystem::directory_iterator(pdfs)) std::filesystem::remove(f.path());
  }
  std::string folder, base, pdfs;
  QPageSize paper;
};

BusyYear& Year() {
  static BusyYear year;
  return year;
}

// Layout 0 for 2026 in 8-point Arial.
print::PrintCommandSettings BenchSettings() {
  print::PrintCommandSettings s;
  for (LOGFONTA& f : s.fonts) {
    std::strcpy(f.lfFaceName, "Arial");
    f.lfHeight = 8;
  }
  s.firstDay = Day(2026, 1, 1);
  s.lastDay = Day(2026, 12, 31);
  return s;
}

// The print command's year to the PDF printer.
void PrintYear(const print::PrintCommandSettings& s) { print::PrintCommandDayPages(nullptr, nullptr, s); }

// The floor: per day the 20 entries wrapped in their boxes with the rule between columns, nine
// calls and 33 items on their rows, in the font the pages print with (the stored face and size
// scaled and resolved as the printer's), on the paper the PDF printer gives at 600 dpi.
void DrawYearWithQtAlone(const BusyYear& year, const print::PrintCommandSettings& s) {
  const print::ScheduleArea area = print::DayPageScheduleGeometry(600, 600, s);
  const print::DayListColumns list = print::DayPageDayListGeometry(600, 600, s);
  LOGFONTA stored = s.fonts[0];
  print::ScaleViewPrintFont(stored);
  const QFont font = hv::FontFromLogFont(stored);
  QPdfWriter pdf(QString::fromStdString(year.pdfs + "/qt.pdf"));
  pdf.setResolution(600);
  pdf.setPageSize(year.paper);
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&pdf);
  p.setFont(font);
  for (int d = 0; d < 365; ++d) {
    if (d) pdf.newPage();
    for (int i = 0; i < 20; ++i) {
      // Entries on the half hours: lines 2i (mornings) and past noon every second line.
      const int line = std::min<int>(static_cast<int>(area.lines.size()) - 2, 2 * i);
      const QRect box(area.left, area.lines[static_cast<std::size_t>(line)], area.right - area.left,
                      area.lines[static_cast<std::size_t>(line) + 1] - area.lines[static_cast<std::size_t>(line)]);
      p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(Timed(i)));
      if (i % 3) p.fillRect(QRect(area.left + (area.right - area.left) / 2, box.top(), 1, box.height()), Qt::black);
    }
    for (int i = 0; i < 9; ++i) {
      const RECT r = print::DayPageCallsRow(600, 600, s, i);
      p.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdString(Call(i)));
    }
    for (int i = 0; i < 33; ++i) {
      const auto [top, bottom] = print::DayPageDayListRow(600, s, i);
      p.drawText(QRect(list.textLeft, top, list.textRight - list.textLeft, bottom - top), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdString(Item(i)));
    }
  }
  p.end();
}

void BM_PrintCommandDayPagesYearToPdf365(benchmark::State& state) {
  BusyYear& year = Year();
  const print::PrintCommandSettings s = BenchSettings();
  for (auto _ : state) {
    PrintYear(s);
    state.PauseTiming();
    year.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrintCommandDayPagesYearToPdf365)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintCommandDayPagesYearWithQtAlone365(benchmark::State& state) {
  BusyYear& year = Year();
  const print::PrintCommandSettings s = BenchSettings();
  for (auto _ : state) {
    DrawYearWithQtAlone(year, s);
    state.PauseTiming();
    year.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrintCommandDayPagesYearWithQtAlone365)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two years in pairs, their order alternating, each timed by the processor time this thread
// used: a busy machine slows both of a pair alike. "ratio" is the median of the pairs' ratios,
// the print command's time over Qt's; the goal is 1.2 at most.
double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Qt alone under the memory rule a print job runs with (the allocator keeps freed page buffers),
// so that the pair differs only by what the print command adds to the drawing.
void DrawYearWithQtAloneAsAJob(BusyYear& year, const print::PrintCommandSettings& s) {
  hv::PrintJobMemory memory;
  DrawYearWithQtAlone(year, s);
}

void BM_PrintCommandDayPagesYearAgainstQtAlone(benchmark::State& state) {
  BusyYear& year = Year();
  const print::PrintCommandSettings s = BenchSettings();
  std::vector<double> ratios, printed, drawn, wallRatios;
  bool printFirst = true;
  struct Used {
    double cpu = 0, wall = 0;
  };
  auto timed = [&](auto&& run) {
    const double cpu = ClockMs(CLOCK_THREAD_CPUTIME_ID), wall = ClockMs(CLOCK_MONOTONIC);
    run();
    const Used used{ClockMs(CLOCK_THREAD_CPUTIME_ID) - cpu, ClockMs(CLOCK_MONOTONIC) - wall};
    year.Clear();
    return used;
  };
  for (auto _ : state) {
    Used a, b;
    if (printFirst) {
      a = timed([&] { PrintYear(s); });
      b = timed([&] { DrawYearWithQtAloneAsAJob(year, s); });
    } else {
      b = timed([&] { DrawYearWithQtAloneAsAJob(year, s); });
      a = timed([&] { PrintYear(s); });
    }
    printFirst = !printFirst;
    printed.push_back(a.cpu);
    drawn.push_back(b.cpu);
    ratios.push_back(b.cpu > 0 ? a.cpu / b.cpu : 0);
    wallRatios.push_back(b.wall > 0 ? a.wall / b.wall : 0);
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  state.counters["print_cpu_ms"] = median(printed);
  state.counters["qt_cpu_ms"] = median(drawn);
  state.counters["ratio"] = median(ratios);
  state.counters["wall_ratio"] = median(wallRatios);
}
BENCHMARK(BM_PrintCommandDayPagesYearAgainstQtAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
