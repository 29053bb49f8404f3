// The calendar's dialogs driven by messages: go to a date, move to a date, holiday reminders,
// holidays, dated periods, purge and search; the companion container and the information bar.
#include <gtest/gtest.h>

#include "CalendarTestSupport.h"
#include "calendar/CalendarCommands.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/InfoBar.h"
#include "calendar/PaneContainer.h"
#include "calendar/PaneSelection.h"
#include "calendar/PeriodDialogs.h"
#include "calendar/SearchDialogs.h"
#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/ViewIds.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/PeriodsFile.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

namespace caltest {
namespace {

// Opens each calendar dialog the way a user would and checks what it leaves behind. A test creates
// the calendar window with MakeCalendar, then hands WithDialog two functions: a script that works
// the dialog's controls and an action that opens it. The script runs while the action is still
// inside the modal dialog, so it has to end by closing it. Results are then read from returned
// values, the commands recorded in Calls, the recorded message boxes, or files loaded back from
// the test folder. Selection, kept search and planner options are shared state, so tests set them
// before relying on them.
class CalendarDialogs : public CalendarTest {
 protected:
  // The date control classes have to be registered before a test opens a dialog that uses them,
  // because Windows fails to create a dialog whose template names an unknown control class.
  void SetUp() override {
    CalendarTest::SetUp();
    UseFolderAsDataFolder(folder_);
    RegisterDateControlClasses();
  }
  // The command goes straight to the dialog and not through the button, so it arrives even when
  // the button is disabled. SendMessage returns only when the handler is done, so the next line
  // can check the effect.
  static void Click(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Number fields take the address of a double in lParam. The address of the parameter is good
  // enough because the message is handled before this method returns.
  static void SetNumber(HWND dialog, int id, double value) {
    SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  }
  // Setting the text is followed by an explicit EN_CHANGE with the control's handle, as a real
  // notification carries it, so that the dialog reacts to the new name, for example by enabling
  // Add.
  static void SetName(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Copies the structure the pointer leads to, so callers hold their own value. Months count from
  // 0 here: June is 5.
  static TimeFields Fields(TimeValue t) { return *ZnLocalTime(&t); }
  static void Save(const std::string& name) { hv::test::SavePng(hv::test::GrabWindow(GetActiveWindowDialog()), name); }
  static HWND GetActiveWindowDialog() { return FindWindowA("#32770", nullptr); }
  std::string Message(UINT id) { return cal::CalendarText(id); }
  // The message's text up to its insert was shown in a box.
  bool Shown(UINT id) {
    const std::string text = Message(id);
    // With no insert in the text, find gives npos and the minimum is 12 characters. With a '%' at
    // position 5 only the first five are compared, since what follows differs from the stored text
    // once the insert is filled in.
    const std::string head = text.substr(0, std::min(text.find('%'), std::size_t{12}));
    // Looks through all recorded boxes, not just the last one. A test that wants to know about one
    // particular step has to clear the record before that step.
    for (const auto& call : hv::test::MessageBoxCalls())
      if (call.text.find(head) != std::string::npos) return true;
    return false;
  }
};

TEST_F(CalendarDialogs, GoToDateWithNinetyDaysMovesFromTheShownDate) {
  ASSERT_TRUE(MakeCalendar());
  // The shown date differs from the January 1 passed to the dialog on purpose: the expected result
  // shows that the days are counted from the shown date.
  Cal().currentDate = At(2010, 3, 1, 12);
  TimeValue chosen = 0;
  WithDialog(
      [&](HWND dialog) {
        // Switches the dialog from a date to a number of days: the date field 1704 goes dead and
        // the number field 1706 comes alive.
        Click(dialog, 1705);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1704)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1706)));
        SetNumber(dialog, 1706, 90);
        hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_go_to_date.png");
        Click(dialog, IDOK);
      },
      [&] { chosen = RunGoToDateDialog(calendar_, At(2010, 1, 1)); });
  // From March 1, 30 days lead to March 31, 60 to April 30 and 90 to May 30.
  const TimeFields f = Fields(chosen);
  EXPECT_EQ(f.tm_mon + 1, 5);
  EXPECT_EQ(f.tm_mday, 30) << "90 days after March 1 is May 30";
  // The variable still holds the May date from the first run, so a 0 afterwards can only come from
  // the cancelled dialog.
  WithDialog([&](HWND dialog) { Click(dialog, IDCANCEL); }, [&] { chosen = RunGoToDateDialog(calendar_, At(2010, 1, 1)); });
  EXPECT_EQ(chosen, 0);
}

