/*
 * Turns the setup left by the labels dialog into a plan and then into print jobs. Planning merges
 * the cards into the scratch file, groups them and counts the pages without a device context, so
 * it can run before a job exists. Printing plans first, stops early when there is nothing to
 * print, and prepares its elements against the job's own context before the pages are drawn. The
 * scratch file and the plan must outlive the drawing, because the draw context only points at
 * them.
 */
#include "labels/ui/LabelPrintRun.h"

#include "frame/MessageBoxes.h"
#include "labels/SlotOrder.h"
#include "labels/ui/LabelRender.h"
#include "platform/sys/ResourceIds.h"
#include "print/PrintJob.h"

namespace labels {
namespace {

constexpr int kDecorationPoints = 10;

bool Aborted() { return print::JobState().aborted; }

HDC StartJob(const LabelRunSetup& s) {
  return print::StartPrintJob(nullptr, s.landscape ? 1 : 0, s.copies, s.manualFeed ? 1 : 0);
}

bool PrintEnvelopes(HDC dc, const LabelRunSetup& s, const std::vector<LabelGroup>& groups, LabelDrawContext& c) {
  // Fonts and scaled rectangles are made once for this context and reused on each page. The draw
  // context points into this local, so its card is valid only until the function returns.
  const PreparedEnvelope prepared = PrepareEnvelopeElements(dc, s.envelopeDesign, s.designWidth, s.designHeight,
                                                            s.cardLayout, s.envelope, MeasurePrinterContext(dc));
  c.card = &prepared.card;
  for (const LabelGroup& g : groups) {
    if (Aborted()) return false;
    int r = StartPage(dc);
    if (r <= 0) {
      print::CheckPrintResult(r);
      return false;
    }
    // A group takes one page here, and its first index entry names the label to draw.
    DrawEnvelope(c, prepared.design, prepared.envelope, c.labels->index[static_cast<std::size_t>(g.first)].label);
    r = EndPage(dc);
    if (r <= 0) {
      print::CheckPrintResult(r);
      return false;
    }
  }
  return true;
}

// A negative height asks GDI for the character height rather than the cell height. At 600 dpi the
// 10 points give 10 * 600 / 72 = 83 units, so the height is -83.
HFONT MakeDecorationFont(HDC dc) {
  const int dpiY = std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
  return CreateFontA(-(kDecorationPoints * dpiY / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 4, nullptr);
}

}  // namespace

PrinterMetrics MeasurePrinterContext(HDC dc) {
  PrinterMetrics m;
  m.dpiX = std::max(GetDeviceCaps(dc, LOGPIXELSX), 1);
  m.dpiY = std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
  m.printableWidth = std::max(GetDeviceCaps(dc, HORZRES), 1);
  m.printableHeight = std::max(GetDeviceCaps(dc, VERTRES), 1);
  m.physicalWidth = std::max(GetDeviceCaps(dc, PHYSICALWIDTH), 1);
  m.physicalHeight = std::max(GetDeviceCaps(dc, PHYSICALHEIGHT), 1);
  // Not raised to 1 like the measures above, since 0 is a valid offset.
  m.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  m.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  return m;
}

bool PlanLabelRun(const LabelRunSetup& s, LabelScratchFile& scratch, PlannedLabelRun& out) {
  out = PlannedLabelRun{};
  CollectOptions collect = s.collect;
  // The run's own setting replaces the one carried in the collect options, so that collecting and
  // grouping agree.
  collect.japanese = s.japanese;
  if (!CollectLabelTexts(s.cardTexts, s.cardLayout, s.classification, collect, scratch, out.labels)) return false;
  const bool envelopes = s.mode == kLabelModeEnvelopes;
  GroupingOptions& grouping = out.grouping;
  grouping.envelopes = envelopes;
  grouping.rows = s.format.Rows();
  grouping.columns = s.format.Columns();
  grouping.startRow = s.startRow;
  grouping.startColumn = s.startColumn;
  grouping.groupPerLetter = s.groupPerLetter;
  grouping.headingLetters = s.headingLetters;
  grouping.blocksPerSheet = BlocksPerSheet(s.format.sheetType);
  grouping.twoSided = !envelopes && s.format.twoSided;
  grouping.japanese = s.japanese;
  // An empty run is a success without groups; the caller tells it from a failure by the label
  // count.
  if (out.labels.Count() == 0) return true;
  out.groups = BuildLabelList(out.labels.index, grouping);
  out.pages = CountLabelPages(static_cast<int>(out.groups.size()), grouping);
  return true;
}

LabelRunResult PrintLabelsOrEnvelopes(HWND, const LabelRunSetup& s, LabelScratchFile& scratch) {
  LabelRunResult result;
  PlannedLabelRun plan;
  if (!PlanLabelRun(s, scratch, plan)) return result;
  const CollectedLabels& labels = plan.labels;
  result.labels = labels.Count();
  if (labels.Count() == 0) {
    frame::ShowMessageFromTable(RID_STRING(9080), nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    return result;
  }
  const bool envelopes = s.mode == kLabelModeEnvelopes;
  LabelFormatRecord format = s.format;
  const GroupingOptions& grouping = plan.grouping;
  const std::vector<LabelGroup>& groups = plan.groups;
  result.pages = plan.pages;
  if (result.pages == 0) return result;

  HDC dc = StartJob(s);
  if (!dc) return result;
  ++result.jobs;
  LabelDrawContext c;
  c.dc = dc;
  c.labels = &labels;
  c.scratch = &scratch;
  c.japanese = s.japanese;

  if (envelopes) {
    PrintEnvelopes(dc, s, groups, c);
  } else {
    const PrinterMetrics m = MeasurePrinterContext(dc);
    SheetGeometry sheet = PrepareLabelSheetGeometry(format, m);
    const SizeInches layoutSize = ComputeLabelSize(format, m);
    std::vector<PrintElement> card = PrepareLayoutElements(dc, s.cardLayout, layoutSize.width, layoutSize.height,
                                                           sheet.labelWidth, sheet.labelHeight, false);
    c.card = &card;
    const int n = grouping.blocksPerSheet;
    // One entry per block, page after page: with 2 blocks per sheet, block 1 of page 3 is entry (3
    // - 1) * 2 + 1 = 5.
    const std::vector<int> slots = BuildSlotSequence(format, result.pages, n);
    FontPtr decorationFont(MakeDecorationFont(dc));
    BlockDecoration decoration;
    decoration.font = decorationFont.get();
    decoration.numberGroups = s.numberGroups;
    decoration.headingLetters = s.headingLetters;
    decoration.marginTop = static_cast<int>(format.blockTop * m.dpiY);
    decoration.marginBottom = static_cast<int>(format.blockBottom * m.dpiY);
    for (int page = 1; page <= result.pages && !Aborted(); ++page) {
      int r = StartPage(dc);
      if (r <= 0) {
        print::CheckPrintResult(r);
        break;
      }
      for (int j = 0; j < n; ++j) {
        const int g = slots[static_cast<std::size_t>((page - 1) * n + j)];
        // A 0 ends the page, a negative entry leaves its block blank and goes on, and a positive
        // one is a group number from 1. An abort leaves just this loop, so EndPage still closes
        // the started page.
        if (Aborted() || g == 0) break;
        if (g > 0) PrintLabelBlock(c, sheet, j, groups, g, s.startRow, s.startColumn, decoration);
        if (Aborted()) break;
      }
      r = EndPage(dc);
      if (r <= 0) {
        print::CheckPrintResult(r);
        break;
      }
      if (Aborted()) break;
      // With 4 pages the question comes after page 2.
      if (format.twoSided && result.pages >= 2 && page == result.pages / 2) {
        // Turn-over: the front side is one job, the back side a second one.
        print::FinishPrintJob(dc);
        // Cleared so that the finish at the end does not run again on this job when the user
        // cancels or the second job fails to start.
        dc = nullptr;
        c.dc = nullptr;
        result.backSideAsked = true;
        if (frame::ShowMessageFromTable(RID_STRING(8022), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL) != IDOK)
          break;
        dc = StartJob(s);
        if (!dc) {
          frame::ShowMessageFromTable(RID_STRING(9056), nullptr, MB_OK | MB_ICONEXCLAMATION);
          break;
        }
        ++result.jobs;
        c.dc = dc;
        // Fonts are made for the printer; the second job is the same printer and settings.
        sheet = PrepareLabelSheetGeometry(format, MeasurePrinterContext(dc), true);
      }
    }
  }
  if (dc) {
    print::FinishPrintJob(dc);
  }
  return result;
}

}  // namespace labels
