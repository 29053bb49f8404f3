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

namespace {

// Wall-clock seconds (read as if UTC) of a rule's change in a year (years since 1900): a
// fixed-date rule moved into that year, a yearly one resolved without any zone.
std::int64_t RuleWallSeconds(int year, const SYSTEMTIME& rule) {
  const std::int64_t fullYear = static_cast<std::int64_t>(year) + 1900;
  int day = rule.wDay;
  if (rule.wYear == 0) {
    // The n-th (5: last) weekday of the month.
    const int f = zn::WeekdayOfDays(zn::DaysFromCivil(fullYear, rule.wMonth, 1));
    day = 1 + (rule.wDayOfWeek % 7 - f + 7) % 7 + 7 * (rule.wDay - 1);
    while (day > zn::DaysInMonth(fullYear, rule.wMonth)) day -= 7;
  }
  return zn::DaysFromCivil(fullYear, rule.wMonth, day) * zn::kSecondsPerDay +
         static_cast<std::int64_t>(SignedHour(rule.wHour)) * 3600 + rule.wMinute * 60 + rule.wSecond;
}

// The instant of a change as the time library converts: a change's time is read on the clock in
// force before it. The wall time itself is ambiguous (after the change back it names the repeated
// hour's standard reading, an hour late), the second before it is not: the library reads a time
// of the repeated hour as summer time and a time before the change forward as standard time.
TimeValue ChangeInstant(int year, const SYSTEMTIME& rule) {
  TimeFields before;
  zn::BreakDownSeconds(RuleWallSeconds(year, rule) - 1, before);
  before.tm_isdst = -1;
  return zn::ClampToTimeValue(static_cast<std::int64_t>(ZnMakeTime(&before)) + 1);
}

bool HasChangeMonth(const SYSTEMTIME& rule) { return rule.wMonth >= 1 && rule.wMonth <= 12; }

}  // namespace

int TransitionLocalFields(TimeValue value, const SYSTEMTIME& rule, TimeFields* result) {
  if (!HasChangeMonth(rule)) return 0;
  const TimeValue change = ChangeInstant(ZnLocalTime(&value)->tm_year, rule);
  if (result) *result = *ZnLocalTime(&change);
  return 1;
}

int TransitionUtcTime(int year, const SYSTEMTIME& rule, SYSTEMTIME* result) {
  if (!HasChangeMonth(rule)) return 0;
  const TimeValue change = ChangeInstant(year, rule);
  if (result) *result = SystemTimeOfFields(*ZnUtcTime(&change));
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
  // The change to standard time is stated on the summer-time clock, the other on standard time.
  return RuleWallSeconds(year, rule) + (static_cast<std::int64_t>(Bias) + (toStandard ? DaylightBias : 0)) * 60;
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
