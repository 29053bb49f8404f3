// The calendar's file commands with scripted message boxes and file dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CalendarTestSupport.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "platform/maker/IntlSettings.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/views/CalendarViewPrintSettings.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace caltest {
namespace {

// Checks what saving, saving under a new name, opening, the search at startup and the file check
// do to a calendar's files and to its untitled and changed options. Most tests put files at base_,
// create the calendar window, send it a command while a script answers the file dialog, and then
// compare the open path, the options and the file contents. base_ must hold the wanted name before
// MakeCalendar runs, which is why the untitled tests replace it first. The contents are short
// words, so that a copy, a restored backup and an untouched file can be told apart.
constexpr int kNameField = 1152;

// Choose and Cancel return scripts for WithDialog; they do nothing until a dialog is open. SetUp
// points the data folder at the test's own folder, so remembered paths and the log end up there.
class CalendarFiles : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    UseFolderAsDataFolder(folder_);
  }
  // Makes a calendar's files exist at the base path.
  static void MakeCalendarFiles(const std::string& base, const std::string& patterns = "patterns") {
    // A planner file, even an empty one, and a pattern file are enough for the calendar to count
    // as existing. A failed ASSERT here leaves only this helper, not the calling test.
    ASSERT_TRUE(sys::ReplaceFileAtomically(cal::PlannerIniPath(base), ""));
    ASSERT_TRUE(sys::ReplaceFileAtomically(base + "RPAT.HVW", patterns));
  }
  // The file dialog takes the name and its OK.
  static std::function<void(HWND)> Choose(const std::string& name) {
    // The name is captured by copy, because the script runs after this function has returned.
    return [name](HWND dialog) {
      SetDlgItemTextA(dialog, kNameField, name.c_str());
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
  }
  static std::function<void(HWND)> Cancel() {
    // Posted and not sent, so the dialog handles it from its own message loop after the script has
    // returned.
    return [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
  }
  static std::string Read(const std::string& path) {
    // Binary mode keeps the bytes as they are. A missing file reads as an empty string, not as an
    // error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(CalendarFiles, SavingAnUntitledCalendarRunsSaveAsAndCancelledItStaysUntitledAndChanged) {
  base_ = MakeUntitledCalendarName();
  ASSERT_FALSE(base_.empty());
  ASSERT_TRUE(MakeCalendar(true));
  SetPlannerOption(cal::kOptChanged, 1);
  LRESULT saved = -1;
  // The plain save command is used, yet a file dialog appears, because an untitled calendar has no
  // name to be saved under.
  WithDialog(Cancel(), [&] { saved = SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0); });
  EXPECT_EQ(saved, 0);
  EXPECT_NE(TestPlannerOption(cal::kOptUntitled), 0u);
  EXPECT_NE(TestPlannerOption(cal::kOptChanged), 0u);
  EXPECT_EQ(CalendarPath(), base_);
  // Cancel has to take effect before the panes are told to save, or their rows would already be in
  // the files.
  EXPECT_TRUE(CallNames({}, {kCmdSavePaneDay}).empty()) << "no pane wrote anything";
}

TEST_F(CalendarFiles, SaveAsWritesTheNewCalendarAndLeavesTheOldOneAtItsLastSave) {
  MakeCalendarFiles(base_, "saved");
  ASSERT_TRUE(MakeCalendar());
  // The open calendar's pattern file has changes since its save; its backup holds the save.
  ASSERT_TRUE(sys::ReplaceFileAtomically(base_ + "RPAT.HVW", "edited"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(base_ + "RPAT.HVJ", "saved"));
  const std::string target = folder_ + "/Copy";
  LRESULT saved = -1;
  WithDialog(Choose(target), [&] { saved = SendMessageA(calendar_, WM_COMMAND, kCmdSaveCalendarAs, 0); });
  ASSERT_EQ(saved, 1);
  // Each pane writes its rows into the open calendar; the calendar then writes the new one.
  EXPECT_EQ(CallNames({}, {kCmdSavePaneDay}),
            (std::vector<std::string>{"13001 cmd:13054", "13002 cmd:13054", "13003 cmd:13054", "13004 cmd:13054"}));
  // The panes are given no other path in lParam, even though the calendar is being saved under a
  // new name.
  for (const PaneCall& c : Calls()) {
    if (c.message == WM_COMMAND && c.wParam == kCmdSavePaneDay) {
      EXPECT_EQ(c.lParam, 0);
    }
  }
  EXPECT_EQ(CalendarPath(), target);
  EXPECT_EQ(TestPlannerOption(cal::kOptUntitled | cal::kOptChanged), 0u);
  // The edit made since the last save moves to the new calendar, while the old file is put back
  // from its .HVJ backup.
  EXPECT_EQ(Read(base_ + "RPAT.HVW"), "saved") << "the old calendar keeps its last saved state";
  EXPECT_EQ(Read(target + "RPAT.HVW"), "edited") << "the new one has the changes";
  EXPECT_EQ(Read(target + "RPAT.HVJ"), "edited") << "and its backup is renewed";
}

TEST_F(CalendarFiles, AnUntitledCalendarIsRememberedUntilItIsSavedUnderAName) {
  base_ = MakeUntitledCalendarName();
  ASSERT_FALSE(base_.empty());
  ASSERT_TRUE(MakeCalendar(true));
  // The name is remembered as soon as the untitled calendar is made, before anything has been
  // saved.
  EXPECT_EQ(FindLeftUntitledCalendar(), base_) << "a start after a kill would open it again";
  SetPlannerOption(cal::kOptChanged, 1);
  LRESULT saved = -1;
  WithDialog(Cancel(), [&] { saved = SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0); });
  ASSERT_EQ(saved, 0);
  EXPECT_EQ(FindLeftUntitledCalendar(), base_) << "a cancelled save keeps it untitled";
  const std::string target = folder_ + "/Named";
  WithDialog(Choose(target), [&] { saved = SendMessageA(calendar_, WM_COMMAND, kCmdSaveCalendarAs, 0); });
  ASSERT_EQ(saved, 1);
  EXPECT_EQ(CalendarPath(), target);
  // Forgotten, not merely missing: files of that name made again are not taken for it.
  ASSERT_TRUE(sys::ReplaceFileAtomically(cal::PlannerIniPath(base_), ""));
  EXPECT_EQ(FindLeftUntitledCalendar(), "");
}

TEST_F(CalendarFiles, SaveAsCarriesTheViewPrintSettingsToTheNewCalendar) {
  MakeCalendarFiles(base_);
  ASSERT_TRUE(MakeCalendar());
  print::CalendarViewPrintSettings day;
  print::LoadDayViewPrintSettings(&day);
  // Unusual values, one of them negative, so that defaults in the new calendar could not pass for
  // copied settings.
  day.flags = 0x2A5;
  day.offsets[3] = -17;
  print::SaveDayViewPrintSettings(base_.c_str(), &day);
  char text[32] = {};
  // Makes sure that neither section has a stored string yet, so that finding one at the end proves
  // that Save As wrote it.
  for (UINT section : {print::kWeekViewPrintSection, print::kMonthViewPrintSection})
    ASSERT_FALSE(IntlReadStringSetting(print::PrintResources(), section, 13890, text, 32)) << section;
  const std::string target = folder_ + "/Printed";
  LRESULT saved = -1;
  WithDialog(Choose(target), [&] { saved = SendMessageA(calendar_, WM_COMMAND, kCmdSaveCalendarAs, 0); });
  ASSERT_EQ(saved, 1);
  // Loading takes no path, so the open calendar must be the new one before the settings are read
  // back.
  ASSERT_EQ(CalendarPath(), target);
  print::CalendarViewPrintSettings after;
  print::LoadDayViewPrintSettings(&after);
  EXPECT_EQ(after.flags, 0x2A5);
  EXPECT_EQ(after.offsets[3], -17);
  // The week and month views' settings are written for the new calendar too, defaults or not.
  for (UINT section : {print::kWeekViewPrintSection, print::kMonthViewPrintSection})
    EXPECT_TRUE(IntlReadStringSetting(print::PrintResources(), section, 13890, text, 32)) << section;
}

TEST_F(CalendarFiles, AFailedSaveKeepsTheCalendarChangedWithItsBackupAndStopsTheQuestion) {
  MakeCalendarFiles(base_);
  ASSERT_TRUE(MakeCalendar());
  // The backup differs from the pattern file's "patterns", so its content tells whether a save has
  // renewed it.
  ASSERT_TRUE(sys::ReplaceFileAtomically(base_ + "RPAT.HVJ", "backup"));
  SetPlannerOption(cal::kOptChanged, 1);
  // One pane of several reports failure, and that is enough for the whole save to fail.
  Answers().save[13003] = 0;
  EXPECT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 0);
  EXPECT_NE(TestPlannerOption(cal::kOptChanged), 0u);
  EXPECT_EQ(Read(base_ + "RPAT.HVJ"), "backup");
  hv::test::ScriptMessageBox(IDYES);
  // The user said Yes, but 2 is IDCANCEL: a caller about to close or replace the calendar must
  // stop, or the unsaved changes would be lost.
  EXPECT_EQ(AskSaveCalendarChanges(calendar_, true), 2) << "a failed save answers Cancel";
  Answers().save[13003] = 1;
  hv::test::ScriptMessageBox(IDYES);
  // With the pane saving again the same answer gives 6, which is IDYES. Once nothing is changed
  // any more, the call below returns -1 without needing an answer.
  EXPECT_EQ(AskSaveCalendarChanges(calendar_, true), 6);
  EXPECT_EQ(TestPlannerOption(cal::kOptChanged), 0u);
  EXPECT_EQ(Read(base_ + "RPAT.HVJ"), "patterns") << "a real save renews the backup";
  EXPECT_EQ(AskSaveCalendarChanges(calendar_, true), -1);
}

