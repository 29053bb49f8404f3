// Card printing: 3,000 cards with field names and notes printed as a continuous list to the PDF
// printer.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "frame/FrameState.h"
#include "platform/sys/Modules.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "print/PrintJob.h"
#include "print/cards/CardPageWriter.h"
#include "print/cards/CardPrintDialog.h"
#include "print/cards/CardPrintSettings.h"
#include "tests/cardfile/CardTestSupport.h"

namespace {

// Builds a card file in a temporary folder, opens it as the current cardfile and times whole print
// jobs over it. Setup runs once, outside the timed loop, and leaves its results in shared state:
// the printer folder, the open cardfile and the print settings. Each iteration then creates a
// printer context, prints and deletes the PDF with the clock stopped. The platform variable is set
// during static initialization, before main, and a value already in the environment is kept.
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

void Setup(int cards) {
  hv::test::Init();
  hv::HideDesktopPrinters(true);
  hv::SetPdfPrinterFolder(Folder().path().toStdString());
  frame::Frame().resources = LoadLibraryA("uitext.dll");
  card::SetCardDataFolder(Folder().path().toStdString());
  cardtest::Fixture f;
  for (int i = 0; i < cards; ++i) {
    cardtest::FixtureCard c;
    // Adding 100000 keeps the numbers at six digits, so text order equals index order: card 0 is
    // "Card 100000" and card 2999 is "Card 102999".
    c.line = "Card " + std::to_string(100000 + i);
    c.text = c.line + "\r\n555-" + std::to_string(1000 + i % 9000);
    c.note = "Met at the fair; call back about order " + std::to_string(i) + ".";
    c.stamp += i;
    f.cards.push_back(c);
  }
  const std::string path = Folder().path().toStdString() + "/bench.crd";
  cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
  card::OpenCardfileAsCurrent(card::OpenCardfile(), path);
}

void BM_PrintCardsContinuousToPdf3000(benchmark::State& state) {
  Setup(3000);
  print::CardPrintSettings& s = print::CardPrint();
  s.rangeStart = 0;
  s.rangeEnd = 3000;
  s.layout = -1;
  s.printNote = true;
  print::LoadCardFonts();
  int pages = 0;
  for (auto _ : state) {
    HDC dc = CreateDCA("pdf", hv::kPdfPrinterName, nullptr, nullptr);
    print::ConvertCardFonts(0);
    DOCINFOA di{sizeof(DOCINFOA), "Bench cards", nullptr, nullptr, 0};
    StartDocA(dc, &di);
    pages = print::PrintCardPages(dc, dc, true);
    EndDoc(dc);
    DeleteDC(dc);
    print::ConvertCardFonts(1);
    state.PauseTiming();
    QDir dir(Folder().path());
    // Only the PDFs are removed, since bench.crd, the open cardfile, lies in the same folder.
    for (const QString& name : dir.entryList({"*.pdf"}, QDir::Files)) dir.remove(name);
    state.ResumeTiming();
  }
  // Overwritten by each run, so the counter holds the last run's page count.
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintCardsContinuousToPdf3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
