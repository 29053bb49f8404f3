// Active code page, character stepping and conversions. UTF-8 is decoded here; other pages go
// through iconv ("CP932" for Shift-JIS).
#include "platform/sys/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "platform/sys/LastError.h"

namespace sys {
namespace {

std::atomic<UINT> g_activeCodePage{CP_UTF8};

// Builds the name iconv knows a page by: 932 gives "CP932".
std::string IconvName(UINT cp) {
  if (cp == CP_UTF8) return "UTF-8";
  return "CP" + std::to_string(cp);
}

// One converter per direction and thread, opened on first use.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& [key, cd] : open_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  // A failed open is cached too, as -1, so an unknown page is not tried again at every call. The
  // iconv call with null arguments puts a reused converter back into its initial state, whatever
  // the last conversion left behind.
  iconv_t Get(const std::string& from, const std::string& to) {
    auto key = from + ">" + to;
    auto it = open_.find(key);
    if (it == open_.end()) it = open_.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
    if (it->second != reinterpret_cast<iconv_t>(-1)) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    return it->second;
  }

 private:
  std::map<std::string, iconv_t> open_;
};

// One cache per thread, because an iconv descriptor carries conversion state and two threads must
// not use the same one at once.
iconv_t Converter(const std::string& from, const std::string& to) {
  thread_local IconvCache cache;
  return cache.Get(from, to);
}

constexpr char32_t kReplacement = 0xFFFD;

bool IsShiftJisLead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Trail bytes overlap ASCII and the lead range: 0x5C, a backslash on its own, is also a valid
// second byte. Text of this page therefore has to be stepped by character, not scanned by byte.
bool IsShiftJisTrail(BYTE b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length of a well-formed UTF-8 sequence at p (0 when it is not one).
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t avail) {
  if (avail == 0) return 0;
  unsigned char b = p[0];
  if (b < 0x80) return 1;
  std::size_t n;
  // These bounds hold for the second byte only. They shut out overlong forms (E0 80, F0 80), the
  // surrogates (ED A0) and values above U+10FFFF (F4 90); C0 and C1 as lead bytes are refused
  // below for being overlong.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b == 0xE0) { n = 3; lo = 0xA0; }
  else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) n = 3;
  else if (b == 0xED) { n = 3; hi = 0x9F; }
  else if (b == 0xF0) { n = 4; lo = 0x90; }
  else if (b >= 0xF1 && b <= 0xF3) n = 4;
  else if (b == 0xF4) { n = 4; hi = 0x8F; }
  else return 0;
  // A sequence cut off by the end of the text counts as malformed here; IsCutCharacter tells the
  // two apart.
  if (avail < n) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return n;
}

