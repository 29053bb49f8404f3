// Holidays and dated periods as the page writers see them: the holiday text of a day, and the
// dated periods that touch a range of days or cover one day, with their first and last days as
// day offsets from a reference day.
#pragma once

#include <string>
#include <vector>

#include "print/feeds/CalendarDaySources.h"

namespace print {

struct HolidayFeed {
  std::string calendarFolder;
  int yearExpanded = -1;  // years since 1900
  std::vector<HolidayDate> dates;
  bool open = false;
};

// 1 (a calendar without holidays gives none), -2 when the holidays cannot be read.
int OpenHolidayFeed(const std::string& calendarFolder, HolidayFeed& feed);
// The day's holidays, each "<TAB if it has a reminder><name>\r\n"; empty when it has none.
std::string HolidayTextForDay(TimeValue day, HolidayFeed& feed);
void CloseHolidayFeed(HolidayFeed& feed);

struct PeriodEntry {
  int startOffset = 0;  // days from the reference day to the first day, negative before it
  int endOffset = 0;
  TimeValue first = 0;
  TimeValue last = 0;
  std::string name;
  std::uint8_t kind = 0;
  std::uint8_t colour = 0;
};

// The periods whose days touch first..last (by local calendar day), offsets from the first day:
// 1 (also without periods), -1 memory, -2 unreadable.
int CollectPeriodsInRange(const std::string& calendarFolder, TimeValue first, TimeValue last,
                          std::vector<PeriodEntry>& out);
// The periods covering one day of a kind (3 every kind; else that kind and whole-day ones).
int CollectPeriodsOnDay(const std::string& calendarFolder, TimeValue day, int kind, std::vector<PeriodEntry>& out);
// The same over periods already loaded (the glance loads them once per page).
void SelectPeriodsInRange(const std::vector<DatedPeriod>& periods, TimeValue first, TimeValue last,
                          std::vector<PeriodEntry>& out);

// Days from the reference day to a day, counting one year boundary (a date more than a year
// away gets an offset of the right sign outside any month).
int DayOffset(TimeValue reference, TimeValue day);
// 0 when both fall on the same local day, else -1 or 1.
int CompareDates(TimeValue a, TimeValue b);

}  // namespace print
