// The counts of the Statistics box.
#include "notes/NoteStatistics.h"

#include <gtest/gtest.h>

namespace {

// Runs CountNoteText over a table of bodies, each row one named test that compares characters,
// words and paragraphs with the expected counts.
struct CountCase {
  const char* name;
  std::string text;
  int characters, words, paragraphs;
};

class NotesStatistics : public ::testing::TestWithParam<CountCase> {};

TEST_P(NotesStatistics, TheBodyIsCountedAsTheBoxShowsIt) {
  const CountCase& c = GetParam();
  const notes::NoteTextCounts n = notes::CountNoteText(c.text);
  EXPECT_EQ(n.characters, c.characters);
  EXPECT_EQ(n.words, c.words);
  EXPECT_EQ(n.paragraphs, c.paragraphs);
}

// Line breaks are not counted as characters: "two words" and "more" give 9 + 4 = 13. Breaks in a
// row count as one, so a blank line adds no paragraph. Spaces alone still make one paragraph, but
// an empty text makes none.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotesStatistics,
    ::testing::Values(CountCase{"TwoLinesThreeWords", "two words\r\nmore", 13, 3, 2},
                      CountCase{"TwelveCharactersBesidesTheBreak", "alpha beta\r\nxy", 12, 3, 2},
                      CountCase{"BlankLineIsOneBreak", "one\r\n\r\ntwo", 6, 2, 2},
                      CountCase{"OnlySpaces", "    ", 0, 0, 1},
                      CountCase{"LeadingTabEndsAWord", "\tword", 5, 2, 1},
                      CountCase{"LeadingBlanksAndBreaksAreNotCharacters", "  \r\nabc", 3, 1, 1},
                      CountCase{"Empty", "", 0, 0, 0}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

}  // namespace
