/*
 * Covers the state shared by the whole schedule: the current settings, the list mode and the entry
 * heads that depend on both. Applying a settings block first makes it sound, then passes its
 * interval on to the engine as the default length. Heads and texts are formatted with a null
 * window.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "calendar/PaneServices.h"
#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleState.h"
#include "panes/rules/ScheduleWords.h"

namespace {

class PanesScheduleState : public ::testing::Test {
 protected:
  // The applied settings are global, so the defaults are put back after each test.
  void TearDown() override { ApplyScheduleSettingsBlock(cal::ScheduleSettings{}); }
  static ScheduleEntry Entry() {
    ScheduleEntry e;
    SetStartHour(&e.time, 9, 1);
    SetEndHour(&e.time, 10, 1);
    SetEndMinute(&e.time, 30, 1);
    e.flags |= kScheduleHasText | kScheduleAlarmOn;
    e.text = "Call ~Ann~";
    return e;
  }
};

TEST_F(PanesScheduleState, SettingsAreMadeSoundBeforeTheScheduleAndTheEngineTakeThem) {
  cal::ScheduleSettings broken;
  broken.interval = 0;
  broken.startHour = 30;
  EXPECT_EQ(ApplyScheduleSettingsBlock(broken), 0);
  EXPECT_EQ(CurrentScheduleSettings().interval, 30);
  EXPECT_EQ(CurrentScheduleSettings().startHour, 7);
  EXPECT_EQ(ScheduleDefaultLength(), 30);
  cal::ScheduleSettings quarter;
  quarter.interval = 15;
  EXPECT_EQ(ApplyScheduleSettingsBlock(quarter), 1);
  EXPECT_EQ(ScheduleDefaultLength(), 15);
}

TEST_F(PanesScheduleState, TheHeadShowsTheTimesOnlyWithTheSettingOrInListMode) {
  const ScheduleEntry e = Entry();
  EXPECT_EQ(FormatScheduleEntryPrefix(nullptr, e), "\x88\x84\x89");
  const std::string range = FormatScheduleTimeRange(e.time);
  // Without this check an empty range would pass the loop below, which would have no characters to
  // look at.
  ASSERT_NE(range.find('-'), std::string::npos);
  for (char c : range) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << range;
  EXPECT_EQ(SetScheduleListMode(nullptr, TRUE), FALSE);
  EXPECT_EQ(FormatScheduleEntryPrefix(nullptr, e), "\x88\x84" + range + "\x89");
  // The answer is the mode before the call. TearDown resets only the settings, and with list mode
  // left on the next check would show the times whatever the setting says.
  EXPECT_EQ(SetScheduleListMode(nullptr, FALSE), TRUE);
  cal::ScheduleSettings withTimes;
  withTimes.flags[kScheduleShowTimeRange] = 1;
  ApplyScheduleSettingsBlock(withTimes);
  EXPECT_EQ(FormatScheduleEntryPrefix(nullptr, e), "\x88\x84" + range + "\x89");
  EXPECT_EQ(CopyScheduleEntryText(e), "Call ~Ann~");
  EXPECT_EQ(FormatScheduleEntryText(nullptr, e, 36, 0), "\x88\x84" + range + "\x89" "Call ~Ann~")
      << "without an engine event the entry's own times";
}

}  // namespace
