/*
 * Searches text by whole characters and turns a typed date into a time. Both searches share one
 * loop and differ only in how they compare. The date reader collects three numbers, orders them by
 * the locale, and checks them before converting.
 */
#include "platform/maker/IntlCardfile.h"

#include <cstring>

#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlLocale.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/CodePage.h"

namespace {

// n counts bytes, not characters. An empty pattern matches at the start, even in empty text. The
// text left at p may be shorter than n, which equal must handle.
template <typename Equal>
LPSTR FindOnBoundaries(LPCSTR text, LPCSTR pattern, Equal equal) {
  if (!text || !pattern) return nullptr;
  std::size_t n = std::strlen(pattern);
  if (n == 0) return const_cast<LPSTR>(text);
  for (LPCSTR p = text; *p; p = CharNextA(p))
    if (equal(p, pattern, n)) return const_cast<LPSTR>(p);
  return nullptr;
}

}  // namespace

LPSTR IntlFindText(LPCSTR text, LPCSTR pattern) {
  return FindOnBoundaries(text, pattern, [](LPCSTR p, LPCSTR pat, std::size_t n) { return std::strncmp(p, pat, n) == 0; });
}

LPSTR IntlSearchText(LPCSTR text, LPCSTR key) {
  return FindOnBoundaries(text, key, [](LPCSTR p, LPCSTR pat, std::size_t n) {
    // CompareStringA is told to read n bytes, so a shorter rest must be refused first.
    if (strnlen(p, n) < n) return false;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, p, static_cast<int>(n), pat, static_cast<int>(n)) ==
           CSTR_EQUAL;
  });
}


TimeValue IntlParseDate(LPCSTR text, int /*mode*/, BOOL* ok) {
  if (ok) *ok = FALSE;
  if (!text) return 0;
  int parts[3] = {0, 0, 0};
  int n = 0;
  // Text after the third number is ignored, such as a time of day.
  for (LPCSTR p = text; *p && n < 3;) {
    if (*p >= '0' && *p <= '9') {
      long v = 0;
      int d = 0;
      while (*p >= '0' && *p <= '9' && d < 5) v = v * 10 + (*p++ - '0'), ++d;
      if (*p >= '0' && *p <= '9') return 0;  // a number too long for a date
      parts[n++] = static_cast<int>(v);
    } else {
      ++p;
    }
  }
  if (n != 3) return 0;
  int year, month, day;
  switch (IntlCurrentLocale().dateOrder) {
    case 1: day = parts[0], month = parts[1], year = parts[2]; break;
    case 2: year = parts[0], month = parts[1], day = parts[2]; break;
    default: month = parts[0], day = parts[1], year = parts[2]; break;
  }
  year = IntlFullYear(year);
  // The month is tested first because IntlMonthLength wraps months out of range instead of
  // refusing them.
  if (month < 1 || month > 12 || day < 1 || day > IntlMonthLength(year, month - 1)) return 0;
  TimeFields fields;
  fields.tm_mday = day;
  fields.tm_mon = month - 1;
  fields.tm_year = year - 1900;
  fields.tm_isdst = -1;
  TimeValue value = ZnMakeTime(&fields);
  if (ok) *ok = TRUE;
  return value;
}
