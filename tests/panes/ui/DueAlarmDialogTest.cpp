// The due-alarm check and its dialog under the calendar's clock stepped a minute at a time: one
// ring and one dialog per alarm, later alarms joining the open dialog, the dialog kept on top,
// going to the entry, snoozing, and the kept list while another day is shown.
#include "tests/panes/ui/DialogTestSupport.h"

#include <map>

#include "calendar/CalendarState.h"
#include "engine/EngineTime.h"
#include "panes/DueAlarms.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/DueAlarms.h"
#include "platform/sound/Sound.h"

namespace {

using namespace dialogtest;

// Steps a fake clock through schedule entries with alarms and checks when the alarm dialog opens,
// what it lists and what its buttons do. Put writes entries into days_, which the stored-day
// reader hands to the alarm check, and Step moves now_ and runs that check each minute.
// ShowDueAlarms runs its dialog modally, so a thread timer calls WatchDialogs from inside the
// dialog's message loop, and that passes the dialog to the script in g_onDialog. The script must
// be set before the clock moves and must close the dialog, or the check does not return. Slots are
// 15 minutes long: slot 40 is 10:00.
ScheduleEntry AlarmEntry(const std::string& text, int leadMinutes) {
  ScheduleEntry e;
  e.flags = kUnsetPackedWord | kScheduleAlarmOn | kScheduleHasText;
  SetAlarmLeadHours(&e.flags, leadMinutes / 60, 0, 1);
  SetAlarmLeadMinutes(&e.flags, leadMinutes % 60, 0, 1);
  e.text = text;
  return e;
}

// What the alarm dialogs showed, and what the script did to them.
struct Seen {
  int dialogs = 0;
  std::vector<TimeValue> openedAt;
  std::vector<std::vector<std::string>> lines;
};

std::function<void(HWND)> g_onDialog;
HWND g_lastHandled = nullptr;
// "#32770" is the window class of Windows dialogs. Without a script set, a dialog found here is
// left alone.
void CALLBACK WatchDialogs(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindWindowA("#32770", nullptr);
  if (!dialog || dialog == g_lastHandled || !g_onDialog) return;
  // Noted before the script runs, because a script may pump messages itself (Picture does) and the
  // timer would otherwise start it again on the same dialog.
  g_lastHandled = dialog;
  g_onDialog(dialog);
}

std::vector<UINT> g_calendarMessages;
std::vector<LPARAM> g_goToDates;
WNDPROC g_calendarProc = nullptr;
// Stands in for the calendar's window procedure: it notes the date of a go-to-day message and
// swallows it, so the calendar does not change its day, and hands on the other messages.
LRESULT CALLBACK RecordingCalendar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CalMsgGoToDay) {
    g_goToDates.push_back(lParam);
    return 0;
  }
  return CallWindowProcA(g_calendarProc, window, message, wParam, lParam);
}

class PanesUiDueAlarms : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    ASSERT_TRUE(MakeCalendar());
    panes_ui::ResetDueAlarms();
    // The reader and the sound recorder capture this fixture, so TearDown has to clear both before
    // the fixture is gone.
    panes_ui::SetStoredDayReader([this](TimeValue day, DayTextBlocks& blocks) {
      auto it = days_.find(day);
      if (it == days_.end()) return false;
      blocks = it->second;
      return true;
    });
    sound::SetSoundRecorder([this](const std::string& path, DWORD flags) {
      sounds_.push_back(path);
      EXPECT_TRUE(flags & SND_ASYNC) << "an alarm never holds the loop";
    });
    g_onDialog = nullptr;
    g_lastHandled = nullptr;
    g_goToDates.clear();
    timer_ = SetTimer(nullptr, 0, 20, WatchDialogs);
  }
  void TearDown() override {
    // The timer stops first, so no script runs while the state it uses is taken down.
    KillTimer(nullptr, timer_);
    g_onDialog = nullptr;
    panes_ui::SetStoredDayReader({});
    panes_ui::ResetDueAlarms();
    sound::SetSoundRecorder({});
    CalendarTest::TearDown();
  }
  // Reads the slot, replaces one entry and writes the slot back, so entries already put at other
  // indexes stay. A day used for the first time gets its blocks filled with tabs before the slot
  // is read.
  void Put(TimeValue day, int slot, int index, const ScheduleEntry& e) {
    DayTextBlocks& blocks = days_[day];
    if (blocks[0].empty())
      for (auto& b : blocks) b.assign(12, '\t');
    ScheduleSlotEntries entries;
    ASSERT_GE(ReadScheduleSlot(entries, slot, blocks, kScheduleAllParts), 0);
    entries[static_cast<std::size_t>(index)] = e;
    ASSERT_TRUE(WriteScheduleSlot(entries, slot, blocks));
  }
  // Steps the calendar's clock a minute at a time, running the check as the clock timer does.
  void Step(TimeValue from, TimeValue to) {
    // now_ itself is the loop variable, so the check and the scripts see the same minute. The end
    // minute is included: 9:30 to 10:30 makes 61 checks.
    for (now_ = from; now_ <= to; now_ += 60) panes_ui::ShowDueAlarms(nullptr);
  }
  // Every dialog: its lines noted, then closed.
  void CloseEach(Seen& seen) {
    // Holds seen by reference, so the caller's Seen must live as long as the clock is stepped.
    g_onDialog = [this, &seen](HWND dialog) {
      ++seen.dialogs;
      seen.openedAt.push_back(now_);
      seen.lines.push_back(Lines(dialog, 2001, true));
      Press(dialog, IDCANCEL);
    };
  }
  std::map<TimeValue, DayTextBlocks> days_;
  std::vector<std::string> sounds_;
  UINT_PTR timer_ = 0;
};

