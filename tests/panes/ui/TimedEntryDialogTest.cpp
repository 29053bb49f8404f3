// The timed-entry dialog on a template of ours: a new entry's times, the end's rules, and the
// text and note flags stored.
#include "tests/panes/ui/DialogTestSupport.h"

#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/TimedEntryDialog.h"
#include "calendar/CalendarState.h"
#include "frame/NeighbourServices.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/ui/DateControls.h"

namespace {

using namespace dialogtest;

// Hour and minute go in as two messages, so the control briefly holds a mix: going from 10:00 to
// 8:30 it passes through 8:00.
void SetTime(HWND dialog, int id, int hour, int minute) {
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, DCP_HOUR, hour);
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, DCP_MINUTE, minute);
}

// The calendar is made first because the dialog is opened over its main window. The default length
// outlives a test, so TearDown sets it to 60 again, and the message boxes are cleared so that a
// test counts just its own.
class PanesUiTimedEntry : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    ASSERT_TRUE(MakeCalendar());
    SetScheduleDefaultLength(30);
    hv::test::ClearMessageBoxes();
  }
  void TearDown() override {
    SetScheduleDefaultLength(60);
    CalendarTest::TearDown();
  }
  std::uint32_t defaults_ = kUnsetPackedWord | kScheduleAlarmOn;
};

// Slot 95 starts at 95 * 15 = 1425 minutes, which is 23:45. The default length of 30 minutes would
// end it at 24:15, past midnight, so the dialog offers 23:59 instead.
TEST_F(PanesUiTimedEntry, ANewEntryInTheLastSlotEndsAtTheDaysLastMinute) {
  ScheduleEntry entry;
  TimeValue date = now_;
  int endHour = -1, endMinute = -1;
  bool alarm = false;
  // The second callable opens the dialog and returns when it closes; the first works on it while
  // it is open. Values read from the controls are kept in locals, since the window is gone by the
  // time they are checked.
  caltest::WithDialog(
      [&](HWND dialog) {
        endHour = static_cast<int>(SendDlgItemMessageA(dialog, 1009, DCM_GETVALUE, DCP_HOUR, 0));
        endMinute = static_cast<int>(SendDlgItemMessageA(dialog, 1009, DCM_GETVALUE, DCP_MINUTE, 0));
        alarm = IsTicked(dialog, 1001);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "no text yet";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1012))) << "no card book to add a line to";
        SetDlgItemTextA(dialog, 1014, "Late call");
        // The change notice is sent explicitly, so that the dialog has taken note of the text
        // before OK is pressed; until then the button is disabled.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1014, EN_CHANGE), 0);
        Picture(dialog, "timed_entry_dialog.png");
        Press(dialog, IDOK);
      },
      [&] { EXPECT_EQ(panes_ui::RunTimedEntryDialog(main_, entry, date, 95, defaults_), 1); });
  EXPECT_EQ(endHour, 23);
  EXPECT_EQ(endMinute, 59);
  EXPECT_TRUE(alarm) << "the default flags' alarm";
  EXPECT_EQ(StartHourOf(entry.time), 23);
  EXPECT_EQ(StartMinuteOf(entry.time), 45);
  EXPECT_TRUE(entry.flags & kScheduleHasText);
  EXPECT_FALSE(entry.flags & kScheduleHasNote);
}

