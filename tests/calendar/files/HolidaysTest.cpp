/*
 * Follows holiday rules from a stored record to dates, calendar marks and due reminders. Add packs
 * a HolidayRule into a PeriodRecord and appends it to a RecordList; the tests then expand that
 * list for a year, mark the flags of a month or week, or ask what is due on a day. Marking also
 * depends on a list of visible names kept outside the fixture, so SetVisibleHolidays has to come
 * before it.
 */
#include <gtest/gtest.h>

#include "calendar/files/Holidays.h"
#include "platform/maker/ZnTime.h"
#include "tests/calendar/rules/RulesTestSupport.h"

namespace {

using calfiles::HolidayRule;
using calfiles::RecordList;

class CalendarFilesHolidays : public rules_test::RulesTest {
 protected:
  void TearDown() override {
    // The visible names would outlive the test, and the month test expects to start without any.
    calfiles::ReleaseVisibleHolidays();
    RulesTest::TearDown();
  }
  static std::size_t Add(RecordList& list, HolidayRule rule) {
    store::PeriodRecord r{};
    calfiles::WriteHolidayRule(r, rule);
    return list.Append(r);
  }
  // Takes months from 1 and stores them from 0. Year 0 means every year; another value fixes one
  // year, counted from 1900, so 112 is 2012.
  static HolidayRule Fixed(int month, int day, const std::string& name, int year = 0) {
    HolidayRule h;
    h.kind = 1;
    h.month = month - 1;
    h.day = day;
    h.year = year;
    h.name = name;
    return h;
  }
  // Weekdays count from Sunday as 0, so 1 is Monday and 4 is Thursday. Week 5 falls back to the
  // last such weekday when the month has only four.
  static HolidayRule Nth(int month, int week, int weekday, const std::string& name) {
    HolidayRule h;
    h.kind = 0;
    h.month = month - 1;
    h.week = week;
    h.weekday = weekday;
    h.name = name;
    return h;
  }
  static TimeFields Fields(TimeValue t) { return *ZnLocalTime(&t); }
};

TEST_F(CalendarFilesHolidays, RulesExpandToTheirDatesAtNoon) {
  RecordList list;
  Add(list, Nth(5, 5, 1, "fifth Monday of May"));       // May 2010 has five Mondays: the 31st
  Add(list, Nth(6, 5, 1, "fifth Monday of June"));      // June 2010 has four: the 28th
  Add(list, Nth(11, 4, 4, "fourth Thursday"));          // November 25, 2010
  Add(list, Fixed(2, 29, "leap day"));                  // 2010 is no leap year: March 1
  Add(list, Fixed(7, 4, "one year only", 112));         // always 2012
  struct Want { int year, month, day; };
  const Want want[] = {{2010, 5, 31}, {2010, 6, 28}, {2010, 11, 25}, {2010, 3, 1}, {2012, 7, 4}};
  // The year asked for is 2010, but the last rule carries its own year and keeps it. Occurrences
  // come in record order, each with the index of its record.
  const auto occ = calfiles::HolidayOccurrences(110, list);
  ASSERT_EQ(occ.size(), 5u);
  for (std::size_t i = 0; i < occ.size(); ++i) {
    const TimeFields f = Fields(occ[i].date);
    EXPECT_EQ(f.tm_year + 1900, want[i].year) << occ[i].name;
    EXPECT_EQ(f.tm_mon + 1, want[i].month) << occ[i].name;
    EXPECT_EQ(f.tm_mday, want[i].day) << occ[i].name;
    EXPECT_EQ(f.tm_hour, 12) << occ[i].name;
    EXPECT_EQ(occ[i].index, i);
  }
}

TEST_F(CalendarFilesHolidays, AnEveryYearHolidayBefore1970IsDatedIn1995) {
  RecordList list;
  Add(list, Fixed(12, 25, "Christmas"));
  const auto occ = calfiles::HolidayOccurrences(69, list);
  EXPECT_EQ(Fields(occ[0].date).tm_year, 95);
}

TEST_F(CalendarFilesHolidays, TheReminderDateLiesTheDaysBeforeAndOnlyAReminderHasASound) {
  RecordList list;
  HolidayRule with = Fixed(3, 10, "with");
  with.reminder = 1;
  with.daysBefore = 5;
  // 0 is a usable sound number; an occurrence without a reminder gets -1 instead.
  with.sound = 0;
  Add(list, with);
  Add(list, Fixed(3, 10, "without"));
  const auto occ = calfiles::HolidayOccurrences(110, list);
  EXPECT_EQ(Fields(occ[0].reminder).tm_mday, 5);
  EXPECT_EQ(occ[0].sound, 0);
  EXPECT_EQ(occ[1].sound, -1);
  EXPECT_EQ(occ[1].reminder, occ[1].date);
}

TEST_F(CalendarFilesHolidays, MonthMarksNeedTheVisibleListAndStayBelowTheFlagCount) {
  RecordList list;
  Add(list, Fixed(1, 31, "Last"));
  Add(list, Fixed(1, 10, "Tenth"));
  Add(list, Fixed(1, 10, "Tenth again"));
  Add(list, Fixed(1, 12, "Hidden"));
  int flags[32];
  EXPECT_EQ(calfiles::MarkMonthHolidays(list, 110, 0, flags, 32), 0) << "no list, nothing visible";
  calfiles::SetVisibleHolidays("Last\r\nTenth\nTenth again\nother");
  struct Case { int count; int marks; bool thirtyFirst; };
  // The result counts matching holidays, not flags set: the two on the 10th count separately, and
  // the one on the 31st still counts when 31 flags end at index 30.
  for (const Case c : {Case{32, 3, true}, Case{31, 3, false}}) {
    // Filling with 7 tells flags the call has written from those it left alone. The index is the
    // day of the month, so flag 0 belongs to no day.
    std::fill(std::begin(flags), std::end(flags), 7);
    EXPECT_EQ(calfiles::MarkMonthHolidays(list, 110, 0, flags, c.count), c.marks) << c.count;
    EXPECT_EQ(flags[10], 1);
    EXPECT_EQ(flags[12], 0) << "a name not in the list is not marked";
    EXPECT_EQ(flags[0], 0);
    if (c.count == 32) EXPECT_EQ(flags[31], c.thirtyFirst ? 1 : 0);
    else EXPECT_EQ(flags[31], 7) << "the flag past the count is not touched";
  }
}

TEST_F(CalendarFilesHolidays, WeekMarksExpandOnlyTheFirstDatesYear) {
  RecordList list;
  Add(list, Fixed(12, 30, "Late"));
  Add(list, Fixed(1, 1, "New Year"));
  calfiles::SetVisibleHolidays("Late\nNew Year\n");
  std::array<int, 7> flags{};
  // Monday, December 27, 2010 to Sunday, January 2, 2011.
  EXPECT_EQ(calfiles::MarkWeekHolidays(list, At(2010, 12, 27), At(2011, 1, 2), flags), 1);
  // Flag 0 is the first date, Monday the 27th, so the 30th is flag 3 and January 1 would be flag
  // 5. Expanding 2010 alone puts New Year on January 1, 2010, outside this week.
  EXPECT_EQ(flags[3], 1) << "Thursday the 30th";
  EXPECT_EQ(flags[5], 0) << "next year's New Year is not expanded";
}

TEST_F(CalendarFilesHolidays, RemindersOfNextYearsHolidaysRingInLateDecember) {
  RecordList list;
  HolidayRule newYear = Fixed(1, 2, "Early January");
  newYear.reminder = 1;
  newYear.daysBefore = 5;
  Add(list, newYear);
  HolidayRule today = Fixed(12, 28, "Today's");
  today.reminder = 1;
  Add(list, today);
  HolidayRule silent = Fixed(12, 28, "No reminder");
  Add(list, silent);
  // January 2, 2011 less 5 days is December 28, 2010, so the holidays of the following year have
  // to be looked at too.
  const auto due = calfiles::DueHolidayReminders(list, At(2010, 12, 28, 9));
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].name, "Early January");
  EXPECT_EQ(Fields(due[0].date).tm_year, 111);
  EXPECT_EQ(due[1].name, "Today's");
  calfiles::ClearHolidayReminder(list, due[0].index);
  EXPECT_EQ(calfiles::DueHolidayReminders(list, At(2010, 12, 28, 9)).size(), 1u);
}