// Text of `cp` as code points; undecodable bytes become U+FFFD.
std::u32string ToCodePoints(UINT cp, std::string_view text, bool& lossless) {
  std::u32string out;
  out.reserve(text.size());
  if (cp == CP_UTF8) {
    for (std::size_t i = 0; i < text.size();) {
      char32_t c;
      std::size_t n = DecodeUtf8(text, i, c);
      // The length separates a bad byte from a real U+FFFD in the text, which takes three bytes
      // and is no loss.
      if (c == kReplacement && n == 1) lossless = false;
      out.push_back(c);
      i += n;
    }
    return out;
  }
  iconv_t cd = Converter(IconvName(cp), "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    lossless = false;
    return out;
  }
  std::size_t pos = 0;
  std::vector<char> buf(4 * text.size() + 16);
  while (pos < text.size()) {
    char* in = const_cast<char*>(text.data() + pos);
    std::size_t inLeft = text.size() - pos;
    char* o = buf.data();
    std::size_t outLeft = buf.size();
    std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // Saved at once, since the push_back calls below may change errno before it is tested.
    int err = errno;
    for (char* q = buf.data(); q + 4 <= o; q += 4) {
      char32_t c = static_cast<unsigned char>(q[0]) | (static_cast<unsigned char>(q[1]) << 8) |
                   (static_cast<unsigned char>(q[2]) << 16) | (static_cast<char32_t>(static_cast<unsigned char>(q[3])) << 24);
      out.push_back(c);
    }
    // iconv has moved past what it converted, so even after an error the characters before the bad
    // one are kept and pos stands on the bad one.
    pos = text.size() - inLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (err == E2BIG) continue;
    // EILSEQ or EINVAL: one replacement for the bad character, then go on after it.
    lossless = false;
    out.push_back(kReplacement);
    std::size_t skip = CharLength(cp, text.data() + pos, text.size() - pos);
    // CharLength gives 0 at a NUL byte; stepping at least one byte keeps the loop from standing
    // still.
    pos += skip == 0 ? 1 : skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// Code points as text of `cp`; a code point the page lacks becomes `fallback`.
std::string FromCodePoints(UINT cp, const std::u32string& cps, std::string_view fallback, bool& lossless) {
  std::string out;
  if (cp == CP_UTF8) {
    out.reserve(cps.size());
    for (char32_t c : cps) {
      // Neither surrogates nor values past U+10FFFF have a valid UTF-8 form, and AppendUtf8 does
      // not check for them.
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        lossless = false;
        c = kReplacement;
      }
      AppendUtf8(out, c);
    }
    return out;
  }
  iconv_t cd = Converter("UTF-32LE", IconvName(cp));
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    lossless = false;
    return out;
  }
  // Converted one code point at a time, so a failure belongs to exactly one character and only
  // that one becomes the fallback.
  for (char32_t c : cps) {
    if (c < 0x80) {  // every supported page keeps ASCII as it is
      out.push_back(static_cast<char>(c));
      continue;
    }
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                  static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
    char outBuf[16];
    char* ip = in;
    std::size_t inLeft = 4;
    char* op = outBuf;
    std::size_t outLeft = sizeof outBuf;
    if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1)) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      lossless = false;
      out.append(fallback);
      continue;
    }
    out.append(outBuf, op - outBuf);
  }
  return out;
}

// Latin letters without their marks, for the first level of comparison.
char32_t BaseLetter(char32_t c) {
  c = LowerCodePoint(c);
  if (c >= 0xE0 && c <= 0xFF) {
    static const char kLatin1[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
    // Indexed from U+00E0: É is lowered to U+00E9, index 9, and gives 'e'. The '/' stands at the
    // division sign, which has no base letter and is returned as it is.
    char b = kLatin1[c - 0xE0];
    return b == '/' ? c : static_cast<char32_t>(b);
  }
  if (c == 0xDF) return 's';
  if (c >= 0x100 && c <= 0x17F) {
    struct Range { char32_t last; char base; };
    // Each row ends a run, and the first row whose end is not below c wins, so the rows must stay
    // in ascending order. U+0151 passes the row ending at 0x14B and stops at 0x153, giving 'o'.
    static const Range kRanges[] = {{0x105, 'a'}, {0x10D, 'c'}, {0x111, 'd'}, {0x11B, 'e'}, {0x123, 'g'},
                                    {0x127, 'h'}, {0x133, 'i'}, {0x135, 'j'}, {0x138, 'k'}, {0x142, 'l'},
                                    {0x14B, 'n'}, {0x153, 'o'}, {0x159, 'r'}, {0x161, 's'}, {0x167, 't'},
                                    {0x173, 'u'}, {0x175, 'w'}, {0x178, 'y'}, {0x17E, 'z'}, {0x17F, 's'}};
    for (const Range& r : kRanges)
      if (c <= r.last) return static_cast<char32_t>(r.base);
  }
  return c;
}

bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
         (c >= 0x370 && c <= 0x52F) || c >= 0x3040;
}

bool IsSymbol(char32_t c) { return !IsLetter(c) && !(c >= '0' && c <= '9') && c < 0x3000; }

