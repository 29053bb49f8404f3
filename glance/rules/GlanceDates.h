// Date arithmetic of the glance pages: calendar days and months between two dates, the page
// start days and page counts of the printed layouts, week numbers and the day-of-year texts.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"

namespace glance {

// A date by its fields: years since 1900, month 0-11, day of the month.
struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 1;
};

// Days between two dates without sign, every year divisible by 4 taken as a leap year (the
// printed pages' count; right for 1980-2029).
int DaysBetween(const CivilDate& a, const CivilDate& b);
// 12 x years + months between two dates, without sign.
int MonthsBetween(const CivilDate& a, const CivilDate& b);
// Weekday 0-6 from Sunday, day of the year 0-365, days in a month: proleptic Gregorian.
int WeekdayOf(const CivilDate& date);
int DayOfYear(const CivilDate& date);
int DaysInMonthOf(int year, int month);
// The date moved by n days.
CivilDate AddDays(const CivilDate& date, int days);

// Printed layouts by their layout code.
inline constexpr int kLayoutWeek = 14504;
inline constexpr int kLayoutMonth = 14505;
inline constexpr int kLayoutTwoWeeks = 14506;
inline constexpr int kLayoutSixWeeks = 14507;
// The page start day on or before a date: Sunday (two and six weeks), Monday (one week), the
// 1st (month).
CivilDate PageStartOf(int layoutCode, const CivilDate& date);
// Pages of a layout from the first to the last date; 0 for an unknown layout.
int GlancePageCount(int layoutCode, const CivilDate& first, const CivilDate& last);
// Days a page covers (the month's own days for the month layout).
int DaysPerPage(int layoutCode, const CivilDate& pageStart);

// Week n is the week (Monday to Sunday) whose Sunday is the n-th Sunday of its year.
int WeekNumberOf(const CivilDate& date);
// "<label> <n>": the label is cut to three characters.
std::string WeekNumberText(const CivilDate& date, const std::string& label);
// "<day of the year from 1>/<days left to 31 December>".
std::string DayOfYearText(const CivilDate& date);

// The local date of a time value and back (00:00 of the day).
CivilDate LocalDateOf(TimeValue value);
TimeValue LocalMidnightOf(const CivilDate& date);

}  // namespace glance
