// Painting and GDI: paint DCs and update regions, XOR drawing through GetDC, lines and shapes,
// text metrics against drawn ink, bit-block transfers, clipping, objects.
#include <QPaintEvent>
#include <cstring>
#include <functional>

#include "WinTestFixture.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace {

// What the running test paints: PaintProc calls it between BeginPaint and EndPaint. Several tests
// store lambdas here that capture their locals by reference, so it must be emptied before those
// locals can be used too late.
std::function<void(HWND, HDC, const PAINTSTRUCT&)> g_paint;

// Records a message before acting on it, so messages sent from inside the handling, such as the
// erase that BeginPaint triggers, come after their cause in the log. BeginPaint and EndPaint run
// even with no g_paint set, because BeginPaint is what validates the update region; without it the
// window would go on asking to be painted.
LRESULT PaintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WinTest::Record(hwnd, msg, wp, lp);
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (g_paint) g_paint(hwnd, dc, ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

class GdiTest : public WinTest {
 protected:
  // Registers the class at the first call of the process and leaves the flag false if that fails,
  // so the next call tries again. The popup style has no frame, which makes the client area
  // exactly cx by cy and lets the tests use pixel positions straight away. The handle goes into
  // created_ with the fixture's other windows.
  HWND MakePaintWindow(int cx, int cy) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.style = CS_HREDRAW | CS_VREDRAW;
      wc.lpfnWndProc = PaintProc;
      // Tests rely on this brush erasing to white: the XOR test expects an unpainted pixel to
      // invert to 0.
      wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
      wc.lpszClassName = "HvPaintTest";
      registered = RegisterClassA(&wc) != 0;
    }
    HWND h = CreateWindowExA(0, "HvPaintTest", "Paint", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr, nullptr, nullptr);
    created_.push_back(h);
    return h;
  }
  void TearDown() override {
    // The handler goes first, since the test body's locals are gone by now and a paint during the
    // base class's teardown would call into them.
    g_paint = nullptr;
    WinTest::TearDown();
  }
  // A memory DC over a white bitmap.
  HDC MemoryDc(int cx, int cy, HBITMAP* bmp) {
    HDC screen = GetDC(nullptr);
    // The bitmap below is made from the screen DC, not from this one: a new memory DC holds a one
    // by one monochrome bitmap, and a bitmap compatible with that would be monochrome too.
    HDC dc = CreateCompatibleDC(screen);
    *bmp = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    // The bitmap stays selected when the DC is returned. The caller owns both and deletes the DC
    // first, so the bitmap is no longer in use when its turn comes.
    SelectObject(dc, *bmp);
    RECT rc{0, 0, cx, cy};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return dc;
  }
  // The bounding box of the pixels that differ from the background, or an empty rectangle if none
  // does. Edges are inclusive as usual for QRect: ink at (3,4) and (7,9) gives left 3 and right 7.
  // The comparison includes alpha, so white has to be opaque to count as background.
  static QRect Ink(const QImage& img, QRgb background = 0xFFFFFFFF) {
    QRect r;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if (img.pixel(x, y) != background) r |= QRect(x, y, 1, 1);
      }
    }
    return r;
  }
};

// The handler tries to fill the whole client area each time, so what turns red shows the clip that
// BeginPaint set, and rcPaint tells which area was reported.
TEST_F(GdiTest, PaintGetsUpdateRegionEraseAndClip) {
  std::vector<RECT> painted;
  g_paint = [&](HWND, HDC dc, const PAINTSTRUCT& ps) {
    painted.push_back(ps.rcPaint);
    RECT all{0, 0, 100, 80};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);  // clipped to what was invalid
    DeleteObject(red);
  };
  HWND h = MakePaintWindow(100, 80);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].right, 100);
  QImage img = hv::test::GrabClient(h);
  EXPECT_EQ(img.pixel(50, 40), qRgb(255, 0, 0));
  // Repaint a part over a white background: only that part is touched.
  HDC dc = GetDC(h);
  RECT all{0, 0, 100, 80};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(h, dc);
  // Forget the first full paint, so that the size and message checks below see the partial one
  // alone.
  painted.clear();
  log.clear();
  RECT part{10, 10, 30, 20};
  InvalidateRect(h, &part, TRUE);
  EXPECT_TRUE(painted.empty());  // painting waits for the loop
  UpdateWindow(h);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_TRUE(EqualRect(&painted[0], &part));
  std::vector<UINT> msgs = MessagesFor(h);
  // WM_ERASEBKGND follows WM_PAINT because BeginPaint sends it, and it does so because the
  // invalidation asked for an erase with TRUE.
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  img = hv::test::GrabClient(h);
  EXPECT_EQ(img.pixel(15, 15), qRgb(255, 0, 0));
  // The part covers x 10 to 29 and y 10 to 19, so this pixel is to its right and the next one
  // below it; both keep the white drawn through GetDC.
  EXPECT_EQ(img.pixel(35, 15), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(15, 25), qRgb(255, 255, 255));
  // A validated area is not painted.
  InvalidateRect(h, nullptr, FALSE);
  // This empties the update region again before the loop runs, so no WM_PAINT is due.
  ValidateRect(h, nullptr);
  painted.clear();
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(painted.empty());
  // The widget shows the backing image.
  QImage shown = hv::test::GrabWindow(h);
  EXPECT_EQ(shown.pixel(15, 15), qRgb(255, 0, 0));
}