// The entry runs from 9:00 to 10:00, and slot 36 is 36 * 15 = 540 minutes, also 9:00. An end of
// 8:30 is refused with a message and the dialog stays open; an end of 0:00 is taken as the end of
// the day and stored as 23:59.
TEST_F(PanesUiTimedEntry, AnEndAtMidnightIsStoredAsTheLastMinuteAndAnEndBeforeTheStartIsRefused) {
  ScheduleEntry entry;
  entry.time = kUnsetPackedWord;
  SetStartHour(&entry.time, 9, 1);
  SetStartMinute(&entry.time, 0, 1);
  SetEndHour(&entry.time, 10, 1);
  SetEndMinute(&entry.time, 0, 1);
  entry.flags = kUnsetPackedWord | kScheduleHasText | kScheduleHasNote;
  entry.text = "Stand-up";
  entry.note = "Room 4";
  TimeValue date = now_;
  bool refusedStayed = false;
  caltest::WithDialog(
      [&](HWND dialog) {
        SetTime(dialog, 1009, 8, 30);
        // The answer has to be in place before OK is pressed, because the message box opens while
        // that press is being handled.
        hv::test::ScriptMessageBox(IDOK);
        Press(dialog, IDOK);
        refusedStayed = IsWindow(dialog) && IsWindowVisible(dialog);
        SetTime(dialog, 1009, 0, 0);
        SetDlgItemTextA(dialog, 1015, "");
        Press(dialog, IDOK);
      },
      [&] { EXPECT_EQ(panes_ui::RunTimedEntryDialog(main_, entry, date, 36, defaults_), 1); });
  EXPECT_TRUE(refusedStayed);
  // One box for the two presses of OK: the refused 8:30 raised it, the end at midnight did not.
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(EndHourOf(entry.time), 23);
  EXPECT_EQ(EndMinuteOf(entry.time), 59);
  EXPECT_FALSE(entry.flags & kScheduleHasNote) << "an emptied note clears its flag";
  // The text was not touched in the dialog, so its flag and its content come back as they went in.
  EXPECT_TRUE(entry.flags & kScheduleHasText);
  EXPECT_EQ(entry.text, "Stand-up");
}

// With a card shown in the card file, the ticked card-note line puts "[Event]: date, time, text"
// into the current card's note for the calendar's date, the text cut at 200 bytes.
TEST_F(PanesUiTimedEntry, TheCardNoteLineGoesIntoTheCurrentCardsNote) {
  frame::NeighbourServices& n = frame::Neighbours();
  const auto keptHas = n.hasCurrentCard;
  const auto keptMerge = n.mergeIntoCurrentCardNote;
  std::vector<std::pair<std::string, std::int32_t>> merged;
  n.hasCurrentCard = [] { return true; };
  n.mergeIntoCurrentCardNote = [&](const std::string& entry, std::int32_t date) {
    merged.emplace_back(entry, date);
    return 1;
  };
  char time[32] = {0};
  // The expected time is made by the program's own formatter for slot 36, so the check does not
  // depend on how times are written.
  FormatSlotTime(time, 36);
  for (const std::string& text : {std::string("Dentist"), std::string(300, 'x')}) {
    ScheduleEntry entry;
    TimeValue date = now_;
    bool enabled = false;
    caltest::WithDialog(
        [&](HWND dialog) {
          enabled = IsWindowEnabled(GetDlgItem(dialog, 1012));
          SetDlgItemTextA(dialog, 1014, text.c_str());
          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1014, EN_CHANGE), 0);
          Tick(dialog, 1012, true);
          Press(dialog, IDOK);
        },
        [&] { EXPECT_EQ(panes_ui::RunTimedEntryDialog(main_, entry, date, 36, defaults_), 1); });
    EXPECT_TRUE(enabled);
  }
  n.hasCurrentCard = keptHas;
  n.mergeIntoCurrentCardNote = keptMerge;
  ASSERT_EQ(merged.size(), 2u);
  const std::string head = "[Event]: ";
  EXPECT_EQ(merged[0].first.substr(0, head.size()), head);
  EXPECT_NE(merged[0].first.find(std::string(", ") + time + ", Dentist\r\n"), std::string::npos) << merged[0].first;
  EXPECT_EQ(merged[0].second, static_cast<std::int32_t>(Cal().currentDate));
  // The two checks together fix the cut at exactly 200: a run of 200 stands between the separator
  // and the line end, and no run of 201 occurs.
  EXPECT_NE(merged[1].first.find(", " + std::string(200, 'x') + "\r\n"), std::string::npos);
  EXPECT_EQ(merged[1].first.find(std::string(201, 'x')), std::string::npos);
  // Without a card to take it the line cannot be asked for.
  ScheduleEntry entry;
  TimeValue date = now_;
  // Starts as true, so that the false expected below can only come from the dialog having been
  // asked.
  bool enabled = true;
  caltest::WithDialog(
      [&](HWND dialog) {
        enabled = IsWindowEnabled(GetDlgItem(dialog, 1012));
        Press(dialog, IDCANCEL);
      },
      [&] { panes_ui::RunTimedEntryDialog(main_, entry, date, 36, defaults_); });
  EXPECT_FALSE(enabled);
}

}  // namespace
