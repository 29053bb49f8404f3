// The calendar window with recording panes: date changes and reloads, going to a pane's day,
// the clock, the close, and the faults mended in each.
#include "CalendarTestSupport.h"

#include <fstream>

#include "calendar/CalendarState.h"
#include "calendar/CalendarWindow.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarSettings.h"
#include "frame/FrameState.h"
#include "platform/sys/File.h"
#include "platform/win/TestSupport.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"

namespace caltest {
namespace {

using CalendarWindow = CalendarTest;

const std::vector<UINT> kDayMessages = {CalMsgSaveReload, CalMsgGoToDay};

TEST_F(CalendarWindow, SetDateAloneReloadsNothingAndOneReloadFollows) {
  ASSERT_TRUE(MakeCalendar());
  const TimeValue other = At(2010, 7, 2, 9);
  SendMessageA(calendar_, CalMsgSetDate, 0, other);
  EXPECT_TRUE(CallNames(kDayMessages, {}).empty());
  EXPECT_EQ(Cal().currentDate, other);
  EXPECT_EQ(CalSettings().lastShownDate, other);
  // Another time on the same day changes nothing, not even the last shown date.
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2010, 7, 2, 18));
  EXPECT_EQ(Cal().currentDate, other);
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  EXPECT_EQ(CallNames(kDayMessages, {}),
            (std::vector<std::string>{"13002 1426", "13003 1426", "13001 1426"}));
  EXPECT_EQ(Cal().loadedDate, other);
  Calls().clear();
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  EXPECT_TRUE(CallNames(kDayMessages, {}).empty()) << "a second reload does nothing";
}

TEST_F(CalendarWindow, MonthCalendarsFollowTheDate) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSetDate, 3, At(2010, 9, 20, 9));
  // Month 3 shows September; the big month two months earlier, the sixth three months later.
  EXPECT_EQ(cal::CompareDates(static_cast<TimeValue>(SendMessageA(Cal().months[2], CalMsgMonthQuery, 0, 0)),
                              At(2010, 9, 20, 9)), 0);
  EXPECT_EQ(cal::CompareDates(static_cast<TimeValue>(SendMessageA(Cal().months[0], CalMsgMonthQuery, 0, 0)),
                              At(2010, 7, 20, 9)), 0);
  EXPECT_EQ(cal::CompareDates(static_cast<TimeValue>(SendMessageA(Cal().months[5], CalMsgMonthQuery, 0, 0)),
                              At(2010, 12, 20, 9)), 0);
}

struct GoToCase {
  int kind;
  std::vector<std::string> order;
};

TEST_F(CalendarWindow, GoToDayTellsTheAskingPaneThenReloadsTheOthersInItsOrder) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  const GoToCase cases[] = {
      {13001, {"13001 1431", "13002 1426", "13003 1426"}},
      {13002, {"13002 1431", "13003 1426", "13001 1426"}},
      {13003, {"13003 1431", "13002 1426", "13001 1426"}},
  };
  int day = 1;
  for (const GoToCase& c : cases) {
    Calls().clear();
    const TimeValue date = At(2010, 8, day++, 14, 15);
    EXPECT_EQ(SendMessageA(calendar_, CalMsgGoToDay, static_cast<WPARAM>(c.kind), date), 1);
    EXPECT_EQ(CallNames(kDayMessages, {}), c.order) << c.kind;
    EXPECT_EQ(Cal().loadedDate, Cal().currentDate);
    EXPECT_EQ(cal::CompareDates(Cal().currentDate, date), 0);
  }
  // The day already shown: only the asking pane hears of it.
  Calls().clear();
  EXPECT_EQ(SendMessageA(calendar_, CalMsgGoToDay, 13002, At(2010, 8, 3, 8)), 0);
  EXPECT_EQ(CallNames(kDayMessages, {}), (std::vector<std::string>{"13002 1431"}));
  // A to-do position goes to the to-do pane alone.
  Calls().clear();
  SendMessageA(calendar_, CalMsgGoToDay, 13004, At(2010, 2, 1, 0, 30));
  EXPECT_EQ(CallNames(kDayMessages, {}), (std::vector<std::string>{"13004 1431"}));
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2010, 8, 3)), 0);
}

