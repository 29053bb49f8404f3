// The questions how far a change of a repeated entry reaches.
#include "tests/panes/ui/DialogTestSupport.h"

#include "panes/ui/RepeatScope.h"
#include "platform/maker/IntlFormat.h"

namespace {

using namespace dialogtest;

// Opens the delete and edit scope questions as modal dialogs, ticks a radio button and compares
// the returned number with the choice. Cancel must give -1 in both. The delete command is also run
// with callbacks that report no selection, which must end without a deletion.
class PanesUiRepeatScope : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    ASSERT_TRUE(MakeCalendar());
  }
};

TEST_F(PanesUiRepeatScope, TheDeleteQuestionNamesTodayAndAnswersTheCheckedScope) {
  char today[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(today, now_, INTL_STYLE_SHORT_DATE);
  struct Case { int radio; int expected; };
  // Radio 0 means leaving the default ticked and pressing OK; -1 means pressing Cancel.
  for (const Case& c : {Case{0, 0}, Case{9963, 1}, Case{9966, 2}, Case{9967, 3}, Case{-1, -1}}) {
    // No case expects -9, so an answer that was not assigned can't pass.
    int answer = -9;
    caltest::WithDialog(
        [&](HWND dialog) {
          EXPECT_TRUE(IsTicked(dialog, 9962)) << "this entry only, unless the user says more";
          EXPECT_NE(Text(dialog, 9966).find(today), std::string::npos) << Text(dialog, 9966);
          EXPECT_NE(Text(dialog, 9967).find(today), std::string::npos) << Text(dialog, 9967);
          if (c.radio == 9966) Picture(dialog, "repeat_delete_scope.png");
          if (c.radio > 0) CheckRadioButton(dialog, 9962, 9967, c.radio);
          Press(dialog, c.radio < 0 ? IDCANCEL : IDOK);
        },
        [&] { answer = panes_ui::AskRepeatDeleteScope(main_); });
    EXPECT_EQ(answer, c.expected) << c.radio;
  }
}

TEST_F(PanesUiRepeatScope, TheEditQuestionAnswersOccurrenceSeriesOrCancelled) {
  for (const auto& [radio, expected] : {std::pair{9964, 0}, std::pair{9965, 1}, std::pair{-1, -1}}) {
    int answer = -9;
    // The init-capture makes an ordinary variable of the structured binding, which C++17 lambdas
    // can't capture directly.
    caltest::WithDialog(
        [&, radio = radio](HWND dialog) {
          EXPECT_TRUE(IsTicked(dialog, 9964));
          if (radio > 0) CheckRadioButton(dialog, 9964, 9965, radio);
          Press(dialog, radio < 0 ? IDCANCEL : IDOK);
        },
        [&] { answer = panes_ui::AskRepeatEditScope(main_); });
    EXPECT_EQ(answer, expected);
  }
}

TEST_F(PanesUiRepeatScope, DeletingWithoutASelectionDoesNothing) {
  panes_ui::SetScheduleDeleteAccess({});
  EXPECT_EQ(panes_ui::DeleteScheduleCommand(), 1);
  int deleted = 0;
  // The second callback is null, so the command must stop once the first one says nothing is
  // selected.
  panes_ui::SetScheduleDeleteAccess({[] { return false; }, nullptr, [&](bool) { ++deleted; }});
  EXPECT_EQ(panes_ui::DeleteScheduleCommand(), 1);
  EXPECT_EQ(deleted, 0);
  // The callbacks hold a reference to the local counter, so they must be dropped before it goes
  // out of scope.
  panes_ui::SetScheduleDeleteAccess({});
}

}  // namespace
