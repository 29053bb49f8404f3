// The rows' iCalendar form for calendar programs: each filled row of the list panes one VTODO,
// each entry of the schedule's rows one VEVENT, all reading back as they were.
#include "PaneFixtures.h"

#include <algorithm>

#include "panes/CallOrdering.h"
#include "panes/PaneCalendarExport.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectParser.h"
#include "platform/maker/VObjectReader.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"

using namespace panes;
using namespace panes_test;
using planner_test::Noon;

namespace {

// The first calendar of `text` read by the import's own reader, which is expected to find
// nothing wrong with it.
struct ReadBack {
  // The reader is filled once in the constructor, and the row lists handed out later refer to it,
  // so a ReadBack has to stay alive as long as its rows are looked at.
  vobj::VObjectReader reader{{}, 0, false};
  // These checks are EXPECT and not ASSERT because a fatal assertion returns a value-less
  // expression, which a constructor cannot do. The parse is therefore guarded by hand: without a
  // block, nothing is passed on and the failed expectation is what the test reports.
  explicit ReadBack(const std::string& text) {
    vobj::VBlockCursor cursor{text};
    vobj::VBlock block;
    const bool found = vobj::NextVCalendarBlock(cursor, block);
    EXPECT_TRUE(found);
    if (found) reader.ParseVObjectText(block.text, block.firstLine);
    EXPECT_TRUE(reader.issues().empty());
  }
  // Hands on the reader's rows by reference. The tests keep the ReadBack in a named local, since
  // rows taken from a temporary one would dangle at the end of the statement.
  const std::vector<vobj::VObjectRow>& rows() const { return reader.rows(); }
};

// The temporary calendar is shared set-up only: the tests here build their days in memory and pass
// them straight to the renderers, so no test depends on what another one wrote.
class PanesCalendarExport : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  // Rows 0-3 of a day list holding a done item with a note and a date (row 1) and an undated
  // one (row 3), as the copy renders them.
  std::string TwoDayListItemsAsICalendar() {
    // The second block is the list that follows the first in the row count. A day list of four
    // rows does not reach it, so it stays empty.
    store::DayBlocks day = EmptyDay(store::kDayListKind), none = EmptyDay(store::kDayListKind);
    store::CalItem item = Item("Buy milk, eggs; bread", Noon(2004, 3, 1), true);
    // The texts hold a comma, a semicolon, a line break and a backslash, the characters that need
    // escaping in iCalendar text. A missed or doubled escape would show as a changed text on
    // reading back.
    item.text2 = "two\r\nlitres\\cold";
    PutItem(day, 1, item);
    PutItem(day, 3, Item("Call Ann"));
    // Rows 0 to 3 are asked for, of which 0 and 2 are empty. The last argument is the moment of
    // the copy, which comes back as each object's DTSTAMP, 20100506T120000Z.
    return RenderRowsAsICalendar(store::kDayListKind, day, none, 0, 4, Noon(2010, 5, 6));
  }
  // Gives the first property of that name, or null when there is none, which is how the tests
  // check that a due date was left out. The pointer leads into `o`, so the parse result must
  // outlive it.
  static const vobj::VProperty* Find(const vobj::VObject& o, const std::string& name) {
    for (const auto& p : o.properties)
      if (p.name == name) return &p;
    return nullptr;
  }
};

TEST_F(PanesCalendarExport, DayListItemsReadBackAsToDosWithDueDateAndStatus) {
  // This test looks at the properties through the plain parser, so it pins their names and exact
  // values. The next one reads the same text through the import's reader, which turns them into
  // slots.
  const std::string text = TwoDayListItemsAsICalendar();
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
  // Noon of 1 March 2004 went in, and a date without a time of day comes out: a to-do is due on a
  // day, not at an hour.
  EXPECT_EQ(Find(first, "DUE")->Value(), "20040301");
  EXPECT_EQ(Find(first, "STATUS")->Value(), "COMPLETED");
  EXPECT_EQ(Find(first, "DTSTAMP")->Value(), "20100506T120000Z");
  ASSERT_NE(Find(first, "UID"), nullptr);
  const vobj::VObject& second = calendar.children[1];
  EXPECT_EQ(Find(second, "STATUS")->Value(), "NEEDS-ACTION");
  EXPECT_EQ(Find(second, "DUE"), nullptr) << "an undated item has no due date";
  // Calendar programs match objects by UID, so two rows of one copy sharing a value would be taken
  // for the same to-do.
  EXPECT_NE(Find(first, "UID")->Value(), Find(second, "UID")->Value());
}

