// Addresses in card text: their ranges and the address taken from a text and its selection.
#include <gtest/gtest.h>

#include "exchange/UrlText.h"

namespace {

// A range is the start and one past the end: in the first case the address starts at 4 and is 20
// bytes long, giving {4, 24}.
TEST(ExchangeUrlText, RangesCoverAddressesButNotMailAddresses) {
  struct Case { std::string text; std::vector<exch::UrlRange> ranges; };
  const Case cases[] = {
      {"see http://example.org/a b", {{4, 24}}},
      {"mail anna@host.com then www.halvern.net", {{24, 39}}},
      {"shop.example.com/x", {{0, 16}}},
      {"nothing here", {}},
      {"HTTPS://UP.ORG", {{0, 14}}},
  };
  for (const Case& c : cases) EXPECT_EQ(exch::FindUrlsInText(c.text, 17), c.ranges) << c.text;
  // The last argument caps the number of ranges, so three addresses give two.
  EXPECT_EQ(exch::FindUrlsInText("http://a http://b http://c", 2).size(), 2u);
}

// Equal start and end mean no selection, and the text is searched from its beginning. A real
// selection is returned as it is: 5 to 9 of "pick this" gives "this", though that is no address.
// Unlike in the ranges above, a mail address counts here.
TEST(ExchangeUrlText, TheAddressToOpenIsTheSelectionOrTheWordAroundTheFirstPrefix) {
  struct Case { std::string text; std::size_t start, end; std::string url; };
  const Case cases[] = {
      {"Home page: https://Example.org/Path?q=1 (new)", 0, 0, "https://Example.org/Path?q=1"},
      {"call shop.example.com now", 3, 3, "shop.example.com"},
      {"write to anna@host.com", 0, 0, "anna@host.com"},
      {"a www.x.net\r\nb", 0, 0, "www.x.net"},
      {"pick this", 5, 9, "this"},
      {"no address", 0, 0, ""},
      {"selection past the end", 5, 99, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(exch::ExtractUrlFromText(c.text, c.start, c.end), c.url) << c.text;
}

}  // namespace

// Scheme and host are lowered because their case carries no meaning; a path's case may.
TEST(ExchangeUrlText, ADraggedUrlKeepsItsPathsCaseAndGainsASchemeWhenItHasNone) {
  struct Case {
    const char* text;
    exch::UrlRange range;
    const char* url;
  } cases[] = {
      {"see Example.COM/Docs/ReadMe here", {4, 27}, "http://example.com/Docs/ReadMe"},
      {"HTTP://WWW.Host.org/A/B", {0, 23}, "http://www.host.org/A/B"},
      {"www.Host.org", {0, 12}, "http://www.host.org"},
  };
  for (const Case& c : cases) EXPECT_EQ(exch::UrlToDrag(c.text, c.range), c.url) << c.text;
}
