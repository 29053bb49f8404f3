/*
 * Cuts, compares and checks text byte by byte. The helpers that return views allocate nothing and
 * point into the caller's text, which must outlive the result. Case folding covers A-Z only, so
 * the bytes of multi-byte characters must match exactly.
 */
#include "exchange/dde/DdeText.h"

#include <algorithm>

namespace exch {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

void StripEnds(std::string& text, char lead, char trail) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == lead) ++start;
  text.erase(0, start);
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == trail) --end;
  text.resize(end);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// " open  a b" gives the word "open" and the rest "a b"; a blank text gives two empty views.
std::string_view FirstWord(std::string_view text, std::string_view* rest) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  std::string_view after = text.substr(end);
  while (!after.empty() && IsBlank(after.front())) after.remove_prefix(1);
  if (rest) *rest = after;
  return word;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::size_t FindNoCase(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return 0;
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                        [](char x, char y) { return Lower(x) == Lower(y); });
  return it == hay.end() ? std::string_view::npos : static_cast<std::size_t>(it - hay.begin());
}

std::optional<std::int32_t> ParseCardNumber(std::string_view digits) {
  // Ten digits are the length of 2147483647, and leading zeros count towards them. The sum stays
  // at or below 9999999999, so the 64-bit value cannot overflow and one range test after the loop
  // is enough.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

bool IsCleanText(std::string_view text, std::size_t limit) {
  if (text.size() > limit) return false;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) return false;
    if (c < 0x80) { ++i; continue; }
    int more = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) more = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) more = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) more = 3, cp = c & 0x07;
    else return false;
    // The last continuation byte sits at i + more. Testing it before the loop keeps text[i + k] in
    // bounds and refuses a character cut off at the end.
    if (i + more >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((more == 1 && cp < 0x80) || (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000)) return false;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace exch
