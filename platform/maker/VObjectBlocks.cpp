#include "platform/maker/VObjectBlocks.h"

#include "platform/maker/VObjectBytes.h"
#include "platform/sys/ByteSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vobj {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The first colon at or after `at`, or npos. Colons stand a line apart: a short search each,
// done sixteen bytes at a time where the processor allows, without a library call.
std::size_t NextColon(std::string_view text, std::size_t at) {
  if (sys::FindInBlocks(text.data(), at, text.size(), {':', ':', ':', ':'})) return at;
  if (at >= text.size()) return std::string_view::npos;
  const void* hit = std::memchr(text.data() + at, ':', text.size() - at);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

// Does the text at `p` read `needle` without case? The needles are small letters and one colon,
// and the text's colon is known to stand at the needle's: every byte but that one is then a
// letter that the case bit set makes small, eight bytes at a time.
bool SameLowered(const char* p, std::string_view needle) {
  std::size_t k = 0;
  for (; k + 8 <= needle.size(); k += 8)
    if ((LoadWord(p + k) | Repeated(0x20)) != LoadWord(needle.data() + k)) return false;
  for (; k < needle.size(); ++k)
    if ((p[k] | 0x20) != needle[k]) return false;
  return true;
}

// Case-insensitive search; the needle is lower case and holds a colon, which is looked for first
// (colons are rare in vObject text: one a line), then the rest is compared around it.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from, std::size_t to) {
  if (to > text.size()) to = text.size();
  if (needle.empty() || to < needle.size() || from > to - needle.size()) return std::string_view::npos;
  const std::size_t colon = needle.find(':');
  const std::size_t last = to - needle.size();  // the last place a match may start
  std::size_t at = from + colon;
  while (at <= last + colon) {
    // The next block most often begins a few bytes on: looked for without a library call.
    at = NextColon(text.substr(0, last + colon + 1), at);
    if (at == std::string_view::npos) return std::string_view::npos;
    const std::size_t i = at - colon;
    if (SameLowered(text.data() + i, needle)) return i;
    ++at;
  }
  return std::string_view::npos;
}

// Case-insensitive: does `needle` (lower case, holding one colon at `colon`) stand in `text`
// with its colon at `at`?
bool MatchesAt(std::string_view text, std::string_view needle, std::size_t colon, std::size_t at) {
  if (at < colon || at - colon + needle.size() > text.size()) return false;
  return SameLowered(text.data() + (at - colon), needle);
}

// The first colon at or after `at` whose next byte, lowered, may be `a` or `b` (lower case), or
// npos. Nearly every colon ends a property name and is followed by something else: sixteen bytes
// at a time, those are passed over without a stop each; the last bytes are left to NextColon,
// whose colons the caller still filters.
std::size_t NextColonBefore(std::string_view text, std::size_t at, char a, char b) {
#if defined(__SSE2__)
  const __m128i colon = _mm_set1_epi8(':'), fold = _mm_set1_epi8(0x20);
  const __m128i wantA = _mm_set1_epi8(static_cast<char>(a | 0x20)), wantB = _mm_set1_epi8(static_cast<char>(b | 0x20));
  for (; at + 17 <= text.size(); at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1)), fold);
    const __m128i hit =
        _mm_and_si128(_mm_cmpeq_epi8(v, colon), _mm_or_si128(_mm_cmpeq_epi8(next, wantA), _mm_cmpeq_epi8(next, wantB)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask) return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
#else
  (void)a;
  (void)b;
#endif
  return NextColon(text, at);
}

// The first `begin` or `end` starting at or after `from`, in one walk over the colons; `isEnd`
// tells which. npos when neither follows.
std::size_t FindBeginOrEnd(std::string_view text, std::string_view begin, std::string_view end, std::size_t from,
                           bool& isEnd) {
  const std::size_t bc = begin.find(':'), ec = end.find(':');
  // Most colons end a property name: the letter after the colon turns them away first.
  const bool filter = bc + 1 < begin.size() && ec + 1 < end.size();
  const char bAfter = filter ? begin[bc + 1] : '\0', eAfter = filter ? end[ec + 1] : '\0';
  std::size_t at = from + std::min(bc, ec);
  while (at < text.size()) {
    at = filter ? NextColonBefore(text, at, bAfter, eAfter) : NextColon(text, at);
    if (at == std::string_view::npos) return std::string_view::npos;
    const char after = at + 1 < text.size() ? Lower(text[at + 1]) : '\0';
    if (filter && after != bAfter && after != eAfter) {
      ++at;
      continue;
    }
    if (at >= from + ec && MatchesAt(text, end, ec, at)) {
      isEnd = true;
      return at - ec;
    }
    if (at >= from + bc && MatchesAt(text, begin, bc, at)) {
      isEnd = false;
      return at - bc;
    }
    ++at;
  }
  return std::string_view::npos;
}

// `withLines` false: the blocks are only counted, and no line is numbered.
bool NextBlock(VBlockCursor& c, VBlock& block, std::string_view begin, std::string_view end, bool withLines = true) {
  block.text = {};
  block.firstLine = 1;
  block.unclosedBegins.clear();
  std::size_t b = FindNoCase(c.text, begin, c.pos, c.text.size());
  if (b == std::string_view::npos) {
    c.pos = c.text.size();
    return false;
  }
  // The first end after the begin closes it; a begin met before it means the earlier begin
  // never ended (or wraps this one).
  for (;;) {
    bool isEnd = false;
    const std::size_t x = FindBeginOrEnd(c.text, begin, end, b + begin.size(), isEnd);
    if (x == std::string_view::npos) {
      block.unclosedBegins.push_back(withLines ? c.LineAt(b) : 0);
      c.pos = c.text.size();
      return false;
    }
    if (!isEnd) {
      block.unclosedBegins.push_back(withLines ? c.LineAt(b) : 0);
      b = x;
      continue;
    }
    if (withLines) block.firstLine = c.LineAt(b);
    block.text = c.text.substr(b, x + end.size() - b);
    c.pos = x + end.size();
    return true;
  }
}

}  // namespace

