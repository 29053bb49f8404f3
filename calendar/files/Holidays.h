// Holiday rules turned into dates: a year's occurrences of each rule, the marks of a month's or
// a week's visible holidays, the reminders due on a day, and the rule comparisons of the
// holidays dialog.
//
//   rule record: 12 kind (1 fixed date, 0 nth weekday) | 13 year since 1900 (0 every year) |
//   14 month 0-11 | 15 day | 16 week 1-5 (5 the last) | 17 weekday 0-6 | 18 u16 reminder |
//   20 days before | 21 sound | 22 name
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/files/PeriodLists.h"
#include "platform/maker/TimeTypes.h"

namespace calfiles {

struct HolidayOccurrence {
  TimeValue date = 0;      // 12:00 local time on the holiday
  TimeValue reminder = 0;  // the date less the days before
  int sound = -1;          // the sound index when the reminder is on, else -1
  std::string name;
  std::size_t index = 0;   // the record's index in its list
};

// Field access of a holiday rule.
struct HolidayRule {
  int kind = 1, year = 0, month = 0, day = 1, week = 1, weekday = 0;
  int reminder = 0, daysBefore = 0, sound = 0;
  std::string name;
};
HolidayRule ReadHolidayRule(const store::PeriodRecord& r);
// Writes the fields into the record, its id and time left as they are.
void WriteHolidayRule(store::PeriodRecord& r, const HolidayRule& rule);

// One occurrence per record (deleted ones included), dated in the rule's own year or else in
// `yearsSince1900` (a year before 1970 counts as 1995).
std::vector<HolidayOccurrence> HolidayOccurrences(int yearsSince1900, const RecordList& list);

// The visible-holiday list: one name per line (CR, LF or both). Without a list nothing is visible.
void SetVisibleHolidays(std::string_view text);
void ReleaseVisibleHolidays();
bool HasVisibleHolidays();
// A line of the list begins with the name (bytes, case-sensitive); always false without a list.
bool IsHolidayVisible(std::string_view name);

// Clears flags[0..count), then sets flags[d] for each day d < count of the month on which a
// visible holiday of the list falls; the number of marks (two holidays on one day mark twice).
int MarkMonthHolidays(const RecordList& list, int yearsSince1900, int month, int* flags, int count);
// Seven flags, Monday first, for the visible holidays from first to last (both days included),
// expanded for the year of `first` only.
int MarkWeekHolidays(const RecordList& list, TimeValue first, TimeValue last, std::array<int, 7>& flags);

// The reminders due on `today`: occurrences of this year and of the next whose reminder date is
// today and whose reminder is on, in list order.
std::vector<HolidayOccurrence> DueHolidayReminders(const RecordList& list, TimeValue today);

void ClearHolidayReminder(RecordList& list, std::size_t index);
// Rule kind and year, month, day, week, weekday, reminder flag, days before, sound and the
// name (case-sensitive).
bool HolidaysEqual(const HolidayRule& a, const HolidayRule& b);
// As the dialog compares an edit with the selected holiday: without the reminder flag, the
// name ignoring case.
bool HolidayFieldsUnchanged(const HolidayRule& a, const HolidayRule& b);

// Names compared ignoring case (Unicode folding of UTF-8 text).
bool SameNameNoCase(std::string_view a, std::string_view b);

}  // namespace calfiles
