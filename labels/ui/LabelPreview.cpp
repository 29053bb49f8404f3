/*
 * Shows a label run in the print preview without printing it. BeginLabelPreview plans the run and
 * keeps it in one static PreviewRun; the two page writers then draw whichever page
 * JobState().pageShown names, and EndLabelPreview clears the run. Setup and scratch file are held
 * as pointers, so both must outlive the preview.
 */
#include "labels/ui/LabelPreview.h"

#include "labels/SlotOrder.h"
#include "labels/ui/LabelRender.h"
#include "labels/ui/LabelServices.h"
#include "print/Preview.h"
#include "print/PrintJob.h"

namespace labels {
namespace {

struct PreviewRun {
  const LabelRunSetup* setup = nullptr;
  const LabelScratchFile* scratch = nullptr;
  PlannedLabelRun plan;
};

PreviewRun& Run() {
  static PreviewRun run;
  return run;
}

// Reads the setup without a test, so the writers check it first. They also set `card` themselves,
// as it points to elements that live in the writer.
LabelDrawContext DrawContext(HDC output, HDC reference) {
  LabelDrawContext c;
  c.dc = output;
  c.reference = reference;
  c.labels = &Run().plan.labels;
  c.scratch = Run().scratch;
  c.japanese = Run().setup->japanese;
  return c;
}

}  // namespace

void PreviewLabelPage(HDC output, HDC reference) {
  const PreviewRun& run = Run();
  if (!run.setup || !reference) return;
  const LabelRunSetup& s = *run.setup;
  const int k = print::JobState().pageShown, pages = run.plan.pages;
  if (k < 1 || k > pages) return;
  LabelFormatRecord format = s.format;
  const PrinterMetrics m = MeasurePrinterContext(reference);
  // In a two-sided run the second half of the pages are backs: of 6 pages, 4 to 6.
  const bool back = format.twoSided && pages > 1 && k > pages / 2;
  const SheetGeometry sheet = PrepareLabelSheetGeometry(format, m, back);
  const SizeInches layoutSize = ComputeLabelSize(format, m);
  const std::vector<PrintElement> card = PrepareLayoutElements(reference, s.cardLayout, layoutSize.width,
                                                               layoutSize.height, sheet.labelWidth, sheet.labelHeight,
                                                               false);
  LabelDrawContext c = DrawContext(output, reference);
  c.card = &card;
  const int n = run.plan.grouping.blocksPerSheet;
  const std::vector<int> slots = BuildSlotSequence(format, pages, n);
  const int dpiY = std::max(GetDeviceCaps(reference, LOGPIXELSY), 1);
  // 10 points in the printer's pixels, 83 at 600 dpi; the minus sign asks for character height
  // rather than cell height.
  FontPtr font(CreateFontA(-(10 * dpiY / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 4, nullptr));
  BlockDecoration decoration;
  decoration.font = font.get();
  decoration.numberGroups = s.numberGroups;
  decoration.headingLetters = s.headingLetters;
  decoration.marginTop = static_cast<int>(format.blockTop * m.dpiY);
  decoration.marginBottom = static_cast<int>(format.blockBottom * m.dpiY);
  for (int j = 0; j < n; ++j) {
    // Each page takes n entries in turn: with 4 blocks, page 2 uses entries 4 to 7.
    const std::size_t at = static_cast<std::size_t>((k - 1) * n + j);
    if (at >= slots.size()) break;
    const int g = slots[at];
    // 0 ends the page, a negative entry leaves just this block empty, and a positive one is the
    // group to print.
    if (g == 0) break;
    if (g > 0) PrintLabelBlock(c, sheet, j, run.plan.groups, g, s.startRow, s.startColumn, decoration);
  }
}

void PreviewEnvelopePage(HDC output, HDC reference) {
  const PreviewRun& run = Run();
  if (!run.setup || !reference) return;
  const LabelRunSetup& s = *run.setup;
  const int k = print::JobState().pageShown;
  if (k < 1 || k > static_cast<int>(run.plan.groups.size())) return;
  const PreparedEnvelope prepared = PrepareEnvelopeElements(reference, s.envelopeDesign, s.designWidth, s.designHeight,
                                                            s.cardLayout, s.envelope, MeasurePrinterContext(reference));
  LabelDrawContext c = DrawContext(output, reference);
  c.card = &prepared.card;
  DrawRectFrame(output, prepared.envelope, 2, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Each group is one envelope, addressed with the group's first label.
  const LabelGroup& g = run.plan.groups[static_cast<std::size_t>(k - 1)];
  DrawEnvelope(c, prepared.design, prepared.envelope, run.plan.labels.index[static_cast<std::size_t>(g.first)].label);
}

void RegisterLabelPreviewWriters() {
  // Measured on a printer context with the run's orientation, copies and manual feed.
  auto reference = [] {
    // Looks up the run when the context is asked for, not at registration, so the current setup
    // counts; with no run the plain printer context serves.
    const LabelRunSetup* s = Run().setup;
    if (!s) return print::GetPrinterInfoDC();
    return print::CreatePrinterDC(nullptr, s->landscape ? 1 : 0, s->copies, s->manualFeed ? 1 : 0, 1);
  };
  print::RegisterPreviewWriter(kLabelPreviewJob, PreviewLabelPage, true, reference);
  print::RegisterPreviewWriter(kEnvelopePreviewJob, PreviewEnvelopePage, true, reference);
}

// Returns the number of preview pages, one per group for envelopes. If planning fails or gives no
// pages it returns 0 and clears the run, so no pointer to the caller's setup remains.
int BeginLabelPreview(const LabelRunSetup& setup, LabelScratchFile& scratch) {
  PreviewRun& run = Run();
  run.setup = &setup;
  run.scratch = &scratch;
  if (!PlanLabelRun(setup, scratch, run.plan) || run.plan.pages == 0) {
    run = PreviewRun{};
    return 0;
  }
  return setup.mode == kLabelModeEnvelopes ? static_cast<int>(run.plan.groups.size()) : run.plan.pages;
}

void EndLabelPreview() { Run() = PreviewRun{}; }

int PreviewLabels(HWND owner, const LabelRunSetup& setup) {
  LabelScratchFile& scratch = ScratchFile();
  // Reuses a scratch file that is already open; one opened here is left open.
  if (!scratch.IsOpen() && !scratch.Open()) return 0;
  const int pages = BeginLabelPreview(setup, scratch);
  if (pages == 0) return 0;
  RegisterLabelPreviewWriters();
  print::PrintJobState& js = print::JobState();
  js.jobKind = setup.mode == kLabelModeEnvelopes ? kEnvelopePreviewJob : kLabelPreviewJob;
  js.request = nullptr;
  // Page numbers start at 1, and the writers ignore anything lower.
  js.pageShown = 1;
  js.twoPages = 0;
  js.pageCount = pages;
  print::RunPrintPreview(owner);
  // Must come after the preview has returned, since the writers read the run while pages are
  // shown.
  EndLabelPreview();
  return pages;
}

}  // namespace labels