TEST_F(CalendarFilesHolidays, EqualityComparesTheRuleAndTheNameAsTheDialogNeeds) {
  HolidayRule a = Fixed(5, 1, "May Day");
  HolidayRule b = a;
  b.name = "MAY DAY";
  EXPECT_FALSE(calfiles::HolidaysEqual(a, b));
  // The looser comparison passes over letter case in the name, which HolidaysEqual does not.
  EXPECT_TRUE(calfiles::HolidayFieldsUnchanged(a, b));
  b = a;
  b.reminder = 1;
  EXPECT_FALSE(calfiles::HolidaysEqual(a, b));
  EXPECT_TRUE(calfiles::HolidayFieldsUnchanged(a, b)) << "the reminder flag alone is no change";
  b.daysBefore = 2;
  EXPECT_FALSE(calfiles::HolidayFieldsUnchanged(a, b));
}

TEST_F(CalendarFilesHolidays, NamesAreAlwaysTerminatedAndCutOnWholeCharacters) {
  store::PeriodRecord r;
  r.fill(0xFF);
  // The name has 46 + 2 + 2 = 50 bytes, and neither é is kept. The record was filled with 0xFF, so
  // the zero at byte 70 must come from this call.
  calfiles::SetRecordName(r, std::string(46, 'a') + "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(r[22 + 48], 0);
  EXPECT_EQ(calfiles::RecordName(r), std::string(46, 'a'));
}

}  // namespace
