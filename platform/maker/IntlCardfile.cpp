#include "platform/maker/IntlCardfile.h"

#include <cstring>

#include "platform/sys/CodePage.h"
#include "platform/sys/Paths.h"

namespace {

// Bytes of a blank at p (space, tab, or the ideographic space of the active page), else 0.
std::size_t BlankBytes(LPCSTR p) {
  if (*p == ' ' || *p == '\t') return 1;
  if (sys::ResolveCodePage(CP_ACP) == CP_UTF8 && std::strncmp(p, "\xE3\x80\x80", 3) == 0) return 3;
  if (sys::ResolveCodePage(CP_ACP) == CP_SHIFT_JIS && std::strncmp(p, "\x81\x40", 2) == 0) return 2;
  return 0;
}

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

BOOL IntlIsBlank(LPCSTR text) { return text && *IntlSkipBlanks(text) == '\0'; }

LPSTR IntlSkipBlanks(LPCSTR text) {
  if (!text) return nullptr;
  while (std::size_t n = BlankBytes(text)) text += n;
  return const_cast<LPSTR>(text);
}

int IntlLastBackslashIndex(LPCSTR path) {
  if (!path) return -1;
  int last = -1;
  for (LPCSTR p = path; *p; p = CharNextA(p))
    if (*p == sys::kPathSeparator) last = static_cast<int>(p - path);
  return last;
}
