#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/shared/TextCardFields.h"
#include "frame/shared/TextEdit.h"
#include "platform/sys/Memory.h"

namespace {

// A card file with the fields Name, Company and Phone, one a line; the current card has no
// company. The value lookup is the card file's: the line of the named field.
const char* const kNames = "Name\r\nCompany\r\nPhone\r\n";
const char* const kCard = "Ann Lee\r\n\r\n555-0100\r\n";

BOOL ReadNames(LPSTR out) {
  std::strcpy(out, kNames);
  return TRUE;
}
BOOL ReadCard(LPSTR out) {
  std::strcpy(out, kCard);
  return TRUE;
}
LPCSTR FindValue(LPCSTR names, LPCSTR card, LPCSTR name) {
  int line = 0;
  for (const char* p = names; *p; ++line) {
    const char* end = std::strstr(p, "\r\n");
    if (!end) end = p + std::strlen(p);
    if (std::string(p, end) == name) {
      const char* v = card;
      for (int i = 0; i < line && v; ++i) {
        v = std::strstr(v, "\r\n");
        if (v) v += 2;
      }
      return v;
    }
    p = *end ? end + 2 : end;
  }
  return nullptr;
}

const CardFieldSource kSource = {ReadNames, ReadCard, FindValue};

class CardFields : public ::testing::Test {
 protected:
  void SetUp() override { SetCardFieldSource(&kSource); }
  void TearDown() override { SetCardFieldSource(nullptr); }
  std::string Expand(const char* text, int room) {
    char buffer[256] = {};
    std::strcpy(buffer, text);
    EXPECT_TRUE(ExpandCardFieldPlaceholders(buffer, room));
    return buffer;
  }
};

TEST_F(CardFields, PlaceholdersTakeTheCurrentCardsValues) {
  EXPECT_EQ(Expand("Call {Name} on {Phone}.", 200), "Call Ann Lee on 555-0100.");
  // A field the card file lacks and an empty value both give nothing; "{}" stays.
  EXPECT_EQ(Expand("[{Fax}][{Company}]{}", 200), "[][]{}");
  // The last opening brace before a closing one counts.
  EXPECT_EQ(Expand("{x {Name}", 200), "{x Ann Lee");
  // A value is not scanned again for placeholders.
  EXPECT_EQ(Expand("{Name}{Name}", 200), "Ann LeeAnn Lee");
}

TEST_F(CardFields, LongNamesAndMissingRoomStopTheFilling) {
  const std::string longName = "{" + std::string(61, 'n') + "} {Name}";
  EXPECT_EQ(Expand(longName.c_str(), 200), "{" + std::string(61, 'n') + "} Ann Lee");
  // "Ann Lee" needs one byte more than "{Name}": with room for 7 bytes of text it stops.
  EXPECT_EQ(Expand("{Name}", 8), "Ann Lee");
  EXPECT_EQ(Expand("{Name}", 7), "{Name}");
}

TEST_F(CardFields, WorkBlocksAreFreed) {
  const SIZE_T before = sys::LiveGlobalBlockCount();
  Expand("{Name} {Phone} {Fax}", 200);
  char text[32] = "abc";
  ReplaceFirst(text, "b", "xyz");
  EXPECT_EQ(sys::LiveGlobalBlockCount(), before);
}

TEST(CardFieldsWithoutCardFile, TextIsLeftAlone) {
  SetCardFieldSource(nullptr);
  char text[32] = "Hello {Name}";
  EXPECT_TRUE(ExpandCardFieldPlaceholders(text, sizeof text));
  EXPECT_STREQ(text, "Hello {Name}");
}

}  // namespace