// Collects the regions Qt repaints on a widget.
struct PaintRegions : QObject {
  // The union over several paint events, since Qt may deliver one update in more than one piece.
  QRegion painted;
  int events = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(e)->region();
      ++events;
    }
    // Returning false lets the event go on to the widget, which still paints itself; true would
    // swallow it and leave the screen unchanged.
    return false;
  }
};

TEST_F(GdiTest, OnlyThePaintedRegionIsShownAgainAndAMeasuringContextShowsNothing) {
  g_paint = [](HWND, HDC dc, const PAINTSTRUCT&) {
    RECT all{0, 0, 100, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  };
  HWND h = MakePaintWindow(100, 80);
  hv::test::PumpUntilIdle();
  QWidget* widget = hv::FindWindowObj(h)->widget.data();
  ASSERT_TRUE(widget);
  PaintRegions regions;
  // Installed after the first pump, so the initial full paint is not collected.
  widget->installEventFilter(&regions);
  RECT part{10, 10, 30, 20};
  InvalidateRect(h, &part, TRUE);
  hv::test::PumpUntilIdle();
  EXPECT_GE(regions.events, 1);
  // A RECT excludes its right and bottom edges, so 10,10,30,20 is a region 20 wide and 10 high.
  EXPECT_EQ(regions.painted, QRegion(10, 10, 20, 10));
  // A context only measured with: nothing to show again.
  regions.painted = QRegion();
  regions.events = 0;
  HDC dc = GetDC(h);
  SIZE size{};
  GetTextExtentPoint32A(dc, "measure", 7, &size);
  ReleaseDC(h, dc);
  hv::test::PumpUntilIdle();
  EXPECT_GT(size.cx, 0);
  // Releasing a DC must not by itself ask for a repaint; the event count would show even a repaint
  // with an empty region.
  EXPECT_EQ(regions.events, 0);
  // Drawn through a clipped context: only the clip is shown again, and it shows the drawing.
  dc = GetDC(h);
  IntersectClipRect(dc, 40, 40, 60, 50);
  RECT all{0, 0, 100, 80};
  // The fill asks for the whole client area, so a region larger than the clip would mean the
  // requested rectangle was tracked instead of the pixels that could change.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(h, dc);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(regions.painted, QRegion(40, 40, 20, 10));
  const QImage shown = hv::test::GrabWindow(h);
  EXPECT_EQ(shown.pixel(45, 45), qRgb(255, 255, 255));
  // Left of the clip, which starts at x 40: still the black of the last WM_PAINT.
  EXPECT_EQ(shown.pixel(35, 45), qRgb(0, 0, 0));
  widget->removeEventFilter(&regions);
}

// A paint draws many times through one DC whose mapping changes between calls: the clip stays
// the update region in pixels whatever the mapping, and each call draws under its own mapping.
TEST_F(GdiTest, ThePaintsClipStaysInPixelsWhileTheMappingChangesBetweenCalls) {
  g_paint = [&](HWND, HDC dc, const PAINTSTRUCT&) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT left{0, 0, 100, 40};
    FillRect(dc, &left, red);  // no mapping: in pixels
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);  // ten logical units a pixel
    // The window origin is subtracted before scaling: logical x 0 becomes (0 + 1000) / 10 = pixel
    // 100, and 400 becomes 140. The update region used later ends at x 120, so this fill is cut
    // there.
    SetWindowOrgEx(dc, -1000, 0, nullptr);
    RECT right{0, 0, 400, 400};  // pixels 100-139 across, 0-39 down
    FillRect(dc, &right, red);
    // Now y 0 becomes (0 + 500) / 10 = pixel 50 and y 100 becomes 60, while x is back to starting
    // at pixel 0. A transform kept from the previous fill would put this one in the wrong place.
    SetWindowOrgEx(dc, 0, -500, nullptr);
    RECT low{0, 0, 100, 100};  // pixels 0-9 across, 50-59 down
    FillRect(dc, &low, red);
    DeleteObject(red);
  };
  HWND h = MakePaintWindow(200, 100);
  hv::test::PumpUntilIdle();
  HDC dc = GetDC(h);
  RECT all{0, 0, 200, 100};
  // Wipes the first, unclipped paint, so the checks see what the second one draws. The rectangle
  // is in pixels, so the DC must not carry over the mapping that the handler set.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(h, dc);
  RECT part{0, 0, 120, 100};
  // FALSE leaves out the erase, so the white around the fills is the one just drawn.
  InvalidateRect(h, &part, FALSE);
  UpdateWindow(h);
  const QImage img = hv::test::GrabClient(h);
  EXPECT_EQ(img.pixel(50, 20), qRgb(255, 0, 0));
  // Below the left fill, which ends at y 40, and right of the low one, which ends at x 10.
  EXPECT_EQ(img.pixel(50, 50), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(110, 20), qRgb(255, 0, 0)) << "the mapped fill inside the update region";
  EXPECT_EQ(img.pixel(5, 55), qRgb(255, 0, 0)) << "a fill after the origin moved again";
  EXPECT_EQ(img.pixel(130, 20), qRgb(255, 255, 255)) << "the mapped fill is clipped at the region's edge";
  EXPECT_EQ(img.pixel(110, 60), qRgb(255, 255, 255)) << "the mapped fill ends at its own bottom";
}

