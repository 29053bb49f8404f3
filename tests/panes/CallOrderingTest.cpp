// The calls log's order, the call's date as a time value and the label's short form.
#include "PaneFixtures.h"

#include "panes/CallOrdering.h"

using namespace panes;
using namespace panes_test;
using planner_test::Noon;
using Strings = std::vector<std::string>;

namespace {

// Puts calls on scattered slots of a day, sorts the day and reads the texts back in slot order.
// The remaining tests work on single call records: setting and reading the date, deciding whether
// a call is past, and shortening its label. Those need no stored day, because the functions take
// the record itself and, where it matters, the current time or the label list.
class PanesCallOrdering : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
};

TEST_F(PanesCallOrdering, OpenCallsComeFirstByDateThenTextThenUndatedThenDoneThenEmpty) {
  store::DayBlocks day = EmptyDay(store::kCallsKind);
  PutCall(day, 0, Call("done early", Noon(2004, 1, 1), true));
  PutCall(day, 3, Call("undated"));
  PutCall(day, 5, Call("zeta", Noon(2004, 3, 2)));
  PutCall(day, 6, Call("later slot, first day", Noon(2004, 3, 1)));
  // alpha shares its date with zeta but sits on a later slot, so only the text comparison can
  // bring it forward.
  PutCall(day, 9, Call("alpha", Noon(2004, 3, 2)));
  EXPECT_EQ(SortDayCallBlocks(day), 1);
  EXPECT_EQ(Texts(day, store::kCallsKind, 6),
            (Strings{"later slot, first day", "alpha", "zeta", "undated", "done early", ""}));
  for (int s = 6; s < 96; ++s) EXPECT_EQ(CallText(day, s), "") << s;
}

TEST_F(PanesCallOrdering, SortingKeepsEachCallWhole) {
  store::DayBlocks day = EmptyDay(store::kCallsKind);
  store::CallSlotRecord call = Call("with note", Noon(2004, 3, 1), false, kCallMarkFlag | 3);
  call.text2 = "note";
  PutCall(day, 40, call);
  // The call is read back from slot 40 before sorting, so the later comparison is between two
  // stored forms and not against the record as it was built.
  store::ReadSlotRecord(call, 40, day, kAll);
  SortDayCallBlocks(day);
  store::CallSlotRecord back;
  store::ReadSlotRecord(back, 0, day, kAll);
  EXPECT_EQ(back.words, call.words);
  EXPECT_EQ(back.text2, "note");
}

TEST_F(PanesCallOrdering, CallDateRoundTripsAsTwoMinutesPastTwoOnItsDay) {
  store::CallSlotRecord call = Call("x");
  EXPECT_FALSE(CallHasDate(call));
  SetCallDateFromTime(call, Noon(2004, 3, 5));
  EXPECT_TRUE(CallHasDate(call));
  // Noon less 12 hours is midnight; adding 2 hours and 122 seconds gives 02:02:02 on the call's
  // own day, whatever hour was passed in.
  EXPECT_EQ(CallDateAsTime(call), Noon(2004, 3, 5) - 12 * 3600 + 2 * 3600 + 122);
  SetCallDateFromTime(call, 0x7FFFFFFF);
  EXPECT_FALSE(CallHasDate(call));
  // The largest 32-bit time leaves the call without a date, yet the conversion still answers a
  // time: 02:02:02 on 31 December 2028. Test CallHasDate before using the value.
  EXPECT_EQ(CallDateAsTime(call), Noon(2028, 12, 31) - 10 * 3600 + 122);
}

TEST_F(PanesCallOrdering, OnlyOpenCallsOfEarlierDaysArePast) {
  const TimeValue now = Noon(2004, 3, 10);
  EXPECT_TRUE(CallIsPast(Call("x", Noon(2004, 3, 9)), now));
  EXPECT_FALSE(CallIsPast(Call("x", Noon(2004, 3, 10)), now));
  EXPECT_FALSE(CallIsPast(Call("x", Noon(2004, 3, 9), true), now));
  EXPECT_FALSE(CallIsPast(Call("x"), now));
}

TEST_F(PanesCallOrdering, LabelsGiveInitialsOrTheWholeWord) {
  // The double space must not add an empty initial, so label 3 gives Lam. Label 4 starts with a
  // two-byte UTF-8 character, which has to be taken whole.
  const std::vector<std::string> labels = {"(none)", "Call back", "Urgent", "Left a  message", "\xC3\x89t\xC3\xA9 work"};
  struct Case {
    std::uint32_t index;
    bool whole;
    int answer;
    std::string text;
  };
  // Index 0 gives the none text with answer 0. A label of one word stays whole even in the short
  // form. Indexes 5 and 127 lie past the five labels and give an empty text with answer 0.
  const Case cases[] = {
      {0, false, 0, "(none)"},   {1, false, 1, "Cb"},        {1, true, 1, "Call back"},
      {2, false, 1, "Urgent"},   {3, false, 1, "Lam"},       {4, false, 1, "\xC3\x89w"},
      {5, false, 0, ""},         {127, true, 0, ""},
  };
  for (const Case& c : cases) {
    // The old content shows that the output is replaced even when the answer is 0.
    std::string out = "stale";
    EXPECT_EQ(FormatCallListLabel(Call("x", 0, false, c.index), labels, "(none)", out, c.whole), c.answer) << c.index;
    EXPECT_EQ(out, c.text) << c.index;
  }
}

}  // namespace
