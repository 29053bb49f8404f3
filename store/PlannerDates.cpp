/*
 * Does date arithmetic by splitting a time into local fields, changing a field and building a time
 * again, and reads and writes the dates of the settings file. The arithmetic relies on ZnMakeTime
 * to carry fields that are out of range, such as day 0 or month 12, into the neighbouring month or
 * year.
 */
#include "store/PlannerDates.h"

#include "platform/maker/ZnTime.h"
#include "platform/sys/ResourceIds.h"
#include "store/StoreStrings.h"

#include <ctime>
#include <vector>

namespace store {

namespace {
TimeFields Local(TimeValue time) {
  const TimeFields* f = ZnLocalTime(&time);
  // A null result becomes all-zero fields, so callers need no check of their own.
  return f ? *f : TimeFields{};
}

TimeValue Make(TimeFields f) {
  // The copied flag belongs to the old date; -1 leaves daylight saving to be worked out for the
  // new one.
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

constexpr int kLastYear = 129;  // 2029
}  // namespace

TimeValue AddDaysToTime(TimeValue time, int n) {
  TimeFields f = Local(time);
  f.tm_mday += n;
  TimeValue result = Make(f);
  TimeFields end{};
  end.tm_year = kLastYear;
  end.tm_mon = 11;
  end.tm_mday = 31;
  end.tm_hour = 23;
  end.tm_min = 59;
  end.tm_sec = 59;
  TimeValue last = Make(end);
  return result > last ? last : result;
}

TimeValue AddMonthsToTime(TimeValue time, int n) {
  TimeFields f = Local(time);
  f.tm_mon += n;
  return Make(f);
}

TimeValue FirstOfMonth(TimeValue time) {
  TimeFields f = Local(time);
  f.tm_mday = 1;
  return Make(f);
}

TimeValue LastOfMonth(TimeValue time) {
  TimeFields f = Local(time);
  // The day is set to 1 before the month moves on; 31 January would otherwise become 31 February
  // and spill into March.
  f.tm_mday = 1;
  f.tm_mon += 1;
  TimeValue next = Make(f);
  TimeFields g = Local(next);
  g.tm_mday -= 1;
  return Make(g);
}

TimeValue FirstWeekdayInMonth(TimeValue time, int weekday) {
  TimeFields f = Local(FirstOfMonth(time));
  // Adding 7 before the second remainder keeps the step within 0 to 6. If the first is a Thursday
  // (4) and Monday (1) is wanted, -3 becomes 4 and the result is the 5th.
  f.tm_mday += ((weekday - f.tm_wday) % 7 + 7) % 7;
  return Make(f);
}

bool IsTodayDate(int yearsSince1900, int month, int day, TimeValue now) {
  TimeFields f{};
  f.tm_year = yearsSince1900;
  f.tm_mon = month;
  f.tm_mday = day;
  // Noon keeps a daylight-saving shift around midnight from moving the date to another day.
  f.tm_hour = 12;
  TimeFields given = Local(Make(f)), today = Local(now);
  return given.tm_year == today.tm_year && given.tm_yday == today.tm_yday;
}

std::string FormatDateForIni(TimeValue time) {
  TimeFields f = Local(time);
  std::tm tm{};
  tm.tm_mday = f.tm_mday;
  tm.tm_mon = f.tm_mon;
  tm.tm_year = f.tm_year;
  std::string pattern = LoadStoreText(RID_STRING(50077), 119);
  char text[128] = {};
  // A missing pattern or a result too long for the buffer gives an empty string.
  if (pattern.empty() || std::strftime(text, sizeof text, pattern.c_str(), &tm) == 0) return {};
  return std::string(text).substr(0, 10);
}

int ParseDateForIni(std::string_view text, TimeValue& out, int order) {
  if (order < 1 || order > 3) return 0;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // The loop runs one step past the last character so that the final part is closed too. Two
    // slashes in a row give an empty part, which is rejected below.
    if (i == text.size() || text[i] == '/') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() != 3) return 0;
  const int yearAt = order == 3 ? 0 : 2;
  const int monthAt = order == 2 ? 1 : (order == 3 ? 1 : 0);
  const int dayAt = order == 2 ? 0 : (order == 3 ? 2 : 1);
  int values[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::string_view p = parts[static_cast<std::size_t>(i)];
    if (p.empty() || p.size() > 4) return 0;
    for (char c : p)
      if (c < '0' || c > '9') return 0;
    for (char c : p) values[i] = values[i] * 10 + (c - '0');
    // One or two digits; only the year may have four.
    if (p.size() == 3 || (p.size() == 4 && i != yearAt)) return 0;
  }
  int year = values[yearAt];
  const bool fourDigits = parts[static_cast<std::size_t>(yearAt)].size() == 4;
  // "95" becomes 1995, while "05" is refused.
  if (fourDigits ? (year < 1980 || year > 2029) : (year < 90 || year > 99)) return 0;
  if (!fourDigits) year += 1900;
  const int month = values[monthAt], day = values[dayAt];
  if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
  TimeFields f{};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  // Written only once every check has passed, so a rejected text leaves `out` as it was.
  out = Make(f);
  return 1;
}

}  // namespace store
