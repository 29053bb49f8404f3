/*
 * Keeps the end field of a time range behind its start field. Times are handled as minutes of the
 * day and sent to the fields as today's midnight plus those minutes, so both fields compare on one
 * date. InitTimeRangeControls sets bounds and values once; AdvanceEndTime follows a change of the
 * start.
 */
#include "glance/TimeRangeControls.h"

#include <ctime>

#include "glance/rules/GlanceDates.h"
#include "glance/rules/TimeRangeRules.h"
#include "platform/maker/ui/DateControls.h"

namespace glance {

namespace {

TimeValue Today() { return LocalMidnightOf(LocalDateOf(static_cast<TimeValue>(time(nullptr)))); }

int MinutesOf(HWND dialog, int id) {
  const int hour = static_cast<int>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, DCP_HOUR, 0));
  const int minute = static_cast<int>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, DCP_MINUTE, 0));
  // A negative hour or minute marks a field without a usable time; callers then leave the value
  // alone.
  if (hour < 0 || minute < 0) return -1;
  return hour * 60 + minute;
}

void SetAt(HWND dialog, int id, UINT message, TimeValue today, int minutes) {
  SendDlgItemMessageA(dialog, id, message, 0, static_cast<LPARAM>(today + minutes * 60));
}

}  // namespace

void InitTimeRangeControls(HWND dialog, int startId, int endId) {
  const TimeValue today = Today();
  SetAt(dialog, startId, DCM_SETMIN, today, 0);
  SetAt(dialog, endId, DCM_SETMIN, today, 15);
  SetAt(dialog, startId, DCM_SETMAX, today, 23 * 60 + 45);
  SetAt(dialog, endId, DCM_SETMAX, today, 23 * 60 + 45);
  for (int id : {startId, endId}) {
    const int minutes = MinutesOf(dialog, id);
    if (minutes >= 0) SetAt(dialog, id, DCM_SETVALUE, today, minutes);
  }
}

void AdvanceEndTime(HWND dialog, int startId, int endId, bool quarterHours) {
  const TimeValue today = Today();
  const int start = MinutesOf(dialog, startId);
  const int end = MinutesOf(dialog, endId);
  if (start < 0) return;
  SetAt(dialog, endId, DCM_SETMIN, today, EarliestEndMinutes(start, quarterHours));
  // Read again to see what the new minimum made of the value. An end that was later than this
  // stays; otherwise it moves on from the time now held.
  const int held = MinutesOf(dialog, endId);
  if (held < 0 || end > held) return;
  SetAt(dialog, endId, DCM_SETVALUE, today, NextEndMinutes(held, quarterHours));
}

}  // namespace glance