TEST_F(CalendarWindow, NoPaneReadsAnotherDayOverUnsavedRows) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  const TimeValue shown = Cal().currentDate;
  Answers().save[13003] = 0;  // the day list cannot write its day
  Calls().clear();
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2010, 9, 1));
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  EXPECT_TRUE(CallNames({CalMsgSaveReload}, {}).empty()) << "nothing reloads";
  EXPECT_EQ(Cal().currentDate, shown) << "the calendar goes back to the day the panes hold";
  EXPECT_EQ(Cal().loadedDate, shown);
  // Going to a pane's day likewise leaves every pane where it is.
  Calls().clear();
  EXPECT_EQ(SendMessageA(calendar_, CalMsgGoToDay, 13001, At(2010, 9, 3)), 0);
  EXPECT_TRUE(CallNames(kDayMessages, {}).empty());
  EXPECT_EQ(Cal().currentDate, shown);
}

TEST_F(CalendarWindow, TheClockChecksAlarmsRollsOverAtMidnightAndWaitsForADialog) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  now_ = At(2010, 6, 15, 23, 59, 58);
  Calls().clear();
  SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
  EXPECT_EQ(CallNames({}, {kCmdCheckAlarms}), (std::vector<std::string>{"13001 cmd:13082"})) << "the first tick";
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, now_), 0);
  // Midnight while a dialog is open: the alarms are checked, the day waits.
  HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Cal().openCalendarDialog = dialog;
  now_ = At(2010, 6, 16, 0, 0, 1);
  Calls().clear();
  SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
  EXPECT_TRUE(CallNames({CalMsgSaveReload}, {kCmdCarryForward}).empty());
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2010, 6, 15)), 0);
  DestroyWindow(dialog);
  // The first tick after the dialog closed rolls over: carry forward, then the new day.
  now_ += 1;
  Calls().clear();
  SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
  EXPECT_EQ(CallNames({CalMsgSaveReload}, {kCmdCarryForward}),
            (std::vector<std::string>{"13002 cmd:13059", "13003 cmd:13059", "13002 1426", "13003 1426", "13001 1426"}));
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2010, 6, 16)), 0);
  EXPECT_EQ(Cal().loadedDate, Cal().currentDate);
  // In 2030 the clock does nothing at all.
  now_ = At(2030, 1, 2, 0, 0, 5);
  Calls().clear();
  const TimeValue shown = Cal().currentDate;
  for (int i = 0; i < 5; ++i) SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Cal().currentDate, shown);
}

TEST_F(CalendarWindow, ARollOverThatCannotSaveWaitsForTheNextDay) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  now_ = At(2010, 6, 15, 23, 59, 59);
  SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
  Answers().save[13002] = 0;
  now_ = At(2010, 6, 16, 0, 0, 1);
  Calls().clear();
  SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
  EXPECT_EQ(CallNames({}, {kCmdCarryForward}).size(), 2u);
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, At(2010, 6, 15)), 0) << "back on the day the panes hold";
  // No retry every second.
  Calls().clear();
  for (int s = 2; s < 10; ++s) {
    now_ = At(2010, 6, 16, 0, 0, s);
    SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
  }
  EXPECT_TRUE(CallNames({CalMsgSaveReload}, {kCmdCarryForward, kCmdSavePaneDay}).empty());
}

TEST_F(CalendarWindow, ATimeChangeReloadsTheScheduleAndAZoneChangeTheOtherPanes) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  Calls().clear();
  SendMessageA(calendar_, WM_TIMECHANGE, 0, 0);
  EXPECT_EQ(CallNames({CalMsgSaveReload}, {}), (std::vector<std::string>{"13001 1426"}));
  Cal().homeZoneId = 250;  // the zone in force is another than at the last change
  Calls().clear();
  SendMessageA(calendar_, WM_TIMECHANGE, 0, 0);
  EXPECT_EQ(CallNames({CalMsgSaveReload}, {}), (std::vector<std::string>{"13001 1426", "13002 1426", "13003 1426"}));
  EXPECT_EQ(Cal().loadedDate, Cal().currentDate);
}

