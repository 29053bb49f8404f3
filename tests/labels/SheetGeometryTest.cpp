/*
 * Checks how margins and gaps in inches, with counts of rows and columns, become rectangles in
 * device units. Device and FormatOf supply a printer and a format, PrepareLabelSheetGeometry
 * combines them, and the tests compare its Block and Label rectangles with positions worked out
 * separately. The label size is not an input: ComputeLabelSize derives it from the room that
 * margins and gaps leave. Envelope placement is checked on its own through PlaceEnvelope.
 */
#include "labels/SheetGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace labels;
constexpr double kMm = 25.4;

PrinterMetrics Device(double widthIn, double heightIn, int dpiX, int dpiY, int offX = 0, int offY = 0) {
  PrinterMetrics m;
  m.dpiX = dpiX;
  m.dpiY = dpiY;
  m.physicalWidth = static_cast<int>(std::lround(widthIn * dpiX));
  m.physicalHeight = static_cast<int>(std::lround(heightIn * dpiY));
  // The unprintable strip is taken off both sides: 5100 units with an offX of 30 leave 5040.
  m.printableWidth = m.physicalWidth - 2 * offX;
  m.printableHeight = m.physicalHeight - 2 * offY;
  m.offsetX = offX;
  m.offsetY = offY;
  return m;
}

struct Sheet {
  const char* name;
  double paperW, paperH;  // inches
  int columns, rows;
  double labelW, labelH, topBottom, sides, gap;  // inches
};
constexpr double In(double mm) { return mm / kMm; }
// The numbers of each sheet fill its paper exactly, and a changed row has to keep doing so. Letter
// 3x10 across: 3 * 2.625 + 2 * 0.125 + 2 * 0.1875 = 8.5.
const Sheet kSheets[] = {
    {"Letter 3x10", 8.5, 11, 3, 10, 2.625, 1, 0.5, 0.1875, 0.125},
    {"Letter 4x20", 8.5, 11, 4, 20, 1.75, 0.5, 0.5, 0.28125, 0.3125},
    {"A4 3x7", In(210), In(297), 3, 7, In(63.5), In(38.1), In(15.15), In(7.25), In(2.5)},
    {"A4 3x8", In(210), In(297), 3, 8, In(63.5), In(33.9), In(12.9), In(7.25), In(2.5)},
    {"A4 2x7", In(210), In(297), 2, 7, In(99.1), In(38.1), In(15.15), In(4.65), In(2.5)},
};

LabelFormatRecord FormatOf(const Sheet& s) {
  LabelFormatRecord f = DefaultLabelFormat(s.name);
  f.blockTop = f.blockBottom = f.blockLeft = f.blockRight = 0;
  f.rowGap = 0;
  f.columnGap = s.gap;
  f.sheetTop = f.sheetBottom = s.topBottom;
  f.sheetLeft = f.sheetRight = s.sides;
  f.rows1 = static_cast<std::int16_t>(s.rows - 1);
  f.columns1 = static_cast<std::int16_t>(s.columns - 1);
  return f;
}

TEST(LabelsSheetGeometry, RealSheetsPlaceEveryLabelWithinATenthOfAMillimetre) {
  const PrinterMetrics devices[] = {Device(0, 0, 600, 600), Device(0, 0, 300, 600)};
  for (const Sheet& s : kSheets) {
    for (PrinterMetrics m : devices) {
      const PrinterMetrics d = Device(s.paperW, s.paperH, m.dpiX, m.dpiY);
      const LabelFormatRecord f = FormatOf(s);
      const SizeInches size = ComputeLabelSize(f, d);
      EXPECT_NEAR(size.width * kMm, s.labelW * kMm, 0.1) << s.name;
      EXPECT_NEAR(size.height * kMm, s.labelH * kMm, 0.1) << s.name;
      const SheetGeometry g = PrepareLabelSheetGeometry(f, d);
      for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
          const DeviceRect rc = g.Label(0, r, c);
          // Letter 3x10, column 2: 0.1875 + 2 * 2.75 = 5.6875 in, or 144.46 mm. The tolerance of
          // 0.1 mm is about 2.4 units at 600 dpi and 1.2 at 300, which leaves room for rounding.
          const double left = s.sides + c * (s.labelW + s.gap), top = s.topBottom + r * s.labelH;
          const auto mmX = [&](int v) { return v * kMm / d.dpiX; };
          const auto mmY = [&](int v) { return v * kMm / d.dpiY; };
          EXPECT_NEAR(mmX(rc.left), left * kMm, 0.1) << s.name << " r" << r << " c" << c << " dpi " << d.dpiX;
          EXPECT_NEAR(mmX(rc.right), (left + s.labelW) * kMm, 0.1) << s.name << " r" << r << " c" << c;
          EXPECT_NEAR(mmY(rc.top), top * kMm, 0.1) << s.name << " r" << r << " c" << c;
          EXPECT_NEAR(mmY(rc.bottom), (top + s.labelH) * kMm, 0.1) << s.name << " r" << r << " c" << c;
        }
    }
  }
}