char32_t FoldWidthAndKana(char32_t c, DWORD flags) {
  // Full-width forms lie 0xFEE0 above ASCII: U+FF21 becomes 0x41, 'A'.
  if ((flags & NORM_IGNOREWIDTH) && c >= 0xFF01 && c <= 0xFF5E) c -= 0xFF01 - 0x21;
  if ((flags & NORM_IGNOREWIDTH) && c == 0x3000) c = ' ';
  if ((flags & NORM_IGNOREWIDTH) && c >= 0xFF66 && c <= 0xFF9D) {
    // Half-width katakana in their table order.
    static const char16_t kFull[] = u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
    c = kFull[c - 0xFF66];
  }
  // Runs after the width step, so with both flags half-width katakana ends as hiragana too: U+FF71
  // becomes U+30A2 and then U+3042.
  if ((flags & NORM_IGNOREKANATYPE) && c >= 0x30A1 && c <= 0x30F6) c -= 0x60;
  return c;
}

// A character's weight at each level of comparison: 0 letters without marks or case, 1 marks,
// 2 case; level 3 holds the characters that only break ties (hyphens and apostrophes in word
// sort).
struct CharWeights {
  bool skip = false;     // no weight at all (symbols under NORM_IGNORESYMBOLS)
  bool tieOnly = false;  // weighs only at level 3
  std::uint32_t level[4] = {0, 0, 0, 0};
};

CharWeights Weigh(char32_t raw, DWORD flags) {
  CharWeights w;
  char32_t c = FoldWidthAndKana(raw, flags);  // only when the flags ask for it
  // Tested on the folded character, so a full-width exclamation mark counts as a symbol when both
  // flags are set, as its ASCII form does.
  if ((flags & NORM_IGNORESYMBOLS) && IsSymbol(c)) {
    w.skip = true;
    return w;
  }
  if (!(flags & SORT_STRINGSORT) && (c == '-' || c == '\'' || c == 0x2019)) {
    w.tieOnly = true;
    w.level[3] = c;
    return w;
  }
  char32_t base = BaseLetter(c);
  // The offsets keep the classes apart whatever the character: a non-letter is below U+3040, so
  // its weight stays under 0x20000, where digits begin, and letters start at 0x40000.
  if (c >= '0' && c <= '9') w.level[0] = 0x20000 + c;
  else if (IsLetter(c)) w.level[0] = 0x40000 + base;
  else w.level[0] = 0x10000 + c;  // blanks, punctuation and symbols sort before digits
  char32_t lower = LowerCodePoint(c);
  // Zero for a letter without a mark, so 'e' sorts before 'é' (0xE9), but only when the whole
  // texts tie on their base letters.
  w.level[1] = (flags & NORM_IGNORENONSPACE) || lower == base ? 0 : lower;
  // Lower case weighs 0 and upper case 1, so "a" comes before "A" when nothing else differs.
  w.level[2] = (flags & NORM_IGNORECASE) == 0 && lower != c ? 1 : 0;
  return w;
}

