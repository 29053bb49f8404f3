// A label format turned into sizes and positions on the printer: the label size a card layout
// is drawn at, each block of a sheet and each label in it, the back side of two-sided
// printing, and an envelope on its page. Every edge is computed from unrounded device
// measures and rounded once, so printing, preview, the sheet picture and the test sheet agree
// and no error adds up along a row or a column.
#pragma once

#include <vector>

#include "labels/LayoutRecords.h"

namespace labels {

struct PrinterMetrics {
  int dpiX = 1, dpiY = 1;                    // LOGPIXELSX, LOGPIXELSY
  int printableWidth = 1, printableHeight = 1;
  int physicalWidth = 1, physicalHeight = 1;
  int offsetX = 0, offsetY = 0;              // printing offset
};

struct DeviceRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const DeviceRect&) const = default;
};

struct SizeInches {
  double width = 0, height = 0;
};

// Blocks per sheet by sheet type: 1, 2, 3, 4, 2, 3.
int BlocksPerSheet(int sheetType);

// The label size in inches, each side at least 0.1.
SizeInches ComputeLabelSize(const LabelFormatRecord& f, const PrinterMetrics& m);
// The same before the 0.1 floor, with every negative step made 0 (the dialog's size text).
SizeInches LabelSizeForDisplay(const LabelFormatRecord& f, const PrinterMetrics& m);

// The sheet in device units, unrounded.
struct SheetGeometry {
  int sheetType = 1;
  int rows = 1, columns = 1;
  double blockLeft = 0, blockTop = 0, blockWidth = 0, blockHeight = 0;
  double blockColumnGap = 0, blockRowGap = 0;
  double marginLeft = 0, marginTop = 0;      // block margins
  double labelWidth = 0, labelHeight = 0;
  double columnGap = 0, rowGap = 0;          // label gaps
  double shiftSecond = 0;                    // type 2 with the shift option: sB - sT

  DeviceRect Block(int j) const;
  DeviceRect Label(int j, int row, int column) const;
  // The label size as a whole number of device units (the first label's).
  int LabelWidth() const { return Label(0, 0, 0).Width(); }
  int LabelHeight() const { return Label(0, 0, 0).Height(); }
  // The unrounded top-left corner of block j.
  void Origin(int j, double& left, double& top) const;
};

// The front side; `back` applies the exchanges of the back side of two-sided printing (placed
// from the printable area, with no printing-offset correction).
SheetGeometry PrepareLabelSheetGeometry(const LabelFormatRecord& f, const PrinterMetrics& m, bool back = false);

struct EnvelopePlacement {
  bool landscape = true;
  int feedPosition = 1;            // 0, 1, 2
  double horizontalOffset = 0;     // inches
  double verticalOffset = 0;
};
// The envelope of `widthInches` × `heightInches` on the page.
DeviceRect PlaceEnvelope(double widthInches, double heightInches, const EnvelopePlacement& p, const PrinterMetrics& m);

// The frames of the test sheet: the page frame (when any sheet margin is set), each block and
// each label, all from the same geometry as printing.
struct TestSheetFrames {
  bool pageFrame = false;
  DeviceRect page;
  std::vector<DeviceRect> blocks;
  std::vector<DeviceRect> labels;
};
TestSheetFrames ComputeTestSheet(const LabelFormatRecord& f, const PrinterMetrics& m);

}  // namespace labels