TEST_F(CalendarDialogs, MovingCallsAsksForTheDateAndTheScheduleOpensItsEntryInstead) {
  ASSERT_TRUE(MakeCalendar());
  Cal().currentDate = At(2010, 6, 15, 12);
  SetPaneSelection(Pane(13002), 2, 4, FALSE);
  WithDialog(
      [&](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1701))) << "the time is the schedule's only";
        // A date field takes the time itself in lParam, whereas SetNumber passes the address of
        // its value with the same message.
        SendDlgItemMessageA(dialog, 1702, DCM_SETVALUE, 0, At(2010, 7, 1));
        Click(dialog, IDOK);
      },
      [&] { SendMessageA(calendar_, WM_COMMAND, kCmdMoveRows, 0); });
  // The pane gets the same command the calendar got, now with the chosen date in lParam. The name
  // is the pane's kind followed by the command's number. July is month 6 below.
  ASSERT_EQ(CallNames({}, {kCmdMoveRows}), std::vector<std::string>{"13002 cmd:13073"});
  EXPECT_EQ(Fields(static_cast<TimeValue>(Calls().back().lParam)).tm_mon, 6);
  // Without this the recorded call of the first pane would still be in the list compared below.
  Calls().clear();
  SetPaneSelection(Pane(13001), 8, 9, FALSE);
  SendMessageA(calendar_, WM_COMMAND, kCmdMoveRows, 0);  // no dialog: it would wait for a script
  EXPECT_EQ(CallNames({}, {kCmdMoveRows}), std::vector<std::string>{"13001 cmd:13073"});
}

TEST_F(CalendarDialogs, InsertingBlankRowsChecksTheRangeThenInsertsAndUndoGoesBack) {
  ASSERT_TRUE(MakeCalendar());
  // The selection runs backwards, from row 5 up to row 2, so the test also covers putting the two
  // ends in order.
  CurrentPaneSelection() = PaneSelection{Pane(13003), 5, 2, 1};
  SendMessageA(calendar_, WM_COMMAND, kCmdInsertBlankRows, 0);
  // The order matters: the pane is first asked whether it accepts the rows, and only then told to
  // insert them.
  EXPECT_EQ(CallNames({}, {kCmdAcceptDrop, kCmdInsertBlankRows}),
            (std::vector<std::string>{"13003 cmd:13067", "13003 cmd:13071"}));
  // The lower end, 2, becomes the first row, and the count is the distance between the ends, 5 - 2
  // = 3, not the four rows from 2 to 5.
  EXPECT_EQ(PaneDeletionTransfer().firstRow, 2);
  EXPECT_EQ(PaneDeletionTransfer().count, 3);
  EXPECT_EQ(Cal().paneUndoState, 0xA000u);
  Calls().clear();
  SendMessageA(calendar_, WM_COMMAND, kCmdUndo, 0);
  // Undo also clears the state, so the insertion is not offered for undoing a second time.
  EXPECT_EQ(Cal().paneUndoState, 0u);
  // A single row or the schedule inserts nothing.
  Calls().clear();
  // Both ends are row 4, so the distance 4 - 4 is 0 and there is nothing to insert.
  CurrentPaneSelection() = PaneSelection{Pane(13003), 4, 4, 1};
  SendMessageA(calendar_, WM_COMMAND, kCmdInsertBlankRows, 0);
  // Rows 4 to 6 would be a valid range elsewhere; here the pane kind 13001 alone is the reason for
  // doing nothing.
  CurrentPaneSelection() = PaneSelection{Pane(13001), 4, 6, 1};
  SendMessageA(calendar_, WM_COMMAND, kCmdInsertBlankRows, 0);
  // The check for acceptance is in the filter too, so an empty list means the panes were not even
  // asked.
  EXPECT_TRUE(CallNames({}, {kCmdAcceptDrop, kCmdInsertBlankRows}).empty());
}

