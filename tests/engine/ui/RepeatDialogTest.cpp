// The repeat dialogs driven by messages under the offscreen platform: the opening rules, the
// codes and messages of Add, Change and Delete, the series listed, the masking of separators and
// tildes, and pictures of the dialogs under build/test-output/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "FakeRepeatPane.h"
#include "frame/FrameState.h"
#include "engine/RepeatSeriesText.h"
#include "engine/RepeatWriter.h"
int SlotEngineDestroy();  // engine/SlotEngine.h, whose entry record the panes name too
#include "engine/ui/RepeatDialog.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"
#include "tests/support/UserFolders.h"

namespace {

// Takes the full year and a month from 1 to 12, which the fields hold as years since 1900 and
// months from 0. The -1 leaves summer time to the conversion.
TimeValue Local(int y, int m, int d, int h = 0, int min = 0) {
  TimeFields f{};
  f.tm_year = y - 1900;
  f.tm_mon = m - 1;
  f.tm_mday = d;
  f.tm_hour = h;
  f.tm_min = min;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// The month control of the panes, reduced to its 31 day marks.
int g_marks[31];
// Copies at most 31 marks and no more than the count in wParam, so a shorter array behind lParam
// is not overrun. The marks live in a global, which lets a test set them without sending a
// message.
LRESULT CALLBACK MonthStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMonthSetMarks || message == kMonthGetMarks) {
    int* marks = reinterpret_cast<int*>(lParam);
    for (int i = 0; i < 31 && i < static_cast<int>(wParam); ++i) {
      if (message == kMonthSetMarks) g_marks[i] = marks[i];
      else marks[i] = g_marks[i];
    }
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::function<void()> g_script;
// Runs the test's script once from within a dialog's message loop. DeleteSeries does not return
// until its question is answered, so the test sets the timer first and the script answers while
// the call waits. Killing the timer before the script runs keeps it from firing again if the
// script dispatches messages.
void RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_script) g_script();
}