TEST_F(CalendarFiles, OpeningAnotherCalendarAfterNoDeletesTheUntitledOne) {
  base_ = MakeUntitledCalendarName();
  ASSERT_TRUE(MakeCalendar(true));
  SetPlannerOption(cal::kOptChanged, 1);
  const std::string other = folder_ + "/Other";
  MakeCalendarFiles(other);
  // Two store files of one calendar show as one entry of the open dialog.
  ASSERT_TRUE(sys::ReplaceFileAtomically(other + "SCHD.HVW", "x"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(other + "CALL.HVW", "x"));
  std::vector<std::string> listed;
  // Answers the question about unsaved changes, which comes before the file dialog. No means the
  // untitled calendar may be thrown away.
  hv::test::ScriptMessageBox(IDNO);
  LRESULT opened = -1;
  WithDialog(
      [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 1120);
        for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
          char text[256] = {};
          SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          listed.push_back(text);
        }
        hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_calendar_open.png");
        // Runs last, since OK closes the dialog and the list could not be read after that.
        Choose(other)(dialog);
      },
      [&] { opened = SendMessageA(calendar_, WM_COMMAND, kCmdOpenCalendar, 0); });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Other"), 1) << "listed once";
  EXPECT_EQ(CalendarPath(), other);
  EXPECT_FALSE(sys::FileExists(cal::PlannerIniPath(base_))) << "the untitled calendar's files are gone";
  EXPECT_EQ(TestPlannerOption(cal::kOptUntitled | cal::kOptChanged), 0u);
  // Both commands are kept in one list, so their order can be checked: the changes are dropped
  // before any pane is told to open the new calendar.
  const auto names = CallNames({}, {kCmdDropChanges, kCmdOpenCalendar});
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "13001 cmd:13057") << "the changes were dropped first";
  EXPECT_NE(std::find(names.begin(), names.end(), "13004 cmd:13053"), names.end()) << "the to-do pane reads the new calendar";
}

