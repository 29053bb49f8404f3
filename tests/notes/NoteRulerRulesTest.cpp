// The ruler's scale, snapping, tab stops and marker moves.
#include "notes/NoteRulerRules.h"

#include <gtest/gtest.h>

namespace {

using namespace notes;

TEST(NotesRulerRules, AtNinetySixDotsTheScaleHasAMarkEveryTwelvePixelsAndNumbersEveryInch) {
  const auto marks = RulerScale(96, 0, 400);
  ASSERT_GE(marks.size(), 33u);
  for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].x, 4 + 12 * static_cast<int>(i));
  EXPECT_EQ(marks[0].inch, 0);  // no number at 0
  EXPECT_EQ(marks[8].inch, 1);
  EXPECT_EQ(marks[8].x, 100);
  EXPECT_EQ(marks[16].inch, 2);
  EXPECT_EQ(marks[24].inch, 3);
  EXPECT_EQ(marks[7].inch, 0);
  // Scrolled by 50 pixels: marks left of the ruler are skipped.
  const auto scrolled = RulerScale(96, 50, 400);
  EXPECT_GE(scrolled.front().x + 12, 0);
}

TEST(NotesRulerRules, SnappingGoesToTheNearerSixteenthAndTiesGoRight) {
  struct Case {
    int x, snapped;
  } cases[] = {{4, 4}, {10, 10}, {6, 4}, {7, 10}, {8, 10}, {11, 10}, {13, 16}, {16, 16}, {1, 4}};
  // At 96 dpi the sixteenths lie at 4, 10, 16, ...; 7 is half-way between 4 and 10.
  for (const Case& c : cases) EXPECT_EQ(SnapToSixteenth(c.x, 96), c.snapped) << c.x;
}

TEST(NotesRulerRules, TabsAreRefusedOnATabAndPastThirtyTwo) {
  RulerState r;
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(AddRulerTab(r, 10 * (32 - i)));
  EXPECT_TRUE(std::is_sorted(r.tabs.begin(), r.tabs.end()));
  EXPECT_FALSE(AddRulerTab(r, 5));  // a 33rd
  r.tabs.pop_back();
  EXPECT_FALSE(AddRulerTab(r, 100));  // one sits there
  EXPECT_TRUE(AddRulerTab(r, 105));
}

TEST(NotesRulerRules, ATabDraggedBelowIsGoneAndADropOnAnotherKeepsBoth) {
  RulerState r;
  r.tabs = {24, 48, 96};
  EXPECT_TRUE(DropRulerTab(r, 1, 60, false));
  EXPECT_EQ(r.tabs, (std::vector<int>{24, 60, 96}));
  EXPECT_FALSE(DropRulerTab(r, 0, 96, false));
  EXPECT_EQ(r.tabs, (std::vector<int>{24, 60, 96}));
  EXPECT_TRUE(DropRulerTab(r, 2, 200, true));
  EXPECT_EQ(r.tabs, (std::vector<int>{24, 60}));
}

TEST(NotesRulerRules, TheIndentBoxMovesBothMarkersAndAFirstLinePastTheRightTakesTheLeft) {
  RulerState r;
  r.textWidth = 600;
  r.first = 48;
  r.left = 24;
  MoveRulerMarker(r, 1, 4 + 72, 0);  // box to 72
  EXPECT_EQ(r.left, 72);
  EXPECT_EQ(r.first, 96);
  MoveRulerMarker(r, 1, 4 + 580, 0);  // the first line would pass the right indent
  EXPECT_EQ(r.left, 580);
  EXPECT_EQ(r.first, 580);
  MoveRulerMarker(r, 4, 4 + 500, 0);
  EXPECT_EQ(r.right, 100);
}

TEST(NotesRulerRules, TheTabStopsBoxRefusesAStopAlreadyListed) {
  std::vector<int> stops;
  EXPECT_TRUE(InsertTabStop(stops, 1.5));
  EXPECT_FALSE(InsertTabStop(stops, 1.50005));
  EXPECT_TRUE(InsertTabStop(stops, 0.5));
  EXPECT_EQ(stops, (std::vector<int>{720, 2160}));
  EXPECT_EQ(InchesToTwips(-5.0), -7200);  // the hanging indent's least value
}

}  // namespace
