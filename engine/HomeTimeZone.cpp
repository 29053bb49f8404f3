#include "engine/HomeTimeZone.h"

#include "platform/maker/CivilTime.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"

namespace {

// Our zone tables may carry a change hour outside 0-23 as a signed 16-bit number.
int SignedHour(WORD hour) { return static_cast<std::int16_t>(hour); }

TimeFields FieldsOf(int year, int month0, int day, int hour, int minute, int second) {
  TimeFields f;
  f.tm_year = year;
  f.tm_mon = month0;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return f;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

int SystemTimeLess(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  const WORD x[] = {a.wYear, a.wMonth, a.wDay, a.wDayOfWeek, a.wHour, a.wMinute, a.wSecond};
  const WORD y[] = {b.wYear, b.wMonth, b.wDay, b.wDayOfWeek, b.wHour, b.wMinute, b.wSecond};
  for (int i = 0; i < 7; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? 1 : 0;
  }
  return 0;
}

int SystemTimeNotAfter(const SYSTEMTIME& a, const SYSTEMTIME& b) { return SystemTimeLess(b, a) ? 0 : 1; }
int SystemTimeAfter(const SYSTEMTIME& a, const SYSTEMTIME& b) { return SystemTimeLess(b, a); }

SYSTEMTIME SystemTimeOfFields(const TimeFields& f) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(f.tm_year);
  t.wMonth = static_cast<WORD>(f.tm_mon + 1);
  t.wDay = static_cast<WORD>(f.tm_mday);
  t.wHour = static_cast<WORD>(f.tm_hour);
  t.wMinute = static_cast<WORD>(f.tm_min);
  t.wSecond = static_cast<WORD>(f.tm_sec);
  return t;
}

int ResolveTransitionDay(int year, const SYSTEMTIME& rule, SYSTEMTIME* result) {
  if (rule.wYear != 0 || rule.wMonth < 1 || rule.wMonth > 12) return 0;
  TimeFields first = FieldsOf(year, rule.wMonth - 1, 1, 10, 0, 0);
  const TimeValue firstValue = ZnMakeTime(&first);
  const int f = ZnLocalTime(&firstValue)->tm_wday;
  const int g = rule.wDayOfWeek % 7;
  const int n = rule.wDay;
  int day = g < f ? g + 7 * n - f + 1 : g + 7 * n - f - 6;
  if (n >= 5) {
    const int days = IntlDaysInMonth(firstValue);
    while (day > days) day -= 7;
  }
  TimeFields at = FieldsOf(year, rule.wMonth - 1, day, SignedHour(rule.wHour), rule.wMinute, rule.wSecond);
  const TimeValue value = ZnMakeTime(&at);
  const TimeFields local = *ZnLocalTime(&value);
  if (result) *result = SystemTimeOfFields(local);
  return 1;
}

int TransitionLocalFields(TimeValue value, const SYSTEMTIME& rule, TimeFields* result) {
  const int year = ZnLocalTime(&value)->tm_year;
  SYSTEMTIME change = rule;
  if (rule.wYear == 0 && !ResolveTransitionDay(year, rule, &change)) return 0;
  TimeFields f = FieldsOf(year, change.wMonth - 1, change.wDay, SignedHour(change.wHour), change.wMinute, change.wSecond);
  const TimeValue made = ZnMakeTime(&f);
  if (result) *result = *ZnLocalTime(&made);
  return 1;
}

int TransitionUtcTime(int year, const SYSTEMTIME& rule, SYSTEMTIME* result) {
  SYSTEMTIME change = rule;
  if (rule.wYear == 0 && !ResolveTransitionDay(year, rule, &change)) return 0;
  TimeFields f = FieldsOf(year, change.wMonth - 1, change.wDay, SignedHour(change.wHour), change.wMinute, change.wSecond);
  const TimeValue made = ZnMakeTime(&f);
  if (result) *result = SystemTimeOfFields(*ZnUtcTime(&made));
  return 1;
}

int CompareRuleDate(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  if (a.wYear != b.wYear) return Sign(a.wYear - b.wYear);
  if (a.wMonth != b.wMonth) return Sign(a.wMonth - b.wMonth);
  return Sign(a.wDay - b.wDay);
}

int CompareRuleDateTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  if (const int c = CompareRuleDate(a, b)) return c;
  if (a.wHour != b.wHour) return Sign(a.wHour - b.wHour);
  return Sign(a.wMinute - b.wMinute);
}

int RuleNotAfterFields(const SYSTEMTIME& rule, const TimeFields& fields) {
  SYSTEMTIME r = rule;
  if (rule.wYear == 0 && !ResolveTransitionDay(fields.tm_year, rule, &r)) return 0;
  return SystemTimeNotAfter(r, SystemTimeOfFields(fields));
}

