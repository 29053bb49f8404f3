#include "platform/maker/ui/IntlPrint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/CodePage.h"

// Measured as whole prefixes, the way the text is drawn, so that a line found to fit is as wide
// as the text drawn from it.
int IntlFitChars(HDC dc, LPCSTR text, int width) {
  if (!text || width <= 0) return 0;
  const int len = static_cast<int>(std::strlen(text));
  std::vector<int> ends;  // character boundaries
  for (int at = 0; at < len;) {
    int n = static_cast<int>(sys::CharLength(CP_ACP, text + at, static_cast<size_t>(len - at)));
    if (n <= 0) break;
    at += n;
    ends.push_back(at);
  }
  int lo = 0, hi = static_cast<int>(ends.size());  // ends[lo - 1] fits, ends[hi] does not
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    SIZE size{};
    GetTextExtentPoint32A(dc, text, ends[static_cast<size_t>(mid - 1)], &size);
    if (size.cx <= width) lo = mid;
    else hi = mid - 1;
  }
  return lo ? ends[static_cast<size_t>(lo - 1)] : 0;
}

namespace {

int TextWidth(HDC dc, const char* text, int n) {
  SIZE size{};
  return n > 0 && GetTextExtentPoint32A(dc, text, n, &size) ? size.cx : 0;
}

}  // namespace

// The pages reserve room for the longest week heading of any year: every week of a leap year
// (the names of all months, one- and two-digit days) and the week that crosses into the next year.
int IntlDateRangeWidth(HDC dc) {
  if (!dc) return 0;
  int widest = 0;
  for (int start = 0; start < 366 + 4; ++start) {
    TimeFields f{};
    f.tm_year = 100;
    f.tm_mday = 1 + start;
    f.tm_hour = 12;
    f.tm_isdst = -1;
    const TimeValue first = ZnMakeTime(&f);
    char text[384];
    const int n = IntlFormatDateRange(text, first, first + 6 * 24 * 3600, static_cast<int>(sizeof text));
    widest = std::max(widest, TextWidth(dc, text, n));
  }
  return widest;
}

// The widest year of the years a calendar holds.
int IntlYearTitleWidth(HDC dc) {
  if (!dc) return 0;
  int widest = 0;
  for (int year = 0; year < 200; ++year) {
    char text[16];
    const int n = IntlFormatYear(text, year, 0);
    widest = std::max(widest, TextWidth(dc, text, n));
  }
  return widest;
}
