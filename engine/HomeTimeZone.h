// The engine's copy of the home zone's rules, as the time-zone library reports them, and the
// answers the slot engine needs: the offset at a moment, whether a time lies in summer time, the
// two yearly changes, and conversions between time values, local fields and UTC fields.
#pragma once

#include <cstdint>

#include "platform/maker/TimeTypes.h"

class HomeTimeZone {
 public:
  // Reads the home zone's rules.
  HomeTimeZone();

  // Reads the rules again: 0 when Bias, DaylightBias and both rules (by year, month, day, hour
  // and minute) are unchanged, else the new rules are taken and the result is 1.
  int Refresh();

  int MakeTime(TimeFields* fields, TimeValue* result) const;
  int LocalFieldsToUtcFields(TimeFields* fields, TimeFields* result) const;
  int UtcFieldsOf(TimeValue value, TimeFields* result) const;
  int LocalFieldsOf(TimeValue value, TimeFields* result) const;
  // UTC broken-down time to its time value (fields may be out of range).
  int UtcFieldsToTime(const TimeFields* fields, TimeValue* result) const;
  // Minutes to add to local time to get UTC at that moment (Bias, + DaylightBias in summer time).
  LONG OffsetAt(TimeValue value) const;
  int GetDaylightBias(LONG* result) const;
  // Local fields of the change to standard time / to summer time in the year of `value`: the
  // clock just after the change, at the instant OffsetAt switches (New York's change back at
  // 02:00 summer time gives 01:00 standard time, 06:00 UTC).
  int StandardTransition(TimeValue value, TimeFields* result) const;
  int DaylightTransition(TimeValue value, TimeFields* result) const;
  // 1 when the UTC fields lie in the zone's summer time.
  int IsDaylightTime(const TimeFields& utcFields) const;
  // 1 when the zone has summer-time rules (both rule months set).
  int HasZoneRules() const;

  LONG Bias = 0;
  SYSTEMTIME StandardDate{};
  SYSTEMTIME DaylightDate{};
  LONG DaylightBias = 0;
  std::int32_t DaylightFirst = 0;

 private:
  void Take(const TIME_ZONE_INFORMATION& info);
  // The UTC instant of a change in a year (years since 1900), its time read on the clock in
  // force before the change.
  std::int64_t ChangeUtc(int year, const SYSTEMTIME& rule, bool toStandard) const;
};

// A yearly rule resolved in a year (years since 1900): {year, month, day, 0, hour, minute,
// second}. 0 for a fixed-date rule or a month outside 1-12.
int ResolveTransitionDay(int year, const SYSTEMTIME& rule, SYSTEMTIME* result);
// Local fields of a rule's change in the year of `value` (a fixed date moved into that year).
// The rule's time is read on the clock in force before the change, as the time library does.
int TransitionLocalFields(TimeValue value, const SYSTEMTIME& rule, TimeFields* result);
// The same change in year `year` (years since 1900) broken down in UTC. 0 for a rule without a
// month.
int TransitionUtcTime(int year, const SYSTEMTIME& rule, SYSTEMTIME* result);

// Order over wYear, wMonth, wDay, wDayOfWeek, wHour, wMinute, wSecond as unsigned numbers.
int SystemTimeLess(const SYSTEMTIME& a, const SYSTEMTIME& b);
int SystemTimeNotAfter(const SYSTEMTIME& a, const SYSTEMTIME& b);
int SystemTimeAfter(const SYSTEMTIME& a, const SYSTEMTIME& b);
// Fields compared as {years since 1900, month 1-12, day, 0, hour, minute, second}.
SYSTEMTIME SystemTimeOfFields(const TimeFields& fields);
// rule <= fields and fields < rule, a yearly rule resolved in the fields' year first.
int RuleNotAfterFields(const SYSTEMTIME& rule, const TimeFields& fields);
int FieldsBeforeRule(const SYSTEMTIME& rule, const TimeFields& fields);
// -1, 0 or 1 by year, month and day; the second also by hour and minute.
int CompareRuleDate(const SYSTEMTIME& a, const SYSTEMTIME& b);
int CompareRuleDateTime(const SYSTEMTIME& a, const SYSTEMTIME& b);
