/*
 * Turns dates and times into short texts, and typed dates back into time values. The user's field
 * order and separator are kept in file-level variables, read on first need and again whenever
 * DateOrderSettings is called. ParseDateText splits the text with ReadNumber and IsSeparator,
 * checks the day with MonthDayCount and lets ZnMakeTime build the result.
 */
#include "frame/shared/DateHelpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/shared/TextMessages.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlTime.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/Settings.h"

namespace {

int g_dateOrder = kDateOrderMonthDayYear;
char g_dateSeparator = '/';
bool g_settingsRead = false;

constexpr UINT kIconWarning = 0x00000030u;  // MB_ICONWARNING

void EnsureSettings() {
  if (!g_settingsRead) DateOrderSettings();
}

// One field: blanks, an optional sign, at least one digit. Stops at the first other character.
bool ReadNumber(const std::string& text, std::size_t& pos, int& value) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  // A '-' between fields is consumed as a separator before this runs, so in "3-7-2005" it is no
  // sign; in "3--7" the second one is, and the day becomes -7.
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::size_t start = pos;
  // At most six digits are taken, which keeps v below 1000000; a seventh digit is left over and
  // fails the caller's next check.
  long v = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6) v = v * 10 + (text[pos++] - '0');
  if (pos == start) return false;
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// Slash and dash are accepted whatever the user's own separator is.
bool IsSeparator(char c) { return c == '/' || c == '-' || c == g_dateSeparator; }

}  // namespace

void DateOrderSettings() {
  g_dateOrder = static_cast<int>(GetProfileIntA("intl", "iDate", 0));
  char separator[8] = {};
  GetProfileStringA("intl", "sDate", "/", separator, sizeof separator);
  // Only the first character counts, and an empty setting falls back to a slash.
  g_dateSeparator = separator[0] ? separator[0] : '/';
  g_settingsRead = true;
}

int CurrentDateOrder() {
  EnsureSettings();
  return g_dateOrder;
}

char CurrentDateSeparator() {
  EnsureSettings();
  return g_dateSeparator;
}

void ShortDateText(LPSTR out) {
  if (!out) return;
  EnsureSettings();
  TimeValue now = 0;
  CurrentTimeValue(&now);
  const TimeFields f = *ZnLocalTime(&now);
  const int day = f.tm_mday;
  const int month = f.tm_mon + 1;
  // Two-digit year without padding: 7 March 2005 has tm_year 105, so month-first order gives
  // "3/7/5".
  const int year = f.tm_year % 100;
  const char s = g_dateSeparator;
  char text[48];
  switch (g_dateOrder) {
    case kDateOrderDayMonthYear:
      std::snprintf(text, sizeof text, "%d%c%d%c%d", day, s, month, s, year);
      break;
    case kDateOrderYearMonthDay:
      std::snprintf(text, sizeof text, "%d%c%d%c%d", year, s, month, s, day);
      break;
    default:
      std::snprintf(text, sizeof text, "%d%c%d%c%d", month, s, day, s, year);
      break;
  }
  // Copies at most 11 characters and a terminator, so out needs room for 12 bytes.
  const std::size_t n = strnlen(text, 11);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

int FormatDateText(TimeValue value, LPSTR out) { return IntlFormatDateTime(out, value, INTL_STYLE_SHORT_DATE); }

int CurrentTimeText(LPSTR out) {
  TimeValue now = 0;
  CurrentTimeValue(&now);
  return IntlFormatDateTime(out, now, INTL_STYLE_TIME_HM);
}

void FormatTimeOfDay(TimeValue value, LPSTR out) {
  if (!out) return;
  const TimeFields f = *ZnLocalTime(&value);
  // Hours 0 and 12 both show as 12: 00:05 gives "12:05a" and 13:05 gives "1:05p". The longest text
  // fills 7 of the 8 bytes.
  const int hour12 = f.tm_hour % 12 == 0 ? 12 : f.tm_hour % 12;
  std::snprintf(out, 8, "%d:%02d%c", hour12, f.tm_min, f.tm_hour < 12 ? 'a' : 'p');
}

// The month counts from 0 and the year from 1900; a month out of range gives 31. The plain
// four-year rule fits the years ParseDateText accepts, 1980 to 2029, as 2000 was a leap year.
int MonthDayCount(int month, int year) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 0 || month > 11) return 31;
  if (month == 1) return (year + 1900) % 4 == 0 ? 29 : 28;
  return kLengths[month];
}

