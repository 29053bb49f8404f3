// The calendar's settings in its planner settings file: keys, defaults, fallbacks and one
// atomic rewrite per save.
#include "RulesTestSupport.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/PlannerIni.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"

namespace rules_test {
namespace {

// Saves the calendar's settings to its settings file and loads them back, checking values, file
// text and behaviour on bad input. Ini names the file from the fixture's base path; Write and Read
// go round the settings code, so tests can plant raw lines and see what was really stored. Loading
// fills a layout, the options and other settings and returns 1 or 0, while saving rewrites the
// whole file at once. Tests that depend on today set now_, which the fixture's time source
// returns.
class CalendarSettingsFile : public RulesTest {
 protected:
  std::string Ini() const { return cal::PlannerIniPath(base_); }
  void Write(const std::string& text) {
    std::ofstream out(Ini(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string Read() const {
    std::string text;
    sys::ReadWholeFile(Ini(), text);
    return text;
  }
};

TEST_F(CalendarSettingsFile, DefaultsWithoutAFile) {
  cal::CalendarSettingsFile file;
  // Two of these bits must survive the load and two must be cleared, which shows that loading
  // merges into the options instead of replacing them outright.
  file.settings.options = cal::kOptUntitled | cal::kOptChanged | cal::kOptDropGuard | cal::kOpt1024;
  now_ = At(2010, 6, 1, 12);
  // A missing file is not a failure: the result is 1 and the defaults are filled in.
  EXPECT_EQ(cal::LoadCalendarSettingsFile(Ini(), file, now_), 1);
  const cal::CalendarLayout& l = file.layout;
  EXPECT_EQ(l.panes, (std::array<int, 4>{cal::kDayListPane, cal::kCallsPane, cal::kSchedulePane, cal::kContainerPane}));
  EXPECT_EQ(l.leftSplit, 0.45);
  EXPECT_EQ(l.rightSplit, 0.9999);
  EXPECT_EQ(l.columnRatio, 0.5);
  EXPECT_EQ(l.carryDays, 30);
  EXPECT_EQ(l.snoozeMinutes, 5);
  EXPECT_TRUE(l.toolbarShown);
  const WORD want = cal::kOptDoneFont | cal::kOptDragRows | cal::kOptSaveSettings | cal::kOptMoveDueToDos |
                    cal::kOptCarryCalls | cal::kOptCarryItems | cal::kOptSortByColumn | cal::kOptDoneLast |
                    cal::kOptCommitSorts | cal::kOptUntitled | cal::kOptChanged;
  EXPECT_EQ(file.settings.options, want) << "0x100 and 0x400 cleared, 2 and 64 left alone";
  EXPECT_EQ(file.settings.todayAtLoad, now_);
  EXPECT_EQ(file.settings.lastShownDate, now_);
  EXPECT_FALSE(sys::FileExists(Ini())) << "reading creates nothing";
}

TEST_F(CalendarSettingsFile, EveryKeyRoundTrips) {
  cal::CalendarSettingsFile file;
  file.settings.calendarPath = base_;
  // The drop guard bit is set on purpose: it must not come back after the load.
  file.settings.options = cal::kOptDoneFont | cal::kOptCarryItems | cal::kOptCommitSorts | cal::kOptDropGuard;
  file.layout.panes = {cal::kSchedulePane, cal::kToDoPane, cal::kCallsPane, cal::kContainerPane};
  file.layout.leftSplit = 0.29;  // 0.29 x 10000 is 2899.99...: stored as 2900, not 2899
  file.layout.columnRatio = 0.6123;
  file.layout.carryDays = 12;
  file.layout.snoozeMinutes = 45;
  file.layout.toolbarShown = false;
  file.schedule = cal::ScheduleSettings{{1, 0, 1}, 7, 15, 21, 45, 30};
  // Entries of section, key and text are carried through a save and a load as they are, in the
  // same order.
  file.kept = {{cal::kSecCompanion, RID_STRING(14063), "Notes"}, {cal::kSecCalls, RID_STRING(13952), "0XFF00"}};
  ASSERT_TRUE(cal::SaveCalendarSettings(Ini(), file));
  cal::CalendarSettingsFile back;
  ASSERT_EQ(cal::LoadCalendarSettingsFile(Ini(), back, At(2010, 1, 1)), 1);
  EXPECT_EQ(back.layout.panes, file.layout.panes);
  EXPECT_EQ(back.layout.leftSplit, 0.29);
  EXPECT_EQ(back.layout.columnRatio, 0.6123);
  EXPECT_EQ(back.layout.carryDays, 12);
  EXPECT_EQ(back.layout.snoozeMinutes, 45);
  EXPECT_FALSE(back.layout.toolbarShown);
  EXPECT_EQ(back.schedule, file.schedule);
  ASSERT_EQ(back.kept.size(), 2u);
  EXPECT_EQ(back.kept[0].text, "Notes");
  EXPECT_EQ(back.kept[1].text, "0XFF00");
  const WORD saved = cal::kOptDoneFont | cal::kOptCarryItems | cal::kOptCommitSorts;
  // Bits saved come back; drag rows (never saved) comes back as its default; 0x100 is cleared.
  EXPECT_EQ(back.settings.options, saved | cal::kOptDragRows);
  const std::string text = Read();
  EXPECT_NE(text.find("Path=" + base_), std::string::npos);
  EXPECT_NE(text.find("Position4=Container"), std::string::npos);
  EXPECT_NE(text.find("LeftSplit=2900"), std::string::npos);
  EXPECT_NE(text.find("DropOption=1"), std::string::npos);
}

TEST_F(CalendarSettingsFile, StoredRatioOf4500IsExactly045AndTheRightSplitIsAlwaysReset) {
  Write("[Planner]\nLeftSplit=4500\nColumnRatio=7000\nPosition1=schedule\nPosition2=CALLS\nPosition3=Day List\n"
        "Position4=Container\n");
  cal::CalendarLayout l;
  // A value other than the default shows that the load really sets the right split and doesn't
  // just leave it alone.
  l.rightSplit = 0.3;
  EXPECT_EQ(cal::LoadCalendarLayout(Ini(), l), 1);
  // Ratios are stored as whole ten-thousandths, and 4500 / 10000 gives the same double as 0.45, so
  // an exact comparison holds.
  EXPECT_EQ(l.leftSplit, 0.45);
  EXPECT_EQ(l.columnRatio, 0.7);
  EXPECT_EQ(l.rightSplit, 0.9999);
  EXPECT_EQ(l.panes[0], cal::kSchedulePane) << "titles compare without case";
  EXPECT_EQ(l.panes[1], cal::kCallsPane);
}

struct FallbackCase {
  const char* name;
  const char* line;
};

TEST_F(CalendarSettingsFile, OutOfRangeValuesAndUnknownTitlesFallBackToTheirDefaults) {
  const FallbackCase cases[] = {
      {"a left split of 0", "LeftSplit=0"},
      {"a left split of 10000", "LeftSplit=10000"},
      {"a column ratio of 12000", "ColumnRatio=12000"},
      {"no carry-forward days", "CarryForwardDays=0"},
      {"31 carry-forward days", "CarryForwardDays=31"},
      {"a snooze of 4 minutes", "SnoozeMinutes=4"},
      {"a snooze of 61 minutes", "SnoozeMinutes=61"},
      {"an unknown title", "Position2=Diary"},
  };
  for (const FallbackCase& c : cases) {
    Write(std::string("[Planner]\n") + c.line + "\n");
    cal::CalendarLayout l;
    // None of these starting values is a default, so a field that the load skipped would be
    // noticed below.
    l.leftSplit = l.columnRatio = 0.123;
    l.carryDays = l.snoozeMinutes = 99;
    l.panes = {cal::kToDoPane, cal::kToDoPane, cal::kToDoPane, cal::kToDoPane};
    // The result is 0 as soon as one value is unusable, yet the whole layout must still be filled
    // with valid values.
    EXPECT_EQ(cal::LoadCalendarLayout(Ini(), l), 0) << c.name;
    const cal::CalendarLayout d;
    EXPECT_EQ(l.leftSplit, d.leftSplit) << c.name;
    EXPECT_EQ(l.columnRatio, d.columnRatio) << c.name;
    EXPECT_EQ(l.carryDays, d.carryDays) << c.name;
    EXPECT_EQ(l.snoozeMinutes, d.snoozeMinutes) << c.name;
    EXPECT_EQ(l.panes, d.panes) << c.name;
  }
}

TEST_F(CalendarSettingsFile, SaveIsOneAtomicRewriteAndAFailureLeavesTheOldFile) {
  cal::CalendarSettingsFile file;
  file.settings.calendarPath = base_;
  ASSERT_TRUE(cal::SaveCalendarSettings(Ini(), file));
  const std::string before = Read();
  // One rename per save: a second failing rename would show if keys were written one by one.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename, 2);
  file.layout.carryDays = 7;
  EXPECT_TRUE(cal::SaveCalendarSettings(Ini(), file));
  // The failure was not used up by the single rename, so it must be disarmed or it could strike a
  // later save.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_NE(Read().find("CarryForwardDays=7"), std::string::npos);
  // A failed rewrite is reported and the file stays as it was.
  const std::string saved = Read();
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Write);
  file.layout.carryDays = 9;
  EXPECT_FALSE(cal::SaveCalendarSettings(Ini(), file));
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_EQ(Read(), saved);
  // Shows that the save with 7 days did change the file; otherwise comparing it with the old text
  // after the failed write would prove little.
  EXPECT_NE(before, saved);
}

TEST_F(CalendarSettingsFile, IniReadersGiveDefaultsForMissingKeys) {
  char buffer[32];
  // With -1 as the default there is no text to fall back on, so the buffer becomes an empty string
  // and the length is 0.
  EXPECT_EQ(cal::IniReadStringById(Ini(), cal::kSecPlanner, cal::kKeyPath, buffer, sizeof buffer, -1), 0);
  EXPECT_STREQ(buffer, "");
  // Any other default is the number of a title, whose text is copied; the result is its length, 8
  // for "Schedule".
  EXPECT_EQ(cal::IniReadStringById(Ini(), cal::kSecPlanner, cal::kKeyPath, buffer, sizeof buffer,
                                   static_cast<int>(cal::kTitleSchedule)),
            8);
  EXPECT_STREQ(buffer, "Schedule");
  EXPECT_EQ(cal::IniReadIntById(Ini(), cal::kSecPlanner, cal::kKeySnooze, -7), -7);
  ASSERT_TRUE(cal::IniWriteIntById(Ini(), cal::kSecPlanner, cal::kKeySnooze, -12));
  EXPECT_EQ(cal::IniReadIntById(Ini(), cal::kSecPlanner, cal::kKeySnooze, 0), -12);
  // A buffer of 3 holds two characters and the terminating zero, so "-12" is cut to "-1" and the
  // result counts the characters copied.
  EXPECT_EQ(cal::IniReadStringById(Ini(), cal::kSecPlanner, cal::kKeySnooze, buffer, 3, -1), 2);
  EXPECT_STREQ(buffer, "-1");
}

TEST_F(CalendarSettingsFile, FilePathsAndExactNamesOfTheCalendarsFiles) {
  EXPECT_EQ(cal::PlannerIniPath(base_), base_ + "PREF.HVW");
  EXPECT_EQ(cal::CalendarSuffixFilePath(base_), base_ + "MORE.HVW");
  // Counts the slash after the folder too, so it is the index at which the calendar's own name
  // starts in a base path.
  const std::size_t folderLength = folder_.size() + 1;
  EXPECT_FALSE(cal::CalendarFilesExist(base_, folderLength));
  EXPECT_FALSE(cal::CalendarFilesExist(folder_ + "/", folderLength)) << "nothing after the folder";
  // A base path that looks like a pattern is a name like any other.
  std::ofstream(folder_ + "/PlansCALL.HVW") << "x";
  // Read as patterns, "P*" and "Plan?" would both match the file just made; the check must take
  // them literally and find nothing.
  EXPECT_FALSE(cal::CalendarFilesExist(folder_ + "/P*", folderLength));
  EXPECT_FALSE(cal::CalendarFilesExist(folder_ + "/Plan?", folderLength));
  // One of the calendar's files is enough for the calendar to count as existing.
  EXPECT_TRUE(cal::CalendarFilesExist(base_, folderLength));
}

TEST_F(CalendarSettingsFile, TheClipboardFileIsTheUsersOwn) {
  const std::string path = cal::CalClipboardFilePath();
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // path begins with that folder. The variable must be set, as a null pointer cannot be searched
  // for.
  EXPECT_EQ(path.rfind(std::getenv("XDG_RUNTIME_DIR"), 0), 0u) << path;
}

TEST_F(CalendarSettingsFile, CarryForwardDateFromTheStampWithAndWithoutTheFloor) {
  // A time of day other than midnight tells the two kinds of result apart: 14:30 marks the floor,
  // 00:00 a stamped day.
  now_ = At(2010, 6, 20, 14, 30);
  const TimeValue thirtyBack = At(2010, 5, 21, 14, 30);
  // No stamp: with the floor, now's time of day 30 days back; without, that day's midnight.
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, true, 30), thirtyBack);
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, false, 30), At(2010, 5, 21));
  // A stamp 90 days back: the floor keeps 30 days; without it the stamp's midnight.
  ASSERT_TRUE(cal::IniWriteStringById(Ini(), cal::kSecPlanner, cal::kKeyCarryDate, "03/22/2010"));
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, true, 30), thirtyBack);
  // The stamp is stored as month/day/year; 22 March is 90 days before 20 June, and without the
  // floor it is used however old it is.
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, false, 30), At(2010, 3, 22));
  // A recent stamp wins over the floor.
  ASSERT_TRUE(cal::IniWriteStringById(Ini(), cal::kSecPlanner, cal::kKeyCarryDate, "06/18/2010"));
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, true, 30), At(2010, 6, 18));
  // An unreadable stamp: 30 days back either way.
  ASSERT_TRUE(cal::IniWriteStringById(Ini(), cal::kSecPlanner, cal::kKeyCarryDate, "not a date"));
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, true, 30), thirtyBack);
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, false, 30), thirtyBack);
  // A shorter count, and the stamp written back as today.
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, true, 3), At(2010, 6, 17, 14, 30));
  // Replaces the unreadable stamp, so the next read finds 20 June and returns its midnight, not 30
  // days back.
  ASSERT_TRUE(cal::WritePlannerDateStamp(base_));
  EXPECT_EQ(cal::ReadCarryForwardDate(base_, false, 30), At(2010, 6, 20));
}

}  // namespace
}  // namespace rules_test