TEST_F(GdiTest, XorLinesThroughGetDcShowAndUndrawExactly) {
  g_paint = [](HWND, HDC dc, const PAINTSTRUCT&) {
    RECT r{20, 20, 140, 90};
    HBRUSH b = CreateSolidBrush(RGB(30, 120, 200));
    FillRect(dc, &r, b);
    DeleteObject(b);
    TextOutA(dc, 5, 5, "Drag here", 9);
  };
  HWND h = MakePaintWindow(160, 110);
  hv::test::PumpUntilIdle();
  QImage before = hv::test::GrabClient(h);
  // Draws one fixed figure in the given mode, with a DC taken and released for each pass, so the
  // second pass depends on nothing but the pixels left by the first. Crossing points are flipped
  // more than once, but equally often in both passes, so they come out even.
  auto drawDrag = [&](int rop, COLORREF colour) {
    HDC dc = GetDC(h);
    int old = SetROP2(dc, rop);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // With a null brush the rectangle is an outline. A filled one would go through the raster
    // operation too, and under R2_NOT it would flip (30,50), already inverted by the horizontal
    // line, back again.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    MoveToEx(dc, 0, 50, nullptr);
    LineTo(dc, 159, 50);
    MoveToEx(dc, 70, 0, nullptr);
    LineTo(dc, 100, 109);
    Rectangle(dc, 10, 10, 120, 70);
    // The old objects go back in before the pen is deleted, so the pen is not in use at that
    // point.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, old);
    ReleaseDC(h, dc);
  };
  // Three ways to the same inversion: XOR with white flips the colour bits, R2_NOT ignores the pen
  // colour, and R2_NOTXORPEN with black gives the complement of the destination. The fill
  // (30,120,200) becomes (225,135,55) in each.
  for (auto [rop, colour] : {std::pair{R2_XORPEN, RGB(255, 255, 255)}, std::pair{R2_NOT, RGB(0, 0, 0)},
                             std::pair{R2_NOTXORPEN, RGB(0, 0, 0)}}) {
    drawDrag(rop, colour);
    QImage during = hv::test::GrabClient(h);
    EXPECT_NE(during, before);
    // Inverted where drawn: over the blue fill and over the white background alike.
    QRgb blue = before.pixel(30, 50);
    QRgb onBlue = during.pixel(30, 50);
    // The mask drops alpha, which the complement flips as well.
    EXPECT_EQ(onBlue & 0xFFFFFF, ~blue & 0xFFFFFF) << "rop " << rop;
    // On the horizontal line but right of the fill, which ends at x 140, so this is white turned
    // to black.
    EXPECT_EQ(during.pixel(150, 50) & 0xFFFFFF, 0u);
    QImage shown = hv::test::GrabWindow(h);  // drawn outside WM_PAINT, yet on screen
    EXPECT_EQ(shown.pixel(30, 50), during.pixel(30, 50));
    drawDrag(rop, colour);
    // The whole image is compared, so one stray pixel anywhere is enough to fail.
    EXPECT_EQ(hv::test::GrabClient(h), before) << "rop " << rop;
  }
  hv::test::SavePng(before, "win-xor-base.png");
}

TEST_F(GdiTest, LinesStopShortAndShapesFillInside) {
  HBITMAP bmp;
  HDC dc = MemoryDc(40, 40, &bmp);
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 10, 5);
  POINT cur;
  GetCurrentPositionEx(dc, &cur);
  // The current position moves to the end point although that pixel is not drawn, so a following
  // LineTo starts there and joined lines draw the shared point once.
  EXPECT_EQ(cur.x, 10);
  EXPECT_EQ(GetPixel(dc, 9, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 10, 5), RGB(255, 255, 255));
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(dc, green);
  // Right and bottom are exclusive: the outline runs from 10 to 19 in both directions and (20,20)
  // stays white.
  Rectangle(dc, 10, 10, 20, 20);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0));    // outline inside the rectangle
  EXPECT_EQ(GetPixel(dc, 19, 19), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(0, 255, 0));  // brush inside
  Ellipse(dc, 22, 22, 38, 38);
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 255, 0));
  // The corner of the bounding box lies outside the curve, so neither pen nor brush reaches it.
  EXPECT_EQ(GetPixel(dc, 22, 22), RGB(255, 255, 255));
  // The pen was deleted while selected: drawing goes on with the DC's copy.
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, red);
  EXPECT_TRUE(DeleteObject(red));
  // Selecting a deleted handle fails and leaves the earlier selection in place, which the red line
  // below depends on.
  EXPECT_EQ(SelectObject(dc, red), nullptr);  // the handle is gone
  MoveToEx(dc, 0, 30, nullptr);
  EXPECT_TRUE(LineTo(dc, 5, 30));
  EXPECT_EQ(GetPixel(dc, 2, 30), RGB(255, 0, 0));
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  // The DC goes before the bitmap and the brush that are still selected into it.
  DeleteDC(dc);
  DeleteObject(bmp);
  DeleteObject(green);
  // A type of 0 means that the handle no longer names an object.
  EXPECT_EQ(GetObjectType(bmp), 0u);
}