std::string BackupOf(const std::string& base) { return base + "RPAT.HVJ"; }

TEST_F(CalendarWindow, CloseWithChangesAskedYesSavesAndOnlyThenDropsTheBackup) {
  ASSERT_TRUE(MakeCalendar());
  std::ofstream(base_ + "RPAT.HVW") << "patterns";
  std::ofstream(BackupOf(base_)) << "patterns";
  Answers().modified[13002] = 1;
  frame::Frame().answerInEffect = 9;  // a save-all run's yes to all
  // The save fails (a pane cannot write): the close is refused and the backup stays.
  Answers().save[13001] = 0;
  EXPECT_EQ(SendMessageA(calendar_, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(sys::FileExists(BackupOf(base_)));
  // It saves: the close goes on and the backup goes.
  Answers().save[13001] = 1;
  EXPECT_EQ(SendMessageA(calendar_, WM_CLOSE, 0, 0), 1);
  EXPECT_FALSE(sys::FileExists(BackupOf(base_)));
  frame::Frame().answerInEffect = 0;
}

TEST_F(CalendarWindow, CloseAnsweredNoDropsChangesAndCancelKeepsTheCalendar) {
  ASSERT_TRUE(MakeCalendar());
  std::ofstream(base_ + "RPAT.HVW") << "edited";
  std::ofstream(BackupOf(base_)) << "before";
  SetPlannerOption(cal::kOptChanged, 1);
  LRESULT answer = -1;
  WithDialog([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); },
             [&] { answer = SendMessageA(calendar_, WM_CLOSE, 0, 0); });
  EXPECT_EQ(answer, 0);
  Calls().clear();
  WithDialog([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDNO, 0); },
             [&] { answer = SendMessageA(calendar_, WM_CLOSE, 0, 0); });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(CallNames({}, {kCmdDropChanges}),
            (std::vector<std::string>{"13001 cmd:13057", "13002 cmd:13057", "13003 cmd:13057", "13004 cmd:13057"}));
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(base_ + "RPAT.HVW", text));
  EXPECT_EQ(text, "before") << "the backup was put back over the data file";
}

TEST_F(CalendarWindow, CommandsNotItsOwnGoToTheDayPanesInOrder) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, WM_COMMAND, 13072, 5);
  EXPECT_EQ(CallNames({}, {13072}), (std::vector<std::string>{"13001 cmd:13072", "13002 cmd:13072", "13003 cmd:13072"}));
  EXPECT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdNothing, 0), 0);
}

// A pane whose editor refuses its commit: the other rows are written, the answer is 0 and the
// editor keeps its text and its modification mark.
TEST_F(CalendarWindow, SavePaneDayWithARefusedCommitWritesTheRestAndAnswersZero) {
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  HWND calls = Pane(13002);
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(calls, kSelEditor));
  SetWindowTextA(editor, "half typed");
  SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  PaneSetValue(calls, 1, kSelModified);
  Answers().commit[13002] = 0;
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kCallsKind);
  day[0] = "\t\t\t\t\t\t\t\t\t\t\t\t";
  day[0].replace(0, 0, "Ring the bank");
  EXPECT_EQ(SavePaneDay(calls, day, 0, store::kCallsKind), 0);
  store::DayBlocks back;
  ASSERT_EQ(store::ReadDayRecord(base_, Cal().loadedDate, back, store::kCallsKind, true, true), 1) << "the day was written";
  EXPECT_EQ(back[0].substr(0, 13), "Ring the bank");
  char text[32];
  GetWindowTextA(editor, text, sizeof text);
  EXPECT_STREQ(text, "half typed");
  EXPECT_NE(SendMessageA(editor, EM_GETMODIFY, 0, 0), 0);
  EXPECT_EQ(PaneGetValue(calls, kSelModified), 0);
  // With the commit taken the answer is 1.
  Answers().commit[13002] = 1;
  PaneSetValue(calls, 1, kSelModified);
  EXPECT_EQ(SavePaneDay(calls, day, 0, store::kCallsKind), 1);
  EXPECT_EQ(Cal().openCalendarDialog, nullptr);
}

}  // namespace
}  // namespace caltest
