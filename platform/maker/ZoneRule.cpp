/*
 * Converts between UTC and a zone's wall clock from one annual rule, and reads such a rule from a
 * POSIX TZ string. Where the rule has summer time, both directions take the year on the local
 * clock, get that year's two changes and test where the time lies between them. UTC to local
 * compares on the standard clock, local to UTC on the clock as read. The parser's small readers
 * advance one shared cursor, and the first failure ends the parse.
 */
#include "platform/maker/ZoneRule.h"

#include <cctype>

#include "platform/maker/CivilTime.h"

namespace zn {

namespace {

// Division truncates toward zero, so times before 1970 need a day less: second -1 gives day 0,
// remainder -1, hence day -1, 31 December 1969.
std::int64_t YearOfSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / kSecondsPerDay;
  if (seconds % kSecondsPerDay < 0) --days;
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  return year;
}

}  // namespace

std::int64_t RuleDaySeconds(const RuleDay& d, std::int64_t year) {
  std::int64_t days = 0;
  if (d.kind == 1) {
    days = NthWeekdayDays(year, d.month % 12, d.week, d.weekday % 7);
  } else {
    days = DaysFromCivil(year, d.month % 12 + 1, 1) + d.week;
  }
  return days * kSecondsPerDay + static_cast<std::int64_t>(d.minutes) * 60;
}

void ZoneClock::ChangesOfYear(std::int64_t year, std::int64_t& startStd, std::int64_t& endStd) {
  if (year != cachedYear_) {
    startStd_ = RuleDaySeconds(rule_.start, year);
    // The end is stated on the summer clock; this puts both changes on the standard clock. An end
    // at 02:00 with 60 minutes is kept as 01:00.
    endStd_ = RuleDaySeconds(rule_.end, year) - static_cast<std::int64_t>(rule_.dstMinutes) * 60;
    cachedYear_ = year;
  }
  startStd = startStd_;
  endStd = endStd_;
}

std::int64_t ZoneClock::UtcToLocal(std::int64_t utc, bool* summer) {
  const std::int64_t standard = utc + static_cast<std::int64_t>(rule_.offsetMinutes) * 60;
  bool isSummer = false;
  if (rule_.HasSummerTime()) {
    std::int64_t start = 0;
    std::int64_t end = 0;
    ChangesOfYear(YearOfSeconds(standard), start, end);
    // Where summer time spans the new year, start lies after end and the test is turned round:
    // from October to April, only April to October is standard.
    isSummer = start < end ? (start <= standard && standard < end) : !(end <= standard && standard < start);
  }
  if (summer) *summer = isSummer;
  return isSummer ? standard + static_cast<std::int64_t>(rule_.dstMinutes) * 60 : standard;
}

std::int64_t ZoneClock::LocalToUtc(std::int64_t wall, bool* summer, std::int64_t* adjustedWall) {
  bool isSummer = false;
  if (rule_.HasSummerTime()) {
    const std::int64_t delta = static_cast<std::int64_t>(rule_.dstMinutes) * 60;
    std::int64_t start = 0;
    std::int64_t endStd = 0;
    ChangesOfYear(YearOfSeconds(wall), start, endStd);
    const std::int64_t end = endStd + delta;  // the end as the summer-time clock reads it
    // Must precede the summer test: with a start at 02:00 and 60 minutes, 02:30 becomes 03:30,
    // which then counts as summer time and at offset -300 gives 07:30 UTC.
    if (delta > 0 && start <= wall && wall < start + delta) wall += delta;
    isSummer = start < end ? (start <= wall && wall < end) : !(end <= wall && wall < start);
  }
  if (summer) *summer = isSummer;
  if (adjustedWall) *adjustedWall = wall;
  return wall - (isSummer ? static_cast<std::int64_t>(rule_.dstMinutes) * 60 : 0) -
         static_cast<std::int64_t>(rule_.offsetMinutes) * 60;
}

// ---- POSIX TZ strings ----