TEST_F(GdiTest, LinesInEveryDirectionDrawTheirStartAndStopShortOfTheirEnd) {
  HBITMAP bmp;
  HDC dc = MemoryDc(40, 40, &bmp);
  struct Case { int dx, dy; };
  // Both directions along each axis, then slopes with x and with y as the longer side, since a
  // line routine can treat each of these differently.
  for (Case c : {Case{7, 0}, Case{-7, 0}, Case{0, 7}, Case{0, -7}, Case{7, 3}, Case{-7, -3}, Case{-3, 7}, Case{3, -7}}) {
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(dc, 20, 20, nullptr);
    LineTo(dc, 20 + c.dx, 20 + c.dy);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 0)) << c.dx << "," << c.dy;
    EXPECT_EQ(GetPixel(dc, 20 + c.dx, 20 + c.dy), RGB(255, 255, 255)) << c.dx << "," << c.dy;
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) drawn += GetPixel(dc, x, y) == RGB(0, 0, 0);
    // A one pixel wide line has one pixel for each step along its longer side, with the end left
    // out: 7,3 gives 7 pixels. Gaps would lower the count, and doubled steps would raise it.
    EXPECT_EQ(drawn, std::max(std::abs(c.dx), std::abs(c.dy))) << c.dx << "," << c.dy;
  }
  // XOR twice over the same line leaves nothing behind, so each pixel was drawn once.
  RECT all{0, 0, 40, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetROP2(dc, R2_NOT);
  for (int i = 0; i < 2; ++i) {
    MoveToEx(dc, 30, 35, nullptr);
    LineTo(dc, 2, 4);
  }
  EXPECT_EQ(GetPixel(dc, 30, 35), RGB(255, 255, 255));
  // A point in the middle of the line: 16 of its 31 rows up from the start, x has moved from 30 to
  // 30 - 28 * 16 / 31, about 15.5, drawn at 16.
  EXPECT_EQ(GetPixel(dc, 16, 19), RGB(255, 255, 255));
  DeleteDC(dc);
  DeleteObject(bmp);
}

// Measures a font, draws with it and compares the ink with the measurements. The bounds leave a
// little room because glyphs may start before their origin or end short of their advance width;
// the relations between the metrics themselves are exact.
TEST_F(GdiTest, TextMetricsAndExtentsMatchDrawnInk) {
  struct Case {
    LONG height;
    LONG weight;
    BYTE italic;
    const char* face;
  };
  for (Case c : {Case{-20, FW_NORMAL, 0, "Arial"}, Case{24, FW_BOLD, 0, "Times New Roman"},
                 Case{-13, FW_NORMAL, 1, "MS Sans Serif"}, Case{-16, FW_NORMAL, 0, "Courier New"}}) {
    // Names the face in a failure message, as the checks are the same for each case.
    SCOPED_TRACE(c.face);
    HBITMAP bmp;
    HDC dc = MemoryDc(400, 80, &bmp);
    HFONT font = CreateFontA(c.height, 0, 0, 0, c.weight, c.italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
    SelectObject(dc, font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A negative height asks for a character height, which is the cell without its internal
    // leading: -20 must give exactly 20. A positive one asks for the whole cell, which may come
    // out up to 2 pixels smaller but never larger.
    if (c.height < 0) {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
    } else {
      EXPECT_LE(tm.tmHeight, c.height);
      EXPECT_GE(tm.tmHeight, c.height - 2);
    }
    EXPECT_GT(tm.tmAveCharWidth, 0);
    const char* text = "Halvern Wdpq";
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, text, 12, &size));
    EXPECT_EQ(size.cy, tm.tmHeight);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 20, text, 12);
    QRect ink = Ink(hv::test::BitmapImage(bmp));
    ASSERT_FALSE(ink.isEmpty());
    // Slanted letters can lean past their advance width, so italics get a quarter of the cell
    // height; upright text gets one pixel.
    int slack = c.italic ? tm.tmHeight / 4 : 1;
    EXPECT_GE(ink.left(), 10 - 1);
    EXPECT_LE(ink.right(), 10 + size.cx + slack);
    // A lower bound as well, so an extent far wider than the drawn text fails too.
    EXPECT_GE(ink.right(), 10 + size.cx - 2 * tm.tmAveCharWidth);
    // By default the reference point is the top left of the cell, so ink begins at y 20 or below.
    EXPECT_GE(ink.top(), 20);
    EXPECT_LE(ink.bottom(), 20 + tm.tmHeight);
    EXPECT_GE(ink.bottom(), 20 + tm.tmAscent);  // descenders of "pq" reach below the baseline
    // DT_CALCRECT measures the same width; right alignment ends at the reference point.
    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and writes the measured size into the rectangle; the bitmap still
    // holds the TextOut ink until the fill below.
    DrawTextA(dc, text, -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, size.cx);
    EXPECT_EQ(calc.bottom, tm.tmHeight);
    RECT all{0, 0, 400, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The reference point now is the right end of the baseline: the text ends near x 390, its
    // letters rise above y 60 and the descenders go below it.
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    TextOutA(dc, 390, 60, text, 12);
    ink = Ink(hv::test::BitmapImage(bmp));
    EXPECT_LE(ink.right(), 390 + slack);
    EXPECT_GE(ink.right(), 390 - 2 * tm.tmAveCharWidth);
    EXPECT_LE(ink.top(), 60 - tm.tmAscent / 2);
    EXPECT_GT(ink.bottom(), 60);
    DeleteDC(dc);
    DeleteObject(bmp);
    // The font was still selected, so it is deleted after the DC.
    DeleteObject(font);
  }
}