// The copy's text/calendar read back by the reader the vCalendar import uses: each row a to-do
// row with its text, note and due day as they were (the import stores events only, so none of
// these becomes an event).
TEST_F(PanesCalendarExport, RowsReadBackThroughTheImportReaderWithTheirTextsAndDueDays) {
  const std::string text = TwoDayListItemsAsICalendar();

  const ReadBack reader(text);
  ASSERT_EQ(reader.rows().size(), 2u);
  for (const vobj::VObjectRow& row : reader.rows()) EXPECT_EQ(row.kind, vobj::kRowTodo);

  const vobj::VObjectRow& first = reader.rows()[0];
  ASSERT_TRUE(first.slot[vobj::kSlotSummary].HasText());
  EXPECT_EQ(*first.slot[vobj::kSlotSummary].text, "Buy milk, eggs; bread");
  ASSERT_TRUE(first.slot[vobj::kSlotDescription].HasText());
  EXPECT_EQ(*first.slot[vobj::kSlotDescription].text, "two\r\nlitres\\cold");
  ASSERT_TRUE(first.slot[5].IsTime()) << "DUE";
  // The due slot is compared by its local calendar fields and not as a raw time, so the day is
  // pinned and the hour is left open. The fields count years from 1900 and months from 0: 104 and
  // 2 stand for March 2004.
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
  // Rows are counted through both lists, 96 to a list. Starting at 97 with a count of 2 covers
  // rows 97 and 98, which are slots 1 and 2 of the second list, so the item in slot 2 is the one
  // found and the empty slot 1 gives nothing.
  PutItem(b, 2, Item("From the second list"));
  const vobj::VParseResult fromToDo =
      vobj::ParseVObjects(RenderRowsAsICalendar(store::kToDoKind, a, b, 97, 2, Noon(2010, 5, 6)));
  ASSERT_EQ(fromToDo.objects.size(), 1u);
  ASSERT_EQ(fromToDo.objects[0].children.size(), 1u);
  EXPECT_EQ(Find(fromToDo.objects[0].children[0], "SUMMARY")->Value(), "From the second list");
  // Rows 0 to 95 lie wholly in the first list, which is empty. The filled row of the second list
  // is outside the range, so not even a calendar without children is written.
  EXPECT_EQ(RenderRowsAsICalendar(store::kDayListKind, a, b, 0, 96, 0), "") << "no filled row, no object";
}

TEST_F(PanesCalendarExport, LongLinesFoldAt75OctetsNeverInsideACharacter) {
  // The line is 8 + 60 * 2 = 128 octets long. A cut at exactly 75 would leave 67 octets of
  // two-byte characters, an odd number, and so split one; the first part has to end earlier, at 74
  // at the latest.
  std::string line = "SUMMARY:";
  for (int i = 0; i < 60; ++i) line += "\xc3\xa9";  // é, two bytes each
  const std::string folded = FoldICalendarLine(line);
  std::string unfolded;
  std::size_t start = 0;
  // Takes the folded text apart at its line ends and joins the pieces again. The last part must
  // end in CRLF as well, otherwise the search fails and the test stops.
  while (start < folded.size()) {
    const std::size_t end = folded.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string part = folded.substr(start, end - start);
    // The size is taken before the fold's leading character is removed, since that character
    // counts towards the 75 octets of its line.
    EXPECT_LE(part.size(), 75u);
    // A part never starts with a continuation byte of a character.
    const std::string body = start == 0 ? part : part.substr(1);
    // In UTF-8 the bytes after a character's first have the top bits 10, so masking with 0xC0
    // gives 0x80 just for those. The cast keeps a signed char from turning negative before the
    // mask.
    EXPECT_NE(static_cast<unsigned char>(body[0]) & 0xC0, 0x80);
    unfolded += body;
    start = end + 2;
  }
  EXPECT_EQ(unfolded, line);
  // The comma, semicolon and backslash each get a backslash in front, while the line feed becomes
  // the two characters backslash and n, so that no raw line break is left inside a value.
  EXPECT_EQ(EscapeICalendarText("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
}

}  // namespace

// ---- the schedule's rows as events ----------------------------------------------------------

namespace schedule_rows {

// One schedule entry and what is expected of it after the round trip. The same values build the
// entry and are compared with the event read back.
struct Case {
  const char* what;
  // Quarter hour of the day, 0 to 95: slot 54 begins at 54 * 15 = 810 minutes, which is 13:30. An
  // entry without times takes its start from here.
  int slot;
  int startMinute;  // -1: an entry without times
  int endMinute;    // minutes after the day's start (1440: midnight after)
  std::string subject;
  std::string note;
};

// Builds the entry as the schedule would hold it. The text and note flags have to agree with the
// strings, so the note flag is set only for a note that is not empty.
ScheduleEntry Entry(const Case& c) {
  ScheduleEntry e;
  e.text = c.subject;
  e.note = c.note;
  e.flags = kUnsetPackedWord | kScheduleHasText | (c.note.empty() ? 0u : kScheduleHasNote);
  // Minutes of the day are split into hour and minute: 810 gives 13 and 30, and an end of 1440
  // gives hour 24, minute 0. With -1 the time stays as ScheduleEntry initialises it.
  if (c.startMinute >= 0) {
    SetStartHour(&e.time, c.startMinute / 60, 1);
    SetStartMinute(&e.time, c.startMinute % 60, 1);
    SetEndHour(&e.time, c.endMinute / 60, 1);
    SetEndMinute(&e.time, c.endMinute % 60, 1);
  }
  return e;
}

// No two cases may share a slot: each is written alone into its slot, and the sort by slot needs a
// definite order. The list is deliberately not in slot order, as 54 comes before 40 and 60 comes
// last.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"plain", 36, 9 * 60, 10 * 60, "Dentist", ""},
      {"with a note", 54, 13 * 60 + 30, 14 * 60 + 15, "Lunch with Ann", "Table for two\r\nby the window"},
      {"escaped characters", 40, 10 * 60 + 10, 10 * 60 + 40, "Review, plan; budget \\ Q3\r\nsecond line",
       "a;b,c\\d"},
      {"non-ASCII and long", 44, 11 * 60, 12 * 60,
       "Caf\xc3\xa9 with Zo\xc3\xab \xe2\x80\x94 \xe6\x9d\xb1\xe4\xba\xac office, then the long walk back along the river",
       "\xc3\xa9t\xc3\xa9"},
      {"late evening", 88, 22 * 60, 23 * 60 + 59, "Night train", ""},
      {"to midnight", 90, 22 * 60 + 30, 1440, "Watch the stars", ""},
      {"without times", 60, -1, -1, "Sometime this afternoon", ""},
  };
  return cases;
}

}  // namespace schedule_rows

