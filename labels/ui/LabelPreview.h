// The labels dialog's print preview: the run prepared as printing prepares it, and the page
// writers of job kinds 20 (a sheet of labels) and 21 (an envelope), which draw a page exactly
// as the print run does.
#pragma once

#include "labels/ui/LabelPrintRun.h"
#include "platform/win/Windows.h"

namespace labels {

inline constexpr int kLabelPreviewJob = 20;
inline constexpr int kEnvelopePreviewJob = 21;

// Runs the preview over `owner`; the pages it showed, 0 when nothing was to preview.
int PreviewLabels(HWND owner, const LabelRunSetup& setup);
// The run the page writers draw: merged into the scratch file, grouped and paged; the pages
// shown (envelopes: one per group), 0 when there is nothing to show. EndLabelPreview drops it.
int BeginLabelPreview(const LabelRunSetup& setup, LabelScratchFile& scratch);
void EndLabelPreview();
// Page writers: page JobState().pageShown of the run being previewed, measured on `reference`.
void PreviewLabelPage(HDC output, HDC reference);
void PreviewEnvelopePage(HDC output, HDC reference);
void RegisterLabelPreviewWriters();

}  // namespace labels