// Gives each test a fresh folder, a fixed clock and an open dialog working on store_. The marks,
// the fake pane and the recorded message boxes outlive a test, so SetUp resets them. The dialog is
// handed a pointer to store_, so the window is destroyed before the store is closed, here and in
// tests that open a second dialog.
class EngineUiRepeatDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a literal, because mkdtemp writes the final name over the X's.
    char pattern[] = "/tmp/hv-repeat-ui-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    halvern_test::PointUserFoldersInto(folder_);
    zn::TimeLibraryConfig config;
    config.systemZone = "UTC";
    config.cityFile = folder_ + "/no-cities.dat";
    zn::ConfigureTimeLibrary(config);
    std::filesystem::create_directories(zn::DataFolder());
    base_ = folder_ + "/Cal";
    store::SetOpenCalendarBasePath(base_);
    store::ClearJournalCheckedFlags();
    hv::test::Init();
    hv::test::EnableTestMode();
    hv::test::ClearMessageBoxes();
    frame::Frame().resources = LoadLibraryA("uitext.dll");  // the messages' texts
    RegisterDateControlClasses();
    // The calendar's month control is not linked here: a stand-in takes its class name.
    static char monthClass[64] = {};
    LoadStringA(LoadLibraryA("uitext.dll"), kMiniCalendarClassText, monthClass, sizeof monthClass);
    WNDCLASSA wc{};
    wc.lpfnWndProc = MonthStandIn;
    wc.lpszClassName = monthClass;
    // Has to come before Open, since by default a dialog is not created when the class of one of
    // its controls is unknown.
    RegisterClassA(&wc);
    std::fill(std::begin(g_marks), std::end(g_marks), 0);
    TheFakeRepeatPane() = FakeRepeatPane{};
    sys::SetClockOverride(Local(2026, 6, 15, 10));
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    CloseRepeatStore(store_);
    SlotEngineDestroy();
    sys::SetClockOverride(std::nullopt);
    hv::test::PumpUntilIdle();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // Shows the dialog without a modal loop, so the test goes on at once and drives it by messages.
  // A test that filled the store beforehand saves and closes it first, because this opens the same
  // member again. EXPECT is used since ASSERT cannot stand in a function that returns a value.
  HWND Open(int kind) {
    EXPECT_EQ(OpenRepeatStore(store_, base_, kind), 1);
    dialog_ = CreateDialogParamA(LoadLibraryA("uitext.dll"), MAKEINTRESOURCEA(RepeatDialogTemplate(kind)), nullptr,
                                 RecDlgProc, reinterpret_cast<LPARAM>(&store_));
    EXPECT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    return dialog_;
  }
  // Sent, not posted, so the handler has finished, message boxes included, when this returns. It
  // reaches the dialog even when the button is disabled.
  void Press(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Set(int id, const char* text) { SetDlgItemTextA(dialog_, id, text); }
  // Unlike a click, CheckDlgButton leaves the other radio buttons of the group as they are, so a
  // test unticks the old choice itself.
  void Tick(int id, bool on = true) { CheckDlgButton(dialog_, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Dates(TimeValue first, TimeValue last) {
    SendDlgItemMessageA(dialog_, kFirstDateField, DCM_SETVALUE, 0, first);
    SendDlgItemMessageA(dialog_, kLastDateField, DCM_SETVALUE, 0, last);
  }
  // Gives the expected text of a message, with insert in place of %1. When insert is given the
  // string must contain %1, otherwise replace throws for a position past the end.
  std::string Text(UINT id, const char* insert = nullptr) {
    char text[300] = {};
    LoadStringA(LoadLibraryA("uitext.dll"), id, text, sizeof text);
    std::string s = text;
    if (insert) s.replace(s.find("%1"), 2, insert);
    return s;
  }
  std::string LastMessage() {
    const auto& calls = hv::test::MessageBoxCalls();
    return calls.empty() ? std::string() : calls.back().text;
  }
  std::vector<std::string> ListedSeries() {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendDlgItemMessageA(dialog_, kSeriesList, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[300] = {};
      SendDlgItemMessageA(dialog_, kSeriesList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // A weekly series on Mondays over June 2026, as the calls dialog would be filled.
  void FillWeekly(const char* subject) {
    Set(kSubjectEdit, subject);
    Dates(Local(2026, 6, 1), Local(2026, 6, 30));
    Tick(kWeeklyRadio);
    // The one weekday box ticked here; unticking it leaves a weekly rule without a day.
    Tick(1040);
  }

  std::string folder_, base_;
  RepeatStore store_;
  HWND dialog_ = nullptr;
};

TEST_F(EngineUiRepeatDialog, OpensOnNovemberForADecember2029DayAndOnTheSelectedSlot) {
  sys::SetClockOverride(Local(2029, 12, 10, 10));
  TheFakeRepeatPane().kind = store::kScheduleKind;
  // Slot 95 starts at 95 * 15 = 1425 minutes, 23:45. A length of 30 minutes would end at 0:15 the
  // next day, so the end is held at 23:59.
  TheFakeRepeatPane().selectedSlot = 95;
  TheFakeRepeatPane().defaultLength = 30;
  Open(store::kScheduleKind);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kFirstDateField, DCM_GETVALUE, 0, 0), Local(2029, 11, 10, 10));
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kLastDateField, DCM_GETVALUE, 0, 0), Local(2029, 12, 10, 10));
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kStartTimeField, DCM_GETVALUE, DCP_HOUR, 0), 23);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kStartTimeField, DCM_GETVALUE, DCP_MINUTE, 0), 45);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kEndTimeField, DCM_GETVALUE, DCP_HOUR, 0), 23);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, kEndTimeField, DCM_GETVALUE, DCP_MINUTE, 0), 59);
  EXPECT_EQ(TheFakeRepeatPane().selectedSlot, -1);
  EXPECT_EQ(TheFakeRepeatPane().openDialog, dialog_);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kWeeklyRadio), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, kAddButton)));
  hv::test::SavePng(hv::test::GrabWindow(dialog_), "dlg_repeat_schedule.png");
}

