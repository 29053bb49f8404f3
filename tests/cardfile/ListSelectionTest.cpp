#include <gtest/gtest.h>

#include <vector>

#include "cardfile/ListSelection.h"

using card::ListSelection;

TEST(CardfileListSelection, CtrlClicksKeepTheRowsSortedAndARemovedRowDropsTheAnchor) {
  ListSelection s;
  EXPECT_EQ(s.Capacity(), 0u) << "nothing is allocated before the first row";
  for (int row : {7, 2, 9, 4}) s.Toggle(row);
  EXPECT_EQ(s.Rows(), (std::vector<int>{2, 4, 7, 9}));
  EXPECT_EQ(s.Anchor(), 4);
  s.Toggle(7);
  EXPECT_EQ(s.Rows(), (std::vector<int>{2, 4, 9}));
  EXPECT_EQ(s.Anchor(), -1);
  EXPECT_TRUE(s.IsSelected(9));
  EXPECT_FALSE(s.IsSelected(7));
}

TEST(CardfileListSelection, TheArrayGrowsFrom50To100WhenThe50thRowIsChosen) {
  ListSelection s;
  for (int row = 0; row < 49; ++row) s.Toggle(row * 2);
  EXPECT_EQ(s.Capacity(), 50u);
  s.Toggle(1000);
  EXPECT_EQ(s.Count(), 50);
  EXPECT_EQ(s.Capacity(), 100u);
  for (int row = 0; row < 49; ++row) s.Toggle(row * 2 + 1);
  EXPECT_EQ(s.Capacity(), 100u) << "99 rows fit";
  s.Toggle(999);
  EXPECT_EQ(s.Capacity(), 150u) << "the 100th row fills the second step";
  s.Clear();
  EXPECT_EQ(s.Capacity(), 150u) << "never shrunk";
}

// Shift-click: from the current card with an empty selection; a second Shift-click replaces the
// run from the same anchor and asks for a whole repaint; a Ctrl-click that removed a row makes
// the next Shift-click start again from the current card.
TEST(CardfileListSelection, ShiftClickChoosesTheRunFromTheAnchor) {
  struct Step {
    bool shift;
    int row;
    int current;
    std::vector<int> rows;
    bool onlyRun;
  } steps[] = {
      {true, 8, 5, {5, 6, 7, 8}, true},
      {true, 3, 6, {3, 4, 5}, false},
      {false, 4, 0, {3, 5}, false},  // Ctrl removes 4: the anchor is lost
      {true, 10, 9, {9, 10}, false},
  };
  ListSelection s;
  for (const Step& st : steps) {
    if (st.shift) EXPECT_EQ(s.SelectRange(st.row, st.current), st.onlyRun) << st.row;
    else s.Toggle(st.row);
    EXPECT_EQ(s.Rows(), st.rows) << st.row;
  }
  EXPECT_EQ(s.Anchor(), 9);
}

TEST(CardfileListSelection, ARangeOf120RowsGrowsTheArrayOnce) {
  ListSelection s;
  s.SelectRange(119, 0);
  EXPECT_EQ(s.Count(), 120);
  EXPECT_EQ(s.Capacity(), 150u);
}

TEST(CardfileListSelection, RemovedCardsLeaveTheSelectionAndLaterRowsMoveUp) {
  ListSelection s;
  for (int row : {1, 3, 5, 8}) s.Toggle(row);
  s.RemoveRows({2, 3, 6});
  EXPECT_EQ(s.Rows(), (std::vector<int>{1, 3, 5}));
}
