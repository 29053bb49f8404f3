/*
 * Exercises the tab-separated text files behind card templates, field choices and suggested field
 * names. The template functions work on a whole text in memory: storing and deleting return a new
 * text, renaming changes the given one, and the Read and Write functions move such texts from and
 * to the card data folder. Tests cover the list format, editing of sections, reading with
 * different encodings, and random damaged input.
 */
#include <gtest/gtest.h>

#include <random>

#include "cardfile/CardTemplates.h"
#include "cardfile/WorkingFile.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/CodePage.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

using Items = std::vector<std::string>;

class CardTemplatesTest : public CardTest {
 protected:
  // The base SetUp has to run first, because it creates dir_ and points the data folder at a
  // subfolder. This then moves it to dir_ itself, so files written through Path() are the ones the
  // readers find.
  void SetUp() override {
    CardTest::SetUp();
    SetCardDataFolder(dir_ + "/");
  }
};

// Only the first line counts. Leading blanks and a colon are dropped, an empty item in the middle
// is kept, and the tab after the last item adds nothing.
TEST_F(CardTemplatesTest, ListsSplitAtTabsWithoutAnEmptyLastItem) {
  struct Case {
    const char* line;
    Items want;
  } cases[] = {
      {"Name\tPhone\t\r\nnext", {"Name", "Phone"}},
      {" :Name\t\tCity", {"Name", "", "City"}},
      {"  \r\n", {}},
      {"", {}},
      {"One\nTwo", {"One"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTabItems(c.line), c.want) << c.line;
}

TEST_F(CardTemplatesTest, TemplatesAreStoredReplacedRenamedAndDeletedWithoutTrace) {
  std::string text = StoreTemplateFields("", "People", {"Name", "Phone"});
  // A section is the name in brackets, each field followed by a tab, then a line feed.
  EXPECT_EQ(text, "[People]Name\tPhone\t\n");
  text = StoreTemplateFields(text, "Books", {"Title", "Author"});
  text = StoreTemplateFields(text, "Wine", {"Label"});
  EXPECT_EQ(TemplateNames(text), (Items{"People", "Books", "Wine"}));
  EXPECT_EQ(TemplateFields(text, "people"), (Items{"Name", "Phone"})) << "names compare without case";
  // Storing under a name that differs only in case replaces the section, so the number of
  // templates stays at three.
  text = StoreTemplateFields(text, "BOOKS", {"Title", "Year"});
  EXPECT_EQ(TemplateFields(text, "Books"), (Items{"Title", "Year"}));
  EXPECT_EQ(TemplateNames(text).size(), 3u);
  std::string renamed = text;
  ASSERT_TRUE(RenameTemplate(renamed, "books", "Novels"));
  EXPECT_EQ(TemplateNames(renamed), (Items{"People", "Novels", "Wine"}));
  EXPECT_FALSE(RenameTemplate(renamed, "Missing", "X"));
  // A middle one goes and the following ones stay whole; the last leaves no trace.
  const std::string middle = DeleteTemplate(text, "Books");
  EXPECT_EQ(middle, "[People]Name\tPhone\t\n[Wine]Label\t\n");
  EXPECT_EQ(DeleteTemplate(middle, "wine"), "[People]Name\tPhone\t\n");
  // "[]" ends the walk; the first section of a name wins.
  EXPECT_EQ(TemplateNames("[A]x\n[]\n[B]y\n"), (Items{"A"}));
  EXPECT_EQ(TemplateFields("[A]x\n[a]y\n", "A"), (Items{"x"}));
  for (const char* bad : {"", "  ", "a[b", "c]", "t\tab"}) EXPECT_FALSE(IsValidTemplateName(bad)) << bad;
  EXPECT_TRUE(IsValidTemplateName("Home address"));
}

// Field choices take the last section of a name, here Iceland over Norway, whereas templates take
// the first. Names match without regard to case in both.
TEST_F(CardTemplatesTest, TheLastChoiceSectionOfAFieldWinsAndTheFilesReadWithOrWithoutBom) {
  WriteBytes(Path("fieldchoices.txt"), "\xEF\xBB\xBF[Country]Norway\tSweden\r\n[City]Oslo\r\n[country]:Iceland\t\r\n");
  WriteBytes(Path("fieldnames.txt"), "Name\tPhone\tCity\r\nignored\r\n");
  const std::string choices = ReadFieldChoicesText();
  EXPECT_EQ(FieldChoicesFor(choices, "COUNTRY"), (Items{"Iceland"}));
  EXPECT_EQ(FieldChoicesFor(choices, "City"), (Items{"Oslo"}));
  EXPECT_TRUE(FieldChoicesFor(choices, "Phone").empty());
  EXPECT_EQ(SuggestedFieldNames(ReadSuggestedFieldNamesText()), (Items{"Name", "Phone", "City"}));
  // No templates file yet: the template the program comes with, a contact's usual fields.
  EXPECT_EQ(TemplateNames(ReadTemplatesText()), (Items{"Contacts"}));
  EXPECT_EQ(TemplateFields(ReadTemplatesText(), "Contacts").size(), 11u);
  // "Name" and "Company" with their CR LF take 6 + 9 = 15 bytes.
  EXPECT_EQ(DefaultCardFieldNames().substr(0, 15), "Name\r\nCompany\r\n");
  // Saving after a delete shrinks the file: no tail of the old content stays.
  ASSERT_TRUE(WriteTemplatesText("[A]x\t\n[B]y\t\n"));
  ASSERT_TRUE(WriteTemplatesText(DeleteTemplate(ReadTemplatesText(), "B")));
  EXPECT_EQ(ReadBytes(Path("cardtemplates.txt")), "[A]x\t\n");
}

TEST_F(CardTemplatesTest, DamagedTextsGiveListsNeverACrash) {
  // The fixed seed repeats the same 3000 texts on each run, so a failure can be reproduced.
  std::mt19937 rng(2801);
  const std::string alphabet = "[]\t\r\n :ab\xC3\xA9\0";
  for (int run = 0; run < 3000; ++run) {
    std::string text(rng() % 200, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    for (const std::string& name : TemplateNames(text)) {
      (void)TemplateFields(text, name);
      std::string copy = text;
      RenameTemplate(copy, name, "N");
      const std::string after = DeleteTemplate(text, name);
      // Taking a section out may never lengthen the text, however broken the brackets are.
      EXPECT_LE(after.size(), text.size());
    }
    (void)FieldChoicesFor(text, "a");
    (void)SuggestedFieldNames(text);
    // Storing has to produce a whole, findable section even when the text around it is damaged.
    const std::string stored = StoreTemplateFields(text, "Z", {"q"});
    EXPECT_NE(stored.find("[Z]q\t"), std::string::npos);
  }
}

// In the Japanese edition the text files may be Shift-JIS (as the edition's own tools write them)
// or UTF-8: both read into the active code page. Outside it a file that is not UTF-8 keeps its
// bytes.
TEST_F(CardTemplatesTest, TheJapaneseEditionReadsShiftJisAndUtf8FilesIntoItsCodePage) {
  const std::string tokyoSjis = "\x93\x8C\x8B\x9E";   // the city's name in Shift-JIS
  const std::string tokyoUtf8 = "\xE6\x9D\xB1\xE4\xBA\xAC";
  const std::string citySjis = "\x93\x73\x8E\x73";    // the field's name
  // The code page and the edition outlive this test. A failed ASSERT returns early, so a
  // destructor puts them back; resetting them at the end of the body would be skipped.
  struct Restore {
    ~Restore() {
      sys::SetActiveCodePage(CP_UTF8);
      SetJapaneseEdition(FALSE);
    }
  } restore;
  ASSERT_TRUE(sys::SetActiveCodePage(CP_SHIFT_JIS));
  SetJapaneseEdition(TRUE);
  WriteBytes(Path("fieldchoices.txt"), "[" + citySjis + "]" + tokyoSjis + "\tOsaka\r\n");
  EXPECT_EQ(FieldChoicesFor(ReadFieldChoicesText(), citySjis), (Items{tokyoSjis, "Osaka"}));
  // This file is UTF-8 with a byte-order mark while the choices file above is Shift-JIS; both must
  // come out in the active code page, so the lookups below use Shift-JIS names.
  WriteBytes(Path("cardtemplates.txt"), "\xEF\xBB\xBF[" + tokyoUtf8 + "]Name\t" + tokyoUtf8 + "\r\n");
  const std::string templates = ReadTemplatesText();
  EXPECT_EQ(TemplateNames(templates), Items{tokyoSjis});
  EXPECT_EQ(TemplateFields(templates, tokyoSjis), (Items{"Name", tokyoSjis}));
  WriteBytes(Path("fieldnames.txt"), tokyoUtf8 + "\tName\r\n");
  EXPECT_EQ(SuggestedFieldNames(ReadSuggestedFieldNamesText()), (Items{tokyoSjis, "Name"}));

  // The same files are now read again outside the edition. The Shift-JIS choices are still found
  // by their raw bytes, and the UTF-8 template name stays UTF-8.
  sys::SetActiveCodePage(CP_UTF8);
  SetJapaneseEdition(FALSE);
  EXPECT_EQ(FieldChoicesFor(ReadFieldChoicesText(), citySjis), (Items{tokyoSjis, "Osaka"}))
      << "outside the edition the bytes stay as they are";
  EXPECT_EQ(TemplateNames(ReadTemplatesText()), Items{tokyoUtf8});
}
