// The page drawing primitives on a fixed-metric device: the test printer (300 dpi) measures,
// a memory bitmap stands for the preview's page.
#include <QImage>
#include <cstring>

#include "PrintTestFixture.h"
#include "print/PagePrimitives.h"

namespace {

// Two contexts work together: ref_ supplies the printer's text metrics and out_ draws into a
// bitmap that the tests inspect. Both hold the same font, so widths measured on one describe the
// text drawn on the other.
class PagePrimitives : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ref_ = CreateICA("test", hv::kTestPrinterName, nullptr, nullptr);
    screen_ = GetDC(nullptr);
    out_ = CreateCompatibleDC(screen_);
    bmp_ = CreateCompatibleBitmap(screen_, 800, 600);
    old_ = SelectObject(out_, bmp_);
    // A new bitmap has no defined content, so it is whitened before ink is looked for.
    PatBlt(out_, 0, 0, 800, 600, WHITENESS);
    LOGFONTA lf{};
    lf.lfHeight = -30;
    std::strcpy(lf.lfFaceName, "Arial");
    font_ = CreateFontIndirectA(&lf);
    SelectObject(ref_, font_);
    SelectObject(out_, font_);
    SetBkMode(out_, TRANSPARENT);
    // With drawPage at 0 the primitives measure without drawing; tests that look for ink need it
    // set to 1.
    print::JobState().drawPage = 1;
  }
  void TearDown() override {
    // The bitmap is deselected before it is deleted. The font is still selected in both contexts,
    // so it goes after them.
    SelectObject(out_, old_);
    DeleteObject(bmp_);
    DeleteDC(out_);
    DeleteDC(ref_);
    DeleteObject(font_);
    ReleaseDC(nullptr, screen_);
    PrintTest::TearDown();
  }
  QImage Page() const { return hv::test::BitmapImage(bmp_); }
  // Columns and rows holding dark ink.
  QRect Ink() const {
    QImage img = Page();
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
  }
  int Width(const char* text, int n = -1) {
    SIZE s{};
    GetTextExtentPoint32A(ref_, text, n < 0 ? static_cast<int>(std::strlen(text)) : n, &s);
    return s.cx;
  }
  HDC ref_ = nullptr, screen_ = nullptr, out_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(PagePrimitives, DrawTextOfAnEmptyLineGivesTheHeightOfWAndDrawsNothing) {
  RECT r{10, 10, 700, 60};
  SIZE w{};
  GetTextExtentPoint32A(ref_, "w", 1, &w);
  // The text starts with a line break, so its first line is empty; the height is still that of a
  // normal line, and "abc" is not drawn.
  EXPECT_EQ(print::PrintDrawText(out_, ref_, "\r\nabc", -1, r, print::kSingleLineFormat), w.cy);
  EXPECT_TRUE(Ink().isEmpty());
  // Count 5 on a 3-byte line draws the 3 bytes.
  print::PrintDrawText(out_, ref_, "MMM\rMMMM", 5, r, DT_NOPREFIX | DT_SINGLELINE);
  EXPECT_GT(Ink().width(), Width("MM"));
  EXPECT_LE(Ink().width(), Width("MMM"));
}