TEST_F(PanesUiDueAlarms, AnAlarmSteppedThroughRingsOnceWithOneDialogAtItsDueMinute) {
  const TimeValue day = At(2010, 6, 15);
  // Slot 40 starts at 40 * 15 = 600 minutes, which is 10:00, and a lead of 15 makes the alarm due
  // at 9:45.
  Put(day, 40, 0, AlarmEntry("Dentist", 15));
  Seen seen;
  CloseEach(seen);
  const int beeps = hv::test::BeepCount();
  Step(At(2010, 6, 15, 9, 30), At(2010, 6, 15, 10, 30));
  ASSERT_EQ(seen.dialogs, 1);
  EXPECT_EQ(seen.openedAt[0], At(2010, 6, 15, 9, 45));
  EXPECT_EQ(seen.lines[0], std::vector<std::string>{"Dentist"});
  // Recorded sounds and beeps are added up, so the ring may come either way, but exactly once in
  // the hour.
  EXPECT_EQ(static_cast<int>(sounds_.size()) + hv::test::BeepCount() - beeps, 1) << "one sound, never silence";
}

TEST_F(PanesUiDueAlarms, AJumpOverTheDueMinuteAndAnAlarmBeforeMidnightStillRing) {
  Put(At(2010, 6, 15), 40, 0, AlarmEntry("Dentist", 15));
  // Slot 1 is 0:15 on the 16th. Thirty minutes earlier is 23:45 on the 15th, so the check has to
  // look into the next day's entries as well.
  Put(At(2010, 6, 16), 1, 0, AlarmEntry("Night train", 30));
  Seen seen;
  CloseEach(seen);
  Step(At(2010, 6, 15, 9, 40), At(2010, 6, 15, 9, 40));
  // The clock goes from 9:40 straight to 9:50 and no check runs at 9:45; the alarm must still ring
  // at the later check.
  Step(At(2010, 6, 15, 9, 50), At(2010, 6, 15, 9, 50));
  ASSERT_EQ(seen.dialogs, 1);
  Step(At(2010, 6, 15, 23, 30), At(2010, 6, 16, 0, 30));
  ASSERT_EQ(seen.dialogs, 2);
  EXPECT_EQ(seen.openedAt[1], At(2010, 6, 15, 23, 45));
}

TEST_F(PanesUiDueAlarms, TheDialogStaysOnTopAndAnAlarmDueWhileItIsOpenJoinsIt) {
  const TimeValue day = At(2010, 6, 15);
  Put(day, 40, 0, AlarmEntry("Dentist", 15));
  // A lead of 14 makes this one due at 9:46, a minute after the first opens the dialog.
  Put(day, 40, 1, AlarmEntry("Bring the X-rays", 14));
  bool topmost = false, raisedAgain = false;
  int dialogsWhileOpen = 0;
  std::vector<std::string> lines;
  int opened = 0;
  g_onDialog = [&](HWND dialog) {
    ++opened;
    topmost = GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST;
    // Takes the topmost style away, so that finding it again after the timer message shows the
    // dialog put itself back on top.
    SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SendMessageA(dialog, WM_TIMER, 13101, 0);
    raisedAgain = GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST;
    now_ += 60;  // the next minute's check runs while the dialog is up
    panes_ui::ShowDueAlarms(nullptr);
    dialogsWhileOpen = panes_ui::AlarmDialogWindow() == dialog ? 1 : 0;
    lines = Lines(dialog, 2001, true);
    Picture(dialog, "alarm_dialog.png");
    Press(dialog, IDCANCEL);
  };
  now_ = At(2010, 6, 15, 9, 45);
  panes_ui::ShowDueAlarms(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(topmost);
  EXPECT_TRUE(raisedAgain);
  EXPECT_EQ(dialogsWhileOpen, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"Dentist", "Bring the X-rays"}));
  EXPECT_EQ(panes_ui::AlarmDialogWindow(), nullptr);
}

