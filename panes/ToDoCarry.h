// Moving open to-dos out of their lists: those that have come due into the day list of a day,
// and those of earlier years into the free rows of this year's lists. Everything is worked out
// in memory; the target is written and read back before any source list is emptied, so a
// failure or a kill never loses a to-do (at worst it shows in both places).
#pragma once

#include "platform/maker/TimeTypes.h"

#include <string>

namespace panes {

struct ToDoMoveResult {
  int moved = 0;
  bool overflow = false;  // the target had no free row left for an open to-do
  int error = 0;          // 0, or the store's negative answer; nothing was lost
};

// Open to-dos of the year (years since 1900) whose first date is on now's day or earlier go to
// the free rows of the day list of `day`, in list and row order.
ToDoMoveResult MoveDueToDosToDayList(const std::string& basePath, int yearKey, TimeValue day, TimeValue now);
// Open to-dos of the years fromYear .. toYear - 1, older first, fill the free rows of toYear's
// lists from list 0, row 0 on.
ToDoMoveResult CarryToDosIntoYear(const std::string& basePath, int fromYear, int toYear);

}  // namespace panes
