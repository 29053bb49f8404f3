// A large label run: 3,000 cards sorted by a field other than the index field, grouped per
// letter, merged into a 3 x 10 Letter sheet and printed to the PDF printer.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/FrameState.h"
#include "labels/ui/LabelPrintRun.h"
#include "platform/sys/Modules.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "print/PrintJob.h"

namespace {

// An existing platform setting is kept, and the initializer runs before main, ahead of any Qt
// start-up in the benchmarks.
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

QTemporaryDir& Folder() {
  // Made on first use and removed with its contents when the program ends. The PDFs and the
  // scratch files share it.
  static QTemporaryDir dir;
  return dir;
}

void Setup() {
  // The initializer of a local static runs once, so every benchmark can call Setup without
  // repeating the work.
  static bool done = [] {
    hv::test::Init();
    hv::HideDesktopPrinters(true);
    hv::TestPrinterSetup printer;
    printer.dpi = 600;
    printer.offset = 0;
    printer.folder = Folder().path().toStdString();
    hv::SetTestPrinter(printer);
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    return true;
  }();
  (void)done;
}

// Builds the whole input of a run in memory. With 0 cards it still gives the full sheet format,
// which is how the dialog benchmark uses it.
labels::LabelRunSetup Run(int cards) {
  labels::LabelRunSetup s;
  s.format = labels::DefaultLabelFormat("3x10");
  s.format.blockTop = s.format.blockBottom = s.format.blockLeft = s.format.blockRight = 0;
  s.format.rowGap = 0;
  s.format.columnGap = 0.125;
  // On a Letter sheet these margins leave 10 inches for ten rows, 1 inch each. Across, 8.5 less
  // 0.375 of margins and two gaps of 0.125 leaves 7.875, or 2.625 inches for each of three labels.
  s.format.sheetTop = s.format.sheetBottom = 0.5;
  s.format.sheetLeft = s.format.sheetRight = 0.1875;
  // Rows and columns are stored less one: 9 and 2 mean ten rows of three.
  s.format.rows1 = 9;
  s.format.columns1 = 2;
  labels::LayoutElement e;
  e.kind = labels::kKindFieldList;
  const std::string m(1, labels::kFieldMarker);
  // Four markers, one for each entry in fields, with the first two on the same line and a carriage
  // return between lines.
  e.SetText(m + " " + m + "\r" + m + "\r" + m);
  e.fields[0] = 0; e.fields[1] = 1; e.fields[2] = 2; e.fields[3] = 3;
  e.fieldCount = 4;
  e.left = e.top = 6;
  e.right = 246;
  e.bottom = 90;
  e.fontSlot = 1;
  e.pointSize = 8;
  e.SetFace("Sans Serif");
  s.cardLayout = {e};
  s.classification = 3;
  s.collect.fieldCount = 4;
  // Fields count from 0 in the order of the card's text lines, so 1 is the surname line.
  s.collect.sortField = 1;
  for (int i = 0; i < cards; ++i) {
    // 7919 leaves 15 when divided by 26, so the letters jump about and 26 cards in a row get 26
    // different ones: A, P, E and so on. The cards therefore arrive unsorted.
    const char surname = static_cast<char>('A' + (i * 7919) % 26);
    // Card 1 reads Given1, Purname1, 1 High Street, Town 1. Surnames repeat after 26 x 97 = 2,522
    // cards, so the sort also meets equal keys.
    s.cardTexts.push_back("Given" + std::to_string(i) + "\r\n" + surname + "urname" + std::to_string(i % 97) + "\r\n" +
                          std::to_string(i) + " High Street\r\nTown " + std::to_string(i % 13) + "\r\n");
  }
  return s;
}

void BM_PrintSortedLabels3000(benchmark::State& state) {
  Setup();
  const labels::LabelRunSetup setup = Run(3000);
  for (auto _ : state) {
    labels::LabelScratchFile scratch;
    scratch.Open(Folder().path().toStdString());
    // The job state is global, so it is reset to keep one pass from starting with what the last
    // one left.
    print::JobState() = print::PrintJobState{};
    const labels::LabelRunResult r = labels::PrintLabelsOrEnvelopes(nullptr, setup, scratch);
    benchmark::DoNotOptimize(r.pages);
    // A run that stops early would look fast, so a wrong label count turns the result into an
    // error.
    if (r.labels != 3000) state.SkipWithError("not every card was printed");
    QDir dir(Folder().path());
    // Clears the printed files so they don't pile up over the passes. This is inside the timed
    // loop.
    for (const QString& f : dir.entryList({"*.pdf"}, QDir::Files)) dir.remove(f);
  }
}
BENCHMARK(BM_PrintSortedLabels3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "labels/ui/LabelPreview.h"

namespace {

// One preview page of a 3 x 10 sheet of a 3,000-label run: the slot walk up to the page, the
// labels drawn, and the page painted into a 1,280 x 800 window image.
void PreviewPage(benchmark::State& state, int page) {
  Setup();
  static const labels::LabelRunSetup setup = Run(3000);
  labels::LabelScratchFile scratch;
  scratch.Open(Folder().path().toStdString());
  const int pages = labels::BeginLabelPreview(setup, scratch);
  // 3,000 labels at 30 to a sheet make exactly 100 pages, so page 100 is the last one.
  if (pages < page) {
    state.SkipWithError("the run has too few pages");
    return;
  }
  HDC reference = print::CreatePrinterDC(nullptr, 0, 1, 0, 1);
  HDC screen = GetDC(nullptr);
  HDC window = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1280, 800);
  HGDIOBJ old = SelectObject(window, bitmap);
  const int width = GetDeviceCaps(reference, HORZRES), height = GetDeviceCaps(reference, VERTRES);
  for (auto _ : state) {
    RECT all{0, 0, 1280, 800};
    FillRect(window, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Restoring this state after the page is drawn brings back pixel units, which the next pass
    // needs for its white fill to cover the whole bitmap.
    const int saved = SaveDC(window);
    // The mode must be set before the extents, which fixed mapping modes ignore.
    SetMapMode(window, MM_ANISOTROPIC);
    SetWindowExtEx(window, width, height, nullptr);
    // Fits the page to the 800 pixel height and keeps its proportions: a page of 5,100 x 6,600
    // printer dots becomes 618 x 800.
    SetViewportExtEx(window, 800 * width / height, 800, nullptr);
    print::JobState().pageShown = page;
    labels::PreviewLabelPage(window, reference);
    RestoreDC(window, saved);
    benchmark::DoNotOptimize(GetPixel(window, 100, 100));
  }
  // A bitmap can't be deleted while it is selected into a device context, so the old one goes back
  // first.
  SelectObject(window, old);
  DeleteObject(bitmap);
  DeleteDC(window);
  ReleaseDC(nullptr, screen);
  DeleteDC(reference);
  labels::EndLabelPreview();
}

void BM_PreviewLabelPage1Of3000(benchmark::State& state) { PreviewPage(state, 1); }
void BM_PreviewLabelPage100Of3000(benchmark::State& state) { PreviewPage(state, 100); }
BENCHMARK(BM_PreviewLabelPage1Of3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewLabelPage100Of3000)->Unit(benchmark::kMillisecond);

}  // namespace

#include "labels/ui/CustomSheetDialog.h"
#include "labels/ui/LabelsDialog.h"
#include "platform/maker/ui/DateControls.h"

namespace {

// A measure changed in the custom sheet dialog: the field read, the fields and sizes shown
// again and the sheet picture repainted.
void BM_ChangeCustomSheetMeasure(benchmark::State& state) {
  Setup();
  LoadLibraryA("pickfloa");
  labels::LabelJob& job = labels::CurrentLabelJob();
  // The job is shared by the label dialogs, so it starts from defaults here. The format and
  // printer metrics are filled in before the dialog is created.
  job = labels::LabelJob{};
  job.current = Run(0).format;
  HDC reference = print::CreatePrinterDC(nullptr, 0, 1, 0, 1);
  job.metrics = labels::MeasurePrinterContext(reference);
  DeleteDC(reference);
  HWND dialog = CreateDialogParamA(frame::Frame().resources, MAKEINTRESOURCEA(3003), nullptr, labels::LbDlg3Proc, 0);
  if (!dialog) {
    state.SkipWithError("no custom sheet dialog");
    return;
  }
  ShowWindow(dialog, SW_SHOW);
  // Work still queued from opening the dialog would be counted in the first pass. A dialog that
  // keeps producing messages can't be timed and is given up.
  if (hv::test::PumpUntilIdle() > 1000) {
    state.SkipWithError("the dialog does not settle");
    DestroyWindow(dialog);
    return;
  }
  double margin = 0.1;
  for (auto _ : state) {
    // The margin climbs by 0.01 until it passes 0.3, then drops to 0.1, so each pass enters a
    // value that differs from the one before.
    margin = margin > 0.3 ? 0.1 : margin + 0.01;
    SendDlgItemMessageA(dialog, 578, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&margin));
    // The value is set by message and the focus never moves, so the notice of leaving the field is
    // sent by hand to make the dialog take it up.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(578, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 578)));
    UpdateWindow(GetDlgItem(dialog, labels::kPicture));
    benchmark::DoNotOptimize(job.firstLabel.left);
  }
  DestroyWindow(dialog);
  hv::test::PumpUntilIdle();
}
BENCHMARK(BM_ChangeCustomSheetMeasure)->Unit(benchmark::kMillisecond);

}  // namespace
