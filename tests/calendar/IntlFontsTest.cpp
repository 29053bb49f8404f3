// The international library's calendar fonts and the widest date text.
#include "CalendarTestSupport.h"

#include "platform/maker/IntlFormat.h"
#include "platform/maker/ui/IntlCalendarFonts.h"

namespace caltest {
namespace {

using CalendarIntlFonts = CalendarTest;

TEST_F(CalendarIntlFonts, FontsAreMadeAndTheDayFontFitsItsGrid) {
  HDC dc = GetDC(main_);
  ASSERT_NE(dc, nullptr);
  for (HFONT f : {IntlCreateCalendarFont(dc), IntlCreateMonthYearFont(dc), IntlCreateHeaderFont(dc),
                  IntlCreateEntryFont(dc), IntlCreateEntryFont2(dc)}) {
    EXPECT_NE(f, nullptr);
    DeleteObject(f);
  }
  const RECT small{0, 0, 140, 70}, big{0, 0, 420, 280};
  HFONT a = IntlCreateMiniCalendarFont(dc, &small, 6), b = IntlCreateMiniCalendarFont(dc, &big, 6);
  LOGFONTA la{}, lb{};
  GetObjectA(a, sizeof la, &la);
  GetObjectA(b, sizeof lb, &lb);
  EXPECT_LT(std::abs(la.lfHeight), std::abs(lb.lfHeight)) << "a larger grid gets larger digits";
  EXPECT_LE(std::abs(lb.lfHeight), 280 / 7);
  EXPECT_EQ(IntlCreateMiniCalendarFont(dc, nullptr, 6), nullptr);
  DeleteObject(a);
  DeleteObject(b);
  // The long date is wider than the short one in the same font.
  EXPECT_GT(IntlDateTextWidth(dc, INTL_STYLE_LONG_DATE), IntlDateTextWidth(dc, INTL_STYLE_SHORT_DATE));
  EXPECT_GT(IntlDateTextWidth(dc, INTL_STYLE_SHORT_DATE), 0);
  ReleaseDC(main_, dc);
}

}  // namespace
}  // namespace caltest