namespace {

struct Cursor {
  const std::string& s;
  std::size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
};

bool ReadName(Cursor& c, std::string& name) {
  name.clear();
  if (c.Peek() == '<') {
    ++c.i;
    while (!c.AtEnd() && c.Peek() != '>') name += c.s[c.i++];
    if (c.Peek() != '>') return false;
    ++c.i;
  } else {
    while (!c.AtEnd() && std::isalpha(static_cast<unsigned char>(c.Peek()))) name += c.s[c.i++];
  }
  return name.size() >= 1;
}

// Digits past the limit stay unread, so the caller's separator check refuses them: in M3.10.0 the
// week reads as 1 and a 0 follows, not a dot.
bool ReadNumber(Cursor& c, int& value, int maxDigits) {
  int digits = 0;
  value = 0;
  while (!c.AtEnd() && std::isdigit(static_cast<unsigned char>(c.Peek())) && digits < maxDigits) {
    value = value * 10 + (c.s[c.i++] - '0');
    ++digits;
  }
  return digits > 0;
}

// [+-]hh[:mm[:ss]] as minutes (seconds dropped).
bool ReadClock(Cursor& c, int& minutes) {
  int sign = 1;
  if (c.Peek() == '+' || c.Peek() == '-') sign = c.s[c.i++] == '-' ? -1 : 1;
  int hours = 0;
  int mins = 0;
  int secs = 0;
  if (!ReadNumber(c, hours, 3)) return false;
  if (c.Peek() == ':') {
    ++c.i;
    if (!ReadNumber(c, mins, 2)) return false;
    if (c.Peek() == ':') {
      ++c.i;
      if (!ReadNumber(c, secs, 2)) return false;
    }
  }
  // The sign covers hours and minutes together: -3:30 gives -210, and -0:30 gives -30.
  minutes = sign * (hours * 60 + mins);
  return true;
}

bool ReadRuleDay(Cursor& c, RuleDay& day) {
  day = RuleDay{};
  if (c.Peek() == 'M') {
    ++c.i;
    int m = 0, w = 0, d = 0;
    if (!ReadNumber(c, m, 2) || c.Peek() != '.') return false;
    ++c.i;
    if (!ReadNumber(c, w, 1) || c.Peek() != '.') return false;
    ++c.i;
    if (!ReadNumber(c, d, 1)) return false;
    if (m < 1 || m > 12 || w < 1 || w > 5 || d > 6) return false;
    day.kind = 1;
    day.month = static_cast<std::uint8_t>(m - 1);
    day.week = static_cast<std::uint8_t>(w - 1);
    day.weekday = static_cast<std::uint8_t>(d);
  } else {
    // Jn (1-365, 29 February never counted) or n (0-365); both become a fixed day of a month,
    // read in a common year.
    const bool julian = c.Peek() == 'J';
    if (julian) ++c.i;
    int n = 0;
    if (!ReadNumber(c, n, 3)) return false;
    int dayOfYear = julian ? n - 1 : n;
    // The limit keeps the loop below within the twelve months. J60 gives 59; less 31 and 28 that
    // leaves 0 in month 2, 1 March.
    if (dayOfYear < 0 || dayOfYear > 364) return false;
    int month = 0;
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (dayOfYear >= kLengths[month]) dayOfYear -= kLengths[month++];
    day.kind = 2;
    day.month = static_cast<std::uint8_t>(month);
    day.week = static_cast<std::uint8_t>(dayOfYear);
  }
  day.minutes = 120;
  if (c.Peek() == '/') {
    ++c.i;
    int minutes = 0;
    if (!ReadClock(c, minutes)) return false;
    day.minutes = minutes;
  }
  return true;
}

}  // namespace

// On failure the rule may already be partly overwritten; the names are set only on success.
bool ParsePosixTz(const std::string& text, ZoneRule& rule, std::string* stdName, std::string* dstName) {
  Cursor c{text};
  std::string sName;
  std::string dName;
  int stdWest = 0;
  if (!ReadName(c, sName) || !ReadClock(c, stdWest)) return false;
  rule = ZoneRule{};
  // TZ offsets count west as positive, the rule east. EST5EDT gives -300; its summer offset
  // defaults to 240 west, so dstMinutes becomes 60.
  rule.offsetMinutes = -stdWest;
  if (!c.AtEnd()) {
    if (!ReadName(c, dName)) return false;
    int dstWest = stdWest - 60;
    if (!c.AtEnd() && c.Peek() != ',') {
      if (!ReadClock(c, dstWest)) return false;
    }
    if (c.Peek() != ',') return false;  // a summer time without its rule
    ++c.i;
    if (!ReadRuleDay(c, rule.start) || c.Peek() != ',') return false;
    ++c.i;
    if (!ReadRuleDay(c, rule.end) || !c.AtEnd()) return false;
    rule.dstMinutes = stdWest - dstWest;
    if (rule.dstMinutes < 0) {
      // Stated the other way round: the lower offset is the standard one.
      rule.offsetMinutes = -dstWest;
      rule.dstMinutes = -rule.dstMinutes;
      // The times move unchanged with their days, since each is stated on the clock in force
      // before its change. IST-1GMT0,M10.5.0,M3.5.0/1 becomes offset 0 with 60 added from March to
      // October.
      std::swap(rule.start, rule.end);
      std::swap(sName, dName);
    }
    if (rule.dstMinutes == 0) {
      rule.start = RuleDay{};
      rule.end = RuleDay{};
    }
  }
  if (stdName) *stdName = sName;
  if (dstName) *dstName = dName;
  return true;
}

}  // namespace zn
