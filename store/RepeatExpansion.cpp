/*
 * Turns a repeat rule into time values by walking over day numbers, which keeps month and week
 * steps free of clock changes. ExpandRuleDates checks the rule, limits its end and picks the walk
 * for its type. Walk then converts between day numbers and time values through the zone functions
 * it was given, putting the first date's time of day on each result. ExpandRule does the same in
 * the store's zone and reduces the result to 1 or 0.
 */
#include "store/RepeatExpansion.h"

#include <algorithm>
#include <cstdint>

#include "platform/maker/ZnTime.h"
#include "store/StoreZone.h"

namespace store {

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (month 1-12), and back.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // The year is counted from March, so a leap day falls at its end and the month lengths follow
  // one formula. For 1 March 2000 the era is 5 and the day within it 0, giving 5 * 146097 - 719468
  // = 11017.
  y -= m <= 2;
  // Division rounds toward zero, so a negative year is shifted first to land in the era below.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Here mp counts months from March, 0 to 11; 10 and 11 are January and February, which belong to
  // the next calendar year.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2));
}

// Day 0 was a Thursday, hence the 4. The second remainder handles days before 1970: day -5 gives
// -1, then 6, a Saturday.
int WeekdayOf(std::int64_t day) { return static_cast<int>(((day + 4) % 7 + 7) % 7); }  // 0 Sunday

// A walk in one zone: calendar days carry the first date's time of day when made time values.
class Walk {
 public:
  Walk(const ZoneCalendar& zone, TimeValue first) : zone_(zone) {
    const TimeFields f = zone.local(first);
    hour_ = f.tm_hour;
    minute_ = f.tm_min;
    second_ = f.tm_sec;
  }
  std::int64_t DayOf(TimeValue t) const {
    const TimeFields f = zone_.local(t);
    return DaysFromCivil(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday);
  }
  TimeValue ValueOf(std::int64_t day) const {
    int y = 0, m = 0, d = 0;
    CivilFromDays(day, &y, &m, &d);
    TimeFields f{};
    f.tm_year = y - 1900;
    f.tm_mon = m - 1;
    f.tm_mday = d;
    f.tm_hour = hour_;
    f.tm_min = minute_;
    f.tm_sec = second_;
    // With -1 the zone decides about daylight saving for each date, so the local hour is kept when
    // the clocks change between occurrences.
    f.tm_isdst = -1;
    return zone_.make(f);
  }
  // First day of the month `months` after that of `day`.
  static std::int64_t FirstOfMonth(std::int64_t day, int months = 0) {
    int y = 0, m = 0, d = 0;
    CivilFromDays(day, &y, &m, &d);
    // Months are counted in one running number, so year ends need no special case: November 2023
    // plus 3 is 2023 * 12 + 10 + 3 = 24289, which is year 2024, remainder 1, February.
    const std::int64_t index = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    const std::int64_t ny = index >= 0 ? index / 12 : (index - 11) / 12;
    return DaysFromCivil(ny, static_cast<int>(index - ny * 12) + 1, 1);
  }
  static std::int64_t LastOfMonth(std::int64_t firstDay) { return FirstOfMonth(firstDay, 1) - 1; }

 private:
  // Held by reference, so the calendar has to outlive the walk.
  const ZoneCalendar& zone_;
  int hour_ = 0, minute_ = 0, second_ = 0;
};

void ExpandMonthlyByWeek(const RepeatRule& r, const Walk& walk, TimeValue last, std::vector<TimeValue>& out) {
  const TimeValue f = r.firstDate;
  for (std::int64_t d = Walk::FirstOfMonth(walk.DayOf(f)); walk.ValueOf(d) <= last;
       d = Walk::FirstOfMonth(d, r.interval)) {
    const TimeValue e = std::min(walk.ValueOf(Walk::LastOfMonth(d)), last);
    const int firstWeekday = WeekdayOf(d);
    for (int w = 1; w <= 5; ++w) {
      if (!IsWeekOfMonthSet(r.weekMask, w)) continue;
      for (int j = 0; j < 7; ++j) {
        if (!((r.weekdayMask >> j) & 1)) continue;
        // The first date of weekday j in the month: if the month starts on a Wednesday (3), Monday
        // (1) is (1 - 3 + 7) % 7 = 5 days later, on the 6th.
        const std::int64_t g = d + (j - firstWeekday + 7) % 7;
        std::int64_t day = g + (w - 1) * 7;
        // When a fifth such weekday does not fit, week 5 falls back to the fourth. In February
        // 2023 the Mondays start on the 6th, a fifth would be 6 March, so the 27th is taken.
        if (w == 5 && walk.ValueOf(g + 28) > e) {
          if (IsWeekOfMonthSet(r.weekMask, 4)) continue;  // the fourth is that date already
          day = g + 21;
        }
        const TimeValue date = walk.ValueOf(day);
        // The walk starts at the first of the month, so days before the rule's first date are
        // dropped here.
        if (date >= f && date <= e) out.push_back(date);
      }
    }
  }
}

