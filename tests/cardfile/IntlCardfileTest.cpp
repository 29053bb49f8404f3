/*
 * Pins down two text helpers: substring search, which in one form respects case and in the other
 * ignores it, and short-date formatting, which must agree with its own parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/maker/IntlCardfile.h"
#include "platform/maker/IntlFormat.h"
#include "tests/cardfile/CardTestSupport.h"

class IntlCardfileTest : public cardtest::CardTest {};

TEST_F(IntlCardfileTest, SearchesStartOnCharacterBoundaries) {
  const char* text = "Name Yomi \xC3\xA4x";
  EXPECT_EQ(IntlFindText(text, "Yomi"), text + 5);
  EXPECT_EQ(IntlFindText(text, "yomi"), nullptr);
  EXPECT_EQ(IntlSearchText(text, "yOMI"), text + 5);
  EXPECT_EQ(IntlFindText(text, "\xA4"), nullptr);  // the second byte of a character is no match
  EXPECT_EQ(IntlFindText(text, ""), text);
  EXPECT_EQ(IntlFindText(nullptr, "a"), nullptr);
}

TEST_F(IntlCardfileTest, ShortDatesReadBackAsTheirTimeValue) {
  // In UTC these are 1 January 1990, 2 January 2000 and 29 February 2024, the last a leap day.
  for (TimeValue day : {TimeValue{631152000}, TimeValue{946771200}, TimeValue{1709164800}}) {
    char text[INTL_DATE_TEXT_MAX] = {};
    IntlFormatDateTime(text, day, INTL_STYLE_SHORT_DATE);
    BOOL ok = FALSE;
    TimeValue back = IntlParseDate(text, 1, &ok);
    EXPECT_TRUE(ok) << text;
    char again[INTL_DATE_TEXT_MAX] = {};
    IntlFormatDateTime(again, back, INTL_STYLE_SHORT_DATE);
    EXPECT_STREQ(again, text);
  }
  for (const char* bad : {"13/5/1998", "2/30/2001", "hello", "1/2", "", "123456/1/1"}) {
    // ok starts out TRUE so that a parser which rejected the text without clearing it would fail
    // here.
    BOOL ok = TRUE;
    IntlParseDate(bad, 1, &ok);
    EXPECT_FALSE(ok) << bad;
  }
}
