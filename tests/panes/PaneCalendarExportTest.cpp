// The rows' iCalendar form for calendar programs: each filled row one VTODO that reads back.
#include "PaneFixtures.h"

#include "panes/CallOrdering.h"
#include "panes/PaneCalendarExport.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectParser.h"
#include "platform/maker/VObjectReader.h"
#include "platform/maker/ZnTime.h"

using namespace panes;
using namespace panes_test;
using planner_test::Noon;

namespace {

class PanesCalendarExport : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  static const vobj::VProperty* Find(const vobj::VObject& o, const std::string& name) {
    for (const auto& p : o.properties)
      if (p.name == name) return &p;
    return nullptr;
  }
};

TEST_F(PanesCalendarExport, DayListItemsReadBackAsToDosWithDueDateAndStatus) {
  store::DayBlocks day = EmptyDay(store::kDayListKind), none = EmptyDay(store::kDayListKind);
  store::CalItem item = Item("Buy milk, eggs; bread", Noon(2004, 3, 1), true);
  item.text2 = "two\r\nlitres\\cold";
  PutItem(day, 1, item);
  PutItem(day, 3, Item("Call Ann"));
  const std::string text = RenderRowsAsICalendar(store::kDayListKind, day, none, 0, 4, Noon(2010, 5, 6));
  const vobj::VParseResult parsed = vobj::ParseVObjects(text);
  ASSERT_TRUE(parsed.issues.empty());
  ASSERT_EQ(parsed.objects.size(), 1u);
  const vobj::VObject& calendar = parsed.objects[0];
  EXPECT_EQ(calendar.name, "VCALENDAR");
  ASSERT_EQ(calendar.children.size(), 2u) << "empty rows give nothing";
  const vobj::VObject& first = calendar.children[0];
  EXPECT_EQ(first.name, "VTODO");
  // TEXT values read back unescaped, as they were written.
  EXPECT_EQ(Find(first, "SUMMARY")->Value(), "Buy milk, eggs; bread");
  EXPECT_EQ(Find(first, "DESCRIPTION")->Value(), "two\r\nlitres\\cold");
  EXPECT_EQ(Find(first, "DUE")->Value(), "20040301");
  EXPECT_EQ(Find(first, "STATUS")->Value(), "COMPLETED");
  EXPECT_EQ(Find(first, "DTSTAMP")->Value(), "20100506T120000Z");
  ASSERT_NE(Find(first, "UID"), nullptr);
  const vobj::VObject& second = calendar.children[1];
  EXPECT_EQ(Find(second, "STATUS")->Value(), "NEEDS-ACTION");
  EXPECT_EQ(Find(second, "DUE"), nullptr) << "an undated item has no due date";
  EXPECT_NE(Find(first, "UID")->Value(), Find(second, "UID")->Value());
}

// The copy's text/calendar read back by the reader the vCalendar import uses: each row a to-do
// row with its text, note and due day as they were (the import stores events only, so none of
// these becomes an event).
TEST_F(PanesCalendarExport, RowsReadBackThroughTheImportReaderWithTheirTextsAndDueDays) {
  store::DayBlocks day = EmptyDay(store::kDayListKind), none = EmptyDay(store::kDayListKind);
  store::CalItem item = Item("Buy milk, eggs; bread", Noon(2004, 3, 1), true);
  item.text2 = "two\r\nlitres\\cold";
  PutItem(day, 1, item);
  PutItem(day, 3, Item("Call Ann"));
  const std::string text = RenderRowsAsICalendar(store::kDayListKind, day, none, 0, 4, Noon(2010, 5, 6));

  vobj::VObjectReader reader({}, 0, false);
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  ASSERT_TRUE(vobj::NextVCalendarBlock(cursor, block));
  reader.ParseVObjectText(block.text, block.firstLine);
  EXPECT_TRUE(reader.issues().empty());
  ASSERT_EQ(reader.rows().size(), 2u);
  for (const vobj::VObjectRow& row : reader.rows()) EXPECT_EQ(row.kind, vobj::kRowTodo);

  const vobj::VObjectRow& first = reader.rows()[0];
  ASSERT_TRUE(first.slot[vobj::kSlotSummary].HasText());
  EXPECT_EQ(*first.slot[vobj::kSlotSummary].text, "Buy milk, eggs; bread");
  ASSERT_TRUE(first.slot[vobj::kSlotDescription].HasText());
  EXPECT_EQ(*first.slot[vobj::kSlotDescription].text, "two\r\nlitres\\cold");
  ASSERT_TRUE(first.slot[5].IsTime()) << "DUE";
  TimeValue due = first.slot[5].time;
  const TimeFields* f = ZnLocalTime(&due);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->tm_year + 1900, 2004);
  EXPECT_EQ(f->tm_mon + 1, 3);
  EXPECT_EQ(f->tm_mday, 1);

  const vobj::VObjectRow& second = reader.rows()[1];
  EXPECT_EQ(*second.slot[vobj::kSlotSummary].text, "Call Ann");
  EXPECT_FALSE(second.slot[5].IsTime()) << "an undated item has no due date";
}

TEST_F(PanesCalendarExport, CallsAndToDoRowsOfTheSecondListToo) {
  store::DayBlocks calls = EmptyDay(store::kCallsKind), unused = EmptyDay(store::kCallsKind);
  PutCall(calls, 0, Call("Ring Bob", Noon(2004, 3, 2)));
  const vobj::VParseResult fromCalls =
      vobj::ParseVObjects(RenderRowsAsICalendar(store::kCallsKind, calls, unused, 0, 1, Noon(2010, 5, 6)));
  ASSERT_EQ(fromCalls.objects.size(), 1u);
  ASSERT_EQ(fromCalls.objects[0].children.size(), 1u);
  EXPECT_EQ(Find(fromCalls.objects[0].children[0], "DUE")->Value(), "20040302");
  store::DayBlocks a = EmptyDay(store::kToDoKind), b = EmptyDay(store::kToDoKind);
  PutItem(b, 2, Item("From the second list"));
  const vobj::VParseResult fromToDo =
      vobj::ParseVObjects(RenderRowsAsICalendar(store::kToDoKind, a, b, 97, 2, Noon(2010, 5, 6)));
  ASSERT_EQ(fromToDo.objects.size(), 1u);
  ASSERT_EQ(fromToDo.objects[0].children.size(), 1u);
  EXPECT_EQ(Find(fromToDo.objects[0].children[0], "SUMMARY")->Value(), "From the second list");
  EXPECT_EQ(RenderRowsAsICalendar(store::kDayListKind, a, b, 0, 96, 0), "") << "no filled row, no object";
}

TEST_F(PanesCalendarExport, LongLinesFoldAt75OctetsNeverInsideACharacter) {
  std::string line = "SUMMARY:";
  for (int i = 0; i < 60; ++i) line += "\xc3\xa9";  // é, two bytes each
  const std::string folded = FoldICalendarLine(line);
  std::string unfolded;
  std::size_t start = 0;
  while (start < folded.size()) {
    const std::size_t end = folded.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string part = folded.substr(start, end - start);
    EXPECT_LE(part.size(), 75u);
    // A part never starts with a continuation byte of a character.
    const std::string body = start == 0 ? part : part.substr(1);
    EXPECT_NE(static_cast<unsigned char>(body[0]) & 0xC0, 0x80);
    unfolded += body;
    start = end + 2;
  }
  EXPECT_EQ(unfolded, line);
  EXPECT_EQ(EscapeICalendarText("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
}

}  // namespace
