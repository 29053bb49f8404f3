// What the calendar's planner page writers share: the feeds of a run, the week and month views'
// options, fonts in device units, day arithmetic, the week's heading text and the schedule drawn
// as entry boxes between the lines of a fixed grid.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"
#include "print/CalendarPrintOptions.h"
#include "print/DcBlockCanvas.h"
#include "print/feeds/DayFeeds.h"
#include "print/feeds/PeriodFeeds.h"
#include "print/feeds/ScheduleFeed.h"
#include "print/views/ViewPageGeometry.h"

namespace print {

// The feeds a page run opens; closed with the object. A feed that does not open stays closed.
struct PageFeeds {
  enum : unsigned { kSchedule = 1, kCalls = 2, kDayList = 4, kHolidays = 8 };
  explicit PageFeeds(unsigned which);
  ~PageFeeds();
  PageFeeds(const PageFeeds&) = delete;
  PageFeeds& operator=(const PageFeeds&) = delete;
  ScheduleDayFeed schedule;
  PrintDayFeed calls, dayList;
  HolidayFeed holidays;
  bool haveSchedule = false, haveCalls = false, haveDayList = false, haveHolidays = false;

  // One look at the stores' files for the fetches of one page; the page must run no message
  // loop while it is held.
  struct Pass {
    explicit Pass(PageFeeds& f) : schedule(&f.schedule.session), calls(&f.calls.session), dayList(&f.dayList.session) {}
    FeedPass schedule, calls, dayList;
  };
};

// A stored font (points, bold flag) made in device units; optionally struck out.
HFONT MakeStoredFont(const LOGFONTA& stored, bool struck = false);
// Owns a set of fonts for a page run.
class FontSet {
 public:
  FontSet() = default;
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;
  HFONT Add(HFONT font);

 private:
  std::vector<HFONT> fonts_;
};

TimeValue AddDaysTo(TimeValue day, int n);
// The Monday of a day's week at 00:00:00 (a Sunday goes six days back); a Monday keeps its time.
TimeValue MondayOfWeek(TimeValue day);
// The first of the day's month plus `months`, at 00:00:00.
TimeValue FirstOfMonth(TimeValue day, int months);
// Local fields of a day.
TimeFields LocalFieldsOf(TimeValue day);
// Month name (0-11) from the resources.
std::string MonthName(int month);
// "March 2-8, 2027", "March 30-April 5, 2027" or "December 29, 2025-January 4, 2026".
std::string WeekHeadingText(TimeValue monday);

// The entries of the feed's line table as boxes between the area's lines: side by side where
// they overlap, ruled at both sides (`ruleBoth`) or between columns only, text word-wrapped with
// `lineHeight` (0: the font's own).
void PrintScheduleGrid(HDC output, HDC reference, ScheduleDayFeed& feed, HFONT font, HFONT doneFont,
                       const ScheduleArea& area, int lineHeight, bool ruleBoth);

// A day's timed entries, calls and day-list items (or their counts) from the top of `rect` down
// as the week and month pages show them; holidays first when `holidays` is given. The bottom.
struct DayFillFonts {
  HFONT holiday = nullptr, entry = nullptr, done = nullptr, note = nullptr;
};
void FillPlannerDay(HDC output, HDC reference, TimeValue day, BlockRect rect, unsigned options, PageFeeds& feeds,
                    const DayFillFonts& fonts, bool holidays);

// Draws or skips as the job asks: drawing is on for the page wanted.
bool PageDrawn();

}  // namespace print
