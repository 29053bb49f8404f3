// The event property sheet offscreen: a new event's times, the end's rules, an event of another
// zone stored back unchanged, a description that must be there, and the note page.
#include "tests/panes/ui/DialogTestSupport.h"

#include <algorithm>

#include "engine/SlotEngine.h"
#include "panes/ZoneTable.h"
#include "panes/ui/EventSheet.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/maker/CityRecord.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/CommCtrl.h"

namespace {

using namespace dialogtest;

// Opens the event sheet over a test calendar and works its controls through window messages, by
// control id. Each test hands WithDialog two callables: one opens the sheet and returns once it is
// closed, the other acts on the sheet while it is up, so it must end with IDOK or IDCANCEL. What
// the sheet showed is copied to locals and checked afterwards, since the windows are gone by then.
// EditEventSheet writes into the caller's record and is expected to return 1 after OK and 0 after
// Cancel.
HWND PageOf(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
int Hour(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, DCM_GETVALUE, DCP_HOUR, 0)); }
int Minute(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, DCM_GETVALUE, DCP_MINUTE, 0)); }
// Hour and minute go in two messages, so a change from 23:30 to 1:00 passes through 1:30 on the
// way.
void SetTime(HWND page, int id, int hour, int minute) {
  SendDlgItemMessageA(page, id, DCM_SETVALUE, DCP_HOUR, hour);
  SendDlgItemMessageA(page, id, DCM_SETVALUE, DCP_MINUTE, minute);
}

class PanesUiEventSheet : public caltest::CalendarTest {
 protected:
  // The system zone is UTC, so wall-clock times in the sheet can be compared directly with the
  // At() values. The time library is configured before the calendar is made.
  void SetUp() override {
    CalendarTest::SetUp();
    zn::TimeLibraryConfig config;
    config.systemZone = "UTC";
    config.cityFile = std::string(HALVERN_BIN_DIR) + "/cityinfo.dat";
    zn::ConfigureTimeLibrary(config);
    ASSERT_TRUE(MakeCalendar());
    // The first test depends on this: its event ends 30 minutes after it starts.
    SetScheduleDefaultLength(30);
  }
  // Sets the length to 60 again, so that the 30 used here does not carry over into whatever runs
  // next.
  void TearDown() override {
    SetScheduleDefaultLength(60);
    CalendarTest::TearDown();
  }
  // Leaves the zone, alarm and note fields at the record's defaults; a test that needs them sets
  // them afterwards.
  CalendarEventRecord Event(TimeValue start, TimeValue end, const std::string& subject) {
    CalendarEventRecord r;
    r.idWord0 = 7;
    r.idWord1 = 9;
    r.start = start;
    r.end = end;
    r.subject = subject;
    return r;
  }
  // Takes the first city whose zone name matches. 0 means no match, so callers must rule it out
  // before using the result as an id.
  int ZoneIdOf(const std::string& tzName) {
    for (const zn::CityRecord& c : zn::AllCities())
      if (zn::CityZoneName(c.data()) == tzName) return zn::CityZoneId(c.data());
    return 0;
  }
};

