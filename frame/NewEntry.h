// New calendar entries made from any view (commands 1020-1023): an event, a day-list line
// through the calendar window, a day-list item or a call on the calendar's current date.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// Kind bits of a new-entry request.
inline constexpr int kNewEntryBase = 0xE000;
inline constexpr int kNewEntryFromCalendar = 0x8000;
inline constexpr int kNewEntryCall = 0x100;
inline constexpr int kNewEntryEvent = 0x200;
inline constexpr int kNewEntryDayList = 0x400;

// 1 when an entry was made. Unless `noRedraw`, the week and month page is repainted.
int NewEntryFromCommand(UINT command, int noRedraw);

}  // namespace frame
