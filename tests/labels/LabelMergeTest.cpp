/*
 * Checks the steps that turn cards into printed labels: splitting a card's text into fields,
 * filling a field-list template, deriving sort keys and heading letters, ordering the index of
 * labels, and cutting that index into groups and pages. The last test covers the scratch file,
 * which keeps merged texts and gives them back by reference. The tests call each step directly on
 * small inputs, and Groups prints a whole grouping as one string, such as "A8 A2 B1", so that one
 * comparison covers it.
 */
#include "labels/LabelMerge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "labels/LabelScratchFile.h"
#include "tests/labels/LabelsTestSupport.h"

namespace {

using namespace labels;

LayoutElement FieldList(std::string_view tmpl, std::vector<int> fields) {
  LayoutElement e;
  e.kind = kKindFieldList;
  e.SetText(tmpl);
  for (std::size_t i = 0; i < fields.size(); ++i) e.fields[i] = static_cast<std::uint8_t>(fields[i]);
  e.fieldCount = static_cast<std::int32_t>(fields.size());
  return e;
}

// Recursion adds one marker per step; any n below 2 gives a single marker.
std::string M(int n) { return std::string(1, kFieldMarker) + (n > 1 ? M(n - 1) : ""); }

TEST(LabelsMerge, FieldListsAreFilledLineByLine) {
  // Field 0 is "Ann Lee", 1 is empty, 2 is "12 High St", 3 is "Leeds" and 4 is empty.
  const std::string card = "Ann Lee\r\n\r\n12 High St\r\nLeeds\r\n";
  const auto fields = SplitCardFields(card, 5);
  struct Case { const char* what; std::string tmpl; std::vector<int> f; bool skip; std::string out; bool any; };
  // With skipping, a line whose fields are all empty goes together with its line end, even if it
  // has a blank between the markers. Without skipping, that blank stays as a line. The last case
  // shows that a template without fields is handed back as it is, its CR not turned into CR LF.
  const Case cases[] = {
      {"two lines", M(1) + "\r" + M(1), {0, 2}, true, "Ann Lee\r\n12 High St", true},
      {"empty field line dropped", M(1) + "\r" + M(1) + "\r" + M(1), {0, 1, 3}, true, "Ann Lee\r\nLeeds", true},
      {"two empty fields and a blank vanish", M(1) + " " + M(1) + "\r" + M(1), {1, 4, 0}, true, "Ann Lee", true},
      {"kept as a blank line without skipping", M(1) + " " + M(1) + "\r" + M(1), {1, 4, 0}, false, " \r\nAnn Lee", true},
      {"fields past the list are dropped", M(3), {0}, true, "Ann Lee", true},
      {"no field and unknown fields", M(2), {200, 9}, true, "", false},
      {"a deleted field (255) is no field", "To: " + M(1), {255}, false, "To: ", false},
      {"a template without fields is cleared when skipping", "Hello", {}, true, "", false},
      {"and kept when not", "Hello\rWorld", {}, false, "Hello\rWorld", false},
  };
  for (const Case& c : cases) {
    const MergedFieldList m = MergeFieldList(FieldList(c.tmpl, c.f), fields, c.skip);
    EXPECT_EQ(m.text, c.out) << c.what;
    EXPECT_EQ(m.anyField, c.any) << c.what;
  }
}

TEST(LabelsMerge, LongFieldsAreCutOnWholeCharactersAndTextsHaveNoTotalLimit) {
  std::string card;
  for (int i = 0; i < 24; ++i) card += std::string(600, 'a' + i % 26) + "\r\n";
  // Bytes 511 and 512, counted from 0, lie on both sides of the cut, so field 0 must end after 511
  // bytes.
  card[511] = '\xC3';  // a two-byte character across the 512-byte cut of field 0
  card[512] = '\xA9';
  const auto fields = SplitCardFields(card, 24);
  std::string tmpl;
  std::vector<int> all;
  for (int i = 0; i < 24; ++i) {
    tmpl += M(1) + (i < 23 ? "\r" : "");
    all.push_back(i);
  }
  LayoutElement e = FieldList("", all);
  // Copied straight into the element's text, not through SetText: 24 markers and 23 CRs, 47 bytes.
  std::memcpy(e.text.data(), tmpl.data(), tmpl.size());
  const MergedFieldList m = MergeFieldList(e, fields, true);
  EXPECT_EQ(m.text.substr(0, 513), std::string(511, 'a') + "\r\n");
  EXPECT_GT(m.text.size(), 4800u);
  // 511 bytes of field 0, 512 of each of the other 23 and 23 line ends of two bytes make 12333.
  EXPECT_EQ(m.text.size(), 511 + 23 * 512 + 23 * 2u);
}

TEST(LabelsMerge, DropEmptyLinesKeepsTheFlaggedLines) {
  // The flag decides, not the text: "b" is dropped although it is not empty.
  EXPECT_EQ(DropEmptyLines("a\r\nb\r\nc", {true, false, true}), "a\r\nc");
  EXPECT_EQ(DropEmptyLines("a\r\nb", {false, false}), "");
  // The text ends in a line end, so it has an empty second line; dropping that line takes the line
  // end with it.
  EXPECT_EQ(DropEmptyLines("a\r\n", {true, false}), "a");
}

TEST(LabelsMerge, KeysAndLettersAreWholeCharacters) {
  const std::string card = "\xC3\xA9mile Zola, long long name that goes on and on and on beyond sixty bytes of key\r\n3 rue\r\n";
  const auto fields = SplitCardFields(card, 3);
  const std::string key = SortKeyOf(fields, 0);
  EXPECT_LE(key.size(), 60u);
  EXPECT_EQ(key.substr(0, 7), "\xC3\xA9mile ");
  EXPECT_EQ(GroupLetterOf(key), "\xC3\x89") << "a whole upper-cased character, not a lead byte";
  EXPECT_EQ(GroupLetterOf("3 rue"), "3");
  // Keys that start with neither a letter nor a digit share the blank group, as does an empty key.
  EXPECT_EQ(GroupLetterOf("(none)"), " ");
  EXPECT_EQ(GroupLetterOf(""), " ");
  EXPECT_EQ(HeadingLetterOf("brown"), "B");
  // A field number past the list gives an empty key.
  EXPECT_EQ(SortKeyOf(fields, 7), "");
}

TEST(LabelsMerge, JapaneseHeadingLettersTakeTheHalfWidthFormOfAKana) {
  struct Case {
    const char* key;
    const char* heading;
    const char* group;
  } cases[] = {
      {"\x83\x4A\x83\x8F", "\xB6", "\xB6"},  // katakana ka: half-width ka
      {"\x82\xA9\x82\xDD", "\xB6", "\xB6"},  // hiragana ka: the same letter
      {"\x83\x4B", "\xB6", "\xB6"},          // voiced ga: the kana without its mark
      {"\xB6\xDC", "\xB6", "\xB6"},          // already half-width
      {"smith", "S", "S"},
      {"\x82\x60\x82\x81", "A", "A"},        // full-width letters become ASCII
      {"\x8E\x52\x93\x63", "\x8E\x52", " "}, // a kanji stays whole and is no group letter
      {"(x)", "(", " "},
  };
  // Heading and group letter differ only in the last two cases: a kanji or a bracket can head a
  // block, but both count as blank for grouping.
  for (const Case& c : cases) {
    EXPECT_EQ(HeadingLetterOf(c.key, true), c.heading) << c.key;
    EXPECT_EQ(GroupLetterOf(c.key, true), c.group) << c.key;
  }
  // Katakana and hiragana names of one letter make one group.
  std::vector<LabelIndexEntry> index;
  for (const char* key : {"\x83\x4A\x83\x8F", "\x82\xA9\x82\xDD", "\x83\x4C"}) {
    LabelIndexEntry e;
    e.label = static_cast<int>(index.size());
    e.key = key;
    e.letter = GroupLetterOf(key, true);
    index.push_back(e);
  }
  // A block has room for eight labels, so the three here can be split only by their letters.
  GroupingOptions o;
  o.rows = 4;
  o.columns = 2;
  o.groupPerLetter = true;
  o.headingLetters = true;
  o.japanese = true;
  const std::vector<LabelGroup> groups = BuildLabelList(index, o);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].letter, "\xB6");
  EXPECT_EQ(groups[0].count, 2);
  EXPECT_EQ(groups[1].letter, "\xB7");
}