TEST_F(CalendarDialogs, HolidaysAreAddedOnOkAndADuplicateKeepsTheDialogOpen) {
  ASSERT_TRUE(MakeCalendar());
  Cal().currentDate = At(2010, 6, 15, 12);
  HolidayDialogRequest request;
  SetRequestPath(request.calendarPath, base_);
  INT_PTR result = -1;
  WithDialog(
      [&](HWND dialog) {
        // A holiday without a name cannot be accepted, so OK starts disabled, and typing a name is
        // what enables Add.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        SetName(dialog, 1039, "Midsummer");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1030)));
        SetNumber(dialog, 1005, 6);
        SetNumber(dialog, 1008, 24);
        Click(dialog, 1030);  // Add
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1024, CB_GETCOUNT, 0, 0), 1);
        // The same fields under another name are a second holiday; the same name again a duplicate.
        Click(dialog, 1030);
        EXPECT_TRUE(Shown(RID_STRING(13623)));
        // The 31st is set while the month is still 6, so the pair is a day that does not exist.
        // The new name keeps this from being reported as a duplicate instead.
        SetNumber(dialog, 1008, 31);  // June has 30 days
        SetName(dialog, 1039, "Impossible");
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog)) << "an error keeps the dialog open";
        EXPECT_TRUE(Shown(RID_STRING(15213)));
        // Puts back the values of the holiday already added, so this OK has no further entry to
        // store and the file ends up with a single record.
        SetNumber(dialog, 1008, 24);
        SetName(dialog, 1039, "Midsummer");
        hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_holidays.png");
        Click(dialog, IDOK);
      },
      [&] {
        // The dialog is run directly and not by the calendar's command, so that its own result can
        // be checked. The request is passed by address and has to live until the modal dialog
        // returns.
        result = DialogBoxParamA(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(2501)), calendar_, HolidayDlgProc,
                                 reinterpret_cast<LPARAM>(&request));
      });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(HolidaysDialogSaved());
  calfiles::RecordList list;
  // Reads the file again, so the checks below concern what was written and not what the dialog
  // held in memory.
  ASSERT_EQ(calfiles::LoadHolidays(base_, folder_, list), 1);
  ASSERT_EQ(list.Count(), 1u);
  const calfiles::HolidayRule h = calfiles::ReadHolidayRule(list.records[0]);
  EXPECT_EQ(h.name, "Midsummer");
  // The dialog counts months from 1 and the record from 0, so the 6 entered above is stored as 5.
  // The day is stored as entered.
  EXPECT_EQ(h.month, 5);
  EXPECT_EQ(h.day, 24);
  EXPECT_EQ(h.year, 0);
}

// A holiday changed into a copy of another one is reported as a duplicate, by OK and by Change,
// and the dialog stays open with the edit.
TEST_F(CalendarDialogs, AHolidayChangedIntoACopyOfAnotherIsReportedAsADuplicate) {
  ASSERT_TRUE(MakeCalendar());
  Cal().currentDate = At(2010, 6, 15, 12);
  HolidayDialogRequest request;
  SetRequestPath(request.calendarPath, base_);
  WithDialog(
      [&](HWND dialog) {
        SetName(dialog, 1039, "Yule");
        SetNumber(dialog, 1005, 12);
        SetNumber(dialog, 1008, 24);
        Click(dialog, 1030);
        // Only the day changes between the two additions, which makes two holidays of one name,
        // December 24 and 25.
        SetNumber(dialog, 1008, 25);
        Click(dialog, 1030);  // the second Yule, selected
        ASSERT_EQ(SendDlgItemMessageA(dialog, 1024, CB_GETCOUNT, 0, 0), 2);
        hv::test::ClearMessageBoxes();
        // Turning the selected second entry back to the 24th makes it equal to the first one in
        // all its fields.
        SetNumber(dialog, 1008, 24);
        for (const int button : {static_cast<int>(IDOK), 1032}) {
          SCOPED_TRACE(button);
          // Cleared for each button, or the message raised by OK would also satisfy the check for
          // Change.
          hv::test::ClearMessageBoxes();
          Click(dialog, button);
          EXPECT_TRUE(IsWindow(dialog));
          EXPECT_TRUE(Shown(RID_STRING(13623))) << "told of the duplicate";
        }
        Click(dialog, IDCANCEL);
      },
      [&] {
        DialogBoxParamA(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(2501)), calendar_, HolidayDlgProc,
                        reinterpret_cast<LPARAM>(&request));
      });
  // Both holidays were added to the dialog's list, yet leaving by Cancel does not count as a save.
  EXPECT_FALSE(HolidaysDialogSaved());
}

