#include <gtest/gtest.h>

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardSliderGeometry.h"
#include "frame/shared/TextEdition.h"

using namespace card;

TEST(CardfileBookLayout, ThePaneAreaSnapsToWholeRows) {
  const std::pair<int, int> cases17[] = {{16, 0}, {17, 17}, {20, 0}, {25, 34}, {40, 34}, {42, 51}, {0, 0}, {34, 34}};
  for (auto [height, snapped] : cases17) EXPECT_EQ(SnapToPaneRows(height, 17), snapped) << height;
  EXPECT_EQ(PaneRowPitch(120), 19);
  EXPECT_EQ(PaneRowPitch(96), 17);
  EXPECT_EQ(SnapToPaneRows(19, 19), 19);
  EXPECT_EQ(SnapToPaneRows(28, 19), 38);
}

TEST(CardfileBookLayout, TheLayoutSharesTheWidthAndKeepsThePageAtLeast96High) {
  BookLayoutInput in;
  in.content = {0, 20, 800, 620};
  in.clientWidth = 800;
  in.scrollBarWidth = 16;
  in.indexPercent = 0;
  in.splitPercent = 0;
  BookLayout l = ComputeBookLayout(in);
  // Two fifths of the basis (800 - 0 - 6), less the slider plus 2.
  EXPECT_EQ(l.indexWidth, 794 * 2 / 5 - 22 + 2);
  EXPECT_EQ(l.columnX, 6 + 16 + 794 * 2 / 5 + 9);
  EXPECT_EQ(l.splitPercent, 60) << "a zero split lays the page over the column and becomes 60";
  EXPECT_EQ(l.paneHeight, 0);
  EXPECT_EQ(l.pageHeight, 600 - 12 - 6);

  in.splitPercent = 5;
  l = ComputeBookLayout(in);
  const int column = 600 - 12;
  EXPECT_EQ(l.splitPercent, 9600 / column);
  EXPECT_GE(l.pageHeight, kMinimumPageHeight);
  EXPECT_EQ(l.pageHeight + l.paneHeight + kBookMargin, column);
  EXPECT_EQ(l.paneHeight % 17, 0);

  in.viewButtonsOnLeft = true;
  EXPECT_EQ(ComputeBookLayout(in).indexWidth, (794 + 45) * 2 / 5 - 22 + 2);
}

TEST(CardfileBookLayout, DividersAreClampedTo80And240And96) {
  EXPECT_EQ(ClampVerticalDivider(30, 20, 800), 100);
  EXPECT_EQ(ClampVerticalDivider(700, 20, 800), 560);
  EXPECT_EQ(ClampVerticalDivider(300, 20, 800), 300);
  EXPECT_EQ(ClampHorizontalDivider(50, 40, 500), 136);
  EXPECT_EQ(ClampHorizontalDivider(600, 40, 500), 500);
  EXPECT_EQ(ClampHorizontalDivider(300, 40, 500), 300);
}

TEST(CardfileBookLayout, TheLabelDividerEndsAtWidth9OrRightLess32) {
  EXPECT_EQ(LabelWidthAfterRelease(2, 0, 400), 9);
  EXPECT_EQ(LabelWidthAfterRelease(399, 0, 400), 400 - 32 + 2);
  EXPECT_EQ(LabelWidthAfterRelease(50, 0, 400), 52);
  EXPECT_EQ(ClampLabelDividerDrag(2, 0, 400), 6);
}

TEST(CardfileSlider, TwentySevenLettersIn200PixelsCloseUpAndAllShow) {
  SliderGeometry g = ComputeSliderGeometry({0, 0, 24, 200}, 27);
  EXPECT_EQ(g.letterHeight, 181 / 27);
  EXPECT_EQ(g.shown, 27);
  EXPECT_TRUE(g.compact);
  EXPECT_EQ(g.topMargin, (181 - 27 * 6) / 2);
  // At their full height they keep it.
  SliderGeometry fits = ComputeSliderGeometry({0, 0, 24, 262}, 27);
  EXPECT_EQ(fits.letterHeight, 9);
  EXPECT_EQ(fits.shown, 27);
  EXPECT_FALSE(fits.compact);
  // Only less than a pixel a letter shows a part of the row.
  EXPECT_EQ(ComputeSliderGeometry({0, 0, 24, 19 + 20}, 27).shown, 20);
  // A tall slider spreads the letters out.
  SliderGeometry tall = ComputeSliderGeometry({0, 0, 24, 600}, 27);
  EXPECT_EQ(tall.letterHeight, 581 / 27);
  EXPECT_EQ(tall.shown, 27);
}

TEST(CardfileSlider, ThePointerSnapsToTheCentreOfItsLetter) {
  SliderGeometry g = ComputeSliderGeometry({0, 0, 24, 262}, 27);
  const int top = g.letters.top;
  EXPECT_EQ(SnapSliderPointer(g, top), top + 4) << "limited to the area less 3, then centred";
  EXPECT_EQ(SnapSliderPointer(g, top + 10), top + 9 + 4);
  EXPECT_EQ(SnapSliderPointer(g, 10000), top + 26 * 9 + 4);
  EXPECT_EQ(SliderLetterAt(g, top + 9 * 5 + 1), 5);
}