int VBlockCursor::LineAt(std::size_t offset) {
  if (offset < countedTo) return line;  // callers only go forward
  if (offset > text.size()) offset = text.size();
  const char* p = text.data();
  const std::size_t size = text.size();
  // Every LF ends a line, and so does a CR that no LF follows: counted eight bytes at a time.
  std::size_t i = countedTo;
  long n = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: each LF, and each CR whose next byte is not an LF, adds a line.
  // The byte after the sixteen is looked at too, so the last sixteen are left to the loops below.
  const __m128i lf16 = _mm_set1_epi8('\n'), cr16 = _mm_set1_epi8('\r');
  while (i + 17 <= offset) {
    __m128i counts = _mm_setzero_si128();  // per byte, at most 255 rounds
    for (int round = 0; round < 255 && i + 17 <= offset; ++round, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf16), _mm_cmpeq_epi8(v, cr16));
      counts = _mm_sub_epi8(counts, _mm_or_si128(_mm_cmpeq_epi8(v, lf16), loneCr));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    n += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  }
#endif
  bool lastWasCr = false;
  for (; i + 8 <= offset; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t lf = BytesEqual(w, 0x0A0A0A0A0A0A0A0Aull);
    const std::uint64_t cr = BytesEqual(w, 0x0D0D0D0D0D0D0D0Dull);
    if (!(lf | cr)) {
      lastWasCr = false;
      continue;
    }
    n += MarkedBytes(lf) + MarkedBytes(cr) - MarkedBytes((lf >> 8) & cr);
    if (lastWasCr && (lf & 0x80)) --n;  // a CR LF across two words
    lastWasCr = (cr >> 63) != 0;
  }
  if (lastWasCr && i < size && p[i] == '\n') --n;  // its LF is counted below or by a later call
  for (; i < offset; ++i) {
    if (p[i] == '\n') ++n;
    else if (p[i] == '\r' && (i + 1 >= size || p[i + 1] != '\n')) ++n;
  }
  line += static_cast<int>(n);
  countedTo = offset;
  return line;
}

void VBlockCursor::CountedTo(std::size_t offset, int lineThere) {
  if (offset < countedTo || offset > text.size()) return;
  countedTo = offset;
  line = lineThere;
}

bool NextVCardBlock(VBlockCursor& cursor, VBlock& block) {
  constexpr std::string_view begin = "begin:vcard";
  if (cursor.ends && !cursor.ends->empty()) {
    // Noted by the count: the block starts at the first begin after the one before (a few bytes
    // on) and ends where noted. An end that does not fit the text is not trusted.
    if (cursor.nextEnd >= cursor.ends->size()) {
      block.text = {};
      block.firstLine = 1;
      block.unclosedBegins.clear();
      cursor.pos = cursor.text.size();
      return false;
    }
    const std::size_t end = (*cursor.ends)[cursor.nextEnd];
    // Most often only the line break of the block before stands between: no search then (the
    // begin's first letter is no line break, so none can start earlier).
    std::size_t b = cursor.pos;
    while (b < end && (cursor.text[b] == '\r' || cursor.text[b] == '\n')) ++b;
    const std::size_t colon = begin.find(':');
    if (end > cursor.text.size()) b = std::string_view::npos;
    else if (b + begin.size() > end || cursor.text[b + colon] != ':' || !SameLowered(cursor.text.data() + b, begin))
      b = FindNoCase(cursor.text, begin, cursor.pos, end);
    if (b != std::string_view::npos) {
      ++cursor.nextEnd;
      block.unclosedBegins.clear();
      block.firstLine = cursor.LineAt(b);
      block.text = cursor.text.substr(b, end - b);
      cursor.pos = end;
      return true;
    }
    cursor.ends = nullptr;
  }
  return NextBlock(cursor, block, begin, "end:vcard");
}

std::size_t CountVCardBlocks(std::string_view text, std::vector<std::uint32_t>* ends, std::size_t most) {
  // The smallest block: "begin:vcard" and "end:vcard" right after it.
  constexpr std::size_t kSmallestBlock = 20;
  const bool noting = ends && text.size() <= UINT32_MAX;
  if (ends) {
    ends->clear();
    // Room for as many ends as there can be, taken once: only what is written is touched.
    if (noting) ends->reserve(std::min(text.size() / kSmallestBlock + 1, most));
  }
  VBlockCursor cursor{text};
  VBlock block;
  std::size_t n = 0;
  bool closed = true;
  while (NextBlock(cursor, block, "begin:vcard", "end:vcard", false)) {
    closed = closed && block.unclosedBegins.empty();
    if (noting && n < most) ends->push_back(static_cast<std::uint32_t>(cursor.pos));
    ++n;
  }
  if (ends && (!closed || !block.unclosedBegins.empty() || n > most)) ends->clear();
  return n;
}

bool NextVCalendarBlock(VBlockCursor& cursor, VBlock& block) {
  return NextBlock(cursor, block, "begin:vcalendar", "end:vcalendar");
}

}  // namespace vobj