TEST_F(EngineUiRepeatDialog, AddChangeAndDeleteReportTheirCodes) {
  Open(store::kCallsKind);
  hv::test::SavePng(hv::test::GrabWindow(dialog_), "dlg_repeat_calls.png");
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13619)));
  FillWeekly("Gym");
  Tick(1040, false);
  // Called directly to see the code itself, where the button would show just its message.
  EXPECT_EQ(AddSeries(dialog_, store_), kRepeatNoWeekday);
  Tick(1040);
  Dates(Local(2026, 6, 30), Local(2026, 6, 1));
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13607), "end"));
  Dates(Local(2026, 6, 2), Local(2026, 6, 7));  // a Tuesday to the Sunday after: no Monday
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(15016)));
  // None of the four refusals may leave a series behind.
  EXPECT_EQ(store_.Count(), 0);
  FillWeekly("Gym");
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13633), "added"));
  EXPECT_EQ(ListedSeries(), std::vector<std::string>{"Gym"});
  char caption[40] = {};
  GetDlgItemTextA(dialog_, IDCANCEL, caption, sizeof caption);
  EXPECT_STREQ(caption, "Close");
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13623), "repeating series"));
  Press(kChangeButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13623), "repeating series")) << "a series equals itself";
  // The changed series' exceptions are dropped only when the user agrees.
  store_.exceptions[0].push_back(store::RepeatException{});
  store_.rules[0].exceptionCount = 1;
  Set(kSubjectEdit, "Swim");
  hv::test::ClearMessageBoxes();
  // The answer must be waiting before the call that asks. With No the change is given up after a
  // single question; the same change then goes through with Yes.
  hv::test::ScriptMessageBox(IDNO);
  EXPECT_EQ(ChangeSeries(dialog_, store_), kRepeatChangeRefused);
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  hv::test::ScriptMessageBox(IDYES);
  Press(kChangeButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13633), "changed"));
  EXPECT_EQ(ListedSeries(), std::vector<std::string>{"Swim"});
  // Deleting: cancelled, then all occurrences.
  g_script = [] { SendMessageA(TheFakeRepeatPane().openDialog, WM_COMMAND, IDCANCEL, 0); };
  SetTimer(nullptr, 0, 20, RunScript);
  EXPECT_EQ(DeleteSeries(dialog_, store_), kRepeatDeleteCancelled);
  g_script = [] {
    HWND question = TheFakeRepeatPane().openDialog;
    hv::test::SavePng(hv::test::GrabWindow(question), "dlg_repeat_delete.png");
    SendMessageA(question, WM_COMMAND, IDOK, 0);
  };
  SetTimer(nullptr, 0, 20, RunScript);
  Press(kDeleteButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13633), "deleted"));
  EXPECT_TRUE(ListedSeries().empty());
  // Deleting marks the entry and keeps it in store_, although the list no longer shows it. Code
  // that walks the entries has to look at the state.
  EXPECT_EQ(store_.entries[0].state, kPatternDeleted);
  Set(kSubjectEdit, "x");
  Press(kChangeButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13617), "repeating series"));
}

// The repeating-records file counts no series but holds five: adding a schedule series says the
// file cannot be read or written, stores nothing, and leaves the five series in the file.
TEST_F(EngineUiRepeatDialog, ARecordsFileCountingFewerSeriesThanItHoldsIsNeverRewritten) {
  const std::string path = store::RecFilePath(zn::DataFolder());
  for (std::uint32_t key = 1; key <= 5; ++key) {
    store::RepeatingEvent series;
    series.rule.firstDate = Local(2026, 3, 2, 9);
    series.rule.lastDate = Local(2026, 3, 30, 9);
    series.rule.ruleType = store::kWeekly;
    series.rule.interval = 1;
    series.rule.weekdayMask = 1 << 1;
    series.rule.seriesId = key;
    series.firstText = "series " + std::to_string(key);
    ASSERT_EQ(store::RecFilePutSeries(zn::DataFolder(), series), 1);
  }
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile(path, bytes));
  // The 16-bit count at offset 26 becomes 0 while the five series stay in the file. This is done
  // before Open, so the dialog meets the mismatch from the start.
  sys::StoreU16(bytes.data() + 26, 0);
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, bytes));
  Open(store::kScheduleKind);
  FillWeekly("Run");
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(13604)));
  EXPECT_TRUE(ListedSeries().empty());
  std::string after;
  ASSERT_TRUE(sys::ReadWholeFile(path, after));
  // Compared with the altered bytes, so not even the count may have been rewritten.
  EXPECT_EQ(after, bytes);
}