std::vector<int> Labels(const std::vector<LabelIndexEntry>& index) {
  std::vector<int> out;
  for (const auto& e : index) out.push_back(e.label);
  return out;
}

TEST(LabelsMerge, SortedInsertionPlacesEqualKeysAfterTheEntryTheSearchMeets) {
  std::vector<LabelIndexEntry> index;
  // Among three equal keys the search meets the middle one, label 1, and stops there, so label 3
  // lands right behind it and before label 2. Equal keys therefore do not always keep the order of
  // insertion.
  for (int i = 0; i < 4; ++i) AddLabelIndexEntry(index, true, {i, "same", "S"});
  EXPECT_EQ(Labels(index), (std::vector<int>{0, 1, 3, 2})) << "the fourth goes between the second and the third";
  std::vector<LabelIndexEntry> sorted;
  const char* keys[] = {"pear", "Apple", "fig", "apple", "Zed", "banana"};
  for (int i = 0; i < 6; ++i) AddLabelIndexEntry(sorted, true, {i, keys[i], ""});
  // Case is ignored: "Apple" (1) and "apple" (3) count as equal and stand before "banana" (5).
  EXPECT_EQ(Labels(sorted), (std::vector<int>{1, 3, 5, 2, 0, 4}));
  std::vector<LabelIndexEntry> appended;
  for (int i = 0; i < 3; ++i) AddLabelIndexEntry(appended, false, {i, keys[i], ""});
  EXPECT_EQ(Labels(appended), (std::vector<int>{0, 1, 2}));
}

