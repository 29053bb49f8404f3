/*
 * Prints one page of outlines as a print job of its own: the frames are computed from the sheet
 * format and the measured printer context, then drawn with a black border one unit wide.
 */
#include "labels/ui/LabelTestSheet.h"

#include "labels/SheetGeometry.h"
#include "labels/ui/LabelPrintRun.h"
#include "labels/ui/LabelRender.h"
#include "print/PrintJob.h"

namespace labels {

int PrintTestSheet(const LabelFormatRecord& format, bool landscape) {
  HDC dc = print::StartPrintJob(nullptr, landscape ? 1 : 0, 1, 0);
  if (!dc) return 0;
  const TestSheetFrames frames = ComputeTestSheet(format, MeasurePrinterContext(dc));
  int ended = 0;
  int r = StartPage(dc);
  if (r > 0) {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const auto frame = [&](const DeviceRect& d) { DrawRectFrame(dc, RECT{d.left, d.top, d.right, d.bottom}, 1, black); };
    if (frames.pageFrame) {
      DeviceRect page = frames.page;
      // One unit in on each side: a page from 0 to 100 is framed from 1 to 99.
      page.left += 1; page.top += 1; page.right -= 1; page.bottom -= 1;
      frame(page);
    }
    for (const DeviceRect& b : frames.blocks) frame(b);
    for (const DeviceRect& l : frames.labels) frame(l);
    DeleteObject(black);
    r = EndPage(dc);
    ended = r > 0;
  }
  if (r <= 0) print::CheckPrintResult(r);
  print::FinishPrintJob(dc);
  return ended;
}

}  // namespace labels