// Names in Chinese, Japanese and Korean show as their letters, not as the same empty box for
// each: the machine has a face for them and the window layer falls back to it.
TEST_F(GdiTest, ChineseJapaneseAndKoreanLettersDrawAsTheirOwnShapes) {
  HBITMAP bmp;
  HDC dc = MemoryDc(60, 40, &bmp);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const char* pairs[][2] = {{"\xE7\x8E\x8B", "\xE5\xB1\xB1"},    // two Chinese characters
                            {"\xE3\x81\x82", "\xE3\x82\xAB"},    // hiragana a, katakana ka
                            {"\xEA\xB9\x80", "\xEB\xB0\x95"}};   // two Hangul syllables
  for (const auto& pair : pairs) {
    QImage drawn[2];
    for (int i = 0; i < 2; ++i) {
      RECT all{0, 0, 60, 40};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      // The length is in bytes, not characters: each of these single characters takes three, and a
      // length of 1 would cut it apart.
      TextOutA(dc, 10, 10, pair[i], static_cast<int>(std::strlen(pair[i])));
      // A copy of its own, because the same bitmap is wiped and drawn on again for the other
      // letter.
      drawn[i] = hv::test::BitmapImage(bmp).copy();
      EXPECT_FALSE(Ink(drawn[i]).isEmpty()) << pair[i];
    }
    EXPECT_NE(drawn[0], drawn[1]) << pair[0] << " and " << pair[1] << " draw the same shape";
  }
  DeleteDC(dc);
  DeleteObject(bmp);
  DeleteObject(font);
}