TEST(CardfileSlider, CardsAreFiledUnderTheirFirstLetterOrHash) {
  EXPECT_TRUE(IndexLineUnderLetter('S', "smith"));
  EXPECT_FALSE(IndexLineUnderLetter('S', "Adams"));
  EXPECT_TRUE(IndexLineUnderLetter('#', "42 Club"));
  EXPECT_TRUE(IndexLineUnderLetter('#', ""));
  // A letter with a mark files under its letter (Ä under A, Ł under L); other signs under '#'.
  EXPECT_TRUE(IndexLineUnderLetter('A', "\xc3\x84rger"));
  EXPECT_FALSE(IndexLineUnderLetter('#', "\xc3\x84rger"));
  EXPECT_TRUE(IndexLineUnderLetter('L', "\xc5\x81ukasz"));
  EXPECT_FALSE(IndexLineUnderLetter('C', "\xc3\x85" "berg"));
  EXPECT_TRUE(IndexLineUnderLetter('C', "\xc3\x87" "elik"));
  EXPECT_TRUE(IndexLineUnderLetter('#', "\xe2\x82\xac uro"));
  const std::string letters = LatinIndexLetters();
  ASSERT_EQ(letters.size(), 27u);
  auto present = LetterPresence(letters, {"Adams", "smith", "7up"});
  EXPECT_TRUE(present[0]);
  EXPECT_TRUE(present[1]);
  EXPECT_TRUE(present[19]);
  EXPECT_FALSE(present[2]);
}

TEST(CardfileSlider, TheShownRangeFollowsTheThumbOnlyAsFarAsNeeded) {
  // 27 letters, 20 shown.
  EXPECT_EQ(PlaceSliderThumb(5, 27, 20, 0).firstShown, 0);
  EXPECT_EQ(PlaceSliderThumb(5, 27, 20, 0).thumb, 5);
  SliderScroll z = PlaceSliderThumb(26, 27, 20, 0);  // Z: past the end of the shown range
  EXPECT_EQ(z.firstShown, 7);
  EXPECT_EQ(z.thumb, 19);
  SliderScroll m = PlaceSliderThumb(3, 27, 20, 7);  // back above the range, within the first page
  EXPECT_EQ(m.firstShown, 0);
  EXPECT_EQ(m.thumb, 3);
  SliderScroll q = PlaceSliderThumb(22, 27, 10, 0);
  EXPECT_EQ(q.firstShown, 17);
  EXPECT_EQ(q.thumb, 5);
}

// The Japanese edition's slider: kana row heads take the lines of their row of the syllabary
// (hiragana, full- and half-width katakana alike), '?' takes what sorts after the last kana,
// and the slider shows only the rows that have cards.
TEST(CardfileSlider, TheJapaneseEditionFilesKanaUnderTheirRowHeads) {
  struct Edition {
    Edition() { SetJapaneseEdition(TRUE); }
    ~Edition() { SetJapaneseEdition(FALSE); }
  } edition;
  const std::string kana = KanaIndexLetters();
  ASSERT_EQ(kana.size(), 11u);
  const char a = kana[0], ka = kana[1], ma = kana[6], wa = kana[9];
  struct Case {
    const char* line;
    char letter;
  } cases[] = {
      {"\xB1\xB2", a},                  // half-width a-i
      {"\x82\xA9\x82\xC8", ka},         // hiragana ka-na
      {"\x83\x7D\x83\x43", ma},         // full-width katakana ma-i
      {"\xDC", wa},                     // half-width wa
      {"\x8A\xBF\x8E\x9A", '?'},        // kanji sort after the last kana
      {"123", '#'},
      {"Smith", 'S'},
  };
  const std::string letters = LatinIndexLetters() + kana;
  for (const Case& c : cases) {
    const int j = LetterOfLine(letters, c.line);
    ASSERT_GE(j, 0) << c.line;
    EXPECT_EQ(letters[static_cast<std::size_t>(j)], c.letter) << c.line;
  }
  EXPECT_FALSE(IndexLineUnderLetter(ka, "\xB1\xB2"));
  EXPECT_EQ(SliderLettersFor({"Smith", "Adams"}), LatinIndexLetters()) << "no kana card: no kana row";
  EXPECT_EQ(SliderLettersFor({"\xB1\xB2", "\xDC"}), kana) << "only kana cards: the kana row alone";
  EXPECT_EQ(SliderLettersFor({"Smith", "\xB1\xB2"}), letters);
  EXPECT_EQ(WideSliderLetter('A'), "\x82\x60");
  EXPECT_EQ(WideSliderLetter(a), "\x82\xA0") << "a kana row head is drawn as its hiragana";
  EXPECT_EQ(WideSliderLetter('?'), "\x81\x48");
}
