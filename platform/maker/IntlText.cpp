/*
 * Steps through texts and paths one character at a time in the active code page, so a byte inside
 * a multi-byte character is not taken for a separator. The path helpers share LastSeparators,
 * which finds the last separator and the end of the drive or folder part in one walk.
 * IntlAssociatedProgram uses that result to look for an extension, then searches PATH for the
 * desktop's opener.
 */
#include "platform/maker/IntlText.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/sys/CodePage.h"

namespace {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

inline LPCSTR Next(LPCSTR p) { return CharNextExA(static_cast<WORD>(IntlCodePage()), p, 0); }

// Offsets of the last separator and of the last separator or colon, walked by character.
void LastSeparators(LPCSTR path, int& lastSeparator, int& lastNameStop) {
  lastSeparator = -1;
  lastNameStop = -1;
  // In Shift-JIS the second byte of a character can equal a backslash, so a plain byte search
  // would find false separators.
  for (LPCSTR p = path; *p; p = Next(p)) {
    // A separator moves both offsets, a colon only the second: "C:a" gives -1 and 1, "C:/a" gives
    // 2 and 2.
    if (IsSeparator(*p)) lastSeparator = lastNameStop = static_cast<int>(p - path);
    else if (*p == ':') lastNameStop = static_cast<int>(p - path);
  }
}

}  // namespace

UINT IntlCodePage() { return sys::ActiveCodePage(); }

LCID IntlLocale() { return IntlCodePage() == CP_SHIFT_JIS ? 0x0411u : LOCALE_USER_DEFAULT; }

LPCSTR IntlFindChar(LPCSTR text, int character) {
  if (!text) return nullptr;
  const char c = static_cast<char>(character);
  LPCSTR p = text;
  for (; *p; p = Next(p))
    if (*p == c && (Next(p) - p) == 1) return p;
  // The loop stops at the terminator without testing it, so a search for character 0 is answered
  // here.
  return c == '\0' ? p : nullptr;
}

LPCSTR IntlSkipBlanks(LPCSTR text) {
  if (!text) return text;
  while (*text == ' ') ++text;
  return text;
}

BOOL IntlIsBlank(LPCSTR text) { return !text || *IntlSkipBlanks(text) == '\0'; }

void IntlStripBackslash(LPSTR path) {
  if (!path) return;
  int last = -1, stop = -1;
  LastSeparators(path, last, stop);
  const int len = static_cast<int>(std::strlen(path));
  // Only a separator that ends the path, and never the only one of a root ("/" or "C:\").
  if (last >= 0 && last == len - 1 && last > 0 && path[last - 1] != ':') path[last] = '\0';
}

void IntlAppendBackslash(LPSTR path) {
  if (!path) return;
  int last = -1, stop = -1;
  LastSeparators(path, last, stop);
  const std::size_t len = std::strlen(path);
  // An empty path gets a separator too and becomes "/".
  if (len > 0 && last == static_cast<int>(len) - 1) return;
  path[len] = '/';
  path[len + 1] = '\0';
}

int IntlLastBackslashIndex(LPCSTR path) {
  if (!path) return -1;
  int last = -1, stop = -1;
  LastSeparators(path, last, stop);
  return last;
}

int IntlFileNameIndex(LPCSTR path) {
  if (!path) return 0;
  int last = -1, stop = -1;
  LastSeparators(path, last, stop);
  // With no separator or colon, stop is -1 and the name starts at index 0.
  return stop + 1;
}

BOOL IntlAssociatedProgram(LPCSTR fileName, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return FALSE;
  buffer[0] = '\0';
  if (!fileName) return FALSE;
  // The search starts at the file name, so a dot in a folder name, as in "a.b/c", is not an
  // extension.
  const char* dot = std::strrchr(fileName + IntlFileNameIndex(fileName), '.');
  if (!dot || dot[1] == '\0') return FALSE;
  const char* searchPath = std::getenv("PATH");
  std::string path = searchPath && *searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    // Set before the `continue` below, so a skipped folder still moves the search on; after the
    // last folder, start passes the size and ends the loop.
    start = end + 1;
    if (folder.empty() || folder[0] != '/') continue;  // only absolute folders: never the current one
    std::string candidate = folder + "/xdg-open";
    if (::access(candidate.c_str(), X_OK) == 0) {
      // The terminator needs a byte as well: "/usr/bin/xdg-open" has 17 characters and needs a
      // size of 18. A path that doesn't fit ends the search with the buffer still empty.
      if (candidate.size() >= static_cast<std::size_t>(size)) return FALSE;
      std::memcpy(buffer, candidate.c_str(), candidate.size() + 1);
      return TRUE;
    }
  }
  return FALSE;
}
