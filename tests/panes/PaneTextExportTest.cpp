// The text lines of rows cut or copied from the calls log and the day list.
#include "PaneFixtures.h"

#include "panes/CallOrdering.h"
#include "panes/PaneTextExport.h"

using namespace panes;
using namespace panes_test;
using planner_test::Noon;

namespace {

class PanesTextExport : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  // Passed in by the tests, so the expected lines do not depend on what the resources hold.
  const ExportWords words{"Yes", "No"};
};

TEST_F(PanesTextExport, CallsExportOneLinePerRowWithNoteOnOneLine) {
  store::DayBlocks day = EmptyDay(store::kCallsKind);
  // The low bits of the flags pick the label by its place in the list given to the export: 1 gives
  // "Call back", and 2 in the next call gives "Urgent".
  store::CallSlotRecord call = Call("Ann about the roof", Noon(2004, 3, 1), true, kCallMarkFlag | 1);
  // Carriage return and line feed each become a space, which is why two spaces stand between the
  // words in the expected line. A break left in place would split the row in two.
  call.text2 = "first\r\nsecond";
  PutCall(day, 2, call);
  PutCall(day, 3, Call("Bob", 0, false, 2));
  // The heading must survive, as the export appends to the text it is given. Three rows are asked
  // for and row 4 is empty, yet it still gets its line, so lines and rows stay in step.
  std::string text = "heading\r\n";
  EXPECT_EQ(CopyCallsAsText(text, day, 2, 3, {"(none)", "Call back", "Urgent"}, "(none)", words), 1);
  EXPECT_EQ(text,
            "heading\r\n"
            "Ann about the roof\tfirst  second\tYes\tYes\tCall back\r\n"
            "Bob\t\tNo\tNo\tUrgent\r\n"
            "\t\tNo\tNo\t\r\n");
}

TEST_F(PanesTextExport, DayListExportsDonePriorityAndTheSixColumns) {
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  store::CalItem item = PriorityItem("Buy milk", 1, 2, true);
  store::SetItemFirstDate(item, Noon(2004, 3, 1));
  store::SetItemSecondDate(item, Noon(2004, 3, 4));
  // A lone line feed becomes one space here, against two for the CRLF in the calls test.
  item.text2 = "two\nlitres";
  PutItem(day, 0, item);
  PutItem(day, 1, Item("Call Ann"));
  std::string text;
  EXPECT_EQ(CopyDayListAsText(text, day, 0, 2, words), 1);
  EXPECT_EQ(text,
            "Buy milk\ttwo litres\tYes\tA2\t\t\t2004-03-01\t2004-03-04\tA2\t\t\r\n"
            "Call Ann\t\tNo\t\t\t\t\t\t\t\t\r\n");
}

TEST_F(PanesTextExport, ToDoRowsAreCountedAcrossTheTwoListsAndAnUnreadableRowStops) {
  store::DayBlocks first = EmptyDay(store::kToDoKind), second = EmptyDay(store::kToDoKind);
  // Row 95 is the last slot of the first list and row 96 is slot 0 of the second, so a range of
  // two rows from 95 crosses the border between them.
  PutItem(first, 95, Item("Last of the first"));
  PutItem(second, 0, PriorityItem("First of the second", 2, 1));
  std::string text = "heading\r\n";
  EXPECT_EQ(CopyToDoListAsText(text, first, second, 95, 2, words), 1);
  EXPECT_EQ(text,
            "heading\r\n"
            "Last of the first\t\tNo\t\t\t\t\t\t\t\t\r\n"
            "First of the second\t\tNo\tB1\t\t\t\t\tB1\t\t\r\n");
  std::string none;
  EXPECT_EQ(CopyToDoListAsText(none, first, second, 0, 0, words), 1);
  EXPECT_EQ(none, "") << "no rows, nothing appended";
  // Row 191 is slot 95 of the second list and can still be read; the call fails on the row after
  // it, since two lists hold 2 * 96 = 192 rows, numbered from 0.
  EXPECT_EQ(CopyToDoListAsText(none, first, second, 191, 2, words), 0) << "row 192 is past the pair";
}

TEST_F(PanesTextExport, ExportWordsComeFromTheResources) {
  const ExportWords loaded = LoadExportWords();
  EXPECT_EQ(loaded.yes, "Yes");
  EXPECT_FALSE(loaded.no.empty());
}

}  // namespace