TEST_F(CalendarDialogs, TheHolidayRunnerMarksTheCalendarChangedOnlyAfterARealSave) {
  ASSERT_TRUE(MakeCalendar());
  // Starts from an unchanged calendar, so that any flag found later was set by one of the two
  // runs.
  SetPlannerOption(cal::kOptChanged, 0);
  WithDialog([&](HWND dialog) { Click(dialog, IDCANCEL); }, [&] { SendMessageA(calendar_, WM_COMMAND, kCmdHolidays, 0); });
  EXPECT_EQ(TestPlannerOption(cal::kOptChanged), 0u);
  WithDialog(
      [&](HWND dialog) {
        // Only a name is given and Add is not clicked: OK by itself takes the edited fields as a
        // new holiday.
        SetName(dialog, 1039, "Day off");
        Click(dialog, IDOK);
      },
      [&] { SendMessageA(calendar_, WM_COMMAND, kCmdHolidays, 0); });
  EXPECT_NE(TestPlannerOption(cal::kOptChanged), 0u);
}

// A periods file whose holiday section counts 0 records but holds three: the Holidays command
// says the file cannot be read, and OK with a new holiday is refused, the file left as it was.
TEST_F(CalendarDialogs, HolidaysOfASectionCountedZeroAreDamageAndNeverRewritten) {
  ASSERT_TRUE(MakeCalendar());
  calfiles::RecordList list;
  // Three valid holidays are saved first, so the count changed below is the only damage in the
  // file.
  for (const char* name : {"New Year", "May Day", "Harvest"}) {
    store::PeriodRecord r{};
    calfiles::HolidayRule h;
    h.name = name;
    calfiles::WriteHolidayRule(r, h);
    list.Append(r);
  }
  ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, list), 1);
  const std::string path = calfiles::CalendarPeriodsFile(base_);
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile(path, bytes));
  // The section's number is at byte 26 and its record count at byte 28. The check makes the test
  // stop here, and not patch unrelated bytes, if the layout ever changes.
  ASSERT_EQ(sys::LoadU16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 26), store::kHolidaySection);
  sys::StoreU16(bytes.data() + 28, 0);  // the first section's count
  // The damaged bytes stay in the variable and serve at the end as the exact content the file must
  // still have.
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, bytes));
  hv::test::ClearMessageBoxes();
  WithDialog(
      [&](HWND dialog) {
        // The script starts when the dialog is up, so the message must have been shown while it
        // was opening.
        EXPECT_TRUE(Shown(RID_STRING(13604))) << "the open says so";
        SetName(dialog, 1039, "Day off");
        Click(dialog, 1030);  // Add
        // The new holiday is in the dialog's list by now, but writing that list would lose the
        // three records the count hides, so OK must fail.
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog)) << "the refused save keeps the dialog open";
        Click(dialog, IDCANCEL);
      },
      [&] { SendMessageA(calendar_, WM_COMMAND, kCmdHolidays, 0); });
  std::string after;
  ASSERT_TRUE(sys::ReadWholeFile(path, after));
  EXPECT_EQ(after, bytes);
}

