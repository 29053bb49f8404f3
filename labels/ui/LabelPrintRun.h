// The print run after the labels dialog: the chosen cards merged, one print job with every
// envelope on a page of its own or every sheet of labels in the slot order, and two-sided
// sheets in two jobs with the turn-over question between them.
#pragma once

#include <string>
#include <vector>

#include "labels/LabelCollect.h"
#include "labels/LabelMerge.h"
#include "labels/SheetGeometry.h"
#include "platform/win/Windows.h"

namespace labels {

enum LabelMode : int { kLabelModeFirst = 0, kLabelModeSecond = 1, kLabelModeEnvelopes = 2 };

// Everything a run prints with, as the dialog leaves it.
struct LabelRunSetup {
  int mode = kLabelModeFirst;
  LabelFormatRecord format;                 // labels, inches
  std::vector<LayoutElement> cardLayout;    // the built card layout
  std::vector<LayoutElement> envelopeDesign;
  double designWidth = 6.5, designHeight = 4.0;  // envelopes, inches
  std::vector<std::string> cardTexts;       // the chosen cards, in the card file's order
  int classification = 2;                   // ClassifyCardLayout
  CollectOptions collect;
  bool numberGroups = true, headingLetters = true, groupPerLetter = true;
  int startRow = 0, startColumn = 0;
  int copies = 1;
  bool landscape = false;
  bool manualFeed = false;
  EnvelopePlacement envelope;
  bool japanese = false;
};

// What a run did, for its callers and tests.
struct LabelRunResult {
  int labels = 0;
  int pages = 0;
  int jobs = 0;          // print jobs started
  bool backSideAsked = false;
};

// The merged labels of a run, their groups and pages, as printing and the preview use them.
struct PlannedLabelRun {
  CollectedLabels labels;
  GroupingOptions grouping;
  std::vector<LabelGroup> groups;
  int pages = 0;
};
// False when the scratch file took no text; no labels gives 0 pages.
bool PlanLabelRun(const LabelRunSetup& setup, LabelScratchFile& scratch, PlannedLabelRun& out);

LabelRunResult PrintLabelsOrEnvelopes(HWND owner, const LabelRunSetup& setup, LabelScratchFile& scratch);

// The printer's measures from its context (each resolution and printable size at least 1).
PrinterMetrics MeasurePrinterContext(HDC dc);

}  // namespace labels
