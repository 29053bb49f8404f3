// The calendar's menu items enabled from what the focus and the panes report.
#include <gtest/gtest.h>

#include "calendar/rules/CalendarMenuRules.h"

#include <tuple>

namespace {

using cal::CalendarMenuStatesFor;
using cal::MenuFocusFacts;

// Checks which menu commands are on for given facts about the focus, the clipboard and the
// selection. Each test fills a MenuFocusFacts, passes it with a view mode and a flag to
// CalendarMenuStatesFor, and asks the result about command numbers. The facts start out unset, so
// a test sets just what its rule needs. Modes 0x1000 and 0x2000 behave as day views here, while
// 0x3000 turns pane commands off.
TEST(CalendarMenuRules, CutCopyAndDeleteFollowAPaneSelectionOnlyInADayView) {
  MenuFocusFacts f;
  f.paneSelection = true;
  for (const auto& [mode, on] : {std::pair{0x1000, true}, std::pair{0x2000, true}, std::pair{0x3000, false}}) {
    const auto s = CalendarMenuStatesFor(f, mode, true);
    for (unsigned id : {2102u, 2103u, 2108u}) EXPECT_EQ(s.Enabled(id), on) << id << " in " << std::hex << mode;
  }
  MenuFocusFacts edit;
  edit.editSelection = true;
  EXPECT_TRUE(CalendarMenuStatesFor(edit, 0x4000, true).Enabled(2102)) << "an edit's selection in any view";
}

TEST(CalendarMenuRules, PasteTakesPlainTextIntoAnEditWhenNoPaneCanTakeIt) {
  MenuFocusFacts f;
  f.clipboardText = true;
  // Text on the clipboard is not enough by itself: the command stays off until the focus also
  // offers an edit to take it.
  EXPECT_FALSE(CalendarMenuStatesFor(f, 0x1000, true).Enabled(2104));
  f.editTarget = true;
  EXPECT_TRUE(CalendarMenuStatesFor(f, 0x1000, true).Enabled(2104));
  MenuFocusFacts pane;
  pane.canPastePane = true;
  EXPECT_TRUE(CalendarMenuStatesFor(pane, 0x1000, true).Enabled(2104));
  // A pane's own paste needs no clipboardText, but it does need a day view, so the same facts give
  // off in 0x3000.
  EXPECT_FALSE(CalendarMenuStatesFor(pane, 0x3000, true).Enabled(2104));
}

TEST(CalendarMenuRules, MoveIsGreyForDoneRowsToDoSelectionsAndEmptyRows) {
  struct Case { bool cut, text, done, todo, on; };
  // The command is on when there is a selection or text and neither doneRow nor selectionInToDo is
  // set; either of those wins even when both selection and text are present.
  for (const Case& c : {Case{true, false, false, false, true}, Case{false, true, false, false, true},
                        Case{false, false, false, false, false}, Case{true, true, true, false, false},
                        Case{true, true, false, true, false}}) {
    MenuFocusFacts f;
    f.focusSelection = c.cut;
    f.hasText = c.text;
    f.doneRow = c.done;
    f.selectionInToDo = c.todo;
    EXPECT_EQ(CalendarMenuStatesFor(f, 0x1000, true).Enabled(2109), c.on) << c.cut << c.text << c.done << c.todo;
  }
}

TEST(CalendarMenuRules, TodayBlankRowsAndViewItemsFollowTheView) {
  MenuFocusFacts f;
  EXPECT_FALSE(CalendarMenuStatesFor(f, 0x1000, true).Enabled(2106));
  // The last argument matters in 0x1000, where true turns 2106 off; in 0x5000 the command is on
  // even with true.
  EXPECT_TRUE(CalendarMenuStatesFor(f, 0x1000, false).Enabled(2106));
  EXPECT_TRUE(CalendarMenuStatesFor(f, 0x5000, true).Enabled(2106));
  f.multiRowListSelection = true;
  EXPECT_TRUE(CalendarMenuStatesFor(f, 0x2000, true).Enabled(2105));
  EXPECT_FALSE(CalendarMenuStatesFor(f, 0x3000, true).Enabled(2105));
  for (const auto& [mode, day, glance] : {std::tuple{0x1000, true, false}, std::tuple{0x2000, false, false},
                                          std::tuple{0x3000, true, true}, std::tuple{0x5000, false, false}}) {
    const auto s = CalendarMenuStatesFor(f, mode, true);
    EXPECT_EQ(s.Enabled(2027), day) << std::hex << mode;
    EXPECT_EQ(s.Enabled(2028), glance) << std::hex << mode;
  }
}

}  // namespace
