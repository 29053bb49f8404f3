/*
 * Checks that SanitizeScheduleSettings repairs a settings block in place and answers 1 only for
 * one that was already sound. Whatever came in, the step, start slot and end slot taken from the
 * repaired block must be usable. The engine's default length and the hexadecimal flags text are
 * checked apart from it.
 */
#include <gtest/gtest.h>

#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSettings.h"

namespace {

TEST(PanesScheduleSettings, OnlySoundSettingsReachTheLayout) {
  struct Case {
    const char* what;
    int startHour, startMinute, endHour, endMinute, interval;
    int sound;
  };
  for (const Case& c : {Case{"the defaults", 7, 0, 21, 0, 30, 1}, Case{"a zero interval", 8, 0, 18, 0, 0, 0},
                        Case{"an interval of 20", 8, 0, 18, 0, 20, 0}, Case{"hour 25", 25, 0, 26, 0, 60, 0},
                        Case{"minute 60", 8, 60, 18, 0, 60, 0}, Case{"end before start", 18, 0, 8, 0, 60, 0},
                        Case{"end equal to start", 8, 0, 8, 0, 15, 0}, Case{"the whole day", 0, 0, 24, 0, 45, 1}}) {
    cal::ScheduleSettings s;
    s.startHour = c.startHour, s.startMinute = c.startMinute, s.endHour = c.endHour, s.endMinute = c.endMinute;
    s.interval = c.interval;
    EXPECT_EQ(SanitizeScheduleSettings(s), c.sound) << c.what;
    EXPECT_GT(ScheduleStepSlots(s), 0) << c.what;
    EXPECT_TRUE(s.interval == 15 || s.interval == 30 || s.interval == 45 || s.interval == 60) << c.what;
    EXPECT_LT(ScheduleStartSlot(s), ScheduleEndSlot(s)) << c.what;
    // Hour 24 would be slot 24 * 4 = 96, one past the last, so the whole day counts as sound yet
    // must still end at 95 or below.
    EXPECT_LE(ScheduleEndSlot(s), 95) << c.what;
  }
  const cal::ScheduleSettings d;
  EXPECT_EQ(d.startHour, 7);
  EXPECT_EQ(d.endHour, 21);
  EXPECT_EQ(d.interval, 30);
}

TEST(PanesScheduleSettings, TheEngineTakesOnlyIntervalsOfTheGrid) {
  EXPECT_EQ(SetScheduleDefaultLength(0), 0);
  EXPECT_EQ(SetScheduleDefaultLength(45), 1);
  EXPECT_EQ(ScheduleDefaultLength(), 45);
  EXPECT_EQ(SetScheduleDefaultLength(60), 1);
}

TEST(PanesScheduleSettings, DefaultFlagsTextIsHexadecimal) {
  EXPECT_EQ(ParseDefaultFlagsText("80808080"), 0x80808080u);
  EXPECT_EQ(ParseDefaultFlagsText("0x808080C2"), 0x808080C2u);
  // Parsing stops at the first character that is no hex digit: 80zz gives 0x80, and a text that
  // starts with n gives 0.
  EXPECT_EQ(ParseDefaultFlagsText("80zz"), 0x80u);
  EXPECT_EQ(ParseDefaultFlagsText("nothing"), 0u);
}

}  // namespace