TEST_F(CalendarDialogs, DatedPeriodsProposeTheRangeAndChangeTheCoveringPeriod) {
  ASSERT_TRUE(MakeCalendar());
  Cal().currentDate = At(2010, 6, 15, 12);
  calfiles::RecordList list;
  store::PeriodRecord r{};
  // The start and end times are 32-bit words at offsets 12 and 16 of the record, so the time
  // values are cut to that width.
  calfiles::SetRecordWord(r, 12, static_cast<std::uint32_t>(At(2010, 6, 1, 5)));
  calfiles::SetRecordWord(r, 16, static_cast<std::uint32_t>(At(2010, 6, 30, 5)));
  r[20] = 1;
  r[21] = 5;
  calfiles::SetRecordName(r, "June term");
  list.Append(r);
  ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, list), 1);

  PeriodDialogRequest request;
  SetRequestPath(request.calendarPath, base_);
  // June 10 to 12 lies wholly inside the stored June 1 to 30, which is why the dialog should
  // select that period and not propose a new one.
  request.start = At(2010, 6, 10);
  request.end = At(2010, 6, 12);
  request.kind = 1;
  INT_PTR result = -1;
  WithDialog(
      [&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1001, CB_GETCURSEL, 0, 0), 0) << "the covering period is selected";
        char name[64] = {};
        GetDlgItemTextA(dialog, 1016, name, sizeof name);
        EXPECT_STREQ(name, "June term");
        // Change of an unaltered period is no duplicate of itself.
        hv::test::ScriptMessageBox(IDYES);
        Click(dialog, 1012);
        EXPECT_FALSE(Shown(RID_STRING(13623)));
        // A declined change at OK keeps the dialog open.
        SendDlgItemMessageA(dialog, 1022, CB_SETCURSEL, 8, 0);
        // The answer is scripted before the click, because Click returns only after the box has
        // been shown and answered.
        hv::test::ScriptMessageBox(IDNO);
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog));
        hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_dated_periods.png");
        hv::test::ScriptMessageBox(IDYES);
        Click(dialog, IDOK);
      },
      [&] {
        result = DialogBoxParamA(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(2502)), calendar_, ConfDlgProc,
                                 reinterpret_cast<LPARAM>(&request));
      });
  EXPECT_EQ(result, IDOK);
  // Still one record after the accepted change: the period was altered in place, with no second
  // one beside it.
  ASSERT_EQ(calfiles::LoadDatedPeriods(base_, folder_, list), 1);
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(calfiles::PeriodColourOf(list.records[0]), 8);
  EXPECT_EQ(calfiles::RecordWord(list.records[0], 0), calfiles::RecordWord(r, 0)) << "the id is kept";

  // Without a covering period the fields propose the range as a new period.
  request.start = At(2010, 8, 1);
  // The same request is used again with only its dates moved. August 1 to 3 touches no stored
  // period.
  request.end = At(2010, 8, 3);
  WithDialog(
      [&](HWND dialog) {
        // CB_ERR is what a combo box returns when nothing is selected. The start field then shows
        // August, month 7, taken from the request.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1001, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(Fields(static_cast<TimeValue>(SendDlgItemMessageA(dialog, 1002, DCM_GETVALUE, 0, 0))).tm_mon, 7);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1019), BST_CHECKED);
        Click(dialog, IDCANCEL);
      },
      [&] {
        DialogBoxParamA(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(2502)), calendar_, ConfDlgProc,
                        reinterpret_cast<LPARAM>(&request));
      });
}

