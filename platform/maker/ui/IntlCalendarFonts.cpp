/*
 * Creates the calendar's fonts and measures the widest date text of a style. The font calls turn a
 * point size, or a grid's row height, into pixels for the device and share one builder, which
 * picks the character set from the code page.
 */
#include "platform/maker/ui/IntlCalendarFonts.h"

#include <algorithm>
#include <cstring>

#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlText.h"
#include "platform/maker/TimeTypes.h"

namespace {

int Dpi(HDC dc) {
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : 96;
}

HFONT Font(int height, int weight) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = static_cast<BYTE>(IntlCodePage() == 932 ? SHIFTJIS_CHARSET : DEFAULT_CHARSET);
  lf.lfOutPrecision = OUT_STRING_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfPitchAndFamily = static_cast<BYTE>(VARIABLE_PITCH | FF_SWISS);
  std::strncpy(lf.lfFaceName, "Sans Serif", LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Adding 36 before dividing by 72 rounds to the nearest pixel: 7 points at 96 dpi give 9. The
// minus sign asks for character height, not cell height.
int PointsToHeight(HDC dc, int points) { return -((points * Dpi(dc) + 36) / 72); }

}  // namespace

HFONT IntlCreateCalendarFont(HDC dc) { return Font(PointsToHeight(dc, 7), FW_NORMAL); }

HFONT IntlCreateMonthYearFont(HDC dc) { return Font(PointsToHeight(dc, 9), FW_BOLD); }

HFONT IntlCreateMiniCalendarFont(HDC dc, const RECT* grid, int size) {
  if (!grid) return nullptr;
  const int rowHeight = (grid->bottom - grid->top) / 7;
  // Negated back, since the clamp works on positive heights. At 96 dpi and size 6 the bounds are 8
  // and 15 pixels; a grid 112 high gives rows of 16 and a height of 12.
  const int smallest = -PointsToHeight(dc, std::max(size, 1));
  // The digits take most of a row; never below the smallest size, never above 11 points.
  const int height = std::clamp(rowHeight * 3 / 4, smallest, -PointsToHeight(dc, 11));
  return Font(-height, FW_NORMAL);
}

HFONT IntlCreateHeaderFont(HDC dc) { return Font(PointsToHeight(dc, 8), FW_BOLD); }

HFONT IntlCreateEntryFont(HDC dc) { return Font(PointsToHeight(dc, 9), FW_NORMAL); }

HFONT IntlCreateEntryFont2(HDC dc) { return Font(PointsToHeight(dc, 9), FW_BOLD); }

int IntlDateTextWidth(HDC dc, UINT style) {
  if (!dc) return 0;
  // The widest month and weekday names and two-digit days of a year give the widest text.
  int widest = 0;
  for (int month = 0; month < 12; ++month)
    for (int day : {22, 28}) {
      TimeFields f{};
      f.tm_year = 100;
      f.tm_mon = month;
      f.tm_mday = day;
      f.tm_hour = 12;
      // Not the date's real weekday: adding the month makes the samples run through all seven
      // names over the year.
      f.tm_wday = (day + month) % 7;
      char text[INTL_DATE_TEXT_MAX];
      const int n = IntlFormatDateFields(text, &f, style);
      SIZE size{};
      if (GetTextExtentPoint32A(dc, text, n, &size)) widest = std::max<int>(widest, size.cx);
    }
  return widest;
}
