// What the planner and ring-binder page writers read of a day: its timed entries, calls, day-list
// items, to-do lists and holiday text. Every writer reads days through ReadPlannerDay so that one
// source serves them all: the calendar sets it to its day feeds when it starts. Without a source
// every day reads as unusable (its panels print empty frames).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/maker/TimeTypes.h"

namespace print::planner {

struct PlannerEntry {
  std::string subject;
  std::string note;
  bool done = false;
};

// A timed entry in quarter-hour slots from midnight: [startSlot, endSlot), endSlot > startSlot.
struct TimedEntry : PlannerEntry {
  int startSlot = 0;
  int endSlot = 1;
};

struct CallEntry : PlannerEntry {
  std::string label;
  bool flagged = false;  // the call's flag 0x100000
};

struct ListItem : PlannerEntry {
  char priorityLetter = 0;  // 0: none
  char priorityDigit = 0;
  std::string columnText;
  bool timing = false;  // a running timer
};

inline constexpr int kToDoLists = 5;
inline constexpr int kToDoListSize = 96;

struct PlannerDay {
  bool scheduleUsable = false, callsUsable = false, dayListUsable = false, toDoUsable = false;
  std::vector<TimedEntry> timed;
  std::vector<CallEntry> calls;
  std::vector<ListItem> dayList;
  std::array<std::vector<ListItem>, kToDoLists> toDo;  // the year's to-do lists of the day's year
  std::string holidays;                                // lines separated by '\n'; empty: none
  int dayListColumn = 13050, toDoColumn = 13050;       // the panes' column words (13050-13055, 13059)
};

// What a writer reads of a day (a source may leave out what is not asked for).
enum DayParts : unsigned { kReadSchedule = 1, kReadCalls = 2, kReadDayList = 4, kReadToDo = 8, kReadHolidays = 16 };

using PlannerDaySource = std::function<PlannerDay(TimeValue day, unsigned parts)>;

// Sets (or with an empty function clears) the source of days.
void SetPlannerDaySource(PlannerDaySource source);
PlannerDay ReadPlannerDay(TimeValue day, unsigned parts);

// The schedule pane's shown hours and line interval (minutes) that the pocket-planner schedule
// uses; the calendar's source keeps it to the pane's settings, 8:00 to 18:00 every 30 minutes
// without a calendar.
struct ScheduleGrid {
  int startHour = 8, endHour = 18, interval = 30;
};
ScheduleGrid& PlannerScheduleGrid();

// One line of a laid-out schedule: its slot, and up to three entries that begin on it.
struct ScheduleRow {
  const TimedEntry* entry = nullptr;
  int blockLines = 1;  // lines its box spans from this one
  int code = 111;      // columns * 100 + column * 10 + span
};
struct ScheduleLine {
  int slot = 0;
  std::array<ScheduleRow, 3> rows{};
};

// Lays the day's entries out on the lines of the shown slots (ascending quarter hours). An entry
// that starts before the first shown slot folds into the first line, one between two lines into
// the earlier. With `addOutside`, entries starting outside the shown range get lines of their own
// (only those `keep` accepts). Entries whose lines are full (three columns) are left out.
std::vector<ScheduleLine> LayoutScheduleLines(const std::vector<TimedEntry>& entries, std::vector<int> shownSlots,
                                              bool addOutside, const std::function<bool(const TimedEntry&)>& keep);

// The quarter-hour slots of a grid from its start hour to its end hour.
std::vector<int> GridSlots(const ScheduleGrid& grid);

}  // namespace print::planner