// Walks one UTF-8 text's weights at one level without building a key.
class WeightCursor {
 public:
  WeightCursor(std::string_view text, DWORD flags, int level) : text_(text), flags_(flags), level_(level) {}
  bool Next(std::uint32_t& weight) {
    while (pos_ < text_.size()) {
      auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte < 0x80) {  // the common case, weighed without decoding or tables
        ++pos_;
        if (AsciiWeight(byte, weight)) return true;
        continue;
      }
      char32_t c;
      pos_ += DecodeUtf8(text_, pos_, c);
      CharWeights w = Weigh(c, flags_);
      // Level 3 sees only the tie-breaking characters and the other levels see everything but
      // them, so a hyphen does not shift the letters after it out of step.
      if (w.skip || w.tieOnly != (level_ == 3)) continue;
      weight = w.level[level_];
      return true;
    }
    return false;
  }
  // Up to `max` weights into `out`, ASCII weighed in the loop itself; how many were written.
  std::size_t Fill(std::uint32_t* out, std::size_t max) {
    std::size_t n = 0;
    while (n < max && pos_ < text_.size()) {
      const auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte < 0x80) {
        ++pos_;
        if (AsciiWeight(byte, out[n])) ++n;
        continue;
      }
      // Next may run on over skipped characters and take an ASCII one after them; it returns false
      // only at the end of the text, so a count below max means that the text is used up.
      if (!Next(out[n])) break;
      ++n;
    }
    return n;
  }

 private:
  // The same weights as Weigh gives an ASCII character; false when it has none at this level.
  bool AsciiWeight(unsigned char c, std::uint32_t& weight) const {
    // Setting bit 0x20 lowers a letter and moves no other ASCII character into a..z: '@' becomes
    // '`' and '[' becomes '{', both just outside.
    bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) {
      if (flags_ & NORM_IGNORESYMBOLS) return false;
      if (!(flags_ & SORT_STRINGSORT) && (c == '-' || c == '\'')) {
        // Written even when the result is false, so a caller may use the weight only after true;
        // Fill leaves its count alone and overwrites the slot.
        weight = c;
        return level_ == 3;
      }
    }
    switch (level_) {
      case 0: weight = letter ? 0x40000u + (c | 0x20) : digit ? 0x20000u + c : 0x10000u + c; return true;
      case 1: weight = 0; return true;
      case 2: weight = letter && c < 'a' && !(flags_ & NORM_IGNORECASE) ? 1 : 0; return true;
      default: return false;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  DWORD flags_;
  int level_;
};

// The texts are walked again for each level, and a later level counts only if all earlier ones
// tie. "resume" and "Résumé" tie at level 0, then é outweighs e at level 1 and case is not
// reached. "co-op" and "coop" tie through level 2, and the hyphen makes the first one greater at
// level 3. A text that runs out first is the lesser.
int CompareUtf8(std::string_view a, std::string_view b, DWORD flags) {
  for (int level = 0; level < 4; ++level) {
    WeightCursor ca(a, flags, level), cb(b, flags, level);
    for (;;) {
      std::uint32_t wa = 0, wb = 0;
      bool ha = ca.Next(wa), hb = cb.Next(wb);
      if (!ha && !hb) break;
      if (!ha) return CSTR_LESS_THAN;
      if (!hb) return CSTR_GREATER_THAN;
      if (wa != wb) return wa < wb ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
  }
  return CSTR_EQUAL;
}

}  // namespace

// Gives level 0 only, so equal weights do not mean equal texts: marks, case and hyphens still have
// to be compared. Texts with more weights than max are told apart only by their first max.
std::size_t PrimaryCollationWeights(std::string_view utf8, DWORD flags, std::uint32_t* out, std::size_t max) {
  WeightCursor cursor(utf8, flags, 0);
  return cursor.Fill(out, max);
}

bool IsSupportedCodePage(UINT cp) {
  cp = ResolveCodePage(cp);
  if (cp == CP_UTF8 || cp == CP_SHIFT_JIS) return true;
  if (cp == 0 || cp == 1200 || cp == 1201) return false;
  // Any other page is supported if iconv can open it for decoding; the answer stays in the
  // thread's cache.
  return Converter(IconvName(cp), "UTF-32LE") != reinterpret_cast<iconv_t>(-1);
}

bool SetActiveCodePage(UINT cp) {
  // The aliases stand for the active page, so making one of them active would have ResolveCodePage
  // return an alias instead of a real page.
  if (cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || !IsSupportedCodePage(cp)) return false;
  g_activeCodePage = cp;
  return true;
}

UINT ActiveCodePage() { return g_activeCodePage; }

UINT ResolveCodePage(UINT cp) {
  return (cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP) ? g_activeCodePage.load() : cp;
}