TEST_F(PanesUiEventSheet, ANewEventAtTwentyToElevenOpensAsTenToHalfPast) {
  // -1 is neither an hour nor a minute, so the checks below fail if the sheet was never read.
  int start[2] = {-1, -1}, end[2] = {-1, -1};
  caltest::WithDialog(
      [&](HWND sheet) {
        HWND page = PageOf(sheet);
        ASSERT_NE(page, nullptr);
        // Read before anything is typed: 10:40 has gone back to the full hour, 10:00, and the end
        // is that plus the default 30 minutes, 10:30.
        start[0] = Hour(page, 3094);
        start[1] = Minute(page, 3094);
        end[0] = Hour(page, 3096);
        end[1] = Minute(page, 3096);
        SetDlgItemTextA(page, 11, "Team meeting");
        Picture(sheet, "event_sheet.png");
        SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { EXPECT_EQ(panes_ui::NewEventSheet(main_, At(2010, 6, 15, 10, 40)), 0); });
  EXPECT_EQ(start[0], 10);
  EXPECT_EQ(start[1], 0);
  EXPECT_EQ(end[0], 10);
  EXPECT_EQ(end[1], 30);
}

// An end before the start runs past midnight into the next day, as typed, and the user is told
// where the schedule shows it; an end at midnight is the next day's midnight; an end equal to
// the start keeps the shortest length.
TEST_F(PanesUiEventSheet, AnEndBeforeTheStartIsTheNextDaysAndIsKeptAsTyped) {
  struct Case { int endHour, endMinute; TimeValue start, expectedEnd; bool told; };
  // With a start of 22:30, an end of 1:00 lands on 16 June and brings a message. 0:00 also moves
  // to 16 June, but without one. An end equal to the 10:30 start becomes 10:45, 15 minutes later.
  const Case cases[] = {
      {0, 0, At(2010, 6, 15, 22, 0), At(2010, 6, 16, 0, 0), false},
      {1, 0, At(2010, 6, 15, 22, 30), At(2010, 6, 16, 1, 0), true},
      {10, 30, At(2010, 6, 15, 10, 30), At(2010, 6, 15, 10, 45), false},
  };
  for (const Case& c : cases) {
    // Calls add up across cases; without this the message of the 1:00 case would be counted
    // against the 10:30 case, which expects none.
    hv::test::ClearMessageBoxes();
    // The event starts out one hour long and ends the same day (22:30 to 23:30, say), so a
    // next-day end can come only from the time typed.
    CalendarEventRecord record = Event(c.start, c.start + 3600, "Late show");
    caltest::WithDialog(
        [&](HWND sheet) {
          HWND page = PageOf(sheet);
          SetTime(page, 3096, c.endHour, c.endMinute);
          SendMessageA(sheet, WM_COMMAND, IDOK, 0);
        },
        [&] { EXPECT_EQ(panes_ui::EditEventSheet(main_, record), 1); });
    EXPECT_EQ(record.start, c.start);
    EXPECT_EQ(record.end, c.expectedEnd) << c.endHour << ":" << c.endMinute;
    EXPECT_EQ(hv::test::MessageBoxCalls().size(), c.told ? 1u : 0u) << c.endHour << ":" << c.endMinute;
    // The count check above does not stop the test, so the list is tested for being empty before
    // its first entry is read.
    if (c.told && !hv::test::MessageBoxCalls().empty()) {
      EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("past midnight"), std::string::npos);
    }
  }
}

TEST_F(PanesUiEventSheet, AnEventOfAnotherZoneComesBackUnchanged) {
  const int tokyo = ZoneIdOf("Asia/Tokyo");
  ASSERT_NE(tokyo, 0) << "the city database names Tokyo";
  // If both ids were the same, the event would be in the home zone and the test would prove
  // nothing.
  ASSERT_NE(tokyo, panes_ui::HomeZoneId());
  sys::CreateFolderTree(zn::DataFolder());
  // The table must be on disk before the sheet opens. Zone ids are cast to one byte here, as in
  // the record's zoneId.
  ASSERT_TRUE(sys::ReplaceFileAtomically(panes_ui::ZoneTablePath(),
                                         panes::ZoneTableBytes({{static_cast<std::uint8_t>(panes_ui::HomeZoneId()), "UTC"},
                                                                {static_cast<std::uint8_t>(tokyo), "Asia/Tokyo"}})));
  std::string zoneShown;
  CalendarEventRecord record = Event(At(2010, 6, 15, 1, 0), At(2010, 6, 15, 2, 0), "Call Osaka office");
  record.zoneId = static_cast<std::uint8_t>(tokyo);
  record.alarmOn = 1;
  record.leadMinutes = 10;
  record.subText = "Kenji";
  // The sheet writes into record itself, so the comparison needs a copy taken beforehand.
  const CalendarEventRecord before = record;
  int shownHour = -1;
  caltest::WithDialog(
      [&](HWND sheet) {
        HWND page = PageOf(sheet);
        shownHour = Hour(page, 3094);  // Tokyo's wall clock: 01:00 UTC is 10:00 there
        zoneShown = Text(page, 3027);
        SendMessageA(sheet, WM_COMMAND, IDOK, 0);
      },
      [&] { EXPECT_EQ(panes_ui::EditEventSheet(main_, record), 1); });
  EXPECT_EQ(shownHour, 10);
  EXPECT_EQ(zoneShown, "Asia/Tokyo");
  // The start must survive the trip from 01:00 UTC to 10:00 in Tokyo and back. Reading the shown
  // 10:00 as home time would store it nine hours late.
  EXPECT_EQ(record.start, before.start);
  EXPECT_EQ(record.end, before.end);
  EXPECT_EQ(record.zoneId, before.zoneId);
  EXPECT_EQ(record.subject, before.subject);
  EXPECT_EQ(record.subText, before.subText);
  EXPECT_EQ(record.alarmOn, 1);
  EXPECT_EQ(record.leadMinutes, 10);
}