TEST(LabelsSheetGeometry, TheTestSheetFramesTheSameLabelsAsPrinting) {
  const PrinterMetrics d = Device(In(210), In(297), 600, 600);
  const LabelFormatRecord f = FormatOf(kSheets[3]);
  const TestSheetFrames t = ComputeTestSheet(f, d);
  const SheetGeometry g = PrepareLabelSheetGeometry(f, d);
  ASSERT_EQ(t.labels.size(), 24u);
  EXPECT_TRUE(t.pageFrame);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.labels[static_cast<std::size_t>(r * 3 + c)], g.Label(0, r, c));
}

TEST(LabelsSheetGeometry, BlocksOfEverySheetTypeSitWhereTheyBelong) {
  const PrinterMetrics d = Device(8.5, 11, 600, 600);
  LabelFormatRecord f = DefaultLabelFormat("x");
  f.blockTop = f.blockBottom = f.blockLeft = f.blockRight = 0;
  f.sheetType = 4;
  const SheetGeometry g = PrepareLabelSheetGeometry(f, d);
  // Type 4 is two by two, so a block is 5100 / 2 by 6600 / 2, and block 3 is the lower right one.
  EXPECT_EQ(g.Block(0), (DeviceRect{0, 0, 2550, 3300}));
  EXPECT_EQ(g.Block(3), (DeviceRect{2550, 3300, 5100, 6600}));
  EXPECT_DOUBLE_EQ(g.blockWidth / 600, 4.25);

  // Type 2 with the shift option: the second block 0.25 in higher.
  f.sheetType = 2;
  f.shiftSecond = 1;
  f.sheetTop = 0.5;
  f.sheetBottom = 0.25;
  const SheetGeometry s = PrepareLabelSheetGeometry(f, d);
  EXPECT_EQ(s.Block(0).top - s.Block(1).top, 150);

  // Stacked types move down by a block and the gap; side by side ones right.
  f.shiftSecond = 0;
  f.sheetTop = f.sheetBottom = 0;
  f.blockRowGap = 0.5;
  f.blockColumnGap = 0.5;
  struct Case { int type, block, left, top; };
  // Gaps come off before the paper is divided. Three across: (5100 - 2 * 300) / 3 = 1500. Two
  // down: (6600 - 300) / 2 = 3150. Three down: (6600 - 600) / 3 = 2000. Type 4 numbers its blocks
  // along the row first, so 1 is to the right and 2 below.
  const Case cases[] = {{3, 2, 2 * (1500 + 300), 0}, {5, 1, 0, 3150 + 300}, {6, 2, 0, 2 * (2000 + 300)},
                        {4, 2, 0, 3150 + 300}, {4, 1, 2400 + 300, 0}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    f.sheetType = static_cast<std::int16_t>(c.type);
    const DeviceRect b = PrepareLabelSheetGeometry(f, d).Block(c.block);
    EXPECT_EQ(b.left, c.left) << "type " << c.type;
    EXPECT_EQ(b.top, c.top) << "type " << c.type;
  }
}