void ExpandMonthlyByDay(const RepeatRule& r, const Walk& walk, TimeValue last, std::vector<TimeValue>& out) {
  const TimeValue f = r.firstDate;
  for (std::int64_t e = Walk::FirstOfMonth(walk.DayOf(f)); walk.ValueOf(e) <= last;
       e = Walk::FirstOfMonth(e, r.interval)) {
    const std::int64_t m = Walk::LastOfMonth(e);
    const TimeValue bound = std::min(walk.ValueOf(m), last);
    for (int i = 1; i <= 31; ++i) {
      const std::int64_t h = e + i - 1;
      if (h > m) break;  // the month has no such day
      // Bit 31 of the mask selects the last day of the month, whatever its number. Both tests
      // share one condition, so a 31st chosen both ways is added once.
      if (!(((r.dayMask >> (i - 1)) & 1) || (h == m && (r.dayMask >> 31) & 1))) continue;
      const TimeValue date = walk.ValueOf(h);
      if (date >= f && date <= bound) out.push_back(date);
    }
  }
}

void ExpandWeekly(const RepeatRule& r, const Walk& walk, std::int64_t lastDay, std::vector<TimeValue>& out) {
  const std::int64_t first = walk.DayOf(r.firstDate);
  const int s = WeekdayOf(first);
  // Weeks are counted from the first date's weekday, not from Sunday. With a first date on
  // Wednesday, interval 2 and Monday set, i = 5 matches, so the dates fall 5 and 19 days after the
  // first date.
  for (std::int64_t t = first; t <= lastDay; t += 7 * static_cast<std::int64_t>(r.interval))
    for (int i = 0; i < 7; ++i) {
      const std::int64_t day = t + i;
      if (((r.weekdayMask >> ((s + i) % 7)) & 1) && day >= first && day <= lastDay) out.push_back(walk.ValueOf(day));
    }
}

void ExpandDaily(const RepeatRule& r, const Walk& walk, std::int64_t lastDay, std::vector<TimeValue>& out) {
  for (std::int64_t a = walk.DayOf(r.firstDate); a <= lastDay; a += r.interval) out.push_back(walk.ValueOf(a));
}

TimeFields StoreLocal(TimeValue t) {
  const TimeFields* f = StoreLocalTime(t);
  return f ? *f : TimeFields{};
}
TimeValue StoreMake(TimeFields f) { return StoreMakeTime(&f); }
TimeFields ZnLocal(TimeValue t) {
  const TimeFields* f = ZnLocalTime(&t);
  // A null result becomes zeroed fields, so the walk has no pointer to check.
  return f ? *f : TimeFields{};
}
TimeValue ZnMake(TimeFields f) { return ZnMakeTime(&f); }

}  // namespace

ZoneCalendar StoreZoneCalendar() { return {StoreLocal, StoreMake}; }
ZoneCalendar ConversionZoneCalendar() { return {ZnLocal, ZnMake}; }

TimeValue LastPlannerSecond(const ZoneCalendar& zone) {
  TimeFields f{};
  f.tm_year = 129;
  f.tm_mon = 11;
  f.tm_mday = 31;
  f.tm_hour = 23;
  f.tm_min = 59;
  f.tm_sec = 59;
  f.tm_isdst = -1;
  return zone.make(f);
}

int ExpandRuleDates(const RepeatRule& r, const ZoneCalendar& zone, std::vector<TimeValue>& out) {
  const Walk walk(zone, r.firstDate);
  const TimeValue end = LastPlannerSecond(zone);
  const TimeValue last = std::min(r.lastDate, end);
  // Weekly and daily rules compare whole days, so an occurrence on the last day counts even if its
  // time is later than lastDate's. The monthly rules compare full time values instead.
  const std::int64_t lastDay = std::min(walk.DayOf(r.lastDate), walk.DayOf(end));
  // The interval is checked before a walk starts, because with 0 the loops would not advance.
  auto bounded = [&](int low, int high) { return r.interval >= low && r.interval <= high; };
  switch (r.ruleType) {
    case kMonthlyByWeek:
      if (r.lastDate < r.firstDate) return kExpandEndBeforeStart;
      if (!bounded(1, 12)) return kExpandBadInterval;
      ExpandMonthlyByWeek(r, walk, last, out);
      return kExpandDone;
    case kMonthlyByDay:
      if (r.lastDate < r.firstDate) return kExpandEndBeforeStart;
      if (!bounded(1, 366)) return kExpandBadInterval;
      ExpandMonthlyByDay(r, walk, last, out);
      return kExpandDone;
    case kWeekly:
      if (r.lastDate < r.firstDate) return kExpandEndBeforeStart;
      if (!bounded(1, 52)) return kExpandBadInterval;
      ExpandWeekly(r, walk, lastDay, out);
      return kExpandDone;
    case kDaily:
      if (r.lastDate < r.firstDate) return kExpandEndBeforeStart;
      if (!bounded(1, 366)) return kExpandBadInterval;
      ExpandDaily(r, walk, lastDay, out);
      return kExpandDone;
    default:
      return kExpandUnknownType;
  }
}

int ExpandRule(const RepeatRule& rule, std::vector<TimeValue>& out) {
  std::vector<TimeValue> dates;
  // A valid rule can still give no dates, for instance with an empty weekday mask; that also
  // returns 1.
  if (ExpandRuleDates(rule, StoreZoneCalendar(), dates) != kExpandDone) return 0;
  out.insert(out.end(), dates.begin(), dates.end());
  return 1;
}

}  // namespace store