// One entry per character, labelled with its position in the string.
std::vector<LabelIndexEntry> Lettered(const std::string& letters) {
  std::vector<LabelIndexEntry> index;
  for (std::size_t i = 0; i < letters.size(); ++i)
    index.push_back({static_cast<int>(i), std::string(1, letters[i]) + "x", std::string(1, letters[i])});
  return index;
}

std::string Groups(const std::vector<LabelGroup>& groups) {
  std::string s;
  for (const auto& g : groups) s += (s.empty() ? "" : " ") + g.letter + std::to_string(g.count);
  return s;
}

TEST(LabelsMerge, GroupsFillBlocksAndStartAtEachLetterChange) {
  GroupingOptions o;
  o.rows = 4;
  o.columns = 2;
  o.groupPerLetter = true;
  o.headingLetters = true;
  // Four rows of two columns hold eight labels: ten A's fill one block and put two in the next,
  // and B starts a third.
  EXPECT_EQ(Groups(BuildLabelList(Lettered("AAAAAAAAAAB"), o)), "A8 A2 B1");
  // Letters apart in printing order (selected rows, card file order) each start a group.
  EXPECT_EQ(Groups(BuildLabelList(Lettered("AABAA"), o)), "A2 B1 A2");
  // Start positions count from 0 and places fill row by row: one full row and one column are
  // skipped, 3 of 8, so the first block takes five labels. Later blocks start at the top again.
  o.startRow = 1;
  o.startColumn = 1;
  EXPECT_EQ(Groups(BuildLabelList(Lettered("AAAAAAAAAA"), o)), "A5 A5");
  o.groupPerLetter = false;
  // Without a group per letter, a block is headed by its first label: 5, 8 and 1 labels start at
  // A, F and N.
  EXPECT_EQ(Groups(BuildLabelList(Lettered("ABCDEFGHIJKLMN"), o)), "A5 F8 N1");
  o.headingLetters = false;
  EXPECT_EQ(BuildLabelList(Lettered("AB"), o)[0].letter, "");
  // An envelope is a group and a page of its own, whatever rows, columns and start position say.
  // first counts from 0 and number from 1.
  o.envelopes = true;
  const auto env = BuildLabelList(Lettered("ABC"), o);
  ASSERT_EQ(env.size(), 3u);
  EXPECT_EQ(env[2].first, 2);
  EXPECT_EQ(env[2].number, 3);
  EXPECT_EQ(CountLabelPages(3, o), 3);
}

TEST(LabelsMerge, PagesRoundUpAndTwoSidedRunsAreEven) {
  GroupingOptions o;
  o.blocksPerSheet = 4;
  // Nine blocks at four a sheet need 2.25 pages, rounded up to 3, and two-sided printing makes
  // that 4. A single page stays single.
  EXPECT_EQ(CountLabelPages(9, o), 3);
  o.twoSided = true;
  EXPECT_EQ(CountLabelPages(9, o), 4);
  EXPECT_EQ(CountLabelPages(1, o), 1);
}

TEST(LabelsMerge, TheScratchFileIsAnonymousAndReadsBackByReference) {
  // Declared before scratch, so the scratch file is closed before the folder is removed.
  labels_test::TempFolder dir;
  LabelScratchFile scratch;
  ASSERT_TRUE(scratch.Open(dir.Path()));
  MergedTextRef a, b, empty;
  ASSERT_TRUE(scratch.Write("Ann Lee\r\nLeeds", a));
  ASSERT_TRUE(scratch.Write("", empty));
  ASSERT_TRUE(scratch.Write(std::string(10000, 'z'), b));
  EXPECT_EQ(scratch.Read(a), "Ann Lee\r\nLeeds");
  EXPECT_EQ(scratch.Read(b), std::string(10000, 'z'));
  EXPECT_EQ(scratch.Read(empty), "");
  EXPECT_EQ(scratch.Read({a.offset, 1 << 30}), "") << "a reference past the end reads nothing";
  // Checked while scratch is still open: its file has no entry in the folder even while in use.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no name in the folder";
}

}  // namespace