TEST_F(PanesUiDueAlarms, GoToPostsTheGoToDayMessageWithTheSlotsTime) {
  Put(At(2010, 6, 15), 40, 0, AlarmEntry("Dentist", 15));
  // The old procedure is kept because RecordingCalendar passes messages on to it, and it goes back
  // on the window at the end.
  g_calendarProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(Cal().window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingCalendar)));
  g_onDialog = [](HWND dialog) { Press(dialog, IDOK); };
  now_ = At(2010, 6, 15, 9, 45);
  panes_ui::ShowDueAlarms(nullptr);
  // The message is posted, not sent, so it has to be pumped while the recording procedure is still
  // in place.
  hv::test::PumpUntilIdle();
  SetWindowLongPtrA(Cal().window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_calendarProc));
  EXPECT_EQ(g_goToDates, std::vector<LPARAM>{At(2010, 6, 15, 10, 0)});
}

TEST_F(PanesUiDueAlarms, SnoozingTheLastLineDisablesGoToAndSnoozeAndRingsAgainAfterTheSnooze) {
  Put(At(2010, 6, 15), 40, 0, AlarmEntry("Dentist", 15));
  bool goToOff = false, snoozeOff = false;
  int dialogs = 0;
  std::vector<TimeValue> at;
  g_onDialog = [&](HWND dialog) {
    ++dialogs;
    at.push_back(now_);
    if (dialogs == 1) {
      // Snoozing takes the only line out of the list. That leaves nothing to go to or snooze, so
      // both buttons go grey while the dialog stays open until Cancel.
      Press(dialog, 2002);
      goToOff = !IsWindowEnabled(GetDlgItem(dialog, IDOK));
      snoozeOff = !IsWindowEnabled(GetDlgItem(dialog, 2002));
      EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open";
    }
    Press(dialog, IDCANCEL);
  };
  // Rung at 9:45 and snoozed for 5 minutes, the alarm is due again at 9:50; the Cancel there ends
  // it for the rest of the run.
  CalLayout().snoozeMinutes = 5;
  Step(At(2010, 6, 15, 9, 30), At(2010, 6, 15, 10, 30));
  EXPECT_TRUE(goToOff);
  EXPECT_TRUE(snoozeOff);
  EXPECT_EQ(at, (std::vector<TimeValue>{At(2010, 6, 15, 9, 45), At(2010, 6, 15, 9, 50)}));
}

TEST_F(PanesUiDueAlarms, WithAnotherDayShownTodaysAlarmRingsFromTheKeptList) {
  const TimeValue today = At(2010, 6, 15);
  Put(today, 40, 0, AlarmEntry("Dentist", 15));
  panes_ui::KeepAlarmList(panes::BuildKeptAlarmList(today, days_[today]));
  // From here the reader finds no day, so the alarm can only come from the kept list.
  days_.clear();  // the store is not read for a day the kept list holds
  Seen seen;
  CloseEach(seen);
  Step(At(2010, 6, 15, 9, 30), At(2010, 6, 15, 10, 0));
  ASSERT_EQ(seen.dialogs, 1);
  EXPECT_EQ(seen.openedAt[0], At(2010, 6, 15, 9, 45));
}

}  // namespace

namespace {

// An entry typed for 19:24 sits in the 19:15 slot; its alarm rings at 19:24, whether the clock
// passes the slot's start first or the entry was made after it.
TEST_F(PanesUiDueAlarms, AnAlarmRingsAtTheMinuteItsEntryStartsInsideItsSlot) {
  // The starting minutes lie on both sides of the slot's start at 19:15 (77 * 15 = 1155 minutes).
  // The last case has a lead of 5, so 19:24 becomes 19:19.
  struct Case { int leadMinutes; TimeValue from, expected; };
  const Case cases[] = {
      {0, At(2010, 6, 15, 19, 10), At(2010, 6, 15, 19, 24)},
      {0, At(2010, 6, 15, 19, 20), At(2010, 6, 15, 19, 24)},
      {5, At(2010, 6, 15, 19, 10), At(2010, 6, 15, 19, 19)},
  };
  for (const Case& c : cases) {
    // The cases share one day and one slot, so the alarms already handled and the stored day are
    // cleared before each.
    panes_ui::ResetDueAlarms();
    days_.clear();
    ScheduleEntry e = AlarmEntry("Call home", c.leadMinutes);
    // The entry's own start of 19:24 must win over its slot's 19:15 when the due minute is worked
    // out.
    e.time = engine::PackRange(19, 24, 20, 0);
    Put(At(2010, 6, 15), 77, 0, e);
    Seen seen;
    CloseEach(seen);
    Step(c.from, At(2010, 6, 15, 19, 40));
    ASSERT_EQ(seen.dialogs, 1) << c.leadMinutes << " from " << c.from;
    EXPECT_EQ(seen.openedAt[0], c.expected) << c.leadMinutes << " from " << c.from;
  }
}

}  // namespace
