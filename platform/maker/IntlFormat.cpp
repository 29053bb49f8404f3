/*
 * Writes dates, times, names, durations and numbers as text in the user's format. The date entry
 * points reduce their input to IntlDateParts and meet in IntlFormatDateParts, which widens the
 * year and then expands a picture or writes the time. Locale settings are fetched at each call
 * that needs them, and output goes through an IntlTextOut given the buffer's size. Functions
 * without a size parameter assume a fixed one, so callers must supply that much room.
 */
#include "platform/maker/IntlFormat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/maker/IntlLocale.h"
#include "platform/maker/IntlTextOut.h"
#include "platform/maker/IntlTime.h"
#include "platform/sys/CodePage.h"

namespace {

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Weekday 0-6 from Sunday of a Gregorian date (month 0-11).
int WeekdayOf(int year, int month, int day) {
  static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day affects only the months after
  // it. 1 March 2024 gives 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, Friday.
  if (month < 2) year -= 1;
  int w = (year + year / 4 - year / 100 + year / 400 + offsets[month] + day) % 7;
  return w < 0 ? w + 7 : w;
}

std::string Number(int value, int minDigits) {
  char text[16];
  // The width is a minimum: 7 with two digits gives "07", while longer numbers are not cut.
  std::snprintf(text, sizeof text, "%0*d", minDigits, value);
  return text;
}

// Expands a date picture: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, text in single quotes kept
// as written ('' is a quote), every other character kept.
void ExpandPicture(IntlTextOut& out, std::string_view picture, const IntlDateParts& p, bool twoDigits) {
  const int weekday = WeekdayOf(p.year, p.month, p.day);
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      std::size_t j = i + 1;
      if (j < picture.size() && picture[j] == '\'') {
        out.Append("'");
        i = j + 1;
        continue;
      }
      while (j < picture.size() && picture[j] != '\'') ++j;
      out.Append(picture.substr(i + 1, j - i - 1));
      // A quote that is never closed takes in the rest of the picture.
      i = j < picture.size() ? j + 1 : j;
      continue;
    }
    if (c != 'd' && c != 'M' && c != 'y') {
      // Copy one whole character of the active code page.
      std::size_t n = sys::CharLength(CP_ACP, picture.data() + i, picture.size() - i);
      // Guarantees progress; a length of 0 would keep the loop on the same byte forever.
      if (n == 0) n = 1;
      out.Append(picture.substr(i, n));
      i += n;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    // The whole run is one item, so letters beyond the fourth change nothing.
    i += run;
    if (c == 'd') {
      if (run >= 4) out.Append(kWeekdayNames[weekday]);
      else if (run == 3) out.Append(std::string_view(kWeekdayNames[weekday], 3));
      else out.Append(Number(p.day, run == 2 || twoDigits ? 2 : 1));
    } else if (c == 'M') {
      const int m = (p.month % 12 + 12) % 12;
      if (run >= 4) out.Append(kMonthNames[m]);
      else if (run == 3) out.Append(std::string_view(kMonthNames[m], 3));
      else out.Append(Number(m + 1, run == 2 || twoDigits ? 2 : 1));
    } else {
      // One or two letters give the year's last two digits, 2007 as "07"; three or more give at
      // least four digits.
      if (run >= 3) out.Append(Number(p.year, 4));
      else out.Append(Number(((p.year % 100) + 100) % 100, 2));
    }
  }
}

void AppendTime(IntlTextOut& out, const IntlDateParts& p, const IntlLocaleSettings& loc) {
  int hour = p.hour;
  if (!loc.clock24) {
    // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  out.Append(Number(hour, loc.hourLeadingZero ? 2 : 1));
  out.Append(loc.timeSeparator);
  out.Append(Number(p.minute, 2));
  if (!loc.clock24) {
    // Tests p.hour because hour has already been reduced to 1-12.
    const std::string& mark = p.hour < 12 ? loc.am : loc.pm;
    if (!mark.empty()) {
      out.Append(" ");
      out.Append(mark);
    }
  }
}

}  // namespace

