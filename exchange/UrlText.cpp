/*
 * Finds addresses by searching for the earliest of a list of prefixes and widening the hit to both
 * sides as its kind needs. A hit on a dot is a domain ending whose host lies before it, while
 * other hits begin the address themselves. Prefixes and terminator are read from the string table
 * once, at first use, and kept for the life of the program.
 */
#include "exchange/UrlText.h"

#include <algorithm>

#include "exchange/ExchangeStrings.h"

namespace exch {

namespace {

const std::vector<std::string>& Prefixes() {
  static const std::vector<std::string> prefixes = [] {
    std::vector<std::string> out;
    for (unsigned id = 3501; id <= 3509; ++id) out.push_back(ExchangeString(id));
    for (unsigned id = 3514; id <= 3520; ++id) out.push_back(ExchangeString(id));
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
  }();
  return prefixes;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t FindNoCaseFrom(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty() || from > hay.size()) return std::string_view::npos;
  auto it = std::search(hay.begin() + static_cast<std::ptrdiff_t>(from), hay.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return Lower(a) == Lower(b); });
  return it == hay.end() ? std::string_view::npos : static_cast<std::size_t>(it - hay.begin());
}

const std::string& Terminator() {
  static const std::string t = ExchangeString(kStrTerminator).empty() ? std::string("\r\n") : ExchangeString(kStrTerminator);
  return t;
}

// '@' stops a range so that the caller can look at it and recognise a mail address. IsWordEnd
// leaves it out, which keeps a mail address whole when the word around a prefix is taken.
bool IsStop(char c) { return c == ' ' || c == '@' || Terminator().find(c) != std::string::npos; }
bool IsWordEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || Terminator().find(c) != std::string::npos; }

}  // namespace

UrlPrefixHit FirstUrlPrefixPos(std::string_view text, std::size_t from) {
  UrlPrefixHit best;
  for (const std::string& p : Prefixes()) {
    const std::size_t at = FindNoCaseFrom(text, p, from);
    // The strict comparison lets the first listed prefix win when two start at the same place.
    if (at < best.at) best = {at, p.size()};
  }
  return best;
}

std::vector<UrlRange> FindUrlsInText(std::string_view text, std::size_t limit) {
  std::vector<UrlRange> ranges;
  std::size_t from = 0;
  // The limit counts searches, so a mail address that is passed over uses up a round too.
  for (std::size_t round = 0; round < limit; ++round) {
    const UrlPrefixHit hit = FirstUrlPrefixPos(text, from);
    if (hit.at == std::string_view::npos) break;
    if (text[hit.at] == '.') {
      // A domain ending: the host name runs back to the word's start.
      std::size_t start = hit.at;
      while (start > 0 && !IsStop(text[start - 1])) --start;
      const bool mail = start > 0 && text[start - 1] == '@';
      const std::size_t end = std::min(text.size(), hit.at + 4);
      if (!mail && ranges.size() < limit) ranges.push_back({start, end});
      from = hit.at + 4;
    } else {
      std::size_t end = hit.at;
      while (end < text.size() && !IsStop(text[end])) ++end;
      if (!(end < text.size() && text[end] == '@')) ranges.push_back({hit.at, end});
      // A hit that is itself a stop character leaves end at the hit; the extra step of one keeps
      // the search moving.
      from = std::max(end, hit.at + 1);
    }
    if (from >= text.size()) break;
  }
  return ranges;
}

std::string ExtractUrlFromText(std::string_view text, std::size_t selStart, std::size_t selEnd) {
  // A selection that is empty or runs past the text is ignored, and the prefix search decides.
  if (selEnd > selStart && selEnd <= text.size()) return std::string(text.substr(selStart, selEnd - selStart));
  const UrlPrefixHit hit = FirstUrlPrefixPos(text);
  if (hit.at == std::string_view::npos) return {};
  std::size_t start = hit.at;
  if (text[hit.at] == '.' || text[hit.at] == '@')
    while (start > 0 && !IsWordEnd(text[start - 1])) --start;
  std::size_t end = hit.at;
  while (end < text.size() && !IsWordEnd(text[end])) ++end;
  return std::string(text.substr(start, end - start));
}

std::string UrlToDrag(std::string_view text, UrlRange range) {
  // substr throws for a start past the end, so such a range gives an empty string first.
  if (range.start > text.size()) return {};
  std::string url(text.substr(range.start, std::min(range.end, text.size()) - range.start));
  bool hasScheme = false;
  // Only the first group of prefixes counts as a scheme, and only at the very start of the text.
  for (unsigned id = 3501; id <= 3509 && !hasScheme; ++id) {
    const std::string scheme = ExchangeString(id);
    hasScheme = !scheme.empty() && FindNoCaseFrom(url, scheme, 0) == 0;
  }
  if (!hasScheme) url.insert(0, "http://");
  // Scheme and host are the same in any case; the path is not.
  const std::size_t hostStart = url.find("://") == std::string::npos ? 0 : url.find("://") + 3;
  const std::size_t pathStart = std::min(url.find('/', hostStart), url.size());
  std::transform(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(pathStart), url.begin(), Lower);
  return url;
}

}  // namespace exch
