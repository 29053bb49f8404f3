// The stored form of the texts inside the planner stores' fields: every text comes back as it
// was given, the stored form holds none of the fields' separators and is whole UTF-8, and what
// older files hold reads as it was meant.
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/CodePage.h"
#include "store/FieldText.h"

using namespace store;

namespace {

bool WholeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t n = sys::DecodeUtf8(text, i, c);
    if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

TEST(StoreFieldText, EveryTextComesBackAndItsStoredFormHoldsNoSeparatorAndNoBrokenCharacter) {
  const std::string texts[] = {
      "",
      "https://example.edu/~smith/",
      "a\tb\x7F" "c~d",
      std::string("nul\0inside", 10),
      "line\r\nbreak\nand\rmore",
      "\x10 and \x1B and \x1BT and \x1BX41",
      "\xC2\xA0 no-break, \xE2\x82\xAC euro, \xF0\x9F\x98\x80 face",
      "stray \xA0 and \xFF and a cut \xE2\x82",
      "~~~\t\t\t\x7F\x7F",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string stored = StoredFieldText(text);
    EXPECT_EQ(stored.find_first_of(std::string("\t\x7F~\0", 4)), std::string::npos);
    EXPECT_TRUE(WholeUtf8(stored));
    EXPECT_EQ(StoredFieldTextLength(text), stored.size());
    EXPECT_EQ(TextOfStoredField(stored), text);
  }
}

TEST(StoreFieldText, OlderFilesReadAsTheyWereMeant) {
  EXPECT_EQ(TextOfStoredField("Ann \x10 Bob"), "Ann ~ Bob") << "a tilde typed into a row";
  EXPECT_EQ(TextOfStoredField("a\xA0" "b"), "a\xC2\xA0" "b") << "a blanked-out separator is a no-break space";
  EXPECT_EQ(TextOfStoredField("\xC3\xA0 stays"), "\xC3\xA0 stays");
  EXPECT_EQ(TextOfStoredField("esc \x1B" "q and \x1B"), "esc \x1B" "q and \x1B") << "an ESC that starts no pair";
}

}  // namespace