TEST_F(GdiTest, DrawTextFormatsAndOpaqueBackground) {
  HBITMAP bmp;
  HDC dc = MemoryDc(200, 100, &bmp);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  RECT rc{0, 0, 60, 100};
  // DT_CALCRECT draws nothing here: the rectangle's width of 60 sets where lines break, and the
  // call returns the height of the wrapped text.
  int h = DrawTextA(dc, "one two three four five", -1, &rc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(h, 3 * tm.tmHeight);  // wrapped onto several lines
  EXPECT_LE(rc.right, 60);
  RECT box{0, 0, 200, 40};
  SetBkColor(dc, RGB(255, 255, 0));
  SetBkMode(dc, OPAQUE);
  // The ampersand marks the next letter as a mnemonic and is not drawn itself. DT_VCENTER has an
  // effect only together with DT_SINGLELINE.
  DrawTextA(dc, "&Centre", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  QImage img = hv::test::BitmapImage(bmp);
  // Measured against white, the ink includes the yellow cell behind the letters, so the centre
  // found is that of the whole text cell; the box of 200 by 40 puts it near (100,20).
  QRect ink = Ink(img);
  EXPECT_NEAR(ink.center().x(), 100, 4);
  EXPECT_NEAR(ink.center().y(), 20, 4);
  EXPECT_EQ(img.pixel(ink.left(), ink.top()) & 0xFFFFFF, 0xFFFF00u);  // opaque background behind the text
  EXPECT_EQ(img.pixel(100, 60), qRgb(255, 255, 255));
  DeleteDC(dc);
  DeleteObject(bmp);
}

// Source and destination are pure red and pure blue, so each raster operation leaves a colour that
// tells it apart: OR gives magenta, AND of that with red gives red, and XOR gives magenta and then
// blue again.
TEST_F(GdiTest, BitBltRasterOpsAndStretch) {
  HBITMAP srcBmp, dstBmp;
  HDC src = MemoryDc(20, 20, &srcBmp);
  HDC dst = MemoryDc(60, 60, &dstBmp);
  RECT r{0, 0, 20, 20};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(src, &r, red);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT d{0, 0, 60, 60};
  FillRect(dst, &d, blue);
  EXPECT_TRUE(BitBlt(dst, 5, 5, 10, 10, src, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dst, 5, 5), RGB(255, 0, 0));
  // The copy covers 5 to 14, so (15,15) is the first pixel beyond its corner.
  EXPECT_EQ(GetPixel(dst, 15, 15), RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(dst, 20, 5, 10, 10, src, 0, 0, SRCPAINT));
  EXPECT_EQ(GetPixel(dst, 22, 7), RGB(255, 0, 255));
  EXPECT_TRUE(BitBlt(dst, 20, 5, 10, 10, src, 0, 0, SRCAND));
  EXPECT_EQ(GetPixel(dst, 22, 7), RGB(255, 0, 0));
  FillRect(dst, &d, blue);
  BitBlt(dst, 0, 0, 20, 20, src, 0, 0, SRCINVERT);
  EXPECT_EQ(GetPixel(dst, 1, 1), RGB(255, 0, 255));
  BitBlt(dst, 0, 0, 20, 20, src, 0, 0, SRCINVERT);
  EXPECT_EQ(GetPixel(dst, 1, 1), RGB(0, 0, 255));
  PatBlt(dst, 30, 30, 10, 10, DSTINVERT);
  // The complement of blue is yellow; this operation uses neither a source nor a brush.
  EXPECT_EQ(GetPixel(dst, 31, 31), RGB(255, 255, 0));
  // PATCOPY paints with the brush selected in the destination, so red has to be selected first.
  SelectObject(dst, red);
  PatBlt(dst, 30, 30, 5, 5, PATCOPY);
  EXPECT_EQ(GetPixel(dst, 31, 31), RGB(255, 0, 0));
  PatBlt(dst, 50, 50, 5, 5, BLACKNESS);
  EXPECT_EQ(GetPixel(dst, 51, 51), RGB(0, 0, 0));
  EXPECT_FALSE(BitBlt(dst, 0, 0, 5, 5, src, 0, 0, 0x00123456));  // an unknown operation is refused
  // A handle that names no DC must make the call fail instead of being used.
  EXPECT_FALSE(BitBlt(dst, 0, 0, 5, 5, reinterpret_cast<HDC>(0x77), 0, 0, SRCCOPY));
  // Stretch: 2x2 source pixels to 8x8.
  FillRect(dst, &d, blue);
  SetPixel(src, 0, 0, RGB(0, 255, 0));
  // Each source pixel becomes a block of 4 by 4: (41,1) falls in the block of the green pixel
  // (0,0), and (46,6) in that of (1,1), still red.
  StretchBlt(dst, 40, 0, 8, 8, src, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(GetPixel(dst, 41, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dst, 46, 6), RGB(255, 0, 0));
  // A monochrome bitmap takes the destination's text and background colours.
  const BYTE bits[] = {0xF0, 0x00, 0xF0, 0x00};  // 8x2, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(dst);
  SelectObject(monoDc, mono);
  // Set bits take the background colour and clear bits the text colour. Both are read from the
  // destination DC, so they must be set there before the blit.
  SetTextColor(dst, RGB(0, 128, 0));
  SetBkColor(dst, RGB(200, 200, 200));
  BitBlt(dst, 0, 30, 8, 2, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dst, 0, 30), RGB(200, 200, 200));
  EXPECT_EQ(GetPixel(dst, 7, 31), RGB(0, 128, 0));
  BITMAP info;
  ASSERT_EQ(GetObjectA(mono, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidth, 8);
  DeleteDC(monoDc);
  DeleteObject(mono);
  // Both DCs go before the objects, since the bitmaps and the red brush are still selected in
  // them; after that each DeleteObject is expected to succeed.
  DeleteDC(src);
  DeleteDC(dst);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(srcBmp), static_cast<HGDIOBJ>(dstBmp), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(blue)}) {
    EXPECT_TRUE(DeleteObject(o));
  }
}

TEST_F(GdiTest, ClippingAndSaveRestore) {
  HBITMAP bmp;
  HDC dc = MemoryDc(50, 50, &bmp);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT all{0, 0, 50, 50};
  int saved = SaveDC(dc);
  // Changed after the save, so the restore can be seen to bring back more than the clip.
  SetTextColor(dc, RGB(1, 2, 3));
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 20, 20), SIMPLEREGION);
  // A hole makes the region complex but leaves its bounding box alone, so the box below still runs
  // from 10 to 20.
  ExcludeClipRect(dc, 12, 12, 14, 14);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 20);
  FillRect(dc, &all, black);
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(0, 0, 0));
  // GetPixel also obeys the clip, so whether these pixels were left alone can be read only after
  // RestoreDC has lifted it.
  EXPECT_EQ(GetPixel(dc, 5, 5), static_cast<COLORREF>(CLR_INVALID));  // outside the clip
  EXPECT_EQ(GetPixel(dc, 13, 13), static_cast<COLORREF>(CLR_INVALID));
  EXPECT_TRUE(RestoreDC(dc, saved));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 13, 13), RGB(255, 255, 255));
  EXPECT_FALSE(RestoreDC(dc, saved));  // that level is gone
  HRGN a = CreateRectRgn(0, 0, 30, 30);
  HRGN b = CreateEllipticRgn(20, 20, 50, 50);
  // CombineRgn writes into an existing region, so an empty one is made to receive the result.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_AND), COMPLEXREGION);
  // The ellipse has its centre at 35 and a radius of 15; (25,25) is about 14.1 away from it, just
  // inside, and is in the square too.
  EXPECT_TRUE(PtInRegion(both, 25, 25));
  EXPECT_FALSE(PtInRegion(both, 5, 5));
  SelectClipRgn(dc, both);
  FillRect(dc, &all, black);
  EXPECT_EQ(GetPixel(dc, 26, 26), RGB(0, 0, 0));
  // A null region removes the clip, without which the next GetPixel would be outside it and return
  // CLR_INVALID.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  // The origin moves drawing; clip rectangles follow logical coordinates.
  SetViewportOrgEx(dc, 10, 10, nullptr);
  // Logical (0,0) lands on pixel (10,10). The origin is then set back, so the read below uses
  // plain pixel positions.
  SetPixel(dc, 0, 0, RGB(9, 9, 9));
  SetViewportOrgEx(dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(9, 9, 9));
  for (HRGN r : {a, b, both}) DeleteObject(r);
  DeleteDC(dc);
  DeleteObject(bmp);
}

