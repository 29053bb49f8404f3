#include "cardfile/CardText.h"

#include <cstring>

#include "frame/shared/TextEdition.h"
#include "platform/sys/CodePage.h"

namespace card {
namespace {

char32_t UpperCodePoint(char32_t c) { return sys::UpperCodePoint(c); }
char32_t LowerCodePoint(char32_t c) { return sys::LowerCodePoint(c); }

// Decodes the character of n bytes at p; invalid sequences decode as their first byte.
char32_t DecodeChar(const unsigned char* p, std::size_t n) {
  switch (n) {
    case 2: return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    case 3: return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    case 4: return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    default: return p[0];
  }
}

// Writes c in n bytes (the same length it was decoded from).
void EncodeChar(char32_t c, unsigned char* p, std::size_t n) {
  switch (n) {
    case 2: p[0] = static_cast<unsigned char>(0xC0 | (c >> 6)); p[1] = static_cast<unsigned char>(0x80 | (c & 0x3F)); break;
    case 3:
      p[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      p[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      p[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      break;
    case 4:
      p[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
      p[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      p[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      p[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      break;
    default: p[0] = static_cast<unsigned char>(c); break;
  }
}

char32_t FoldedAt(std::string_view s, std::size_t& pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  std::size_t n = CharBytes(s.data() + pos, s.size() - pos);
  if (n == 0) n = 1;
  pos += n;
  return UpperCodePoint(n == 1 ? p[0] : DecodeChar(p, n));
}

template <typename Map>
void MapCase(std::string& text, Map map) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t n = CharBytes(text.data() + pos, text.size() - pos);
    if (n == 0) { ++pos; continue; }
    auto* p = reinterpret_cast<unsigned char*>(text.data()) + pos;
    EncodeChar(map(n == 1 ? p[0] : DecodeChar(p, n)), p, n);
    pos += n;
  }
}

}  // namespace

std::size_t CharBytes(const char* p, std::size_t available) { return sys::CharLength(CP_ACP, p, available); }

std::size_t FitCharacters(std::string_view text, std::size_t maxBytes) {
  // A text within the budget whose last three bytes are ASCII ends on a whole character in every
  // code page read here (a cut one begins with a byte from 0x80 on in them): kept whole at once.
  if (text.size() <= maxBytes) {
    std::size_t high = 0;
    for (std::size_t i = text.size() > 3 ? text.size() - 3 : 0; i < text.size(); ++i)
      high |= static_cast<unsigned char>(text[i]) & 0x80u;
    if (!high) return text.size();
  }
  // A UTF-8 text within the budget loses only a character cut off at its end, which begins in
  // its last three bytes; the walk below would reach it, since a lead byte never lies inside
  // another character.
  if (text.size() <= maxBytes && sys::ResolveCodePage(CP_ACP) == CP_UTF8) {
    for (std::size_t pos = text.size() > 3 ? text.size() - 3 : 0; pos < text.size(); ++pos)
      if (sys::IsCutCharacter(CP_UTF8, text.data() + pos, text.size() - pos)) return pos;
    return text.size();
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t n = CharBytes(text.data() + pos, text.size() - pos);
    if (n == 0) n = 1;  // an embedded NUL counts as one character
    if (pos + n > maxBytes) break;
    // The text ends inside a character (a lead byte without its trail bytes): not a whole one.
    if (n == 1 && sys::IsCutCharacter(CP_ACP, text.data() + pos, text.size() - pos)) break;
    pos += n;
  }
  return pos;
}

// Character by character while the budget lasts and a has characters: characters of different
// byte lengths differ by their first bytes; otherwise they are compared upper-cased, the result
// built from their first two bytes. A prefix compares equal.
int CompareTextNoCase(std::string_view a, std::string_view b, int budget) {
  std::size_t ia = 0, ib = 0;
  while (budget > 0 && ia < a.size() && a[ia] != '\0') {
    std::size_t na = CharBytes(a.data() + ia, a.size() - ia);
    std::size_t nb = ib < b.size() ? CharBytes(b.data() + ib, b.size() - ib) : 0;
    auto a0 = static_cast<unsigned char>(a[ia]);
    auto b0 = ib < b.size() ? static_cast<unsigned char>(b[ib]) : 0;
    if (na != nb) return int{a0} - int{b0};
    unsigned char ua[5] = {}, ub[5] = {};
    std::memcpy(ua, a.data() + ia, na);
    std::memcpy(ub, b.data() + ib, nb);
    EncodeChar(UpperCodePoint(na == 1 ? ua[0] : DecodeChar(ua, na)), ua, na);
    EncodeChar(UpperCodePoint(nb == 1 ? ub[0] : DecodeChar(ub, nb)), ub, nb);
    if (std::memcmp(ua, ub, na) != 0) {
      int r = (int{ua[0]} - int{ub[0]}) * 256 + (int{ua[1]} - int{ub[1]});
      return r != 0 ? r : std::memcmp(ua, ub, na);
    }
    budget -= static_cast<int>(na);
    ia += na;
    ib += nb;
  }
  return 0;
}

int CompareFixed(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
    if (a[i] == '\0') break;
  }
  return 0;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  if (sys::ResolveCodePage(CP_ACP) != CP_UTF8) {
    int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                           static_cast<int>(b.size()));
    return r - CSTR_EQUAL;
  }
  std::size_t ia = 0, ib = 0;
  // Plain ASCII letters decide most comparisons; only other characters are decoded.
  while (ia < a.size() && ib < b.size()) {
    auto ca = static_cast<unsigned char>(a[ia]);
    auto cb = static_cast<unsigned char>(b[ib]);
    if ((ca | cb) < 0x80) {
      if (ca >= 'a' && ca <= 'z') ca -= 32;
      if (cb >= 'a' && cb <= 'z') cb -= 32;
      if (ca != cb) return ca < cb ? -1 : 1;
      ++ia;
      ++ib;
      continue;
    }
    char32_t fa = FoldedAt(a, ia), fb = FoldedAt(b, ib);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (ia < a.size()) return 1;
  if (ib < b.size()) return -1;
  return 0;
}

void UpperCaseText(std::string& text) { MapCase(text, UpperCodePoint); }
void LowerCaseText(std::string& text) { MapCase(text, LowerCodePoint); }

unsigned char UpperCaseChar(unsigned char c) {
  if (::IsJapaneseEdition()) {
    static constexpr unsigned char from[] = {0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAF, 0xAC, 0xAD, 0xAE};
    static constexpr unsigned char to[] = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xC2, 0xD4, 0xD5, 0xD6};
    for (std::size_t i = 0; i < sizeof from; ++i)
      if (c == from[i]) return to[i];
  }
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

bool IsAlphaNumericChar(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return UpperCodePoint(c) != c || LowerCodePoint(c) != c || c >= 0x3040;
}

int CountTextLines(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (c == '\0') break;
    if (c == '\r') ++n;
  }
  return n;
}

void CutAtColon(std::string& text) { text.resize(CutAtColon(std::string_view{text}).size()); }

std::string_view CutAtColon(std::string_view text) {
  auto colon = text.find(':');  // ':' never occurs inside a UTF-8 multi-byte character
  return colon == std::string_view::npos ? text : text.substr(0, colon);
}

namespace {
std::size_t LastSlash(const std::string& path) { return path.rfind('/'); }
std::size_t ExtensionDot(const std::string& path) {
  std::size_t slash = LastSlash(path);
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start || dot == start) return std::string::npos;
  return dot;
}
}  // namespace

std::string PathWithoutExtension(const std::string& path) {
  std::size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string FileNameOfPath(const std::string& path, bool withExtension) {
  std::size_t slash = LastSlash(path);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return withExtension ? name : PathWithoutExtension(name);
}

std::string DirectoryOfPath(const std::string& path) {
  std::size_t slash = LastSlash(path);
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string ExtensionOfPath(const std::string& path) {
  std::size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? std::string{} : path.substr(dot);
}

}  // namespace card