TEST_F(CalendarFiles, TheOpenDialogRefusesANameWithoutCalendarFiles) {
  MakeCalendarFiles(base_);
  ASSERT_TRUE(MakeCalendar());
  LRESULT opened = -1;
  WithDialog(
      [&](HWND dialog) {
        // The script's OK is sent and not posted, so the refusal is over when the next line looks
        // at the dialog.
        Choose(folder_ + "/Nothing")(dialog);
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays";
        // The refused dialog is still modal; without this Cancel the command would not return.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      },
      [&] { opened = SendMessageA(calendar_, WM_COMMAND, kCmdOpenCalendar, 0); });
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(CalendarPath(), base_);
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_EQ(hv::test::MessageBoxCalls().back().text, cal::CalendarText(RID_STRING(13612)));
}

TEST_F(CalendarFiles, TheDefaultCalendarIsFoundWhenItsFilesExist) {
  MakeCalendarFiles(base_);
  SaveDefaultCalendarPath(base_);
  EXPECT_EQ(ReadDefaultCalendarPath(), base_);
  EXPECT_EQ(FindStartupCalendar(""), base_);
  const std::string other = folder_ + "/Other";
  // A requested path wins only if its files exist; otherwise the default one is taken. Once the
  // files are made, the same request is answered with its own path.
  EXPECT_EQ(FindStartupCalendar(other), base_) << "a requested calendar without files is not taken";
  MakeCalendarFiles(other);
  EXPECT_EQ(FindStartupCalendar(other), other);
  // The default setting still names this path, but with its files deleted it is passed over and
  // the answer is empty.
  DeleteCalendarFiles(base_);
  EXPECT_EQ(FindStartupCalendar(""), "");
}

TEST_F(CalendarFiles, TheCheckReportsADamagedScheduleStoreAndLogsItsFindings) {
  MakeCalendarFiles(base_);
  ASSERT_TRUE(MakeCalendar());
  std::string data;
  store::StoreFileNames(&data, nullptr, base_, store::kScheduleKind);
  // Fills the schedule's data file with 700 equal bytes, which do not form a valid store, while
  // the calendar's other files stay as they were.
  ASSERT_TRUE(sys::ReplaceFileAtomically(data, std::string(700, '\x7f')));
  hv::test::ClearMessageBoxes();
  int sound = -1;
  WithDialog(Choose(base_), [&] { sound = CheckCalendarFileDialog(calendar_); });
  // The start value -1 shows that the 0 was really returned by the check, and a single box means
  // the damage is reported once.
  EXPECT_EQ(sound, 0);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, cal::CalendarText(RID_STRING(13614)));
  EXPECT_TRUE(sys::FileExists(folder_ + "/calendar.log"));
}

}  // namespace
}  // namespace caltest
