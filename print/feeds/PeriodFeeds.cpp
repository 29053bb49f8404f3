/*
 * Finds the holidays of a day and the dated periods that touch a day or a range. The lists come
 * from DaySources, and matching goes by local calendar day, so the time of day plays no part. A
 * holiday feed keeps one year's dates between calls, while the Collect functions load the periods
 * each time.
 */
#include "print/feeds/PeriodFeeds.h"

#include "platform/maker/ZnTime.h"

namespace print {

namespace {

TimeFields Local(TimeValue value) {
  const TimeFields* f = ZnLocalTime(&value);
  return f ? *f : TimeFields{};
}

// Day of the year of 31 December of a year (years since 1900).
int LastDayOfYear(int year) {
  TimeFields f;
  f.tm_year = year + 1;
  f.tm_mon = 0;
  // Day 0 of January in the following year normalises to 31 December, day 364, or 365 in a leap
  // year.
  f.tm_mday = 0;
  f.tm_hour = 1;
  f.tm_min = 1;
  f.tm_sec = 1;
  f.tm_isdst = -1;
  ZnMakeTime(&f);
  return f.tm_yday;
}

PeriodEntry EntryOf(const DatedPeriod& p, TimeValue reference) {
  PeriodEntry e;
  e.startOffset = DayOffset(reference, p.first);
  e.endOffset = DayOffset(reference, p.last);
  e.first = p.first;
  e.last = p.last;
  e.name = p.name.substr(0, 48);
  e.kind = p.kind;
  e.colour = static_cast<std::uint8_t>(p.colour & 15);
  return e;
}

}  // namespace

int CompareDates(TimeValue a, TimeValue b) {
  const TimeFields fa = Local(a), fb = Local(b);
  // A day of the year is at most 365, so 400 per year keeps the order: 31 December 2024 gives
  // 49965, 1 January 2025 gives 50000.
  const int ka = fa.tm_year * 400 + fa.tm_yday, kb = fb.tm_year * 400 + fb.tm_yday;
  return ka == kb ? 0 : ka < kb ? -1 : 1;
}

int DayOffset(TimeValue reference, TimeValue day) {
  const TimeFields r = Local(reference), d = Local(day);
  if (d.tm_year == r.tm_year) return d.tm_yday - r.tm_yday;
  // From 30 December 2023 (day 363) to 2 January 2024 (day 1) this is 1 - 363 + 364 + 1 = 3; the
  // last line gives -3 for the way back.
  if (d.tm_year > r.tm_year) return d.tm_yday - r.tm_yday + LastDayOfYear(r.tm_year) + 1;
  return d.tm_yday - r.tm_yday - LastDayOfYear(d.tm_year) - 1;
}

int OpenHolidayFeed(const std::string& calendarFolder, HolidayFeed& feed) {
  feed = HolidayFeed{};
  feed.calendarFolder = calendarFolder;
  feed.open = true;
  return 1;
}

std::string HolidayTextForDay(TimeValue day, HolidayFeed& feed) {
  if (!feed.open) return {};
  const int year = Local(day).tm_year;
  // A failed read is kept as a year without holidays and is not tried again until another year is
  // asked for or the feed is reopened.
  if (year != feed.yearExpanded) {
    feed.dates.clear();
    if (DaySources().holidayOccurrences(feed.calendarFolder, year, feed.dates) < 0) feed.dates.clear();
    feed.yearExpanded = year;
  }
  std::string text;
  for (const HolidayDate& h : feed.dates) {
    if (CompareDates(h.date, day) != 0) continue;
    if (h.sound >= 0) text += '\t';
    text += h.name;
    text += "\r\n";
  }
  return text;
}

void CloseHolidayFeed(HolidayFeed& feed) { feed = HolidayFeed{}; }

void SelectPeriodsInRange(const std::vector<DatedPeriod>& periods, TimeValue first, TimeValue last,
                          std::vector<PeriodEntry>& out) {
  // Offsets are not clipped to the range: for days 10 to 16, a period from 8 to 11 gets -2 and 1.
  out.clear();
  for (const DatedPeriod& p : periods)
    if (CompareDates(p.first, last) <= 0 && CompareDates(p.last, first) >= 0) out.push_back(EntryOf(p, first));
}

int CollectPeriodsInRange(const std::string& calendarFolder, TimeValue first, TimeValue last,
                          std::vector<PeriodEntry>& out) {
  out.clear();
  std::vector<DatedPeriod> periods;
  const int r = DaySources().loadDatedPeriods(calendarFolder, periods);
  if (r < 0) return r;
  SelectPeriodsInRange(periods, first, last, out);
  return 1;
}

int CollectPeriodsOnDay(const std::string& calendarFolder, TimeValue day, int kind, std::vector<PeriodEntry>& out) {
  out.clear();
  std::vector<DatedPeriod> periods;
  const int r = DaySources().loadDatedPeriods(calendarFolder, periods);
  if (r < 0) return r;
  for (const DatedPeriod& p : periods) {
    if (kind != 3 && p.kind != kind && p.kind != 0) continue;
    if (CompareDates(p.first, day) <= 0 && CompareDates(p.last, day) >= 0) out.push_back(EntryOf(p, day));
  }
  return 1;
}

}  // namespace print