// The hatch is drawn twice on separate quarters of the bitmap: in OPAQUE mode the gaps between its
// lines take the background colour, and in TRANSPARENT mode they keep what was there.
TEST_F(GdiTest, HatchedBrushesAndFocusRect) {
  HBITMAP bmp;
  HDC dc = MemoryDc(32, 32, &bmp);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 0, 255));
  RECT r{0, 0, 16, 16};
  SetBkMode(dc, OPAQUE);
  FillRect(dc, &r, hatch);
  QImage img = hv::test::BitmapImage(bmp).copy(0, 0, 16, 16);
  bool red = false, blue = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      red |= img.pixel(x, y) == qRgb(255, 0, 0);
      blue |= img.pixel(x, y) == qRgb(0, 0, 255);
    }
  }
  EXPECT_TRUE(red && blue);
  RECT t{16, 16, 32, 32};
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &t, hatch);
  // This quarter was still white from MemoryDc, so white left in it can only come from gaps in the
  // hatch.
  img = hv::test::BitmapImage(bmp).copy(16, 16, 16, 16);
  bool white = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) white |= img.pixel(x, y) == qRgb(255, 255, 255);
  }
  EXPECT_TRUE(white);  // the background shows through
  QImage before = hv::test::BitmapImage(bmp);
  RECT f{2, 2, 30, 30};
  DrawFocusRect(dc, &f);
  EXPECT_NE(hv::test::BitmapImage(bmp), before);
  // The focus rectangle is drawn by XOR, so the same call a second time removes it and must
  // restore the image exactly.
  DrawFocusRect(dc, &f);
  EXPECT_EQ(hv::test::BitmapImage(bmp), before);
  // The brush was passed to FillRect and never selected, so it can go before the DC.
  DeleteObject(hatch);
  DeleteDC(dc);
  DeleteObject(bmp);
}

TEST_F(GdiTest, DeviceCapsAndSystemColours) {
  HDC dc = GetDC(nullptr);
  // Fixed values, expected whatever display the tests run on; the screen size, which does vary, is
  // checked only for being positive.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  ReleaseDC(nullptr, dc);
  LOGBRUSH lb;
  ASSERT_GT(GetObjectA(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb), 0);
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
}

}  // namespace

namespace {

TEST_F(GdiTest, SetRedrawHoldsPaintingBack) {
  int paints = 0;
  g_paint = [&](HWND, HDC, const PAINTSTRUCT&) { ++paints; };
  HWND h = MakePaintWindow(50, 50);
  hv::test::PumpUntilIdle();
  // Drops the paint from the window's creation.
  paints = 0;
  SetWindowRedraw(h, FALSE);
  InvalidateRect(h, nullptr, TRUE);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(paints, 0);
  SetWindowRedraw(h, TRUE);
  // Turning redraw on does not itself ask for a paint, so the window is invalidated again. One
  // paint is expected, not two: the earlier invalidation must not be made up for separately.
  InvalidateRect(h, nullptr, TRUE);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(paints, 1);
  HDC dc = GetDC(h);
  SetPixel(dc, 3, 3, RGB(1, 2, 3));
  // Read while the DC is still held, so drawing must be visible in it before ReleaseDC.
  EXPECT_EQ(hv::test::GrabDc(dc).pixel(3, 3), qRgb(1, 2, 3));
  ReleaseDC(h, dc);
}

}  // namespace