TEST_F(EngineUiRepeatDialog, TheScheduleRefusesAnEndBeforeItsStart) {
  Open(store::kScheduleKind);
  FillWeekly("Run");
  SendDlgItemMessageA(dialog_, kStartTimeField, DCM_SETVALUE, DCP_HOUR, 10);
  SendDlgItemMessageA(dialog_, kEndTimeField, DCM_SETVALUE, DCP_HOUR, 9);
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(15017)));
}

TEST_F(EngineUiRepeatDialog, TheFourHundredEightyFirstSeriesIsRefused) {
  ASSERT_EQ(OpenRepeatStore(store_, base_, store::kDayListKind), 1);
  for (int i = 0; i < kMaxRepeatPatterns; ++i) {
    store::RepeatRule rule;
    rule.seriesId = static_cast<std::uint32_t>(i + 1);
    RepeatSeriesEntry e;
    // Three day-list series and the rest schedule ones: the limit counts all kinds together,
    // though the dialog lists only three.
    e.entryKind = static_cast<std::int16_t>(i < 3 ? store::kDayListKind : store::kScheduleKind);
    e.text = i < 3 ? DayListSeriesText("s" + std::to_string(i), "", 0, 0) : ScheduleSeriesText(0, 0, "t", "");
    store_.Append(rule, e);
  }
  ASSERT_EQ(SaveRepeatPatterns(store_), 1);
  CloseRepeatStore(store_);
  Open(store::kDayListKind);
  hv::test::SavePng(hv::test::GrabWindow(dialog_), "dlg_repeat_daylist.png");
  EXPECT_EQ(ListedSeries(), (std::vector<std::string>{"s0", "s1", "s2"}));
  FillWeekly("New");
  Press(kAddButton);
  EXPECT_EQ(LastMessage(), Text(RID_STRING(15018)));
  EXPECT_EQ(store_.Count(), kMaxRepeatPatterns);
}

TEST_F(EngineUiRepeatDialog, OnlyTheDialogsKindIsListedInFileOrder) {
  ASSERT_EQ(OpenRepeatStore(store_, base_, store::kCallsKind), 1);
  // Kinds are mixed and subjects are not in alphabetical order, so sorting or a missing filter
  // would show in the list.
  const int kinds[] = {store::kCallsKind, store::kScheduleKind, store::kDayListKind, store::kCallsKind, store::kCallsKind};
  const char* subjects[] = {"Zeta", "Gym", "Shop", "Alpha", "mum"};
  for (int i = 0; i < 5; ++i) {
    store::RepeatRule rule;
    rule.seriesId = static_cast<std::uint32_t>(i + 1);
    RepeatSeriesEntry e;
    e.entryKind = static_cast<std::int16_t>(kinds[i]);
    // Each kind has its own text layout, so the builder must match entryKind. In the schedule's
    // range each byte has 0x80 added: 0x89808A80 is 9:00 to 10:00.
    e.text = kinds[i] == store::kCallsKind     ? CallSeriesText(subjects[i], "", false)
             : kinds[i] == store::kDayListKind ? DayListSeriesText(subjects[i], "", 0, 0)
                                               : ScheduleSeriesText(0x89808A80u, 0x80808080u, subjects[i], "");
    store_.Append(rule, e);
  }
  ASSERT_EQ(SaveRepeatPatterns(store_), 1);
  CloseRepeatStore(store_);
  // The pane's current call begins the subject of a series, in another case: it is selected.
  TheFakeRepeatPane().kind = store::kCallsKind;
  TheFakeRepeatPane().text = "MU";
  Open(store::kCallsKind);
  EXPECT_EQ(ListedSeries(), (std::vector<std::string>{"Zeta", "Alpha", "mum"}));
  char subject[40] = {};
  GetDlgItemTextA(dialog_, kSubjectEdit, subject, sizeof subject);
  EXPECT_STREQ(subject, "mum");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kChangeButton)));
}