int IntlFormatDateParts(LPSTR buffer, const IntlDateParts& parts, UINT style) {
  if (!buffer) return 0;
  IntlTextOut out(buffer, INTL_DATE_TEXT_MAX);
  const IntlLocaleSettings& loc = IntlCurrentLocale();
  IntlDateParts p = parts;
  // The year must be widened before the picture is expanded, since the weekday is computed from
  // it.
  p.year = IntlFullYear(p.year);
  // The time flag wins: with it set, the date layout bits are not looked at.
  if (style & INTL_STYLE_TIME) {
    AppendTime(out, p, loc);
  } else {
    // The low four bits alone choose the layout; flags above them can be combined with any of
    // these.
    switch (style & 0x0Fu) {
      case INTL_STYLE_LONG_DATE:
        ExpandPicture(out, loc.longDate, p, false);
        break;
      case INTL_STYLE_DAY_LABEL:
        ExpandPicture(out, "ddd d", p, false);
        break;
      case INTL_STYLE_MONTH_YEAR:
        ExpandPicture(out, loc.longDateOrder == 2 ? "yyyy MMMM" : "MMMM yyyy", p, false);
        break;
      default:  // the short date, also for styles this library does not know
        ExpandPicture(out, loc.shortDate, p, (style & INTL_STYLE_TWO_DIGIT) != 0);
        break;
    }
  }
  // Works on the finished text, so names, quoted text and AM/PM marks are all lowered.
  if (style & INTL_STYLE_LOWER_CASE) CharLowerA(buffer);
  return static_cast<int>(std::strlen(buffer));
}

int IntlFormatDateFields(LPSTR buffer, const TimeFields* fields, UINT style) {
  if (!fields) {
    if (buffer) buffer[0] = '\0';
    return 0;
  }
  return IntlFormatDateParts(buffer, IntlPartsOf(*fields), style);
}

int IntlFormatDateTime(LPSTR buffer, TimeValue value, UINT style) {
  return IntlFormatDateParts(buffer, IntlLocalParts(value), style);
}

namespace {

// Callers ask for the full name with a large buffer and for the short one with a small buffer
// (a box too narrow for the full name asks again with the smaller size).
std::string_view NameForBuffer(const char* name, int size) {
  // The short form is the first three letters: "September" becomes "Sep".
  return size >= kIntlFullNameSize ? std::string_view(name) : std::string_view(name, 3);
}

}  // namespace

int IntlMonthName(LPSTR buffer, int month, int size) {
  if (!buffer || size <= 0) return 0;
  IntlTextOut out(buffer, size);
  // A month outside 0-11 appends nothing.
  if (month >= 0 && month < 12) out.Append(NameForBuffer(kMonthNames[month], size));
  return out.Length();
}

int IntlWeekdayName(LPSTR buffer, int weekday, int size) {
  if (!buffer || size <= 0) return 0;
  IntlTextOut out(buffer, size);
  if (weekday >= 0 && weekday < 7) out.Append(NameForBuffer(kWeekdayNames[weekday], size));
  return out.Length();
}

int IntlAmPmText(LPSTR buffer, int firstHalf) {
  if (!buffer) return 0;
  IntlTextOut out(buffer, 16);
  const IntlLocaleSettings& loc = IntlCurrentLocale();
  out.Append(firstHalf ? loc.am : loc.pm);
  return out.Length();
}

int IntlFormatDuration(LPSTR buffer, LONG seconds) {
  if (!buffer) return 0;
  IntlTextOut out(buffer, 16);
  // Widened before the sign is turned, because the lowest LONG has no positive counterpart. With
  // ":" as separator, -3661 gives "-1:01:01".
  long long s = seconds;
  if (s < 0) {
    out.Append("-");
    s = -s;
  }
  const std::string& sep = IntlCurrentLocale().timeSeparator;
  out.Append(std::to_string(s / 3600));
  out.Append(sep);
  out.Append(Number(static_cast<int>(s / 60 % 60), 2));
  out.Append(sep);
  out.Append(Number(static_cast<int>(s % 60), 2));
  return out.Length();
}