// Returns 0 for text that is not a valid date, with a message naming the faulty field if
// showErrors is set. Null counts as empty and fails at the first field.
TimeValue ParseDateText(LPCSTR text, int showErrors) {
  EnsureSettings();
  const std::string copy = text ? std::string(text, strnlen(text, 30)) : std::string();
  // The three fields in the order the user writes them.
  int order[3] = {0, 1, 2};  // 0 month, 1 day, 2 year
  // Maps each position to its field, so values and errors go by meaning: day first, "7/3/2005"
  // puts 7 in values[1] and 3 in values[0].
  if (g_dateOrder == kDateOrderDayMonthYear) {
    order[0] = 1;
    order[1] = 0;
  } else if (g_dateOrder == kDateOrderYearMonthDay) {
    order[0] = 2;
    order[1] = 0;
    order[2] = 1;
  }
  static constexpr UINT kErrorOf[3] = {kBadMonthMessage, kBadDayMessage, kBadYearMessage};
  int values[3] = {0, 0, 0};
  UINT error = 0;
  std::size_t pos = 0;
  for (int i = 0; i < 3 && !error; ++i) {
    const int field = order[i];
    if (i > 0) {
      if (pos >= copy.size() || !IsSeparator(copy[pos])) {
        error = kErrorOf[field];  // the field is missing
        break;
      }
      ++pos;
    }
    if (!ReadNumber(copy, pos, values[field])) error = kErrorOf[field];
  }
  while (!error && pos < copy.size() && copy[pos] == ' ') ++pos;
  if (!error && pos != copy.size()) error = kErrorOf[order[2]];  // text after the last field

  int month = values[0] - 1;
  const int day = values[1];
  int year = values[2];
  if (!error) {
    if (month < 0 || month > 11) {
      error = kBadMonthMessage;
    } else if (day < 1 || day > 31) {
      error = kBadDayMessage;
    } else {
      // 80 to 99 mean 1980 to 1999 and 0 to 29 mean 2000 to 2029; 30 to 79 stay as typed and are
      // refused by the range check below.
      if (year >= 80 && year <= 99) year += 1900;
      else if (year >= 0 && year <= 29) year += 2000;
      if (year < 1980 || year > 2029) error = kBadYearMessage;
      else if (day > MonthDayCount(month, year - 1900)) error = kBadDayMessage;
    }
  }
  if (error) {
    if (showErrors) ShowTextMessage(error, kIconWarning);
    return 0;
  }
  // The current local time supplies the remaining members; date and time of day are then
  // overwritten, so the same date gives the same clock time, 1:10:30.
  TimeValue now = 0;
  CurrentTimeValue(&now);
  TimeFields f = *ZnLocalTime(&now);
  f.tm_year = year - 1900;
  f.tm_mon = month;
  f.tm_mday = day;
  f.tm_hour = 1;
  f.tm_min = 10;
  f.tm_sec = 30;
  // Minus one leaves it to the conversion to decide whether daylight saving applies on that date.
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

std::string TimeOfDayLowerText(int hour, int minute) {
  // Today's date only fills the other parts; the style asks for hours and minutes alone.
  IntlDateParts parts = IntlLocalParts(CurrentTimeValue(nullptr));
  parts.hour = hour;
  parts.minute = minute;
  parts.second = 0;
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateParts(buffer, parts, INTL_STYLE_TIME_HM | INTL_STYLE_LOWER_CASE);
  std::string text = buffer;
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
  // 127 can be as plain char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
