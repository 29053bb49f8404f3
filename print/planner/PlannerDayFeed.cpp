/*
 * Reads one day of a calendar into a PlannerDay, opening a feed for each part the caller's bit
 * mask asks for. Each of the schedule, calls and list helpers opens its feed, fetches the day,
 * decodes it row by row into plain entries and closes the feed again; the returned flag becomes
 * that part's usable flag. Rows that fail to decode or have no text are dropped without making the
 * part unusable. The schedule pane's settings are also turned into the hour grid here.
 */
#include "print/planner/PlannerDayFeed.h"

#include <algorithm>

#include "panes/rules/ScheduleSettings.h"
#include "platform/maker/ZnTime.h"
#include "print/feeds/DayFeeds.h"
#include "print/feeds/PeriodFeeds.h"
#include "print/feeds/ScheduleFeed.h"
#include "store/StoreFile.h"

namespace print::planner {

namespace {

// Values outside 1 to 127 become 0, which a ListItem takes as no priority: 65 gives 'A', 200 gives
// 0.
char PriorityChar(std::int16_t c) { return c > 0 && c < 128 ? static_cast<char>(c) : 0; }

ListItem ItemOf(const ItemPrintRow& row) {
  ListItem item;
  item.subject = row.text;
  item.note = row.note;
  item.done = row.done != 0;
  item.priorityLetter = PriorityChar(row.priorityLetter);
  item.priorityDigit = PriorityChar(row.priorityDigit);
  item.columnText = row.columnText;
  item.timing = row.timing != 0;
  return item;
}

bool ReadSchedule(const std::string& basePath, const cal::ScheduleSettings& settings, TimeValue day,
                  std::vector<TimedEntry>& out) {
  ScheduleDayFeed feed;
  if (OpenScheduleFeed(basePath, feed, settings) != 1) return false;
  const bool read = FetchScheduleDay(day, feed, false) == 1;
  // Testing `read` in the loop condition skips the rows after a failed fetch but still reaches the
  // close below.
  for (int n = 0; read && n < feed.count; ++n) {
    SchedulePrintRow row;
    if (DecodeScheduleRow(row, n, feed, kRowAll) != 1 || !row.hasText) continue;
    TimedEntry e;
    e.subject = row.text;
    e.note = row.note;
    e.done = row.done != 0;
    // Minutes become quarter-hour slots, the start rounded down and the end up: 545 to 610 (9:05
    // to 10:10) gives slots 36 up to, not including, 41. Holding the start to 95 leaves room for
    // an end of at least start + 1 within the limit of 96.
    e.startSlot = std::clamp(row.start / 15, 0, 95);
    // An end before the start (or none) keeps the entry to its own slot.
    e.endSlot = std::clamp((row.end + 14) / 15, e.startSlot + 1, 96);
    out.push_back(std::move(e));
  }
  CloseScheduleFeed(feed);
  // A day without a record is a usable empty day; a failed read is not.
  return read;
}

bool ReadCalls(const std::string& basePath, TimeValue day, std::vector<CallEntry>& out) {
  PrintDayFeed feed;
  if (OpenCallsFeed(basePath, feed) != 1) return false;
  const int r = FetchCallsDay(day, feed, false);
  for (int slot = 0; r == 1 && slot < feed.count; ++slot) {
    CallPrintRow row;
    if (DecodeCallRow(row, slot, feed, kRowAll) != 1 || !row.hasText) continue;
    CallEntry e;
    e.subject = row.text;
    e.note = row.note;
    e.done = row.done != 0;
    e.label = row.label;
    e.flagged = row.flag100000 != 0;
    out.push_back(std::move(e));
  }
  CloseDayFeed(feed);
  // Rows are read only for a result of 1. A result of 0 still counts as usable, with an empty
  // list; a negative one does not.
  return r >= 0;
}

// The day list of a day (list < 0) or to-do list `list` of a year.
bool ReadItems(const std::string& basePath, int column, std::int32_t dayOrKey, bool dayList,
               std::vector<ListItem>& out) {
  PrintDayFeed feed;
  // The same flag has to choose the open, fetch and decode calls, because dayOrKey is a day for
  // the day list but a store key for a to-do list.
  if ((dayList ? OpenDayListFeed(basePath, feed, column) : OpenToDoFeed(basePath, feed, column)) != 1) return false;
  const int r = dayList ? FetchDayListDay(dayOrKey, feed, false) : FetchToDoDay(dayOrKey, feed, false);
  for (int slot = 0; r == 1 && slot < feed.count; ++slot) {
    ItemPrintRow row;
    const int decoded = dayList ? DecodeDayListRow(row, slot, feed, kRowAll) : DecodeToDoRow(row, slot, feed, kRowAll);
    if (decoded == 1 && row.hasText) out.push_back(ItemOf(row));
  }
  CloseDayFeed(feed);
  return r >= 0;
}

}  // namespace

PlannerDay ReadCalendarPlannerDay(const std::string& basePath, const PlannerFeedSettings& settings, TimeValue day,
                                  unsigned parts) {
  PlannerDay d;
  d.dayListColumn = settings.dayListColumn;
  d.toDoColumn = settings.toDoColumn;
  // Without a calendar the columns are still filled in, and every part stays unusable.
  if (basePath.empty()) return d;
  if (parts & kReadSchedule) d.scheduleUsable = ReadSchedule(basePath, settings.schedule, day, d.timed);
  if (parts & kReadCalls) d.callsUsable = ReadCalls(basePath, day, d.calls);
  if (parts & kReadDayList) d.dayListUsable = ReadItems(basePath, settings.dayListColumn, day, true, d.dayList);
  if (parts & kReadToDo) {
    const TimeFields f = *ZnLocalTime(&day);
    // One flag covers all the lists, so a single failure clears it for good. ReadItems stands to
    // the left of && so that the remaining lists are still read after a failure.
    d.toDoUsable = true;
    for (int k = 0; k < kToDoLists; ++k)
      d.toDoUsable = ReadItems(basePath, settings.toDoColumn, store::ToDoKey(f.tm_year, k), false,
                               d.toDo[static_cast<std::size_t>(k)]) &&
                     d.toDoUsable;
  }
  if (parts & kReadHolidays) {
    HolidayFeed holidays;
    if (OpenHolidayFeed(basePath, holidays) == 1) {
      std::string text = HolidayTextForDay(day, holidays);
      // The pages take one holiday a line, without the feed's reminder marks and line ends.
      std::string lines;
      // Splits at CR LF, removes one leading tab from each line and drops empty lines, so
      // "\tA\r\n\r\nB" becomes "A\nB".
      std::size_t at = 0;
      while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line[0] == '\t') line.erase(0, 1);
        if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
        // After the last line this lies beyond the end of the text, which ends the loop.
        at = end + 2;
      }
      d.holidays = lines;
    }
    CloseHolidayFeed(holidays);
  }
  return d;
}

ScheduleGrid GridOfSchedule(const cal::ScheduleSettings& schedule) {
  // The settings are corrected in a copy, so the caller's stay as they were.
  cal::ScheduleSettings safe = schedule;
  SanitizeScheduleSettings(safe);
  ScheduleGrid grid;
  grid.startHour = safe.startHour;
  // A part hour at the end is shown whole: an end of 17:30 gives 18.
  grid.endHour = safe.endHour + (safe.endMinute > 0 ? 1 : 0);
  grid.interval = safe.interval;
  return grid;
}

}  // namespace print::planner