// Each entry of the copied rows reads back through the import's reader as an event of the source
// day with its subject, note, start and end as the schedule shows them, in UTC and in a zone with
// summer time alike (local times, read back in the home zone).
TEST_F(PanesCalendarExport, ScheduleRowsReadBackAsEventsOfTheirDayWithTheirTimesAndTexts) {
  using namespace schedule_rows;
  store::DayBlocks day = EmptyDay(store::kScheduleKind);
  for (const Case& c : Cases()) {
    ScheduleSlotEntries entries;
    entries[0] = Entry(c);
    ASSERT_EQ(WriteScheduleSlot(entries, c.slot, day), 1) << c.what;
  }
  // The rows come back in slot order.
  std::vector<Case> bySlot = Cases();
  // Gives the order 36, 40, 44, 54, 60, 88, 90, so that the case at index i can be compared with
  // the row at index i.
  std::sort(bySlot.begin(), bySlot.end(), [](const Case& a, const Case& b) { return a.slot < b.slot; });
  for (const char* zone : {"UTC", "Europe/Berlin"}) {
    SCOPED_TRACE(zone);
    // The home zone has to be set before midnight is computed and the rows are rendered and read
    // back, since all of these work in local time.
    zn::TimeLibraryConfig config;
    config.systemZone = zone;
    config.cityFile = "/nonexistent/no-cities.dat";
    zn::ConfigureTimeLibrary(config);
    // The fields say 15 June 2010, with the year counted from 1900 and the month from 0. The -1
    // leaves it to the time library to find out whether summer time applies on that day.
    TimeFields f{};
    f.tm_year = 110;
    f.tm_mon = 5;
    f.tm_mday = 15;
    f.tm_isdst = -1;
    const TimeValue midnight = ZnMakeTime(&f);
    if (std::string(zone) != "UTC") {
      // Midnight of a June day in Berlin is 22:00 UTC of the day before, which leaves a remainder
      // of 79200. Zero would mean that UTC was still in use and the second round tested nothing
      // new.
      ASSERT_NE(midnight % 86400, 0) << "the zone's summer time took effect";
    }
    // The day is given by a moment inside it, 15:00, while the expected times below count from
    // midnight. The renderer must therefore work out the start of the day itself and not add the
    // entries' times to the moment it is given.
    const std::string text = RenderScheduleRowsAsICalendar(day, midnight + 15 * 3600, 0, 96, {}, Noon(2010, 6, 20));
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (std::size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
      EXPECT_LE(end - from, 75u) << "lines fold at 75 octets";
    // The first line feed must be the one belonging to the first CRLF. A bare line feed ahead of
    // it would be found sooner and the two positions would differ.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CRLF only";

    const ReadBack reader(text);
    ASSERT_EQ(reader.rows().size(), Cases().size());
    for (std::size_t i = 0; i < bySlot.size(); ++i) {
      const Case& c = bySlot[i];
      const vobj::VObjectRow& row = reader.rows()[i];
      SCOPED_TRACE(c.what);
      EXPECT_EQ(row.kind, vobj::kRowEvent);
      ASSERT_TRUE(row.slot[vobj::kSlotSummary].HasText());
      EXPECT_EQ(*row.slot[vobj::kSlotSummary].text, c.subject);
      // An empty note has to come back as no description at all, not as a description with empty
      // text.
      if (c.note.empty()) {
        EXPECT_FALSE(row.slot[vobj::kSlotDescription].HasText());
      } else {
        ASSERT_TRUE(row.slot[vobj::kSlotDescription].HasText());
        EXPECT_EQ(*row.slot[vobj::kSlotDescription].text, c.note);
      }
      ASSERT_TRUE(row.slot[vobj::kSlotStart].IsTime());
      // The untimed case in slot 60 is expected at 60 * 15 = 900 minutes, 15:00, while a timed
      // entry starts at its own minute even when that differs from the slot's, as with 10:10 in
      // slot 40.
      const int start = c.startMinute >= 0 ? c.startMinute : c.slot * 15;
      EXPECT_EQ(row.slot[vobj::kSlotStart].time, midnight + start * 60);
      if (c.startMinute >= 0) {
        ASSERT_TRUE(row.slot[vobj::kSlotEnd].IsTime());
        // An end of 1440 is expected at midnight + 86400, the start of the next day. Plain
        // addition of seconds is right in both zones because the clocks do not change on this June
        // day.
        EXPECT_EQ(row.slot[vobj::kSlotEnd].time, midnight + c.endMinute * 60);
      } else {
        EXPECT_FALSE(row.slot[vobj::kSlotEnd].IsTime()) << "an event of no length has no end";
      }
    }
  }
}

TEST_F(PanesCalendarExport, ScheduleEventsTakeTheirUidFromTheEngineIdentifierAndOnlyTheCopiedSlots) {
  store::DayBlocks day = EmptyDay(store::kScheduleKind);
  ScheduleSlotEntries three, one;
  for (int k = 0; k < 3; ++k) {
    three[static_cast<std::size_t>(k)].text = "Meeting " + std::to_string(k);
    three[static_cast<std::size_t>(k)].flags |= kScheduleHasText;
    SlotTimeRange(&three[static_cast<std::size_t>(k)].time, 40, 30);
  }
  // All three entries go into slot 40 in one write, so the identifiers below have to tell apart
  // entries of the same slot. Slot 39 is filled next as the neighbour that must stay out of the
  // copy.
  ASSERT_EQ(WriteScheduleSlot(three, 40, day), 1);
  one[0].text = "Not copied";
  one[0].flags |= kScheduleHasText;
  SlotTimeRange(&one[0].time, 39, 15);
  ASSERT_EQ(WriteScheduleSlot(one, 39, day), 1);
  // Only entry 1 of slot 40 has an identifier. Its two words appear in the UID as sixteen hex
  // digits; entries 0 and 2 have to get theirs in another way.
  const std::vector<ScheduleEntryId> ids = {{40, 1, 0x81828384u, 0x85868788u}};
  // Start 40 and count 2 cover slots 40 and 41. Slot 41 is empty, so the three events all come
  // from slot 40.
  const vobj::VParseResult parsed =
      vobj::ParseVObjects(RenderScheduleRowsAsICalendar(day, Noon(2010, 6, 15), 40, 2, ids, Noon(2010, 6, 20)));
  ASSERT_EQ(parsed.objects.size(), 1u);
  const vobj::VObject& calendar = parsed.objects[0];
  EXPECT_EQ(Find(calendar, "VERSION")->Value(), "2.0");
  EXPECT_NE(Find(calendar, "PRODID"), nullptr);
  ASSERT_EQ(calendar.children.size(), 3u) << "every entry of the copied slot, none of the slot before";
  std::vector<std::string> uids;
  for (const vobj::VObject& event : calendar.children) {
    EXPECT_EQ(event.name, "VEVENT");
    EXPECT_EQ(Find(event, "DTSTAMP")->Value(), "20100620T120000Z");
    uids.push_back(Find(event, "UID")->Value());
  }
  EXPECT_EQ(Find(calendar.children[1], "SUMMARY")->Value(), "Meeting 1");
  EXPECT_EQ(uids[1], "13001-8182838485868788@halvern");
  // Without an identifier the UID is put together from the day 20100615, the slot 40 and the
  // entry's place 0, so copying the same entry again gives the same UID.
  EXPECT_EQ(uids[0], "13001-20100615-40-0@halvern") << "an entry without an identifier";
  EXPECT_NE(uids[0], uids[2]);
  // Start 0 and count 39 end at slot 38, one short of the first filled slot, which would show a
  // range that runs one row too far.
  EXPECT_EQ(RenderScheduleRowsAsICalendar(day, Noon(2010, 6, 15), 0, 39, {}, 0), "") << "no entry, no object";
}
