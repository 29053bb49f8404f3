#include "platform/rtf/TextFind.h"

#include <algorithm>

namespace rtf {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'\''; }

int FindTextIn(QStringView text, QStringView pattern, int lo, int hi, bool backward, FindRule rule) {
  const int n = static_cast<int>(pattern.size());
  if (n == 0) return -1;
  const int size = static_cast<int>(text.size());
  lo = std::clamp(lo, 0, size);
  hi = std::clamp(hi, lo, size);
  const Qt::CaseSensitivity cs = rule.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  auto wholeWordAt = [&](int at) {
    if (!rule.wholeWord) return true;
    const bool before = at > 0 && IsWordChar(text[at - 1]) && IsWordChar(pattern.front());
    const int end = at + n;
    const bool after = end < size && IsWordChar(text[end]) && IsWordChar(pattern.back());
    return !before && !after;
  };
  if (!backward) {
    for (int at = lo; at + n <= hi;) {
      at = static_cast<int>(text.indexOf(pattern, at, cs));
      if (at < 0 || at + n > hi) return -1;
      if (wholeWordAt(at)) return at;
      ++at;
    }
  } else {
    for (int at = hi - n; at >= lo;) {
      at = static_cast<int>(text.lastIndexOf(pattern, at, cs));
      if (at < lo) return -1;
      if (wholeWordAt(at)) return at;
      --at;
    }
  }
  return -1;
}

}  // namespace rtf
