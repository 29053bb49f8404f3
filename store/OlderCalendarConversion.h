// The older schedule form kept each day by local date; the current one keeps it by UTC date.
// This moves every stored day's 96 slot fields to the UTC date and slots they belong to: a day is
// shifted by the home zone's offset on that day (in quarter hours, positive west of Greenwich),
// the fields that spill over midnight go to the neighbouring date, merged with that date's own
// fields when the old file holds it too; on the days summer time starts or ends each quarter hour
// is placed by the zone. Field contents are copied byte for byte; the engine
// rewrites the days afterwards.
//
// Built in memory: the old file is never written (a damaged year directory is repaired in the
// copy only), and any day that cannot be read whole, or two records meeting in one field, fails
// the conversion instead of losing a field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// A stored day of the old file, by full year and day index 0-365.
struct CalendarDayRef {
  std::int32_t dataOffset = 0;
  std::int32_t dataLength = 0;
  std::int32_t year = 0;
  std::int32_t dayIndex = 0;
};

// The mark in front of the current form's day records.
inline constexpr std::uint32_t kScheduleRecordMark = 0xFFEFEFFFu;

// The years' directory entries of a data file kept in order when their year lies in 70-199 and
// their block within the file, moved to the front, the rest zeroed (on a copy of the 600 bytes).
void CompactYearDirectory(std::string& directory, std::int64_t fileSize);

struct OlderCalendarZone {
  // The home zone's offset in quarter hours at 10:00 local time of the date, positive west.
  std::function<int(int year, int dayIndex)> offsetQuarters;
  // Whether the zone changes between standard and summer time on the local date.
  std::function<bool(int year, int dayIndex)> changesOn;
  // On such a date, the UTC date and slot of local slot `slot` (a repeated quarter hour: its first
  // occurrence; a skipped one: the first quarter hour after the change). False when it has none.
  std::function<bool(int year, int dayIndex, int slot, int& utcYear, int& utcDayIndex, int& utcSlot)> localToUtc;
};

// The current-form bytes (tag, directory, year blocks, records) of an older-form schedule file; a
// pending day is read from `journal`.
bool ConvertOlderCalendarBytes(std::string_view old, std::string_view journal, const OlderCalendarZone& zone,
                               std::string& out, std::string& error);

}  // namespace store