TEST_F(PanesUiEventSheet, AnEmptyDescriptionKeepsThePageAndTheRecordUntouched) {
  CalendarEventRecord record = Event(At(2010, 6, 15, 9, 0), At(2010, 6, 15, 10, 0), "Dentist");
  bool stayed = false;
  hv::test::ClearMessageBoxes();
  caltest::WithDialog(
      [&](HWND sheet) {
        HWND page = PageOf(sheet);
        SetDlgItemTextA(page, 11, "");
        SendMessageA(sheet, WM_COMMAND, IDOK, 0);
        // Has to be looked at between OK and Cancel: SendMessageA returns after OK has been
        // handled, and Cancel then takes the sheet away.
        stayed = IsWindow(sheet) && IsWindowVisible(sheet);
        SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { EXPECT_EQ(panes_ui::EditEventSheet(main_, record), 0); });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(record.subject, std::optional<std::string>("Dentist"));
}

TEST_F(PanesUiEventSheet, TheNotePageKeepsTheEventsNote) {
  CalendarEventRecord record = Event(At(2010, 6, 15, 9, 0), At(2010, 6, 15, 10, 0), "Dentist");
  caltest::WithDialog(
      [&](HWND sheet) {
        // The note page is the second one, index 1. PageOf returns the current page, so it must be
        // called after the switch for control 3053 to be found.
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        HWND page = PageOf(sheet);
        SetDlgItemTextA(page, 3053, "Ask about the crown");
        Picture(sheet, "event_note_page.png");
        SendMessageA(sheet, WM_COMMAND, IDOK, 0);
      },
      [&] { EXPECT_EQ(panes_ui::EditEventSheet(main_, record), 1); });
  EXPECT_EQ(record.note, std::optional<std::string>("Ask about the crown"));
}

// An imported event's subject longer than the description box takes and a long note with line
// breaks come back whole when the sheet is confirmed with both pages seen but not edited; an
// edit replaces them.
TEST_F(PanesUiEventSheet, AnEventsLongTextsComeBackWholeUnlessEdited) {
  std::string subject;
  // Each pass adds ten bytes (3 + 2 + 1 + 3 + 1), 400 in all. With multi-byte characters, a cut at
  // a byte limit could also split one.
  for (int i = 0; i < 40; ++i) subject += "Caf\xC3\xA9 \xE2\x82\xAC ";  // 360 bytes of two- and three-byte characters
  std::string note;
  // Adds 9 bytes plus the digits of i per line: 100 + 990 + 2400 = 3490 bytes, well over the size
  // asserted next.
  for (int i = 0; i < 300; ++i) note += "line " + std::to_string(i) + " ~\r\n";
  ASSERT_GT(note.size(), 2048u);
  for (const bool edit : {false, true}) {
    SCOPED_TRACE(edit);
    CalendarEventRecord record = Event(At(2010, 6, 15, 9, 0), At(2010, 6, 15, 10, 0), subject);
    record.note = note;
    caltest::WithDialog(
        [&](HWND sheet) {
          if (edit) SetDlgItemTextA(PageOf(sheet), 11, "Short");
          // Done in both passes, so that the note page has been shown even when nothing is edited;
          // merely showing it must not replace the long note with what its box holds.
          SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
          if (edit) SetDlgItemTextA(PageOf(sheet), 3053, "New note");
          SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
          SendMessageA(sheet, WM_COMMAND, IDOK, 0);
        },
        [&] { EXPECT_EQ(panes_ui::EditEventSheet(main_, record), 1); });
    EXPECT_EQ(record.subject, std::optional<std::string>(edit ? "Short" : subject));
    EXPECT_EQ(record.note, std::optional<std::string>(edit ? "New note" : note));
  }
}

TEST_F(PanesUiEventSheet, ANewNameJoinsTheNameListInItsPlaceOnlyOnce) {
  sys::CreateFolderTree(zn::DataFolder());
  // "ann" comes after "Bob" to test the sorting, and the second "Bob" tests that a known name is
  // not added again.
  for (const char* name : {"Bob", "ann", "Bob"}) {
    CalendarEventRecord record = Event(At(2010, 6, 15, 9, 0), At(2010, 6, 15, 10, 0), "Lunch");
    caltest::WithDialog(
        [&](HWND sheet) {
          SetDlgItemTextA(PageOf(sheet), 3029, name);
          SendMessageA(sheet, WM_COMMAND, IDOK, 0);
        },
        [&] { EXPECT_EQ(panes_ui::EditEventSheet(main_, record), 1); });
    EXPECT_EQ(record.subText, std::optional<std::string>(name));
  }
  std::vector<std::string> shown;
  // This record carries no name of its own, so the names listed come from the earlier sheets.
  CalendarEventRecord record = Event(At(2010, 6, 15, 9, 0), At(2010, 6, 15, 10, 0), "Lunch");
  caltest::WithDialog(
      [&](HWND sheet) {
        shown = Lines(PageOf(sheet), 3029, false);
        SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { panes_ui::EditEventSheet(main_, record); });
  // The order ignores case: by byte value "Bob" would come first, as 'B' is 66 and 'a' is 97.
  EXPECT_EQ(shown, (std::vector<std::string>{"ann", "Bob"}));
}

}  // namespace

namespace {

// The zone table names each group of zones that keep the same rules by one of them; the user's
// own zone is shown by its own name, and stored by the group's id.
TEST_F(PanesUiEventSheet, ANewEventShowsTheUsersOwnZoneName) {
  // Replaces the UTC setting made in SetUp, so HomeZoneId below answers for Berlin.
  zn::TimeLibraryConfig config;
  config.systemZone = "Europe/Berlin";
  config.cityFile = std::string(HALVERN_BIN_DIR) + "/cityinfo.dat";
  zn::ConfigureTimeLibrary(config);
  sys::CreateFolderTree(zn::DataFolder());
  ASSERT_TRUE(sys::CopyFilePath(std::string(HALVERN_BIN_DIR) + "/zones.dat", panes_ui::ZoneTablePath(), false));
  const std::vector<panes::ZoneTableEntry> table = panes::LoadZoneTable(panes_ui::ZoneTablePath());
  const auto group = std::find_if(table.begin(), table.end(),
                                  [](const panes::ZoneTableEntry& e) { return e.id == panes_ui::HomeZoneId(); });
  ASSERT_NE(group, table.end());
  // Guards the test's premise: if the group were itself named Europe/Berlin, showing the group's
  // name would pass as well.
  ASSERT_NE(group->name, "Europe/Berlin") << "the table names Berlin's group by another zone";
  std::string zoneShown;
  caltest::WithDialog(
      [&](HWND sheet) {
        HWND page = PageOf(sheet);
        zoneShown = Text(page, 3027);
        SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { panes_ui::NewEventSheet(main_, At(2010, 6, 15, 10, 0)); });
  EXPECT_EQ(zoneShown, "Europe/Berlin");
}

}  // namespace
