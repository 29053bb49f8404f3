#include "platform/maker/ui/IntlPrint.h"

#include <cstring>
#include <vector>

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

int IntlDateRangeWidth(HDC) { return 0; }
int IntlYearTitleWidth(HDC) { return 0; }