// Returns 0 only for null, no bytes or a NUL; malformed input counts as one byte, so a loop over
// other text moves forward. In Shift-JIS 83 5C is one character of two bytes, while 83 at the end
// of the buffer counts as one.
std::size_t CharLength(UINT cp, const char* p, std::size_t available) {
  if (!p || available == 0 || *p == '\0') return 0;
  auto u = reinterpret_cast<const unsigned char*>(p);
  cp = ResolveCodePage(cp);
  if (cp == CP_UTF8) {
    std::size_t n = Utf8SequenceLength(u, available);
    return n == 0 ? 1 : n;
  }
  if (cp == CP_SHIFT_JIS) return (IsShiftJisLead(u[0]) && available >= 2 && IsShiftJisTrail(u[1])) ? 2 : 1;
  return 1;
}

bool IsCutCharacter(UINT cp, const char* p, std::size_t available) {
  if (!p || available == 0) return false;
  auto u = reinterpret_cast<const unsigned char*>(p);
  cp = ResolveCodePage(cp);
  if (cp == CP_SHIFT_JIS) return available == 1 && IsShiftJisLead(u[0]);
  if (cp != CP_UTF8) return false;
  // The length the lead byte promises: E3 81 with two bytes available wants three and is cut,
  // whereas E3 41 is simply malformed, because 41 cannot continue it.
  const std::size_t wanted = u[0] >= 0xC2 && u[0] <= 0xDF ? 2 : u[0] >= 0xE0 && u[0] <= 0xEF ? 3
                           : u[0] >= 0xF0 && u[0] <= 0xF4 ? 4 : 1;
  if (available >= wanted) return false;
  for (std::size_t i = 1; i < available; ++i)
    if ((u[i] & 0xC0) != 0x80) return false;
  return true;
}

// The position must lie inside the text: at its end this still reports one byte, a U+FFFD, so
// callers test pos first. E3 81 82 gives 0x3000 | 0x40 | 0x02, which is U+3042.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& out) {
  auto p = reinterpret_cast<const unsigned char*>(text.data() + pos);
  std::size_t n = Utf8SequenceLength(p, text.size() - pos);
  switch (n) {
    case 1: out = p[0]; return 1;
    case 2: out = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F); return 2;
    case 3: out = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F); return 3;
    case 4: out = ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F); return 4;
    default: out = kReplacement; return 1;
  }
}

// Encodes whatever it is given, surrogates included; callers with unchecked values must filter
// them first, as FromCodePoints does.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char32_t UpperCodePoint(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xB5) return c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17E) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;  // no same-length pair
    // Pairs in this block sit side by side, mostly with the capital on the even number (0x100,
    // 0x101), but in these two runs on the odd one: 0x13A goes to 0x139.
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  // The final sigma shares its capital with the ordinary one, so raising and lowering it again
  // gives U+03C3, not U+03C2.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  // Cyrillic letters of this row lie 80 from their capitals, not 32: U+0451 goes to U+0401.
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t LowerCodePoint(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17E) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  // U+03A2 is a gap among the Greek capitals; adding 32 would turn it into the final sigma.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::string FoldCaseUtf8(std::string_view text) {
  // Setting and profile names are ASCII as a rule: their bytes fold in place, and only from the
  // first byte past ASCII on is the text decoded.
  std::string out(text);
  std::size_t i = 0;
  for (; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b >= 0x80) break;
    if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 32);
  }
  if (i == out.size()) return out;
  // Keeps the part already folded; the rest is decoded from the untouched text, since a folded
  // character need not take as many bytes as out still has room for.
  out.resize(i);
  while (i < text.size()) {
    char32_t c;
    std::size_t n = DecodeUtf8(text, i, c);
    if (c == kReplacement && n == 1) out.push_back(text[i]);  // invalid bytes compare as they are
    else AppendUtf8(out, LowerCodePoint(c));
    i += n;
  }
  return out;
}

// With equal pages the bytes are copied unchecked and lossless is true even for malformed text.
// Otherwise undecodable input becomes U+FFFD, and a character the target page lacks becomes "?";
// either clears lossless. If iconv cannot open a page, the result is empty or lacks what needed
// the converter.
std::string ConvertText(UINT from, UINT to, std::string_view text, bool* lossless) {
  from = ResolveCodePage(from);
  to = ResolveCodePage(to);
  bool ok = true;
  std::string out;
  if (from == to) {
    out.assign(text);
  } else {
    std::u32string cps = ToCodePoints(from, text, ok);
    out = FromCodePoints(to, cps, "?", ok);
  }
  if (lossless) *lossless = ok;
  return out;
}

}  // namespace sys

