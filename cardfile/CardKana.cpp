#include "cardfile/CardKana.h"

#include "frame/shared/TextEdition.h"

#include <vector>

#include "frame/shared/TextSjis.h"
#include "platform/maker/IntlText.h"
#include "platform/sys/CodePage.h"

namespace card {
namespace {

constexpr char32_t kHalfFirst = 0xFF61, kHalfLast = 0xFF9F;
constexpr char32_t kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;

// Full-width forms of U+FF61 .. U+FF9F, in order. The two marks on their own become the
// spacing marks that Shift-JIS holds.
constexpr char32_t kFullOfHalf[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
static_assert(sizeof kFullOfHalf / sizeof kFullOfHalf[0] == kHalfLast - kHalfFirst + 1);

bool IsHaRow(char32_t full) { return full >= 0x30CF && full <= 0x30DB && (full - 0x30CF) % 3 == 0; }

// The full-width kana that a mark joins with the full-width base, or 0 when they stay apart.
char32_t Joined(char32_t base, char32_t mark) {
  if (mark == kHalfVoiced) {
    if (base == 0x30A6) return 0x30F4;  // u becomes vu
    if ((base >= 0x30AB && base <= 0x30C1 && base % 2 == 1) || base == 0x30C4 || base == 0x30C6 || base == 0x30C8)
      return base + 1;
    if (IsHaRow(base)) return base + 1;
  }
  if (mark == kHalfSemiVoiced && IsHaRow(base)) return base + 2;
  return 0;
}

bool ShiftJis() { return sys::ResolveCodePage(IntlCodePage()) == CP_SHIFT_JIS; }

std::u32string Decode(std::string_view text) {
  std::string utf8 = ShiftJis() ? sys::ConvertText(CP_SHIFT_JIS, CP_UTF8, text) : std::string(text);
  std::u32string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    std::size_t n = sys::DecodeUtf8(utf8, pos, cp);
    if (n == 0) break;
    out.push_back(cp);
    pos += n;
  }
  return out;
}

std::string EncodeOne(char32_t cp) {
  std::string utf8;
  sys::AppendUtf8(utf8, cp);
  return ShiftJis() ? sys::ConvertText(CP_UTF8, CP_SHIFT_JIS, utf8) : utf8;
}

// Next character of the text with half-width kana widened; `pos` moves past what it took.
char32_t NextWide(const std::u32string& s, std::size_t& pos) {
  char32_t cp = s[pos++];
  if (cp < kHalfFirst || cp > kHalfLast) return cp;
  char32_t full = kFullOfHalf[cp - kHalfFirst];
  if (pos < s.size()) {
    if (char32_t joined = Joined(full, s[pos])) {
      ++pos;
      return joined;
    }
  }
  return full;
}

char32_t Folded(char32_t cp) {
  if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;                 // full-width ASCII
  if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
  if (cp >= 0x3041 && cp <= 0x3096) cp += 0x60;                   // hiragana to katakana
  return cp;
}

}  // namespace

std::string KanaToFullWidth(std::string_view text, std::size_t outSize) {
  std::string out;
  if (outSize == 0) return out;
  if (ShiftJis()) return ::KanaToFullWidth(text, outSize);  // byte-exact, to hiragana
  // Text that holds no byte from 0x80 up has nothing to widen.
  bool plain = true;
  for (unsigned char c : text) plain = plain && c < 0x80;
  if (plain) return std::string(text.substr(0, outSize - 1));
  const std::u32string s = Decode(text);
  for (std::size_t pos = 0; pos < s.size();) {
    std::string ch = EncodeOne(NextWide(s, pos));
    if (out.size() + ch.size() > outSize - 1) break;
    out += ch;
  }
  return out;
}

std::string WidenKanaText(std::string_view text) { return KanaToFullWidth(text, text.size() * 3 + 1); }

int CompareSjis(std::string_view a, std::string_view b) {
  if (IsJapaneseEdition()) return ::CompareSjis(a, b);  // the edition's three-pass order
  const std::u32string sa = Decode(a), sb = Decode(b);
  std::size_t i = 0, j = 0;
  while (i < sa.size() && j < sb.size()) {
    char32_t ca = Folded(NextWide(sa, i)), cb = Folded(NextWide(sb, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < sa.size()) return 1;
  if (j < sb.size()) return -1;
  return 0;
}

}  // namespace card
