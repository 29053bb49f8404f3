// Commands the list panes answer besides the calendar window's common ones (CalendarMessages.h).
#pragma once

#include "platform/win/Windows.h"

inline constexpr UINT kCmdColumnChoice = 13028;      // the column-choice list's notification
inline constexpr UINT kCmdDeleteRows = 13072;        // the selected rows are deleted
inline constexpr UINT kCmdRepeatCall = 13084;        // the calls' repeat dialog
inline constexpr UINT kCmdRepeatItem = 13085;        // the day list's repeat dialog
inline constexpr UINT kCmdSortToDo = 13095;          // the to-do sort dialog
inline constexpr UINT kCmdSortDayList = 13096;       // the day-list sort dialog
inline constexpr UINT kCmdTodayToTomorrow = 13156;   // the day list: today's open items to tomorrow
inline constexpr UINT kCmdToDoFirstColumn = 13141;   // 13141-13146 show 13050-13055, 13147 the text
inline constexpr UINT kCmdToDoLastColumn = 13147;
inline constexpr UINT kCmdCarryToDosIntoYear = 13159;