using sys::CharLength;

BOOL IsDBCSLeadByteEx(UINT cp, BYTE b) {
  cp = sys::ResolveCodePage(cp);
  // For UTF-8 TRUE means that a character of two to four bytes starts here, so the byte count must
  // come from CharLength.
  if (cp == CP_UTF8) return b >= 0xC2 && b <= 0xF4;
  if (cp == CP_SHIFT_JIS) return sys::IsShiftJisLead(b);
  return FALSE;
}

BOOL IsDBCSLeadByte(BYTE b) { return IsDBCSLeadByteEx(CP_ACP, b); }

LPSTR CharNextExA(WORD cp, LPCSTR p, DWORD) {
  if (!p) return nullptr;
  // Lengths are bounded by NUL: a character is never read past the string's end.
  std::size_t avail = 0;
  while (avail < 4 && p[avail] != '\0') ++avail;
  // Four bytes are enough for the longest UTF-8 character. At the terminator the length is 0, so p
  // comes back unchanged and a loop cannot step past the end.
  return const_cast<LPSTR>(p + CharLength(cp, p, avail));
}

LPSTR CharNextA(LPCSTR p) { return CharNextExA(static_cast<WORD>(CP_ACP), p, 0); }

LPSTR CharPrevExA(WORD codePage, LPCSTR start, LPCSTR p, DWORD) {
  if (!start || !p || p <= start) return const_cast<LPSTR>(start);
  UINT cp = sys::ResolveCodePage(codePage);
  auto u = reinterpret_cast<const unsigned char*>(p);
  if (cp == CP_UTF8) {
    // Back over at most three continuation bytes to a lead byte that spans exactly to p.
    const unsigned char* q = u - 1;
    for (int i = 0; i < 3 && q > reinterpret_cast<const unsigned char*>(start) && (*q & 0xC0) == 0x80; ++i) --q;
    // With p after E3 81 82, q moves back to E3, whose length of 3 matches the distance. If the
    // lengths differ, the bytes are malformed and the step is a single byte, as it is going
    // forward.
    if (CharLength(cp, reinterpret_cast<const char*>(q), u - q) == static_cast<std::size_t>(u - q))
      return const_cast<LPSTR>(reinterpret_cast<const char*>(q));
    return const_cast<LPSTR>(p - 1);
  }
  if (cp == CP_SHIFT_JIS) {
    // The byte after the nearest byte that cannot be a lead byte starts a character; step
    // forward from there.
    const char* b = p - 1;
    while (b > start && sys::IsShiftJisLead(static_cast<BYTE>(b[-1]))) --b;
    // A byte in the lead range may also be a trail byte, so its role depends on what precedes it.
    // For 41 83 83 41 with p at the end, b goes back to the first 83; stepping forward pairs the
    // two 83s and returns the last 41. For 41 83 41 the forward step covers 83 41 together and
    // returns the 83.
    const char* q = b;
    for (;;) {
      std::size_t n = CharLength(cp, q, p - q);
      if (n == 0 || q + n >= p) return const_cast<LPSTR>(q);
      q += n;
    }
  }
  return const_cast<LPSTR>(p - 1);
}

LPSTR CharPrevA(LPCSTR start, LPCSTR p) { return CharPrevExA(static_cast<WORD>(CP_ACP), start, p, 0); }