TEST_F(CalendarDialogs, PurgeRefusesNoKindAndEmptiesTheChosenStore) {
  ASSERT_TRUE(MakeCalendar());
  Cal().currentDate = At(2011, 6, 15, 12);
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, store::kCallsKind);
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "old call";
  const int all = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
  // Writing the slot only fills the blocks in memory; the call reaches the store with
  // WriteDayRecord on the next line.
  ASSERT_EQ(store::WriteSlotRecord(call, 0, blocks, all), 1);
  ASSERT_EQ(store::WriteDayRecord(base_, At(2010, 6, 15, 12), blocks, true, store::kCallsKind), 1);
  WithDialog(
      [&](HWND dialog) {
        // No kind is ticked yet, so this OK must be refused and must not touch the store.
        Click(dialog, IDOK);
        // Lets messages still waiting in the queue run, so that a dialog that was closing would be
        // gone before the check.
        hv::test::PumpUntilIdle();
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_TRUE(Shown(RID_STRING(13620)));
        // Drops the refusal from the record, so that the count after the dialog covers the
        // confirming question alone.
        hv::test::ClearMessageBoxes();
        CheckDlgButton(dialog, 1404, BST_CHECKED);
        // The range June 1 to 30, 2010 takes in the stored call of June 15, while the shown date
        // is a year later and plays no part in the choice.
        SendDlgItemMessageA(dialog, 1401, DCM_SETVALUE, 0, At(2010, 6, 1));
        SendDlgItemMessageA(dialog, 1402, DCM_SETVALUE, 0, At(2010, 6, 30));
        hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_purge.png");
        hv::test::ScriptMessageBox(IDYES);
        Click(dialog, IDOK);
      },
      [&] { SendMessageA(calendar_, WM_COMMAND, kCmdPurge, 0); });
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u) << "only the question, no error";
  store::DayBlocks read;
  // Any result that is not negative will do: what matters is that the read does not fail and that
  // slot 0 comes back without its text.
  EXPECT_GE(store::ReadDayRecord(base_, At(2010, 6, 15, 12), read, store::kCallsKind, true, true), 0);
  store::CallSlotRecord after;
  store::ReadSlotRecord(after, 0, read, all);
  EXPECT_EQ(after.text1, "");
  EXPECT_NE(TestPlannerOption(cal::kOptChanged), 0u);
}

TEST_F(CalendarDialogs, SearchFindsAHitGoesToItAndIsKeptForTheNextOpening) {
  ASSERT_TRUE(MakeCalendar());
  Cal().currentDate = At(2010, 6, 15, 12);
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, store::kCallsKind);
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  // The search text below is "abc", so a hit proves both that case is ignored and that a match
  // inside a word counts.
  call.text1 = "phone xABCx";
  const int all = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
  ASSERT_EQ(store::WriteSlotRecord(call, 4, blocks, all), 1);
  // The call is stored on June 14, the day before the shown one, so going to the hit must really
  // change the day.
  ASSERT_EQ(store::WriteDayRecord(base_, At(2010, 6, 14, 12), blocks, true, store::kCallsKind), 1);
  // The kept search outlives a dialog and a test. Without this reset, the fields could open with
  // what an earlier search left there.
  KeptSearch() = SearchDlgState{};
  LRESULT result = -1;
  WithDialog(
      [&](HWND dialog) {
        SetDlgItemTextA(dialog, 1501, "abc");
        CheckDlgButton(dialog, 1504, BST_CHECKED);
        // OK runs the search and leaves the dialog open with its hits; it is button 1507 that goes
        // to the hit and closes it.
        Click(dialog, IDOK);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1508, LB_GETCOUNT, 0, 0), 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1507)));
        hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_search.png");
        Click(dialog, 1507);
      },
      [&] { result = SendMessageA(calendar_, WM_COMMAND, kCmdSearch, 0); });
  EXPECT_EQ(result, 1);
  // The move to the hit may still be waiting as a message when the command returns, so the queue
  // is emptied before the calls are examined.
  hv::test::PumpUntilIdle();
  ASSERT_FALSE(CallNames({CalMsgGoToDay}, {}).empty()) << "the calendar went to the hit";
  const auto go = std::find_if(Calls().begin(), Calls().end(), [](const PaneCall& c) { return c.message == CalMsgGoToDay; });
  ASSERT_NE(go, Calls().end());
  EXPECT_EQ(go->kind, 13002);
  EXPECT_EQ(Fields(static_cast<TimeValue>(go->lParam)).tm_mday, 14);
  ASSERT_TRUE(KeptSearch().kept);
  WithDialog(
      [&](HWND dialog) {
        // The reopened dialog shows the hit, its selection and the text without searching again,
        // since OK has not been clicked yet.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1508, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1508, LB_GETCURSEL, 0, 0), 0);
        char text[64] = {};
        GetDlgItemTextA(dialog, 1501, text, sizeof text);
        EXPECT_STREQ(text, "abc");
        // The other search text was never filled in, so emptying this one leaves both empty.
        SetDlgItemTextA(dialog, 1501, "");
        Click(dialog, IDOK);
        hv::test::PumpUntilIdle();
        EXPECT_TRUE(Shown(RID_STRING(13618))) << "two empty texts are refused";
        Click(dialog, IDCANCEL);
      },
      [&] { SendMessageA(calendar_, WM_COMMAND, kCmdSearch, 0); });
}

