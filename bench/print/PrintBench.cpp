// Printing costs: a busy year of day pages written through the page primitives to the PDF
// printer, against Qt drawing the same texts, fonts and positions into a QPdfWriter under the
// same memory rule a print job holds (process CPU time, every thread); and one preview page
// (the writer's run, its recording and the painting of a 1280 by 800 window).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/FrameState.h"
#include "platform/sys/Modules.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/PrintJobMemory.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "print/PagePrimitives.h"
#include "print/PrintJob.h"

namespace {

const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

// A busy day: a heading and 24 entries in two columns.
struct DayText {
  std::string heading;
  std::vector<std::string> entries;
};

const std::vector<DayText>& Year() {
  static std::vector<DayText> days = [] {
    std::vector<DayText> out;
    for (int d = 0; d < 366; ++d) {
      DayText day;
      day.heading = "Day " + std::to_string(d + 1) + " of the year";
      for (int i = 0; i < 24; ++i) {
        day.entries.push_back(std::to_string(8 + i / 2) + (i % 2 ? ":30 " : ":00 ") + "Meeting with the team about item " +
                              std::to_string(d * 24 + i));
      }
      out.push_back(std::move(day));
    }
    return out;
  }();
  return days;
}

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

void Setup() {
  static bool done = [] {
    hv::test::Init();
    hv::HideDesktopPrinters(true);
    hv::SetPdfPrinterFolder(Folder().path().toStdString());
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    return true;
  }();
  (void)done;
}

void ClearFolder() {
  QDir dir(Folder().path());
  for (const QString& f : dir.entryList(QDir::Files)) dir.remove(f);
}

// Draws one day page through the primitives (600 dpi: an inch is 600 units).
void DrawDay(HDC out, HDC ref, const DayText& day, HFONT heading, HFONT body) {
  SelectObject(out, heading);
  SelectObject(ref, heading);
  print::PrintTextLine(out, ref, day.heading.c_str(), RECT{600, 600, 4200, 900});
  print::PrintHLine(out, 600, 4200, 950, 6);
  SelectObject(out, body);
  SelectObject(ref, body);
  for (size_t i = 0; i < day.entries.size(); ++i) {
    int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
    RECT r{600 + col * 1800, 1000 + row * 250, 2350 + col * 1800, 1250 + row * 250};
    print::PrintTextLine(out, ref, day.entries[i].c_str(), r);
  }
}

LOGFONTA BenchFont(int points, bool bold) {
  LOGFONTA lf{};
  lf.lfHeight = -(600 * points / 72);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  return lf;
}

HFONT MakeFont(int points, bool bold) {
  const LOGFONTA lf = BenchFont(points, bold);
  return CreateFontIndirectA(&lf);
}

void BM_WriteYearOfDayPagesToPdf366(benchmark::State& state) {
  Setup();
  HFONT heading = MakeFont(16, true), body = MakeFont(9, false);
  for (auto _ : state) {
    HDC dc = CreateDCA("pdf", hv::kPdfPrinterName, nullptr, nullptr);
    DOCINFOA di{sizeof(DOCINFOA), "Bench year", nullptr, nullptr, 0};
    StartDocA(dc, &di);
    SetBkMode(dc, TRANSPARENT);  // as the writers print, and as Qt draws below: no fill behind texts
    print::JobState().drawPage = 1;
    for (const DayText& day : Year()) {
      StartPage(dc);
      DrawDay(dc, dc, day, heading, body);
      EndPage(dc);
    }
    EndDoc(dc);
    DeleteDC(dc);
    state.PauseTiming();
    ClearFolder();
    state.ResumeTiming();
  }
  DeleteObject(heading);
  DeleteObject(body);
}
BENCHMARK(BM_WriteYearOfDayPagesToPdf366)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteYearOfDayPagesWithQtAlone366(benchmark::State& state) {
  Setup();
  // The very fonts the pages print with: the face a LOGFONT names resolves as the printer's does.
  const QFont heading = hv::FontFromLogFont(BenchFont(16, true)), body = hv::FontFromLogFont(BenchFont(9, false));
  for (auto _ : state) {
    const hv::PrintJobMemory memory;  // the rule a print job runs under, from StartDoc to EndDoc
    QPdfWriter pdf(Folder().filePath("qt.pdf"));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    bool first = true;
    for (const DayText& day : Year()) {
      if (!first) pdf.newPage();
      first = false;
      p.setFont(heading);
      p.drawText(QRect(600, 600, 3600, 300), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(day.heading));
      p.fillRect(QRect(600, 950, 3600, 6), Qt::black);
      p.setFont(body);
      for (size_t i = 0; i < day.entries.size(); ++i) {
        int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        p.drawText(QRect(600 + col * 1800, 1000 + row * 250, 1750, 250), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(day.entries[i]));
      }
    }
    p.end();
    state.PauseTiming();
    ClearFolder();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WriteYearOfDayPagesWithQtAlone366)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One preview page: the writer walks to the page, draws it into a recording, and the page is
// painted into a 1280 by 800 window picture.
void PreviewPage(benchmark::State& state, int page) {
  Setup();
  HFONT heading = MakeFont(16, true), body = MakeFont(9, false);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 1280, 800);
  SelectObject(mem, bmp);
  HDC ref = CreateICA("pdf", hv::kPdfPrinterName, nullptr, nullptr);
  for (auto _ : state) {
    print::JobState().pageShown = page;
    // The writer's run and the recording.
    HDC meta = CreateMetaFileA(nullptr);
    auto writer = [&](HDC out) {
      print::PrintJobState& s = print::JobState();
      s.currentPage = 1;
      print::UpdateLastPageFlag();
      for (int d = 1; d <= 366; ++d) {
        if (s.drawPage) DrawDay(out, ref, Year()[static_cast<size_t>(d - 1)], heading, body);
        if (d >= s.pageShown) break;
        ++s.currentPage;
        print::UpdateLastPageFlag();
      }
    };
    writer(meta);
    HMETAFILE mf = CloseMetaFile(meta);
    // The painting, scaled to fit the window as the preview does.
    PatBlt(mem, 0, 0, 1280, 800, WHITENESS);
    SaveDC(mem);
    SetMapMode(mem, MM_ANISOTROPIC);
    SetWindowExtEx(mem, 4960, 7016, nullptr);
    SetViewportExtEx(mem, 555, 781, nullptr);
    PlayMetaFile(mem, mf);
    RestoreDC(mem, -1);
    DeleteMetaFile(mf);
  }
  DeleteDC(ref);
  DeleteDC(mem);
  DeleteObject(bmp);
  ReleaseDC(nullptr, screen);
  DeleteObject(heading);
  DeleteObject(body);
}

void BM_PaintPreviewPage1(benchmark::State& state) { PreviewPage(state, 1); }
void BM_PaintPreviewPage100(benchmark::State& state) { PreviewPage(state, 100); }
BENCHMARK(BM_PaintPreviewPage1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPreviewPage100)->Unit(benchmark::kMillisecond);

}  // namespace