namespace {

char MapSingleByte(UINT cp, unsigned char c, bool upper) {
  if (c < 0x80) {
    if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
    return static_cast<char>(c);
  }
  // Above ASCII only this page has case pairs here; in other pages the byte comes back unchanged.
  // A few pairs are 0x10 apart instead of 0x20, such as 0x9A and 0x8A, and 0xFF pairs with 0x9F.
  if (cp == CP_LATIN1) {
    if (upper) {
      if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
      if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 0x10);
      if (c == 0xFF) return static_cast<char>(0x9F);
    } else {
      if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
      if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 0x10);
      if (c == 0x9F) return static_cast<char>(0xFF);
    }
  }
  return static_cast<char>(c);
}

DWORD MapCaseInPlace(LPSTR text, std::size_t length, bool upper, bool stopAtNul) {
  UINT cp = sys::ActiveCodePage();
  std::size_t i = 0;
  while (i < length && !(stopAtNul && text[i] == '\0')) {
    if (text[i] == '\0') {  // a counted buffer may hold NULs; they are characters too
      ++i;
      continue;
    }
    // Stepping by whole characters keeps a Shift-JIS trail byte such as 0x61 from being changed as
    // if it were 'a'; two-byte characters of that page pass through as they are.
    std::size_t n = CharLength(cp, text + i, length - i);
    if (cp == CP_UTF8 && n > 1) {
      char32_t c;
      sys::DecodeUtf8(std::string_view(text + i, n), 0, c);
      char32_t m = upper ? sys::UpperCodePoint(c) : sys::LowerCodePoint(c);
      std::string enc;
      sys::AppendUtf8(enc, m);
      // Written back only at the same byte length, so the buffer never grows and the text after it
      // does not move.
      if (enc.size() == n) std::memcpy(text + i, enc.data(), n);
    } else if (n == 1) {
      text[i] = MapSingleByte(cp, static_cast<unsigned char>(text[i]), upper);
    }
    i += n;
  }
  return static_cast<DWORD>(i);
}

LPSTR MapCaseString(LPSTR text, bool upper) {
  if (!text) return nullptr;
  // A value that is no real pointer carries one character in its low byte, and the result comes
  // back the same way. Under UTF-8 a byte from 0x80 on is only part of a character and has no case
  // of its own.
  if (IS_INTRESOURCE(text)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<ULONG_PTR>(text) & 0xFF);
    char m = (sys::ActiveCodePage() == CP_UTF8 && c >= 0x80) ? static_cast<char>(c)
                                                             : MapSingleByte(sys::ActiveCodePage(), c, upper);
    return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<unsigned char>(m)));
  }
  MapCaseInPlace(text, std::strlen(text), upper, true);
  return text;
}

}  // namespace

LPSTR CharUpperA(LPSTR text) { return MapCaseString(text, true); }
LPSTR CharLowerA(LPSTR text) { return MapCaseString(text, false); }

DWORD CharUpperBuffA(LPSTR text, DWORD length) {
  if (!text) return 0;
  // The count alone ends the run: NULs inside the buffer are passed over and the text after them
  // is mapped too.
  MapCaseInPlace(text, length, true, false);
  return length;
}

DWORD CharLowerBuffA(LPSTR text, DWORD length) {
  if (!text) return 0;
  MapCaseInPlace(text, length, false, false);
  return length;
}

BOOL IsCharUpperA(CHAR ch) {
  auto c = static_cast<unsigned char>(ch);
  // A character is upper case if lowering changes it, so digits are neither case, and nor are
  // bytes from 0x80 on under UTF-8.
  return MapSingleByte(sys::ActiveCodePage(), c, false) != ch;
}

BOOL IsCharLowerA(CHAR ch) {
  auto c = static_cast<unsigned char>(ch);
  return MapSingleByte(sys::ActiveCodePage(), c, true) != ch;
}

BOOL IsCharAlphaA(CHAR ch) {
  auto c = static_cast<unsigned char>(ch);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return TRUE;
  // 0xDF is named separately because it has no partner in the page, so neither case test finds it.
  return sys::ActiveCodePage() == CP_LATIN1 && (IsCharUpperA(ch) || IsCharLowerA(ch) || c == 0xDF);
}

