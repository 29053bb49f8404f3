// Addresses in card text: the URL prefixes (schemes and hints such as "www." or ".com"), the
// ranges of the addresses a text holds, and the address to open from a text and its selection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exch {

struct UrlPrefixHit {
  std::size_t at = std::string_view::npos;  // npos: none
  std::size_t length = 0;
};

// The earliest prefix at or after `from`, without case.
UrlPrefixHit FirstUrlPrefixPos(std::string_view text, std::size_t from = 0);

struct UrlRange {
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive
  bool operator==(const UrlRange&) const = default;
};

// At most `limit` address ranges of the text; a mail address gives none.
std::vector<UrlRange> FindUrlsInText(std::string_view text, std::size_t limit);

// The URL a drag out of card text carries for a range: its scheme and host in lower case, its
// path as written, "http://" in front when it starts with no scheme.
std::string UrlToDrag(std::string_view text, UrlRange range);

// The address to open: a non-empty selection as it stands, else the word around the first
// prefix of the text; "" when the text holds none.
std::string ExtractUrlFromText(std::string_view text, std::size_t selStart, std::size_t selEnd);

}  // namespace exch
