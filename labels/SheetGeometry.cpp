/*
 * Works out label sizes and the device rectangles of blocks, labels and envelopes from a format
 * and the printer's metrics. The size in inches and the sheet geometry in device units are
 * calculated separately but divide the sheet through the same helper, which works in either unit.
 * PrepareLabelSheetGeometry must run before a block or label is asked for; Origin then finds the
 * block's corner, and Block and Label add their offsets and round. The test sheet walks that same
 * geometry.
 */
#include "labels/SheetGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace labels {
namespace {

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// The usable width and height of one block before the block's own margins.
void DivideBySheetType(int type, double gapH, double gapV, double& w, double& h) {
  // Types 2 and 4 have two blocks across and type 3 three; types 4 and 5 have two down and type 6
  // three. Other types leave the size whole. Gaps and sizes must share a unit: 11 wide with a gap
  // of 0.5 gives 5.25 for type 2.
  if (type == 2 || type == 4) w = (w - gapH) * 0.5;
  else if (type == 3) w = (w - 2 * gapH) / 3.0;
  if (type == 4 || type == 5) h = (h - gapV) * 0.5;
  else if (type == 6) h = (h - 2 * gapV) / 3.0;
}

SizeInches LabelInches(const LabelFormatRecord& f, const PrinterMetrics& m, bool clampNegative) {
  const auto floor0 = [&](double v) { return clampNegative ? std::max(v, 0.0) : v; };
  // The cast keeps the fraction: 2550 dots at 300 per inch are 8.5 inches, not 8.
  double w = floor0(static_cast<double>(m.physicalWidth) / m.dpiX - f.sheetLeft - f.sheetRight);
  double h = floor0(static_cast<double>(m.physicalHeight) / m.dpiY - f.sheetTop - f.sheetBottom);
  DivideBySheetType(f.sheetType, f.blockColumnGap, f.blockRowGap, w, h);
  w = floor0(w);
  h = floor0(h);
  // n + 1 labels have n gaps between them. An undivided sheet 8.5 wide, with two columns, a 0.2
  // gap and 0.5 margins, gives (8.5 - 0.2 - 1.0) / 2 = 3.65.
  w = floor0((w - f.columns1 * f.columnGap - f.blockLeft - f.blockRight) / (f.columns1 + 1));
  h = floor0((h - f.rows1 * f.rowGap - f.blockTop - f.blockBottom) / (f.rows1 + 1));
  return {w, h};
}

}  // namespace

int BlocksPerSheet(int sheetType) {
  // Slot 0 is filler so that the type indexes directly; a type outside 1 to 6 counts as one block.
  static constexpr int kBlocks[] = {1, 1, 2, 3, 4, 2, 3};
  return sheetType >= 1 && sheetType <= 6 ? kBlocks[sheetType] : 1;
}

SizeInches ComputeLabelSize(const LabelFormatRecord& f, const PrinterMetrics& m) {
  SizeInches s = LabelInches(f, m, false);
  s.width = std::max(s.width, 0.1);
  s.height = std::max(s.height, 0.1);
  return s;
}

SizeInches LabelSizeForDisplay(const LabelFormatRecord& f, const PrinterMetrics& m) { return LabelInches(f, m, true); }

SheetGeometry PrepareLabelSheetGeometry(const LabelFormatRecord& f, const PrinterMetrics& m, bool back) {
  const double px = m.dpiX, py = m.dpiY;
  double sL = f.sheetLeft * px, sR = f.sheetRight * px, sT = f.sheetTop * py, sB = f.sheetBottom * py;
  double bL = f.blockLeft * px, bR = f.blockRight * px, bT = f.blockTop * py, bB = f.blockBottom * py;
  SheetGeometry g;
  // Clamped so that the division, Origin and the block count all work from the same valid type.
  g.sheetType = std::clamp<int>(f.sheetType, 1, 6);
  g.rows = f.rows1 + 1;
  g.columns = f.columns1 + 1;
  g.blockColumnGap = f.blockColumnGap * px;
  g.blockRowGap = f.blockRowGap * py;
  g.columnGap = f.columnGap * px;
  g.rowGap = f.rowGap * py;
  // Margins are measured from the paper's edge, while device positions start at the printable
  // area, so the printing offset is taken off. A margin smaller than the offset gives a negative
  // start.
  g.blockLeft = sL - m.offsetX;
  g.blockTop = sT - m.offsetY;
  double w = m.physicalWidth - sL - sR, h = m.physicalHeight - sT - sB;
  DivideBySheetType(g.sheetType, g.blockColumnGap, g.blockRowGap, w, h);
  g.blockWidth = w;
  g.blockHeight = h;
  g.labelWidth = (w - bL - bR - f.columns1 * g.columnGap) / g.columns;
  g.labelHeight = (h - bT - bB - f.rows1 * g.rowGap) / g.rows;
  // Set for any type, but Origin applies it to the second block of type 2 alone.
  g.shiftSecond = f.shiftSecond ? sB - sT : 0;
  // The sizes above depend on the sums of opposite margins, so exchanging sides moves the blocks
  // and labels without resizing them.
  if (back && f.twoSided) {
    if (f.swapLeftRight) {
      g.blockLeft = sR;
      std::swap(sL, sR);
      std::swap(bL, bR);
    }
    if (f.swapTopBottom) {
      g.blockTop = sB;
      std::swap(sT, sB);
      std::swap(bT, bB);
    }
  }
  g.marginLeft = bL;
  g.marginTop = bT;
  return g;
}