// Lines laid out once are kept: a repeated DrawText paints exactly the ink a plain TextOut does,
// first and later times alike, in every alignment's place.
TEST_F(GdiTest, DrawTextPaintsTheSameInkAsTextOutWhenItDrawsAgain) {
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans Serif");
  // Draws the text on a new DC and bitmap each time and shares just the font, so a layout kept
  // from one call has to work on a different DC in the next.
  auto picture = [&](bool drawText, const char* text) {
    HBITMAP bmp;
    HDC dc = MemoryDc(160, 24, &bmp);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    if (drawText) {
      RECT rc{3, 2, 160, 24};
      // The rectangle starts at the same point that TextOut uses. The text must fit its 157
      // pixels, or DT_END_ELLIPSIS would shorten it and the pictures would differ.
      DrawTextA(dc, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    } else {
      TextOutA(dc, 3, 2, text, static_cast<int>(std::strlen(text)));
    }
    SelectObject(dc, old);
    // Copied before the DC and bitmap are deleted, as the picture is compared after that.
    QImage image = hv::test::GrabDc(dc).copy();
    DeleteDC(dc);
    DeleteObject(bmp);
    return image;
  };
  // The second text has a lone byte 0xFC, which is a u umlaut in Windows-1252 and not valid UTF-8,
  // so both functions must read such bytes in the same way.
  for (const char* text : {"Smith, Anna 42", "M\xfcller 7", "O'Brien"}) {
    const QImage plain = picture(false, text);
    EXPECT_FALSE(Ink(plain).isEmpty()) << text;
    EXPECT_EQ(picture(true, text), plain) << text << ": first time";
    EXPECT_EQ(picture(true, text), plain) << text << ": from the kept layout";
  }
  DeleteObject(font);
}

// A straight line drawn twice in XOR leaves nothing: each of its pixels was drawn once.
TEST_F(GdiTest, StraightXorLinesUndrawExactly) {
  HBITMAP bmp;
  HDC dc = MemoryDc(40, 40, &bmp);
  SetROP2(dc, R2_NOT);
  struct Case { int x0, y0, x1, y1; };
  // Both directions along each axis, as the end point left out is then on opposite sides.
  for (Case c : {Case{5, 10, 30, 10}, Case{30, 12, 5, 12}, Case{8, 3, 8, 36}, Case{9, 36, 9, 3}}) {
    MoveToEx(dc, c.x0, c.y0, nullptr);
    LineTo(dc, c.x1, c.y1);
    EXPECT_EQ(GetPixel(dc, c.x0, c.y0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, c.x1, c.y1), RGB(255, 255, 255)) << "the end point is left out";
    MoveToEx(dc, c.x0, c.y0, nullptr);
    LineTo(dc, c.x1, c.y1);
    // An empty bitmap also is what the next case starts from, since nothing is wiped between them.
    EXPECT_TRUE(Ink(hv::test::GrabDc(dc)).isEmpty());
  }
  DeleteDC(dc);
  DeleteObject(bmp);
}

TEST_F(GdiTest, AOneBitBottomUpDibDrawsItsRowsInTheirColoursAtAnyScale) {
  // 16 by 4, bottom-up: the top row black, the bottom row black on its left half, white elsewhere.
  const BYTE bits[4][4] = {{0x00, 0xFF, 0, 0}, {0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0, 0}, {0x00, 0x00, 0, 0}};
  // Bottom-up means that the last array row is shown at the top. Rows are padded to 32 bits, so 16
  // one-bit pixels fill two bytes of the four.
  const OneBitDibInfo info(16, 4);
  const BITMAPINFO* bmi = info.get();
  struct Case { int cx, cy; };
  for (Case c : {Case{16, 4}, Case{32, 8}, Case{8, 2}}) {
    HBITMAP bmp;
    HDC dc = MemoryDc(40, 40, &bmp);
    RECT all{0, 0, 40, 40};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Blue is neither colour of the picture, so pixels that were not drawn can be told from its
    // black and white ones.
    FillRect(dc, &all, blue);
    // The result counts source rows, so it is 4 at double and at half size as well.
    EXPECT_EQ(StretchDIBits(dc, 2, 2, c.cx, c.cy, 0, 0, 16, 4, bits, bmi, DIB_RGB_COLORS, SRCCOPY), 4) << c.cx;
    const int sy = c.cy / 4;
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0)) << c.cx;                                 // top row
    EXPECT_EQ(GetPixel(dc, 2 + c.cx - 1, 2), RGB(0, 0, 0)) << c.cx;
    EXPECT_EQ(GetPixel(dc, 2 + c.cx - 1, 2 + c.cy - 1), RGB(255, 255, 255)) << c.cx;      // bottom right
    EXPECT_EQ(GetPixel(dc, 2, 2 + c.cy - 1), RGB(0, 0, 0)) << c.cx;                      // bottom left
    // Each source row takes sy rows on screen: 1 at 16 by 4 and 2 at 32 by 8, where the second row
    // starts at y 4. At 8 by 2 sy is 0 and the second row has no line of its own to check.
    if (c.cy >= 4) {
      EXPECT_EQ(GetPixel(dc, 2, 2 + sy), RGB(255, 255, 255)) << c.cx;  // second row
    }
    EXPECT_EQ(GetPixel(dc, 2 + c.cx, 2), RGB(0, 0, 255)) << "nothing right of the picture";
    EXPECT_EQ(GetPixel(dc, 2, 2 + c.cy), RGB(0, 0, 255)) << "nothing below the picture";
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(blue);
  }
}
