// A time zone's current annual rule (standard offset, summer-time amount and the two yearly
// changes) and the conversions between UTC and the zone's wall clock that every subsystem uses.
#pragma once

#include <cstdint>
#include <string>

namespace zn {

// One yearly change of the clock.
struct RuleDay {
  std::uint8_t kind = 0;     // 0 none, 1 n-th weekday of a month, 2 fixed day of a month
  std::uint8_t month = 0;    // 0-11
  std::uint8_t week = 0;     // kind 1: 0-3 first to fourth, 4 last; kind 2: day of month - 1
  std::uint8_t weekday = 0;  // kind 1: 0 Sunday
  std::int32_t minutes = 0;  // local time of the change after midnight of that day; may lie
                             // outside the day (-60: 23:00 the day before; 1560: 02:00 the day after)
  bool operator==(const RuleDay&) const = default;
};

struct ZoneRule {
  std::int32_t offsetMinutes = 0;  // standard time, east of Greenwich positive
  std::int32_t dstMinutes = 0;     // added in summer time (0: none)
  RuleDay start;                   // summer time begins, in local standard time
  RuleDay end;                     // summer time ends, in local summer time
  bool HasSummerTime() const { return dstMinutes != 0 && start.kind != 0 && end.kind != 0; }
  bool operator==(const ZoneRule&) const = default;
};

// Local wall-clock seconds (read as if UTC) of a change in a year.
std::int64_t RuleDaySeconds(const RuleDay& day, std::int64_t year);

// Converts with one zone's rule, keeping the last year's two changes.
class ZoneClock {
 public:
  ZoneClock() = default;
  explicit ZoneClock(const ZoneRule& rule) : rule_(rule) {}
  const ZoneRule& Rule() const { return rule_; }
  void SetRule(const ZoneRule& rule) {
    rule_ = rule;
    cachedYear_ = INT64_MIN;
  }

  // Wall-clock seconds of a UTC instant; `summer` tells whether summer time holds. The last
  // hour of summer time's standard-time reading counts as summer time only once: the repeated
  // wall-clock hour after the change back is standard time.
  std::int64_t UtcToLocal(std::int64_t utc, bool* summer);
  // UTC of wall-clock seconds. A time in the hour skipped when the clocks go forward is moved
  // past it (02:30 becomes 03:30 summer time); a time in the repeated hour is read as summer
  // time. `adjustedWall` receives the wall clock actually meant.
  std::int64_t LocalToUtc(std::int64_t wall, bool* summer, std::int64_t* adjustedWall);

  // The year's changes in local standard wall-clock seconds: summer time holds in
  // [startStd, endStd) when startStd < endStd, else outside [endStd, startStd).
  void ChangesOfYear(std::int64_t year, std::int64_t& startStd, std::int64_t& endStd);

 private:
  ZoneRule rule_;
  std::int64_t cachedYear_ = INT64_MIN;
  std::int64_t startStd_ = 0;
  std::int64_t endStd_ = 0;
};

// Parses a POSIX TZ string of the kind found at the end of a zone file ("EST5EDT,M3.2.0,M11.1.0").
// A rule whose "summer" time lies behind its standard time (as some zones state their winter)
// is turned round so that the standard offset is the lower one. False when the text is not
// understood.
bool ParsePosixTz(const std::string& text, ZoneRule& rule, std::string* stdName = nullptr,
                  std::string* dstName = nullptr);

}  // namespace zn
