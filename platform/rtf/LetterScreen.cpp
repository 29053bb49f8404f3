#include "platform/rtf/LetterScreen.h"

#include "platform/rtf/CodePage.h"

#include <algorithm>
#include <bit>
#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool PageKeepsAscii(int page) { return page == kCodePageUtf8 || CodePage::Get(page)->KeepsAscii(); }

// The control word whose letters start at `at` (just after its backslash), taken as the reader
// takes it: whether the code page it names, if it names one, keeps ASCII as it is.
bool WordKeepsAscii(const char* p, std::size_t at, std::size_t size) {
  std::size_t end = at;
  while (end < size && IsLetter(p[end])) ++end;
  const std::string_view word(p + at, end - at);
  if (word == "ansi") return PageKeepsAscii(kCodePageWestern);
  if (word == "mac") return PageKeepsAscii(10000);
  if (word == "pc") return PageKeepsAscii(437);
  if (word == "pca") return PageKeepsAscii(850);
  if (word != "ansicpg" && word != "fcharset") return true;
  // The parameter: a sign, then the first ten digits count.
  const bool negative = end < size && p[end] == '-';
  if (negative) ++end;
  long long param = 0;
  for (int digits = 0; end < size && IsDigit(p[end]); ++end)
    if (digits++ < 10) param = param * 10 + (p[end] - '0');
  if (negative) param = -param;
  if (word == "ansicpg") {
    const long long page = std::clamp<long long>(param, INT_MIN / 2, INT_MAX / 2);
    return page <= 0 || PageKeepsAscii(static_cast<int>(page));
  }
  // A set that stands for the document's page gives UTF-8 here: that page is screened apart.
  return PageKeepsAscii(CodePageForCharset(static_cast<int>(std::clamp<long long>(param, 0, 255)), kCodePageUtf8));
}

}  // namespace

bool TextMayHoldLetters(QByteArrayView stream, std::string_view letters, const ReadOptions& options) {
  if (letters.empty() || letters.size() > 4) return true;
  // Western is also the page of fonts that name the western set, whatever page the stream names.
  for (int page : {options.codePage, options.plainCodePage, kCodePageWestern})
    if (!PageKeepsAscii(page)) return true;
  const char* p = stream.data();
  const auto size = static_cast<std::size_t>(stream.size());
  const unsigned all = (1u << letters.size()) - 1;
  unsigned seen = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, with the two bytes after each, which tell what a backslash starts.
  __m128i wanted[4];
  for (std::size_t k = 0; k < letters.size(); ++k) wanted[k] = _mm_set1_epi8(letters[k]);
  auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  for (; i + 18 <= size; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(b) != 0) return true;  // a byte of 0x80 or above
    const __m128i folded = _mm_or_si128(b, _mm_set1_epi8(0x20));
    for (std::size_t k = 0; k < letters.size(); ++k)
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(folded, wanted[k])) != 0) seen |= 1u << k;
    if (seen == all) return true;
    const __m128i escape = is(b, '\\');
    if (_mm_movemask_epi8(escape) == 0) continue;
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(after, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(after, _mm_set1_epi8('9' + 1)));
    const __m128i makesChar = _mm_or_si128(is(next, '\''), _mm_and_si128(is(next, 'u'), _mm_or_si128(digit, is(after, '-'))));
    if (_mm_movemask_epi8(_mm_and_si128(escape, makesChar)) != 0) return true;
    // \ansi, \ansicpg, \fcharset, \mac, \pc, \pca by their first two letters.
    const __m128i namesPage =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(is(next, 'a'), is(after, 'n')), _mm_and_si128(is(next, 'f'), is(after, 'c'))),
                     _mm_or_si128(_mm_and_si128(is(next, 'm'), is(after, 'a')), _mm_and_si128(is(next, 'p'), is(after, 'c'))));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(escape, namesPage))); mask; mask &= mask - 1)
      if (!WordKeepsAscii(p, i + static_cast<std::size_t>(std::countr_zero(mask)) + 1, size)) return true;
  }
#endif
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c >= 0x80) return true;
    for (std::size_t k = 0; k < letters.size(); ++k)
      if ((c | 0x20) == static_cast<unsigned char>(letters[k])) seen |= 1u << k;
    if (seen == all) return true;
    if (c != '\\' || i + 1 >= size) continue;
    const char next = p[i + 1];
    const char after = i + 2 < size ? p[i + 2] : '\0';
    if (next == '\'' || (next == 'u' && (IsDigit(after) || after == '-'))) return true;
    if (IsLetter(next) && !WordKeepsAscii(p, i + 1, size)) return true;
  }
  return false;
}

}  // namespace rtf