BOOL IsCharAlphaNumericA(CHAR ch) { return IsCharAlphaA(ch) || (ch >= '0' && ch <= '9'); }

int CompareStringA(LCID, DWORD flags, LPCSTR a, int lenA, LPCSTR b, int lenB) {
  // A length of -1 means up to the NUL, and 0 is a valid empty text. The 0 returned on failure
  // lies outside the three comparison results, so a caller can tell them apart.
  if (!a || !b || lenA < -1 || lenB < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view sa(a, lenA < 0 ? std::strlen(a) : static_cast<std::size_t>(lenA));
  std::string_view sb(b, lenB < 0 ? std::strlen(b) : static_cast<std::size_t>(lenB));
  UINT cp = sys::ActiveCodePage();
  if (cp == CP_UTF8) return sys::CompareUtf8(sa, sb, flags);
  // The converted strings are temporaries that live until the end of this statement, which keeps
  // the views into them valid during the comparison.
  return sys::CompareUtf8(sys::ConvertText(cp, CP_UTF8, sa), sys::ConvertText(cp, CP_UTF8, sb), flags);
}

int lstrcmpA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  // Shifts the results 1, 2, 3 to -1, 0, 1. Null never gets this far: it sorts before any string
  // and equals another null.
  return CompareStringA(LOCALE_USER_DEFAULT, 0, a, -1, b, -1) - 2;
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - 2;
}

int MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR text, int bytes, LPWSTR wide, int wideChars) {
  cp = sys::ResolveCodePage(cp);
  if (!text || bytes == 0 || bytes < -1 || wideChars < 0 || (wideChars > 0 && !wide) ||
      !sys::IsSupportedCodePage(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted and counted as well: "ab" gives 3. With an explicit count
  // the output ends in a NUL only if the input did.
  std::size_t n = bytes < 0 ? std::strlen(text) + 1 : static_cast<std::size_t>(bytes);
  bool ok = true;
  std::u32string cps = sys::ToCodePoints(cp, std::string_view(text, n), ok);
  if (!ok && (flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  std::u16string out;
  out.reserve(cps.size());
  for (char32_t c : cps) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // Splits a character above U+FFFF into a surrogate pair: U+1F600 leaves 0xF600, whose upper
      // bits give D83D and lower ten bits DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c));
    }
  }
  if (out.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A size of 0 asks for the length needed and writes nothing. A buffer that is too small is left
  // untouched and the call fails; no partial text is delivered.
  if (wideChars == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(wideChars)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(wide, out.data(), out.size() * sizeof(WCHAR));
  return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR wide, int wideChars, LPSTR text, int bytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  cp = sys::ResolveCodePage(cp);
  if (!wide || wideChars == 0 || wideChars < -1 || bytes < 0 || (bytes > 0 && !text) ||
      !sys::IsSupportedCodePage(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t n = 0;
  if (wideChars < 0) {
    while (wide[n] != 0) ++n;
    ++n;
  } else {
    n = static_cast<std::size_t>(wideChars);
  }
  bool ok = true;
  std::u32string cps;
  cps.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = wide[i];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600. A high
    // half as the last unit has no partner to read and is handled as a lone one below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      ok = false;
      c = 0xFFFD;
    }
    cps.push_back(c);
  }
  // Concerns lone surrogates in the input only; a character the target page lacks does not fail
  // the call but is reported through usedDefaultChar.
  if (!ok && (flags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  bool converted = true;
  // UTF-8 has a form for every character; a default character given for it (code written for a
  // single-byte page reaching UTF-8 through CP_ACP) is not needed and is ignored.
  std::string out = sys::FromCodePoints(cp, cps, defaultChar ? std::string_view(defaultChar, 1) : "?", converted);
  // Set before the size checks, so it is also filled in when only the length is asked for or the
  // buffer is too small.
  if (usedDefaultChar) *usedDefaultChar = converted ? FALSE : TRUE;
  if (out.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bytes == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(bytes)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(text, out.data(), out.size());
  return static_cast<int>(out.size());
}
