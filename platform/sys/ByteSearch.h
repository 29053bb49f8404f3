// The search for the first of a few bytes in a long text, sixteen bytes at a time where the
// processor allows: the readers' scans for line ends, colons, escapes and group marks.
#pragma once

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sys {

// The bytes looked for: up to four (one repeated to look for fewer), and with `high` every byte
// from 0x80 on.
struct AnyBytes {
  char a, b, c, d;
  bool high = false;
  bool Has(char x) const { return x == a || x == b || x == c || x == d || (high && static_cast<unsigned char>(x) >= 0x80); }
};

// Looks for `bytes` in [at, end) of the text at `p` sixteen bytes at a time while a whole block
// is left: true with `at` at the first one found; false with `at` where fewer than sixteen bytes
// are left, for the caller to look at those its own way (one by one, a word at a time). Nothing
// outside [p + at, p + end) is read. Always inlined: the readers call it once a line or value,
// and their loops keep their other steps inlined only while this adds no weight of its own.
[[gnu::always_inline]] inline bool FindInBlocks(const char* p, std::size_t& at, std::size_t end, const AnyBytes& bytes) {
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(bytes.a), b = _mm_set1_epi8(bytes.b), c = _mm_set1_epi8(bytes.c),
                d = _mm_set1_epi8(bytes.d);
  for (; at + 16 <= end; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d)));
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(bytes.high ? _mm_or_si128(hit, v) : hit));
    if (m) {
      at += static_cast<std::size_t>(std::countr_zero(m));
      return true;
    }
  }
#else
  (void)p, (void)end, (void)bytes;
#endif
  return false;
}

// The offset of the first byte of `bytes` in [at, end) of the text at `p`, or `end`: whole blocks
// of sixteen, then the last few bytes one by one.
inline std::size_t FindFirstOf(const char* p, std::size_t at, std::size_t end, const AnyBytes& bytes) {
  if (FindInBlocks(p, at, end, bytes)) return at;
  while (at < end && !bytes.Has(p[at])) ++at;
  return at;
}

}  // namespace sys