TEST_F(EngineUiRepeatDialog, TheDoneBoxFollowsTheStoresDoneFlag) {
  TheFakeRepeatPane().kind = store::kCallsKind;
  TheFakeRepeatPane().flags = 0x80808080u | 0x400000u;
  Open(store::kCallsKind);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCallDoneBox), BST_CHECKED);
  DestroyWindow(dialog_);
  CloseRepeatStore(store_);
  // Another bit, 0x100000 instead of 0x400000, must leave the box empty.
  TheFakeRepeatPane().flags = 0x80808080u | 0x100000u;
  Open(store::kCallsKind);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCallDoneBox), BST_UNCHECKED);
  FillWeekly("Done call");
  Tick(kCallDoneBox);
  Press(kAddButton);
  ASSERT_EQ(store_.Count(), 1);
  // The flags word of a call's text begins at byte 20, lowest byte first.
  EXPECT_TRUE(sys::LoadU32(store_.entries[0].text.data() + 20) & 0x400000u);
}

// The series text holds no separator of its own field, and its subject comes back as typed.
TEST_F(EngineUiRepeatDialog, SeparatorsAndLineBreaksInTheTextsComeBackAsTyped) {
  Open(store::kScheduleKind);
  // The literal is split before the d, a hexadecimal digit that would otherwise be read as part of
  // the escape for DEL.
  FillWeekly("a\tb~c\x7F" "d \xC2\xA0");
  Set(kNoteEdit, "n~\t\r\nline");
  Press(kAddButton);
  ASSERT_EQ(store_.Count(), 1);
  const std::string& text = store_.entries[0].text;
  // Skips the two packed words, 8 bytes. Inside a field TAB becomes 0x1B T, DEL becomes 0x1B D and
  // a tilde becomes 0x10, so the bare DEL can only end the subject and the bare TAB the note. The
  // line break and the bytes C2 A0 are kept.
  EXPECT_EQ(text.substr(8), std::string("a\x1bTb\x10" "c\x1b" "Dd \xC2\xA0\x7Fn\x10\x1bT\r\nline\t"));
  ASSERT_EQ(SaveRepeatPatterns(store_), 1);
  DestroyWindow(dialog_);
  CloseRepeatStore(store_);
  Open(store::kScheduleKind);
  ASSERT_EQ(ListedSeries().size(), 1u);
  EXPECT_EQ(ListedSeries()[0], "a\tb~c\x7F" "d \xC2\xA0");
}

TEST_F(EngineUiRepeatDialog, MonthlyByDayTakesTheMonthControlsMarks) {
  Open(store::kCallsKind);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kMonthlyByDayRadio)));
  Set(kSubjectEdit, "Rent");
  Dates(Local(2026, 6, 1), Local(2026, 8, 31));
  Tick(kWeeklyRadio, false);
  Tick(kMonthlyByDayRadio);
  // Marks count from 0, so index 19 is the 20th and sets bit 19. The 31 days use bits 0 to 30,
  // which leaves bit 31 for the last day of the month.
  g_marks[19] = 1;
  Tick(kLastDayBox);
  store::RepeatRule rule;
  ASSERT_EQ(ReadRuleFromDialog(dialog_, store::kCallsKind, &rule), 1);
  EXPECT_EQ(rule.dayMask, (1u << 19) | (1u << 31));
  g_marks[19] = 0;
  Tick(kLastDayBox, false);
  EXPECT_EQ(ReadRuleFromDialog(dialog_, store::kCallsKind, &rule), kRepeatNoDay);
}

}  // namespace

namespace {

TEST_F(EngineUiRepeatDialog, TheCurrentItemsPriorityIsShownAndStored) {
  TheFakeRepeatPane().kind = store::kDayListKind;
  TheFakeRepeatPane().flags = 0x80808080u | 0x40000000u | 0x2E000000u;  // priority B
  Open(store::kDayListKind);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kPriorityB), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kNoPriorityBox), BST_UNCHECKED);
  FillWeekly("Item");
  Tick(kPriorityB, false);
  Tick(kPriorityC);
  Press(kAddButton);
  ASSERT_EQ(store_.Count(), 1);
  const std::uint32_t flags = sys::LoadU32(store_.entries[0].text.data() + 20);
  // In the top byte, B was 0x40 | 0x2E = 0x6E and C is 0x40 | 0x3E = 0x7E, which fills the mask,
  // so a leftover B would fail here. The bit 0x1000000 lies just below the mask and is checked on
  // its own.
  EXPECT_EQ(flags & 0x7E000000u, 0x7E000000u & (0x40000000u | 0x3E000000u));
  EXPECT_TRUE(flags & 0x1000000u);
}

}  // namespace