void SheetGeometry::Origin(int j, double& left, double& top) const {
  left = blockLeft;
  top = blockTop;
  const double stepX = blockWidth + blockColumnGap, stepY = blockHeight + blockRowGap;
  switch (sheetType) {
    case 2: if (j == 1) { left += stepX; top += shiftSecond; } break;
    case 3: left += j * stepX; break;
    // Blocks run across first: 0 and 1 are the top row, 2 and 3 the bottom row.
    case 4: left += (j % 2) * stepX; top += (j / 2) * stepY; break;
    case 5: case 6: top += j * stepY; break;
    default: break;
  }
}

DeviceRect SheetGeometry::Block(int j) const {
  double left, top;
  Origin(j, left, top);
  return {Round(left), Round(top), Round(left + blockWidth), Round(top + blockHeight)};
}

DeviceRect SheetGeometry::Label(int j, int row, int column) const {
  double left, top;
  Origin(j, left, top);
  const double l = left + marginLeft + column * (labelWidth + columnGap);
  const double t = top + marginTop + row * (labelHeight + rowGap);
  // Far edges are rounded from the exact position, not from a rounded width. Labels 100.5 wide
  // with no gap, starting at 0, run 0 to 101 and 101 to 201, so neighbours meet although their
  // widths differ by one.
  return {Round(l), Round(t), Round(l + labelWidth), Round(t + labelHeight)};
}

DeviceRect PlaceEnvelope(double widthInches, double heightInches, const EnvelopePlacement& p, const PrinterMetrics& m) {
  const double w = widthInches * m.dpiX, h = heightInches * m.dpiY;
  double left, top;
  const int feed = std::clamp(p.feedPosition, 0, 2);
  if (p.landscape) {
    // Feed 0, 1 or 2 takes none, half or all of the free height: 2400 printable with an envelope
    // 1200 high gives 600 for feed 1.
    const double v = feed * (m.printableHeight - h) / 2.0;
    top = p.verticalOffset * m.dpiY + v;
    // In landscape the envelope sits against the right printable edge and a positive horizontal
    // offset moves it left; in portrait the same offset moves it right.
    left = m.printableWidth - w - p.horizontalOffset * m.dpiX;
  } else {
    // Portrait: the feed position shifts by none, half or all of the free width.
    top = p.verticalOffset * m.dpiY;
    left = feed * (m.printableWidth - w) / 2.0 + p.horizontalOffset * m.dpiX;
  }
  return {Round(left), Round(top), Round(left + w), Round(top + h)};
}

TestSheetFrames ComputeTestSheet(const LabelFormatRecord& f, const PrinterMetrics& m) {
  TestSheetFrames t;
  // The paper in printable-area coordinates, so its corner lies at minus the printing offset.
  t.page = {-m.offsetX, -m.offsetY, m.physicalWidth - m.offsetX, m.physicalHeight - m.offsetY};
  t.pageFrame = f.sheetTop != 0 || f.sheetBottom != 0 || f.sheetLeft != 0 || f.sheetRight != 0;
  const SheetGeometry g = PrepareLabelSheetGeometry(f, m);
  const int n = BlocksPerSheet(g.sheetType);
  // Labels are listed by block, then row, then column: with four rows of two, block 1, row 2,
  // column 1 is at index (4 + 2) * 2 + 1 = 13.
  for (int j = 0; j < n; ++j) {
    t.blocks.push_back(g.Block(j));
    for (int r = 0; r < g.rows; ++r)
      for (int c = 0; c < g.columns; ++c) t.labels.push_back(g.Label(j, r, c));
  }
  return t;
}

}  // namespace labels