TEST(LabelsSheetGeometry, TinyLabelsAreATenthOfAnInchAndShowAsNothing) {
  const PrinterMetrics d = Device(8.5, 11, 600, 600);
  LabelFormatRecord f = DefaultLabelFormat("x");
  // The sheet margins leave 8.5 - 8.4 = 0.1 in by 11 - 10.8 = 0.2 in, before the rest of the
  // default format takes its share. The size stops at 0.1 in, and the display turns that lower
  // limit into 0.
  f.sheetLeft = f.sheetRight = 4.2;
  f.sheetTop = f.sheetBottom = 5.4;
  const SizeInches s = ComputeLabelSize(f, d);
  EXPECT_EQ(s.width, 0.1);
  EXPECT_EQ(s.height, 0.1);
  const SizeInches shown = LabelSizeForDisplay(f, d);
  EXPECT_EQ(shown.width, 0);
  EXPECT_EQ(shown.height, 0);
}

TEST(LabelsSheetGeometry, TheBackSideExchangesMarginsFromThePrintableArea) {
  const PrinterMetrics d = Device(8.5, 11, 600, 600, 30, 40);
  LabelFormatRecord f = DefaultLabelFormat("x");
  f.twoSided = 1;
  f.swapLeftRight = 1;
  f.swapTopBottom = 1;
  f.sheetLeft = 0.3;
  f.sheetRight = 0.6;
  f.sheetTop = 0.2;
  f.sheetBottom = 0.4;
  f.blockLeft = 0.1;
  f.blockRight = 0.2;
  const SheetGeometry front = PrepareLabelSheetGeometry(f, d);
  const SheetGeometry back = PrepareLabelSheetGeometry(f, d, true);
  // On the front the printer's offset is subtracted: 0.3 * 600 - 30 = 150. On the back the margin
  // of the other side is used with no subtraction: 0.6 * 600 = 360.
  EXPECT_EQ(front.Block(0).left, 180 - 30);
  EXPECT_EQ(back.Block(0).left, 360);
  EXPECT_EQ(back.Block(0).top, 240);
  EXPECT_EQ(back.Label(0, 0, 0).left, 360 + 120) << "the block margins are exchanged too";
  EXPECT_EQ(back.Block(0).Width(), front.Block(0).Width());
}

TEST(LabelsSheetGeometry, VerticalMeasuresUseTheVerticalResolution) {
  const PrinterMetrics d = Device(8.5, 11, 300, 600);
  const LabelFormatRecord f = FormatOf(kSheets[0]);
  const SheetGeometry g = PrepareLabelSheetGeometry(f, d);
  // Row 9 begins at 0.5 + 9 = 9.5 in, 5700 units at the vertical 600 dpi; using 300 would halve
  // it.
  EXPECT_EQ(g.Label(0, 9, 2).top, 600 * 19 / 2);
  EXPECT_EQ(g.Label(0, 9, 2).left, static_cast<int>(std::lround(300 * (0.1875 + 2 * 2.75))));
}

TEST(LabelsSheetGeometry, EnvelopesArePlacedByFeedPositionAndOffsets) {
  const PrinterMetrics letter = Device(11, 8.5, 600, 600);
  // In landscape the envelope keeps to the right edge, feed moves it down by none, half or the
  // whole of the free height, and a positive h moves it left: 900 - 150 = 750. Otherwise it keeps
  // to the top, feed moves it across and h moves it right. Half units round up: 2625 / 2 = 1312.5
  // gives 1313.
  struct Case { bool landscape; int feed; double h, v; int left, top; };
  // #10 envelope, 9.5 x 4.125 in = 5700 x 2475 units; free 900 x 2625.
  const Case cases[] = {
      {true, 0, 0, 0, 900, 0},       {true, 1, 0, 0, 900, 1313},    {true, 2, 0, 0, 900, 2625},
      {true, 1, 0.25, 0.25, 750, 1463},
      {false, 0, 0.25, 0.25, 150, 150}, {false, 1, 0, 0, 450, 0},     {false, 2, 0, 0, 900, 0},
  };
  for (const Case& c : cases) {
    const DeviceRect r = PlaceEnvelope(9.5, 4.125, {c.landscape, c.feed, c.h, c.v}, letter);
    EXPECT_EQ(r.left, c.left) << c.landscape << c.feed;
    EXPECT_EQ(r.top, c.top) << c.landscape << c.feed;
    EXPECT_EQ(r.Width(), 5700);
    EXPECT_EQ(r.Height(), 2475);
  }
}

}  // namespace
