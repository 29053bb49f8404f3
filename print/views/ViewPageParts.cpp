/*
 * Shared pieces for drawing planner pages: opening the data feeds, making and owning fonts, date
 * steps and headings, and filling schedule grids and day boxes. PageFeeds records which feeds
 * opened, and those flags decide both what FillPlannerDay may fetch and what the destructor
 * closes. The date helpers work on calendar fields instead of seconds, so a day shorter or longer
 * than 24 hours doesn't shift the result. The drawing functions take an output and a reference
 * context, which may be the same one in PrintScheduleGrid.
 */
#include "print/views/ViewPageParts.h"

#include <array>
#include <cstdio>

#include "platform/maker/ZnTime.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PagePrimitives.h"
#include "print/PrintJob.h"
#include "print/feeds/ReportOptions.h"
#include "print/views/CalendarViewPrintSettings.h"
#include "store/StoreFile.h"

namespace print {

PageFeeds::PageFeeds(unsigned which) {
  const std::string base = store::OpenCalendarBasePath();
  // Without an open calendar no feed is opened, and the destructor then has nothing to close.
  if (base.empty()) return;
  if (which & kSchedule) {
    cal::ScheduleSettings settings = ReportOptionSource()().schedule;
    haveSchedule = OpenScheduleFeed(base, schedule, settings) == 1;
  }
  if (which & kCalls) haveCalls = OpenCallsFeed(base, calls) == 1;
  if (which & kDayList) haveDayList = OpenDayListFeed(base, dayList, 13059) == 1;
  if (which & kHolidays) haveHolidays = OpenHolidayFeed(base, holidays) == 1;
}

PageFeeds::~PageFeeds() {
  if (haveSchedule) CloseScheduleFeed(schedule);
  if (haveCalls) CloseDayFeed(calls);
  if (haveDayList) CloseDayFeed(dayList);
  if (haveHolidays) CloseHolidayFeed(holidays);
}

// Scales a copy, so the stored font keeps its point size. The caller owns the returned handle and
// can pass it to FontSet::Add to have it deleted.
HFONT MakeStoredFont(const LOGFONTA& stored, bool struck) {
  LOGFONTA f = stored;
  ScaleViewPrintFont(f);
  f.lfStrikeOut = struck ? 1 : 0;
  return CreateFontIndirectA(&f);
}

FontSet::~FontSet() {
  // GDI doesn't delete a font that is still selected into a device context, so contexts have to be
  // given back their old font before the set goes away.
  for (HFONT f : fonts_)
    if (f) DeleteObject(f);
}

HFONT FontSet::Add(HFONT font) {
  fonts_.push_back(font);
  return font;
}

TimeFields LocalFieldsOf(TimeValue day) { return *ZnLocalTime(&day); }

TimeValue AddDaysTo(TimeValue day, int n) {
  TimeFields f = LocalFieldsOf(day);
  // Relies on ZnMakeTime carrying an overflowing day into the next month; -1 below leaves it to
  // work out daylight saving for the new date.
  f.tm_mday += n;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

TimeValue MondayOfWeek(TimeValue day) {
  TimeFields f = LocalFieldsOf(day);
  // A Monday comes back unchanged, time of day included, while other days give midnight. Sunday is
  // day 0 and goes back 6 days, Thursday 3.
  if (f.tm_wday == 1) return day;
  f.tm_sec = f.tm_min = f.tm_hour = 0;
  f.tm_mday -= f.tm_wday == 0 ? 6 : f.tm_wday - 1;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

TimeValue FirstOfMonth(TimeValue day, int months) {
  TimeFields f = LocalFieldsOf(day);
  f.tm_sec = f.tm_min = f.tm_hour = 0;
  // The day is set to 1 before the month moves; January 31 plus one month would otherwise run past
  // February.
  f.tm_mday = 1;
  f.tm_mon += months;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

std::string MonthName(int month) {
  char text[284] = {};
  // The double remainder brings negative months into range too: -1 gives 11, December.
  LoadStringA(PrintResources(), static_cast<UINT>(13111 + ((month % 12) + 12) % 12), text, sizeof text);
  return text;
}

std::string WeekHeadingText(TimeValue monday) {
  const TimeFields a = LocalFieldsOf(monday), b = LocalFieldsOf(AddDaysTo(monday, 6));
  char text[640];
  // The year is tested first, since a week across New Year also differs in month and the second
  // form prints only the first day's year.
  if (a.tm_year != b.tm_year)
    std::snprintf(text, sizeof text, "%s %d, %d-%s %d, %d", MonthName(a.tm_mon).c_str(), a.tm_mday, a.tm_year + 1900,
                  MonthName(b.tm_mon).c_str(), b.tm_mday, b.tm_year + 1900);
  else if (a.tm_mon != b.tm_mon)
    std::snprintf(text, sizeof text, "%s %d-%s %d, %d", MonthName(a.tm_mon).c_str(), a.tm_mday,
                  MonthName(b.tm_mon).c_str(), b.tm_mday, a.tm_year + 1900);
  else
    std::snprintf(text, sizeof text, "%s %d-%d, %d", MonthName(a.tm_mon).c_str(), a.tm_mday, b.tm_mday, a.tm_year + 1900);
  return text;
}

void PrintScheduleGrid(HDC output, HDC reference, ScheduleDayFeed& feed, HFONT font, HFONT doneFont,
                       const ScheduleArea& area, int lineHeight, bool ruleBoth) {
  if (area.lines.empty()) return;
  const HGDIOBJ oldOut = SelectObject(output, font);
  // With a single context the second selection is skipped: it would return the new font as the old
  // one, and the restore at the end would leave it selected.
  const HGDIOBJ oldRef = reference != output ? SelectObject(reference, font) : nullptr;
  if (lineHeight <= 0) {
    TEXTMETRICA tm{};
    // Measured after the font is selected, because the metrics are those of the reference
    // context's current font.
    GetTextMetricsA(reference, &tm);
    lineHeight = tm.tmHeight + tm.tmExternalLeading;
  }
  const int oldMode = SetBkMode(output, TRANSPARENT);
  const bool strike = QueryReportOption(8) != 0 && doneFont;
  const int count = std::min<int>(feed.count, static_cast<int>(area.lines.size()));
  const int W = area.right - area.left;
  for (int j = 0; j < count; ++j) {
    std::array<SchedulePrintRow, 3> rows;
    if (!DecodeScheduleLineRows(rows, j, feed, 3)) continue;
    for (int k = 0; k < 3; ++k) {
      const SchedulePrintRow& row = rows[static_cast<std::size_t>(k)];
      if (!row.hasText) continue;
      const int top = area.lines[static_cast<std::size_t>(j)];
      const int span = std::max<int>(1, row.blockLines);
      // A block reaches down to the line after its last one, or to the area's bottom if it runs
      // past the lines.
      const int bottom = j + span < count ? area.lines[static_cast<std::size_t>(j + span)] : area.bottom;
      // blockShape packs three digits: columns, one-based column, width. 321 is the second of
      // three columns, one wide; with W 600 it runs from 200 to 400. The limits turn a shape of 0
      // into the full width.
      const int columns = std::max(1, row.blockShape / 100), column = (row.blockShape % 100) / 10 - 1,
                width = row.blockShape % 10;
      int left = 0, right = 0;
      // A first entry two columns wide would cover column 1, so the second entry moves to the last
      // third.
      if (columns == 3 && column == 1 && k == 1 && rows[0].blockShape % 10 == 2) {
        left = area.left + 2 * W / 3;
        right = left + W / 3;
      } else {
        left = area.left + std::max(0, column) * W / columns;
        right = left + std::max(1, width) * W / columns;
      }
      const bool done = row.done && strike;
      if (done) {
        SelectObject(output, doneFont);
        if (reference != output) SelectObject(reference, doneFont);
      }
      if (ruleBoth) {
        PrintVLine(output, top, bottom, left, 1);
        PrintVLine(output, top, bottom, right, 1);
      } else if (column > 0) {
        PrintVLine(output, top, bottom, left, 1);
      }
      PrintWrappedLines(output, reference, row.text.c_str(), RECT{left, top, right, bottom}, lineHeight);
      if (done) {
        SelectObject(output, font);
        if (reference != output) SelectObject(reference, font);
      }
    }
  }
  SetBkMode(output, oldMode);
  SelectObject(output, oldOut);
  if (oldRef) SelectObject(reference, oldRef);
}

// rect.top is the cursor: each block returns where it ended and the next starts there, in the
// order holidays, schedule, calls, day list. Once it reaches the bottom, later kinds are neither
// fetched nor printed.
void FillPlannerDay(HDC output, HDC reference, TimeValue day, BlockRect rect, unsigned options, PageFeeds& feeds,
                    const DayFillFonts& fonts, bool holidays) {
  if (rect.top >= rect.bottom) return;
  DcBlockCanvas canvas(output, reference);
  const int entry = canvas.AddFont(fonts.entry), done = canvas.AddFont(fonts.done), note = canvas.AddFont(fonts.note);
  BlockOptions o;
  o.wrap = options & 0x2000;
  o.showDone = options & 0x4000;
  o.showNotes = options & 0x8000;
  o.markers = options & 0x40;
  o.showEnd = options & 0x20;
  o.strikeDone = QueryReportOption(8) == 1;
  if (holidays && (options & 0x2) && feeds.haveHolidays) {
    const std::string text = HolidayTextForDay(day, feeds.holidays);
    BlockOptions wrapOnly;
    wrapOnly.wrap = o.wrap;
    if (!text.empty()) rect.top = PrintHolidayBlock(canvas, text, rect, canvas.AddFont(fonts.holiday), wrapOnly);
  }
  const BlockFonts blockFonts{entry, done, note};
  const bool counts = options & 0x1000;
  // The fetch comes last in the test because it loads the day into the feed that the print call
  // then reads.
  if ((options & 0x4) && feeds.haveSchedule && rect.top < rect.bottom && FetchScheduleDay(day, feeds.schedule, false) == 1)
    rect.top = counts ? PrintScheduleCount(canvas, feeds.schedule, rect, entry, o)
                      : PrintScheduleBlock(canvas, feeds.schedule, rect, blockFonts, o);
  if ((options & 0x8) && feeds.haveCalls && rect.top < rect.bottom && FetchCallsDay(day, feeds.calls, false) == 1)
    rect.top = counts ? PrintCallsCount(canvas, feeds.calls, rect, entry, o)
                      : PrintCallsBlock(canvas, feeds.calls, rect, blockFonts, o);
  if ((options & 0x10) && feeds.haveDayList && rect.top < rect.bottom && FetchDayListDay(day, feeds.dayList, false) == 1)
    rect.top = counts ? PrintDayListCount(canvas, feeds.dayList, rect, entry, o)
                      : PrintDayListBlock(canvas, feeds.dayList, rect, blockFonts, o);
}

bool PageDrawn() { return JobState().drawPage != 0; }

}  // namespace print
