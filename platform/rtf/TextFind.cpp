#include "platform/rtf/TextFind.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'\''; }

namespace {

// Whether every character that folds to the same as `c` gives the same when 0x20 is set in it:
// ASCII characters other than k and s (the Kelvin sign and the long s fold into those).
bool FoldsByCaseBit(char16_t c) {
  const char16_t folded = c | 0x20;
  return c < 0x80 && folded != u'k' && folded != u's';
}

// Whether the text at `t` may fold to the same as the pattern from its character `from` on: no
// character of the pattern that folds by the case bit differs from the text's there with that
// bit set. Most places the first two characters bring up fail here, without a folded comparison.
bool AgreesByCaseBit(const char16_t* t, QStringView pattern, qsizetype from) {
  for (qsizetype i = from; i < pattern.size(); ++i) {
    const char16_t p = pattern[i].unicode();
    if (FoldsByCaseBit(p) && (t[i] | 0x20) != (p | 0x20)) return false;
  }
  return true;
}

// Forward and case folded. A pattern opening with two characters that fold by the case bit is
// looked for eight places at a time by those two, and only the places that agree are compared
// whole; any other pattern goes to the general search, which folds every character it meets.
qsizetype IndexFolded(QStringView text, QStringView pattern, qsizetype from) {
  const qsizetype n = pattern.size();
#if defined(__SSE2__)
  if (n >= 2 && FoldsByCaseBit(pattern[0].unicode()) && FoldsByCaseBit(pattern[1].unicode())) {
    const char16_t* t = text.utf16();
    const qsizetype last = text.size() - n;  // the last place the pattern may start
    const __m128i bit = _mm_set1_epi16(0x20);
    const __m128i first = _mm_set1_epi16(static_cast<short>(pattern[0].unicode() | 0x20));
    const __m128i second = _mm_set1_epi16(static_cast<short>(pattern[1].unicode() | 0x20));
    qsizetype at = std::max<qsizetype>(from, 0);
    for (; at + 8 <= last + 1; at += 8) {
      const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at)), bit);
      const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at + 1)), bit);
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, second))));
      while (mask) {
        const qsizetype place = at + std::countr_zero(mask) / 2;
        if (AgreesByCaseBit(t + place, pattern, 2) && text.sliced(place, n).compare(pattern, Qt::CaseInsensitive) == 0)
          return place;
        mask &= ~(3u << (std::countr_zero(mask) & ~1));
      }
    }
    for (; at <= last; ++at)
      if (AgreesByCaseBit(t + at, pattern, 0) && text.sliced(at, n).compare(pattern, Qt::CaseInsensitive) == 0) return at;
    return -1;
  }
#endif
  return text.indexOf(pattern, from, Qt::CaseInsensitive);
}

}  // namespace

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
      at = static_cast<int>(rule.matchCase ? text.indexOf(pattern, at, cs) : IndexFolded(text, pattern, at));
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