int FieldsBeforeRule(const SYSTEMTIME& rule, const TimeFields& fields) {
  SYSTEMTIME r = rule;
  if (rule.wYear == 0 && !ResolveTransitionDay(fields.tm_year, rule, &r)) return 0;
  return SystemTimeLess(SystemTimeOfFields(fields), r);
}

HomeTimeZone::HomeTimeZone() {
  TIME_ZONE_INFORMATION info{};
  HomeZoneInformation(&info);
  Take(info);
}

void HomeTimeZone::Take(const TIME_ZONE_INFORMATION& info) {
  Bias = info.Bias;
  StandardDate = info.StandardDate;
  DaylightDate = info.DaylightDate;
  DaylightBias = info.DaylightBias;
  DaylightFirst = SystemTimeLess(DaylightDate, StandardDate);
}

int HomeTimeZone::Refresh() {
  TIME_ZONE_INFORMATION info{};
  HomeZoneInformation(&info);
  if (info.Bias == Bias && info.DaylightBias == DaylightBias && CompareRuleDateTime(info.StandardDate, StandardDate) == 0 &&
      CompareRuleDateTime(info.DaylightDate, DaylightDate) == 0) {
    return 0;
  }
  Take(info);
  return 1;
}

int HomeTimeZone::MakeTime(TimeFields* fields, TimeValue* result) const {
  const TimeValue v = ZnMakeTime(fields);
  if (result) *result = v;
  return 1;
}

int HomeTimeZone::LocalFieldsToUtcFields(TimeFields* fields, TimeFields* result) const {
  const TimeValue v = ZnMakeTime(fields);
  if (result) *result = *ZnUtcTime(&v);
  return 1;
}

int HomeTimeZone::UtcFieldsOf(TimeValue value, TimeFields* result) const {
  if (result) *result = *ZnUtcTime(&value);
  return 1;
}

int HomeTimeZone::LocalFieldsOf(TimeValue value, TimeFields* result) const {
  if (result) *result = *ZnLocalTime(&value);
  return 1;
}

// The UTC fields name one instant whatever the zone: reading them back through the zone's wall
// clock would lose the repeated hour after summer time ends.
int HomeTimeZone::UtcFieldsToTime(const TimeFields* fields, TimeValue* result) const {
  if (!fields) return 0;
  if (result) *result = zn::ClampToTimeValue(zn::SecondsOfFields(*fields));
  return 1;
}

LONG HomeTimeZone::OffsetAt(TimeValue value) const {
  const TimeFields utc = *ZnUtcTime(&value);
  return IsDaylightTime(utc) ? Bias + DaylightBias : Bias;
}

int HomeTimeZone::GetDaylightBias(LONG* result) const {
  if (result) *result = DaylightBias;
  return 1;
}

int HomeTimeZone::StandardTransition(TimeValue value, TimeFields* result) const {
  return TransitionLocalFields(value, StandardDate, result);
}

int HomeTimeZone::DaylightTransition(TimeValue value, TimeFields* result) const {
  return TransitionLocalFields(value, DaylightDate, result);
}

std::int64_t HomeTimeZone::ChangeUtc(int year, const SYSTEMTIME& rule, bool toStandard) const {
  int month = rule.wMonth;
  int day = rule.wDay;
  if (rule.wYear == 0) {
    // The n-th (5: last) weekday of the month, counted without any zone.
    const std::int64_t fullYear = static_cast<std::int64_t>(year) + 1900;
    const std::int64_t first = zn::DaysFromCivil(fullYear, month, 1);
    const int f = zn::WeekdayOfDays(first);
    day = 1 + (rule.wDayOfWeek % 7 - f + 7) % 7 + 7 * (rule.wDay - 1);
    while (day > zn::DaysInMonth(fullYear, month)) day -= 7;
  }
  const std::int64_t wall = zn::DaysFromCivil(static_cast<std::int64_t>(year) + 1900, month, day) * 86400 +
                            static_cast<std::int64_t>(SignedHour(rule.wHour)) * 3600 + rule.wMinute * 60 + rule.wSecond;
  // The change to standard time is stated on the summer-time clock, the other on standard time.
  return wall + (static_cast<std::int64_t>(Bias) + (toStandard ? DaylightBias : 0)) * 60;
}

int HomeTimeZone::IsDaylightTime(const TimeFields& utcFields) const {
  if (DaylightDate.wMonth == 0 || StandardDate.wMonth == 0) return 0;
  const std::int64_t t = zn::SecondsOfFields(utcFields);
  TimeFields normal;
  zn::BreakDownSeconds(t, normal);
  const std::int64_t d = ChangeUtc(normal.tm_year, DaylightDate, false);
  const std::int64_t s = ChangeUtc(normal.tm_year, StandardDate, true);
  if (DaylightFirst) return (d <= t && t < s) ? 1 : 0;
  return (d <= t || t < s) ? 1 : 0;
}

int HomeTimeZone::HasZoneRules() const { return (StandardDate.wMonth != 0 && DaylightDate.wMonth != 0) ? 1 : 0; }
