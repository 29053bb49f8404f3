// The international library's measuring calls on the test printer (300 dpi): the widest week
// range and year title the pages reserve, and whole characters fitted to a width in a
// double-byte code page.
#include <cstring>
#include <string>

#include "PrintTestFixture.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/IntlPrint.h"
#include "platform/sys/CodePage.h"

namespace {

// Measures on an information context of the test printer, which gives its metrics without starting
// a print job. The context lives between the base class's SetUp and TearDown.
class PrintIntlWidths : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ref_ = CreateICA("test", hv::kTestPrinterName, nullptr, nullptr);
  }
  void TearDown() override {
    DeleteDC(ref_);
    PrintTest::TearDown();
  }
  HFONT Font(int points) {
    LOGFONTA lf{};
    // A negative height asks for the character height without internal leading: 12 points at 300
    // dpi gives -50.
    lf.lfHeight = -points * GetDeviceCaps(ref_, LOGPIXELSY) / 72;
    std::strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirectA(&lf);
  }
  int Width(const std::string& text) {
    SIZE s{};
    GetTextExtentPoint32A(ref_, text.data(), static_cast<int>(text.size()), &s);
    return s.cx;
  }
  // Noon keeps a date right when whole days of 86400 seconds are added, since a clock change moves
  // the time by an hour and not past midnight.
  static TimeValue Noon(int y, int m, int d) {
    TimeFields f{};
    f.tm_year = y - 1900;
    f.tm_mon = m - 1;
    f.tm_mday = d;
    f.tm_hour = 12;
    f.tm_isdst = -1;
    return ZnMakeTime(&f);
  }
  static std::string Range(TimeValue first, TimeValue last) {
    char text[384];
    // The formatter's return value is used as the text length, so the buffer is cut there and not
    // at a terminator.
    return std::string(text, static_cast<size_t>(IntlFormatDateRange(text, first, last, 384)));
  }
  HDC ref_ = nullptr;
};

TEST_F(PrintIntlWidths, TheWidestWeekRangeAndYearTitleCoverEveryWeekAndYearAndGrowWithTheFont) {
  const struct {
    int points;
  } cases[] = {{8}, {12}, {24}};
  int previousRange = 0, previousYear = 0;
  for (const auto& c : cases) {
    HFONT font = Font(c.points);
    HGDIOBJ old = SelectObject(ref_, font);
    const int range = IntlDateRangeWidth(ref_), year = IntlYearTitleWidth(ref_);
    // Weeks of other years, the year's turn and the longest month names are all inside it.
    int widestSeen = 0;
    for (TimeValue first : {Noon(2027, 3, 3), Noon(2026, 12, 28), Noon(2031, 9, 24), Noon(2028, 11, 26),
                            Noon(2029, 12, 31)}) {
      // Six days after the first is the last day of a seven-day week.
      const int w = Width(Range(first, first + 6 * 86400));
      EXPECT_LE(w, range) << c.points;
      widestSeen = std::max(widestSeen, w);
    }
    EXPECT_LE(range, widestSeen * 12 / 10) << "no room beyond what a week needs";
    for (const char* y : {"1999", "2000", "2027", "2088"}) EXPECT_LE(Width(y), year) << c.points << " " << y;
    // The previous widths start at 0, so the first size also proves that both results are
    // positive.
    EXPECT_GT(range, previousRange);
    EXPECT_GT(year, previousYear);
    EXPECT_LT(year, range);
    previousRange = range;
    previousYear = year;
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // context.
    SelectObject(ref_, old);
    DeleteObject(font);
  }
  EXPECT_EQ(IntlDateRangeWidth(nullptr), 0);
  EXPECT_EQ(IntlYearTitleWidth(nullptr), 0);
}

TEST_F(PrintIntlWidths, FittedTextNeverEndsInsideADoubleByteCharacter) {
  // The code page is shared state; it is put back at the end for the tests that follow.
  const UINT before = sys::ActiveCodePage();
  ASSERT_TRUE(sys::SetActiveCodePage(932));
  HFONT font = Font(12);
  HGDIOBJ old = SelectObject(ref_, font);
  // "ab" then three double-byte characters (Shift-JIS).
  const std::string text = std::string("ab") + "\x93\xfa\x96\x7b\x8c\xea";
  const int whole = Width(text);
  const int two = Width("ab");
  // The step is a fortieth of the full width but at least 1, so the loop ends, and it runs past
  // the full width to reach the case where everything fits.
  for (int width = 0; width <= whole + 5; width += std::max(1, whole / 40)) {
    const int n = IntlFitChars(ref_, text.c_str(), width);
    // Whole characters end after bytes 1, 2, 4, 6 and 8; 3, 5 or 7 would split a pair.
    EXPECT_TRUE(n == 0 || n == 1 || n == 2 || n == 4 || n == 6 || n == 8) << width << " gave " << n;
    if (n > 0) {
      EXPECT_LE(Width(text.substr(0, static_cast<size_t>(n))), width);
    }
    if (width >= whole) {
      EXPECT_EQ(n, 8);
    }
    if (width >= two && width < whole) {
      EXPECT_GE(n, 2);
    }
  }
  SelectObject(ref_, old);
  DeleteObject(font);
  sys::SetActiveCodePage(before);
}

}  // namespace
