/*
 * Converts between calendar date text and time values. Parsing drops the separators, reads digits
 * by position, checks the ranges and then takes one of three ways: plain UTC for a trailing Z, the
 * rule of the named zone, or ZnMakeTime in the conversion zone. The output value is written only
 * when the result is kOk.
 */
#include "platform/maker/VDate.h"

#include <cstdio>
#include <string>

#include "platform/maker/CivilTime.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZoneRule.h"
#include "platform/maker/ZnTime.h"

namespace vobj {
namespace {

// Fails without reading past the end when fewer than n characters remain; out may already have
// been changed by then.
bool ReadDigits(std::string_view s, std::size_t at, std::size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

VDateResult ParseVDate(std::string_view text, TimeValue* out) { return ParseVDateInZone(text, {}, out); }

VDateResult ParseVDateInZone(std::string_view text, std::string_view tzid, TimeValue* out, bool* unknownZone) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::string s;
  s.reserve(text.size());
  // Makes both spellings alike: "2024-03-05T10:20:30Z" becomes "20240305T102030Z".
  for (char c : text)
    if (c != '-' && c != ':') s.push_back(c);
  if (s.size() > 40) return VDateResult::kMalformed;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(s, 0, 4, year) || !ReadDigits(s, 4, 2, month) || !ReadDigits(s, 6, 2, day))
    return VDateResult::kMalformed;
  std::size_t at = 8;
  bool utc = false;
  if (at < s.size() && (s[at] == 'T' || s[at] == 't')) {
    if (!ReadDigits(s, at + 1, 2, hour) || !ReadDigits(s, at + 3, 2, minute)) return VDateResult::kMalformed;
    at += 5;
    // Seconds may be left out. A single leftover digit is not consumed and fails the length check
    // below.
    if (ReadDigits(s, at, 2, second)) at += 2;
    if (at < s.size() && s[at] == '.') {  // fractions of a second are dropped
      ++at;
      while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    }
    if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
      utc = true;
      ++at;
    }
  }
  if (at != s.size()) return VDateResult::kMalformed;
  if (month < 1 || month > 12 || day < 1 || day > zn::DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 60)
    return VDateResult::kMalformed;
  // A leap second is accepted but folded into the second before it, since time values have no
  // place for it.
  if (second == 60) second = 59;
  if (year < kFirstImportYear || year > kLastImportYear) return VDateResult::kOutOfRange;
  if (utc) {
    long long v = zn::DaysFromCivil(year, month, day) * zn::kSecondsPerDay + hour * 3600 + minute * 60 + second;
    *out = static_cast<TimeValue>(v);
    return VDateResult::kOk;
  }
  zn::ZoneRule rule;
  // A trailing Z has already been handled, so it takes precedence over tzid.
  if (!tzid.empty() && zn::ZoneRuleByTzName(tzid, rule)) {
    zn::ZoneClock clock(rule);
    const std::int64_t wall = zn::DaysFromCivil(year, month, day) * zn::kSecondsPerDay + hour * 3600 + minute * 60 + second;
    bool summer = false;
    std::int64_t adjusted = 0;
    *out = static_cast<TimeValue>(clock.LocalToUtc(wall, &summer, &adjusted));
    return VDateResult::kOk;
  }
  // An unknown zone is no error: the time is read in the conversion zone. The flag is only ever
  // set, so the caller must clear it beforehand.
  if (!tzid.empty() && unknownZone) *unknownZone = true;
  TimeFields f;
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  *out = ZnMakeTime(&f);
  return VDateResult::kOk;
}

// Time 0 gives "19700101T000000Z", which ParseVDate reads as UTC whatever the conversion zone is.
std::string FormatVDateUtc(TimeValue t) {
  TimeFields f;
  zn::BreakDownSeconds(t, f);
  char buf[64];  // room for any year the fields can hold
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour,
                f.tm_min, f.tm_sec);
  return buf;
}

}  // namespace vobj