int IntlFullYear(int year) {
  // 24 becomes 2024, 99 becomes 1999, and 124, a count from 1900, becomes 2024. Years from 1000 up
  // stay as they are, so widening an already widened year does no harm.
  if (year >= 0 && year < 70) return year + 2000;
  return year < 1000 ? year + 1900 : year;
}

// Compares instead of subtracting, as a difference of two distant times could overflow.
int IntlCompareTimes(TimeValue a, TimeValue b) { return a < b ? -1 : (a > b ? 1 : 0); }

int IntlMonthLength(int year, int month) {
  static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  year = IntlFullYear(year);
  // Carries whole years out of the month before the next line reduces it: month 13 of 2023 is
  // February 2024, with 29 days, and month -1 is December of the year before.
  year += month >= 0 ? month / 12 : (month - 11) / 12;
  month = (month % 12 + 12) % 12;
  return month == 1 && IsLeapYear(year) ? 29 : lengths[month];
}

int IntlDaysInMonth(TimeValue value) {
  const IntlDateParts p = IntlLocalParts(value);
  return IntlMonthLength(p.year, p.month);
}

BOOL IntlDayOfYearToDate(int year, int dayOfYear, int* month, int* day) {
  if (!month || !day) return FALSE;
  year = IntlFullYear(year);
  const int daysInYear = IsLeapYear(year) ? 366 : 365;
  if (dayOfYear < 0) dayOfYear = 0;
  // Clamping to the year's last day also ensures that the loop below ends by December.
  if (dayOfYear >= daysInYear) dayOfYear = daysInYear - 1;
  int m = 0;
  // Day 59 (counted from 0) of 2023 loses 31 and 28 and gives 1 March; in 2024 it stops at 28
  // within February, the 29th.
  while (dayOfYear >= IntlMonthLength(year, m)) {
    dayOfYear -= IntlMonthLength(year, m);
    ++m;
  }
  *month = m;
  *day = dayOfYear + 1;
  return TRUE;
}

int IntlFormatYear(LPSTR buffer, int yearsSince1900, int) {
  if (!buffer) return 0;
  IntlTextOut out(buffer, 16);
  // Takes the count as it stands, without the widening of short years: 124 gives "2024".
  out.Append(std::to_string(1900 + yearsSince1900));
  return out.Length();
}

int IntlFormatDateRange(LPSTR buffer, TimeValue first, TimeValue last, int size) {
  if (!buffer || size <= 0) return 0;
  // Each date is formatted into a full-size buffer first, because the formatter takes no size and
  // the caller's buffer may be smaller.
  char a[INTL_DATE_TEXT_MAX] = {}, b[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(a, first, INTL_STYLE_SHORT_DATE);
  IntlFormatDateTime(b, last, INTL_STYLE_SHORT_DATE);
  IntlTextOut out(buffer, size);
  out.Append(a);
  // Compares the texts, not the times, so two moments on the same day give a single date.
  if (std::string_view(a) != std::string_view(b)) {
    out.Append(" - ");
    out.Append(b);
  }
  return out.Length();
}

int IntlFormatReal(LPSTR buffer, double value) {
  if (!buffer) return 0;
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  const std::string& sep = IntlCurrentLocale().decimalSeparator;
  // Puts the user's separator in place of the dot: 3.14159 is rounded to "3.14" and becomes "3,14"
  // with a comma. An empty separator keeps the dot.
  if (size_t dot = s.find('.'); dot != std::string::npos && !sep.empty()) s.replace(dot, 1, sep);
  IntlTextOut out(buffer, 32);
  out.Append(s);
  return out.Length();
}
