// Pocket-planner pages for a whole year (three panels, header, continuation on; 20 timed
// entries, 30 calls and 40 day-list items a day) to the PDF printer, against Qt drawing the same
// texts and rules at the same rows straight into a QPdfWriter under the memory rule a print job
// holds (process CPU time, every thread).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/FrameState.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/Modules.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/PrintJobMemory.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "print/PrintJob.h"
#include "print/planner/PlannerDays.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerWriters.h"

namespace {

using namespace print::planner;

// Times a year of planner pages along three paths: the planner writer to the PDF printer, plain Qt
// drawing as a yardstick, and the writer recording a single preview page. The writer gets its
// entries through a day source that Setup installs, and the Qt version reads the same BusyDay
// directly, so both draw the same texts. Setup must run before the writer, and the PDF runs empty
// the shared temporary folder between iterations with the clock stopped.
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// Built on first use and then shared, so the cost of making the strings falls on the first caller
// only.
const PlannerDay& BusyDay() {
  static PlannerDay day = [] {
    PlannerDay d;
    d.scheduleUsable = d.callsUsable = d.dayListUsable = true;
    for (int i = 0; i < 20; ++i) {
      TimedEntry e;
      e.subject = "Meeting about item " + std::to_string(i);
      e.startSlot = 32 + 2 * (i % 20);
      // Lengths cycle through 1, 2 and 3 slots while starts are 2 apart, so some entries overlap:
      // entry 2 runs from slot 36 to 39 and entry 3 starts at 38.
      e.endSlot = e.startSlot + 1 + i % 3;
      d.timed.push_back(e);
    }
    for (int i = 0; i < 30; ++i) {
      CallEntry c;
      c.subject = "Call back customer " + std::to_string(i);
      c.label = "Ref";
      d.calls.push_back(c);
    }
    for (int i = 0; i < 40; ++i) {
      ListItem it;
      it.subject = "Task on the day list number " + std::to_string(i);
      d.dayList.push_back(it);
    }
    return d;
  }();
  return day;
}

void Setup() {
  // The static makes repeated calls free, which matters because each benchmark function calls
  // Setup and may be entered more than once.
  static bool done = [] {
    hv::test::Init();
    hv::HideDesktopPrinters(true);
    hv::SetPdfPrinterFolder(Folder().path().toStdString());
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    // The date is ignored, so every day of the year is equally busy. The lambda returns by value,
    // so each request gets its own copy of the day.
    SetPlannerDaySource([](TimeValue, unsigned) { return BusyDay(); });
    return true;
  }();
  (void)done;
}

// Removes every file in the folder, whatever its name, so nothing that must outlast an iteration
// may be kept there.
void ClearFolder() {
  QDir dir(Folder().path());
  for (const QString& f : dir.entryList(QDir::Files)) dir.remove(f);
}

// Months count from 0 and years from 1900, so Day(2026, 1, 1) fills in month 0 and year 126, at
// one second past midnight. The -1 leaves daylight saving undetermined for the conversion.
TimeValue Day(int year, int month, int day) {
  TimeFields f{};
  f.tm_sec = 1;
  f.tm_mday = day;
  f.tm_mon = month - 1;
  f.tm_year = year - 1900;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// The year 2026 in three panels with the header and continuation pages; Arial in the record's
// sizes, converted to the 600 dpi printer's units.
PlannerPageRecord BenchRecord() {
  PlannerPageRecord r{};
  SetDays(r, Day(2026, 1, 1), Day(2026, 12, 31));
  // The three panel codes share one word: the schedule's unshifted, the day list's two bits up and
  // the calls' four bits up, with the header and continuation flags added.
  r.words[0] = static_cast<WORD>(0x80 | kSchedulePanel | (kCallsPanel << 4) | (kDayListPanel << 2) | kHeader | kContinue);
  for (int i = 1; i <= 4; ++i) r.words[i] = 50;
  const int sizes[6] = {8, 24, 14, 14, 12, 8};
  for (int i = 0; i < 6; ++i) {
    std::strcpy(r.fonts[static_cast<std::size_t>(i)].lfFaceName, "Arial");
    r.fonts[static_cast<std::size_t>(i)].lfHeight = sizes[i];
  }
  // Must follow the loop that sets the point sizes, as it converts those heights in place. The Qt
  // benchmark takes its fonts from the converted record too.
  ConvertPlannerFontsAt(r, kPocketKind, 0, 600);
  return r;
}

void BM_WritePocketPlannerYearToPdf365(benchmark::State& state) {
  Setup();
  PlannerPageRecord r = BenchRecord();
  for (auto _ : state) {
    // No contexts are passed here, unlike in the preview benchmark, which hands in a recording and
    // a reference context.
    WritePocketPlannerPanelPages(nullptr, nullptr, r);
    state.PauseTiming();
    ClearFolder();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WritePocketPlannerYearToPdf365)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: per day the header's texts and three small calendars, three panel titles, and one
// text and one rule per schedule line, call and item at the writer's rows (600 dpi, Letter).
void BM_WritePocketPlannerYearWithQtAlone365(benchmark::State& state) {
  Setup();
  // The record's fonts, resolved as the printer resolves them.
  const PlannerPageRecord r = BenchRecord();
  auto font = [&](int slot) { return hv::FontFromLogFont(r.fonts[static_cast<std::size_t>(slot)]); };
  const QFont title = font(kPanelTitleFont), entry = font(kEntryFont), small = font(kMonthCalendarFont);
  const QFont dayNumber = font(kDayNumberFont), weekday = font(kWeekdayFont), monthYear = font(kMonthYearFont);
  const PlannerDay& day = BusyDay();
  for (auto _ : state) {
    const hv::PrintJobMemory memory;  // the rule a print job runs under, from StartDoc to EndDoc
    QPdfWriter pdf(Folder().filePath("qt.pdf"));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    // In units of 1/600 inch, so the margins of 300 are half an inch. The integer division makes
    // each panel 1499 wide.
    const int left = 300, top = 300, width = 4498, panel = width / 3, row = 77;
    for (int d = 0; d < 365; ++d) {
      // The writer opens with a page already in place, so only days after the first ask for a new
      // one, giving 365 pages.
      if (d) pdf.newPage();
      p.setFont(dayNumber);
      // Not the real date, only a number from 1 to 31 that gives a similar amount of text.
      p.drawText(left, top + 200, QString::number(d % 31 + 1));
      p.setFont(weekday);
      p.drawText(left, top + 400, "Wednesday");
      p.setFont(monthYear);
      p.drawText(left, top + 600, "March 2026");
      p.setFont(small);
      for (int c = 0; c < 3; ++c) {
        p.drawText(QRect(left + 2500 + c * 700, top - 180, 630, 90), Qt::AlignCenter, "February 2026");
        p.fillRect(QRect(left + 2500 + c * 700, top - 180, 630, 1), Qt::black);
        p.fillRect(QRect(left + 2500 + c * 700, top - 90, 630, 1), Qt::black);
        // Seven columns of 90 fill the calendar's width of 630.
        for (int w = 0; w < 7; ++w) p.drawText(QRect(left + 2500 + c * 700 + w * 90, top - 90, 90, 90), Qt::AlignCenter, "Mo");
      }
      for (int c = 0; c < 3; ++c)
        for (int cell = 0; cell < 38; ++cell)
          p.drawText(QRect(left + 2500 + c * 700 + (cell % 7) * 90, top + (cell / 7) * 90, 90, 90), Qt::AlignCenter,
                     QString::number(cell % 31 + 1));
      const int panelTop = top + 800;
      p.setFont(title);
      for (int k = 0; k < 3; ++k) {
        p.drawText(QRect(left + k * panel, panelTop, panel, 160), Qt::AlignCenter, k == 0 ? "Schedule" : k == 1 ? "Calls" : "Day list");
        p.fillRect(QRect(left + k * panel, panelTop, 1, 5800), Qt::black);
      }
      p.setFont(entry);
      // Draws panel k. The list is generic because the three entry types differ and only their
      // subject is read; time selects the schedule's look, with a time text and a box around each
      // entry.
      auto rows = [&](int k, const auto& list, bool time) {
        // Starts below the title band of 160 and one row for column headings: 1100 + 160 + 77 =
        // 1337.
        int y = panelTop + 160 + row;
        // Calls and day list get a priority column five rows wide (385 units) at the right and a
        // narrow column one row wide at the left, each marked off by a vertical rule.
        if (k > 0) {
          p.drawText(QRect(left + (k + 1) * panel - 5 * row, panelTop + 160, 5 * row, row), Qt::AlignBottom, "Priority");
          p.fillRect(QRect(left + k * panel + row, y, 1, 5800 - 160 - row), Qt::black);
          p.fillRect(QRect(left + (k + 1) * panel - 5 * row, y, 1, 5800 - 160 - row), Qt::black);
        }
        p.fillRect(QRect(left + k * panel, y, panel, 1), Qt::black);
        for (const auto& e : list) {
          if (time) {
            p.drawText(QRect(left + k * panel, y, 300, row), Qt::AlignRight | Qt::AlignVCenter, "9:30a");
            // The entry's box: top, bottom and both sides.
            p.fillRect(QRect(left + k * panel + 320, y, panel - 320, 1), Qt::black);
            p.fillRect(QRect(left + k * panel + 320, y + row, panel - 320, 1), Qt::black);
            p.fillRect(QRect(left + k * panel + 320, y, 1, row), Qt::black);
            p.fillRect(QRect(left + k * panel + panel - 1, y, 1, row), Qt::black);
          }
          p.drawText(QRect(left + k * panel + 320, y, panel - 400, row), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(e.subject));
          p.fillRect(QRect(left + k * panel, y + row, panel, 1), Qt::black);
          y += row;
        }
        // Carries on from where the entries stopped, ruling the empty lines down to the panel's
        // end. The schedule's 20 entries leave y at 2877, so 53 more rules follow.
        for (; y < panelTop + 5800; y += row) p.fillRect(QRect(left + k * panel, y, panel, 1), Qt::black);
      };
      rows(0, day.timed, true);
      rows(1, day.calls, false);
      rows(2, day.dayList, false);
    }
    // Finishes the document while the clock still runs, and before ClearFolder removes the file.
    p.end();
    state.PauseTiming();
    ClearFolder();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WritePocketPlannerYearWithQtAlone365)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// The preview of the year's last page: every page before it laid out without drawing.
void BM_PreviewLastPocketPlannerPage365(benchmark::State& state) {
  Setup();
  PlannerPageRecord r{};
  SetDays(r, Day(2026, 1, 1), Day(2026, 12, 31));
  r.words[0] = static_cast<WORD>(0x80 | kSchedulePanel | (kCallsPanel << 4) | (kDayListPanel << 2) | kHeader | kContinue);
  for (int i = 1; i <= 4; ++i) r.words[i] = 50;
  for (LOGFONTA& f : r.fonts) {
    std::strcpy(f.lfFaceName, "Arial");
    // A negative height is a character height in device units, so this record does without the
    // ConvertPlannerFontsAt step of BenchRecord.
    f.lfHeight = -67;
  }
  // An information context serves as the printer reference without starting a job; it is created
  // once, outside the timing.
  HDC ref = CreateICA("pdf", hv::kPdfPrinterName, nullptr, nullptr);
  for (auto _ : state) {
    HDC meta = CreateMetaFileA(nullptr);
    print::JobState().pageShown = 365;
    // The job state is shared, so both fields are set again before each run and none starts from a
    // page count an earlier run left behind.
    print::JobState().pageCount = print::kUnknownPageCount;
    WritePocketPlannerPanelPages(meta, ref, r);
    // Closing the recording turns its context into a metafile handle, which must be deleted
    // separately or every iteration would leak one.
    DeleteMetaFile(CloseMetaFile(meta));
  }
  DeleteDC(ref);
}
BENCHMARK(BM_PreviewLastPocketPlannerPage365)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