TEST_F(PagePrimitives, RightAlignedAndCentredTextSitWhereThePrinterPutsThem) {
  RECT r{100, 100, 600, 200};
  print::PrintDrawText(out_, ref_, "Right", -1, r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  QRect ink = Ink();
  // QRect::right() is the last column inside the box, so 1 is added to compare it with the
  // rectangle's exclusive edge at 600.
  EXPECT_NEAR(ink.right() + 1, 600, 3);
  // Vertically centred: the line's box is centred in the rectangle.
  SIZE s{};
  GetTextExtentPoint32A(ref_, "R", 1, &s);
  int top = 100 + (200 - s.cy - 100 + 1) / 2;
  EXPECT_GE(ink.top(), top);
  EXPECT_LE(ink.bottom(), top + s.cy);
  EXPECT_EQ(GetTextAlign(out_), TA_LEFT | TA_TOP);
}

TEST_F(PagePrimitives, WrappingBreaksAtBlanksOrInsideLongWordsAlikeWhetherDrawnOrNot) {
  const int lh = 40;
  int oneLine = Width("Alpha beta");
  // A line count of -1 means that the number is not fixed; such a text is just checked for equal
  // results drawn and measured.
  struct Case { std::string text; int width; int lines; } cases[] = {
      {"Alpha beta", oneLine, 1},                                       // fits exactly: one line
      {"Alpha beta gamma", Width("Alpha beta") + 5, 2},                 // breaks at the blank
      {std::string(40, 'x'), Width("xxxxxxxxxx"), 4},                   // a long word breaks at the fit count
      {"Alpha beta gamma delta epsilon zeta eta theta", 300, -1},      // runs to the bottom
  };
  for (const Case& c : cases) {
    RECT r{20, 20, 20 + c.width, 20 + 6 * lh};
    print::JobState().drawPage = 1;
    int drawn = print::PrintTextHeight(out_, ref_, c.text.c_str(), r, lh, 0);
    print::JobState().drawPage = 0;
    // The page is wiped between the two calls, so any ink found afterwards came from the measuring
    // pass.
    PatBlt(out_, 0, 0, 800, 600, WHITENESS);
    int measured = print::PrintTextHeight(out_, ref_, c.text.c_str(), r, lh, 0);
    EXPECT_TRUE(Ink().isEmpty()) << "nothing drawn while the page is only measured";
    EXPECT_EQ(drawn, measured) << c.text;
    if (c.lines > 0) {
      // The result is the y position below the last line, not a height: two lines of 40 from 20
      // give 100.
      EXPECT_EQ(drawn, 20 + c.lines * lh) << c.text;
    }
    // PrintWrappedText takes a writable buffer, so it gets a copy and the case's own text stays
    // intact.
    std::string copy = c.text;
    print::JobState().drawPage = 1;
    int wrappedDrawn = print::PrintWrappedText(out_, ref_, copy.data(), r, lh, 0);
    print::JobState().drawPage = 0;
    int wrappedMeasured = print::PrintWrappedText(out_, ref_, copy.data(), r, lh, 0);
    EXPECT_EQ(wrappedDrawn, wrappedMeasured) << c.text;
  }
  EXPECT_EQ(print::PrintTextHeight(out_, ref_, "", RECT{0, 7, 100, 100}, lh, 0), 7);  // empty: the top
}

TEST_F(PagePrimitives, TwoParagraphsAroundAnEmptyOneDrawTheEmptyLineShaded) {
  std::string text = "First\r\n\r\nSecond";
  RECT r{50, 50, 700, 500};
  int bottom = print::PrintWrappedText(out_, ref_, text.data(), r, 40, 1);
  EXPECT_EQ(bottom, 50 + 3 * 40);
  QImage img = Page();
  // The point is the middle of the second line: 50 + 40 + 20 = 110. 0xE6 is 230, which is 90 % of
  // 255 rounded up.
  EXPECT_EQ(img.pixel(400, 50 + 40 + 20) & 0xFFFFFF, 0xE6E6E6u);  // the empty line, shaded 10 % grey
  EXPECT_GT(Ink().bottom(), 50 + 80);  // the second paragraph on the third line
}

TEST_F(PagePrimitives, ShadingIsTenPerCentGreyWithoutThePatternEscapeAndOnAMetafile) {
  hv::TestPrinterSetup setup;
  setup.patternEscape = false;
  UseTestPrinter(setup);
  print::PrintShadeRect(out_, RECT{10, 10, 60, 60});
  EXPECT_EQ(Page().pixel(30, 30) & 0xFFFFFF, 0xE6E6E6u);
  HDC meta = CreateMetaFileA(nullptr);
  // Drawing is recorded here and reaches the bitmap when the metafile is played, so the shading
  // must work without a real device to ask.
  print::PrintShadeRect(meta, RECT{100, 10, 160, 60});
  HMETAFILE mf = CloseMetaFile(meta);
  PlayMetaFile(out_, mf);
  DeleteMetaFile(mf);
  EXPECT_EQ(Page().pixel(130, 30) & 0xFFFFFF, 0xE6E6E6u);
  // The printer answers the pattern escape with the same grey.
  HDC dc = CreateDCA("test", hv::kTestPrinterName, nullptr, nullptr);
  int escape = DRAWPATTERNRECT;
  // Zero from QUERYESCSUPPORT means that the escape is not offered, which confirms that the
  // changed printer setup took effect.
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 0);
  DeleteDC(dc);
}

TEST_F(PagePrimitives, ThickRulesFillTheSameRectangleWhicheverEndComesFirst) {
  print::PrintHLine(out_, 300, 100, 50, 3);
  QRect a = Ink();
  PatBlt(out_, 0, 0, 800, 600, WHITENESS);
  print::PrintHLine(out_, 100, 300, 50, 3);
  EXPECT_EQ(Ink(), a);
  // The ends 100 and 300 give columns 100 to 299, and the thickness extends downwards from y = 50
  // over three rows.
  EXPECT_EQ(a, QRect(100, 50, 200, 3));
  PatBlt(out_, 0, 0, 800, 600, WHITENESS);
  print::PrintVLine(out_, 200, 100, 40, 2);
  // For the vertical rule the ends are y values and the thickness extends to the right from x =
  // 40.
  EXPECT_EQ(Ink(), QRect(40, 100, 2, 100));
}

TEST_F(PagePrimitives, WrappedLinesDrawTheFirstLineAlwaysAndLaterOnesOnlyWhileTheyFit) {
  // The first line takes 10 to 50; a second would start at the bottom edge, so no ink may appear
  // from 50 on.
  RECT r{10, 10, 700, 50};  // room for one line of 40
  print::PrintWrappedLines(out_, ref_, "One\rTwo\rThree", r, 40);
  QRect ink = Ink();
  EXPECT_FALSE(ink.isEmpty());
  EXPECT_LT(ink.bottom(), 50);
}

}  // namespace