TEST_F(CalendarDialogs, HolidayRemindersListEveryDueHolidayAndSwitchOffOnlyThoseOnOk) {
  ASSERT_TRUE(MakeCalendar());
  // December 28 is the very day the reminder falls due: the holiday is January 2 (month 0), and
  // five days earlier is December 28. The test therefore also crosses the end of the year.
  now_ = At(2010, 12, 28, 9);
  calfiles::RecordList list;
  for (int i = 0; i < 8; ++i) {
    store::PeriodRecord r{};
    calfiles::HolidayRule h;
    h.kind = 1;
    h.month = 0;
    h.day = 2;
    h.reminder = 1;
    h.daysBefore = 5;
    h.name = "Early " + std::to_string(i);
    calfiles::WriteHolidayRule(r, h);
    list.Append(r);
  }
  ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, list), 1);
  WithDialog(
      [&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1600, LB_GETCOUNT, 0, 0), 8) << "all of them, scrolling";
        Click(dialog, IDCANCEL);
      },
      [&] { SendMessageA(calendar_, WM_COMMAND, kCmdHolidayReminders, 0); });
  // Loaded again from the file, because the list in memory dates from before the dialog and could
  // not show a change.
  ASSERT_EQ(calfiles::LoadHolidays(base_, folder_, list), 1);
  EXPECT_EQ(calfiles::DueHolidayReminders(list, now_).size(), 8u) << "cancel keeps them";
  WithDialog([&](HWND dialog) { Click(dialog, IDOK); }, [&] { SendMessageA(calendar_, WM_COMMAND, kCmdHolidayReminders, 0); });
  ASSERT_EQ(calfiles::LoadHolidays(base_, folder_, list), 1);
  // After OK the same moment yields no due holiday, so the reminders were switched off in the file
  // itself.
  EXPECT_TRUE(calfiles::DueHolidayReminders(list, now_).empty());
}

