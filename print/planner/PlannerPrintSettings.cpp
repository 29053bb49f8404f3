/*
 * Converts the fonts of a planner record between stored points and device units, and connects each
 * preview job kind to its page writer. A preview takes the record from the shared job state,
 * converts it in place, runs the writer and converts it back, so the record holds stored values
 * again afterwards.
 */
#include "print/planner/PlannerPrintSettings.h"

#include <cstdlib>

#include "print/PrintJob.h"
#include "print/Preview.h"
#include "print/planner/DeskPlannerWriters.h"
#include "print/planner/PocketPlannerWriters.h"

namespace print::planner {

void ConvertPlannerFontsAt(PlannerPageRecord& record, int kind, int direction, int dpi) {
  if (dpi <= 0) return;
  const int count = kind == kThreeLayoutKind ? 3 : 6;
  for (int i = 0; i < count; ++i) {
    LOGFONTA& f = record.fonts[static_cast<std::size_t>(i)];
    if (direction == 0) {
      // At 600 dpi, 10 points gives 6036 / -72 = -83; the way back gives (300 + 5976) / 600 = 10.
      // The negative height asks GDI for character height, without internal leading.
      f.lfHeight = (dpi * f.lfHeight + 36) / -72;
      f.lfWeight = f.lfWeight != 0 ? 700 : 400;
    } else {
      f.lfHeight = (dpi / 2 + std::abs(f.lfHeight) * 72) / dpi;
      f.lfWeight = f.lfWeight > 400 ? 1 : 0;
    }
  }
}

int ConvertPlannerFonts(PlannerPageRecord& record, int kind, int direction) {
  HDC ic = GetPrinterInfoDC();
  if (!ic) return 0;
  // Both directions need the same resolution: 10 points converted at 300 dpi becomes -42, which
  // would come back as 5 at 600.
  const int dpi = GetDeviceCaps(ic, LOGPIXELSY);
  DeleteDC(ic);
  ConvertPlannerFontsAt(record, kind, direction, dpi);
  return 1;
}

namespace {

void PreviewWith(HDC output, HDC reference, int kind, void (*writer)(HDC, HDC, PlannerPageRecord&)) {
  auto* record = static_cast<PlannerPageRecord*>(JobState().request);
  if (!record) return;
  // Read once from the reference context and used for both conversions, so the sizes return
  // unchanged.
  const int dpi = GetDeviceCaps(reference, LOGPIXELSY);
  ConvertPlannerFontsAt(*record, kind, 0, dpi);
  writer(output, reference, *record);
  ConvertPlannerFontsAt(*record, kind, 1, dpi);
}

void PocketWriter(HDC output, HDC reference, PlannerPageRecord& record) {
  if (IsFixedFormat(record))
    WritePocketPlannerFixedPages(output, reference, record);
  else
    WritePocketPlannerPanelPages(output, reference, record);
}

}  // namespace

void RegisterPlannerPreviewWriters() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPreviewWriter(kSixLayoutJob, [](HDC o, HDC r) { PreviewWith(o, r, kSixLayoutKind, WriteSixLayoutPlannerPages); });
  RegisterPreviewWriter(kThreeLayoutJob, [](HDC o, HDC r) { PreviewWith(o, r, kThreeLayoutKind, WriteThreeLayoutPlannerPages); });
  RegisterPreviewWriter(kPocketJob, [](HDC o, HDC r) { PreviewWith(o, r, kPocketKind, PocketWriter); });
}

}  // namespace print::planner
