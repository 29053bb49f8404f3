// Date, time and duration texts of the international library, in the user's locale settings
// (profile section "intl": date order and separator, long date order, 12/24-hour clock, half-day
// texts, or full date pictures). Every text goes into the caller's buffer, zero-terminated.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/sys/WinTypes.h"

// Styles of IntlFormatDateTime / IntlFormatDateFields.
#define INTL_STYLE_LONG_DATE 0x0000u      // "Saturday, December 5, 1998"
#define INTL_STYLE_DAY_LABEL 0x0002u      // "Sat 5"
#define INTL_STYLE_SHORT_DATE 0x0003u     // "12/5/1998"
#define INTL_STYLE_MONTH_YEAR 0x0006u     // "December 1998"
#define INTL_STYLE_LOWER_CASE 0x0010u     // the text in lower case ("9:05 am")
#define INTL_STYLE_TWO_DIGIT 0x0200u      // day and month always two digits (dates lined up in lists)
#define INTL_STYLE_TIME 0x8000u           // the time of day instead of the date ("9:05 AM", "21:05")
#define INTL_STYLE_TIME_HM 0x8004u        // hour and minute
#define INTL_STYLE_LIST_DATE 0x0203u      // short date for lists

// Every date or time text fits this many bytes, terminator included.
#define INTL_DATE_TEXT_MAX 64

// Broken-down date and time as the formatter reads it (month 0-11, full year; the weekday is
// worked out from the date).
struct IntlDateParts {
  int year = 1970;
  int month = 0;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The text of `value` in the local time of the conversion zone. `buffer` holds
// INTL_DATE_TEXT_MAX bytes. Returns the text's length.
int IntlFormatDateTime(LPSTR buffer, TimeValue value, UINT style);
// The same for fields that are already broken down (month 0-11, years since 1900).
int IntlFormatDateFields(LPSTR buffer, const TimeFields* fields, UINT style);
int IntlFormatDateParts(LPSTR buffer, const IntlDateParts& parts, UINT style);

// Month 0-11 and weekday 0-6 (from Sunday) names: the full name for a buffer of
// kIntlFullNameSize bytes or more, the short name ("Sep", "Sun") for a smaller one; cut to
// size - 1 bytes on a character boundary. Out-of-range numbers give an empty text. Return the
// length.
inline constexpr int kIntlFullNameSize = 128;
int IntlMonthName(LPSTR buffer, int month, int size);
int IntlWeekdayName(LPSTR buffer, int weekday, int size);
// The half-day designator: first half of the day (1) or second half (0). At most 16 bytes.
int IntlAmPmText(LPSTR buffer, int firstHalf);
// Elapsed time as hours, minutes and seconds with the time separator ("1:02:05"; "0:00:45";
// a negative count gives a leading "-"). At most 16 bytes.
int IntlFormatDuration(LPSTR buffer, LONG seconds);

// Sign of a - b.
int IntlCompareTimes(TimeValue a, TimeValue b);
// Days in the month of `value` (local date).
int IntlDaysInMonth(TimeValue value);
// Years below 1000 are counted from 1900, except 0-69, which stand for 2000-2069 (as the time
// library reads a year field).
int IntlFullYear(int year);
// Days of a month (0-11) in a year.
int IntlMonthLength(int year, int month);
// Day of year 0-365 of a year to month 0-11 and
// day of month. Out-of-range days of year are clamped to the year. Returns FALSE for a null out.
BOOL IntlDayOfYearToDate(int year, int dayOfYear, int* month, int* day);

// The year (years since 1900) as text, in a buffer of at least 16 bytes; its length.
int IntlFormatYear(LPSTR buffer, int yearsSince1900, int flags);
// The dates from `first` to `last` as one text ("12/5/1998 - 12/11/1998"; one date when both
// fall on the same day), cut to `size` - 1 bytes on a character boundary; its length.
int IntlFormatDateRange(LPSTR buffer, TimeValue first, TimeValue last, int size);
// A number with two decimals in the locale's decimal separator, in a buffer of at least 32
// bytes; its length.
int IntlFormatReal(LPSTR buffer, double value);