TEST_F(CalendarDialogs, TheContainerOffersThePanesOfItsHostAndPassesADroppedCard) {
  ASSERT_TRUE(MakeCalendar());
  // Two plain windows act as the card book and the notes book. The frame has to know them, because
  // the panes offered depend on which one is the host.
  HWND cardBook = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, main_, nullptr, nullptr, nullptr);
  HWND notesBook = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, main_, nullptr, nullptr, nullptr);
  frame::Frame().cardBook = cardBook;
  frame::Frame().notesBook = notesBook;
  HWND cardContainer = CreatePaneContainer(cardBook, 0xF, nullptr);
  HWND notesContainer = CreatePaneContainer(notesBook, 0xF, nullptr);
  ASSERT_TRUE(cardContainer && notesContainer);
  MoveWindow(cardContainer, 0, 0, 380, 280, TRUE);
  // Reads the menu anew at each call, since attaching the panes to another host changes its items.
  // A 0 in the list is a separator.
  auto menuIds = [] {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(ContainerKindMenu()); ++i) ids.push_back(GetMenuItemID(ContainerKindMenu(), i));
    return ids;
  };
  AttachPanesToHost(notesContainer, notesBook);
  EXPECT_EQ(menuIds(), (std::vector<UINT>{1000, 1001, 1002, 1004, 1003, 0u, 1010}));
  // The panes move here straight from the notes container. For the card book, item 1004 is missing
  // from the menu, while the calendar below is offered only 1004 and 1003 of the panes.
  AttachPanesToHost(cardContainer, cardBook);
  EXPECT_EQ(menuIds(), (std::vector<UINT>{1000, 1001, 1002, 1003, 0u, 1010}));
  EXPECT_EQ(GetParent(Pane(13001)), cardContainer);
  EXPECT_EQ(ContainerShowsPane(cardContainer, 1000), 1);
  SendMessageA(cardContainer, WM_COMMAND, 1003, 0);
  EXPECT_EQ(ContainerShowsPane(cardContainer, 1003), 1);
  EXPECT_FALSE(IsWindowVisible(Pane(13001)));
  // Goes back to the first pane, because a dropped card is passed to the pane on show and pane
  // 13001 has just been hidden.
  SendMessageA(cardContainer, WM_COMMAND, 1000, 0);
  Calls().clear();
  SendMessageA(cardContainer, WM_COMMAND, kContainerDropCard, MAKELPARAM(40, 50));
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].kind, 13001);
  EXPECT_EQ(Calls()[0].wParam, static_cast<WPARAM>(kContainerDropCard));
  EXPECT_EQ(Calls()[0].lParam, MAKELPARAM(40, 50));
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(cardContainer), "companion-container.png");
  // Returns the panes to the calendar before the containers are destroyed; DestroyWindow also
  // destroys child windows and would take the panes with it.
  AttachPanesToHost(nullptr, calendar_);
  EXPECT_EQ(GetParent(Pane(13001)), calendar_);
  EXPECT_EQ(menuIds(), (std::vector<UINT>{1004, 1003, 0u, 1010}));
  // The frame outlives this test's windows, so the handles are cleared and not left pointing at
  // windows that go away.
  frame::Frame().cardBook = frame::Frame().notesBook = nullptr;
  DestroyWindow(cardContainer);
  DestroyWindow(notesContainer);
}

TEST_F(CalendarDialogs, TheInformationBarNamesThePeriodOfTheDay) {
  ASSERT_TRUE(MakeCalendar());
  Cal().currentDate = At(2010, 6, 15, 12);
  calfiles::RecordList list;
  store::PeriodRecord r{};
  calfiles::SetRecordWord(r, 12, static_cast<std::uint32_t>(At(2010, 6, 1, 5)));
  calfiles::SetRecordWord(r, 16, static_cast<std::uint32_t>(At(2010, 6, 30, 5)));
  calfiles::SetRecordName(r, "June term");
  list.Append(r);
  ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, list), 1);
  HWND bar = CreateWindowExA(0, cal::CalendarText(RID_STRING(13509)).c_str(), "", WS_CHILD | WS_VISIBLE, 0, 600, 900, 24,
                             calendar_, nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  // The bar answers the close request with 1 and stays, as the painting checks below still use it.
  EXPECT_EQ(SendMessageA(bar, WM_CLOSE, 0, 0), 1);
  const RECT pane = InfoBarPaneRect(RECT{0, 0, 900, 24}, 16, 2);
  // Worked out, 900 - 32 is 868, a third of it is 289 in whole numbers, and 289 + 24 + 1 puts the
  // left edge at 314.
  EXPECT_EQ(pane.left, 0 + (900 - 32) / 3 + 24 + 1);
  InvalidateRect(bar, nullptr, TRUE);
  // Paints at once; otherwise the image could be taken before the bar had drawn the period.
  UpdateWindow(bar);
  const QImage image = hv::test::GrabWindow(bar);
  hv::test::SavePng(image, "infobar.png");
  bool teal = false;  // the name's pixels lean to teal (anti-aliased)
  for (int y = 0; y < image.height() && !teal; ++y)
    for (int x = pane.left; x < pane.right && !teal; ++x) {
      const QColor c = image.pixelColor(x, y);
      // Grey pixels have equal channels and cannot pass. A pixel of red 0, green 128 and blue 128
      // does, and so does a paler edge pixel as long as both differences exceed 40.
      teal = c.green() > c.red() + 40 && c.blue() > c.red() + 40;
    }
  EXPECT_TRUE(teal) << "the period's name is drawn";
  DestroyWindow(bar);
}

}  // namespace
}  // namespace caltest
