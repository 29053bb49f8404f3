#include "platform/maker/IntlCardfile.h"

#include <cstring>

#include "platform/sys/CodePage.h"

namespace {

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
    if (strnlen(p, n) < n) return false;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, p, static_cast<int>(n), pat, static_cast<int>(n)) ==
           CSTR_EQUAL;
  });
}

