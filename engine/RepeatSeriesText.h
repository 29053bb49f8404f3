// The series text of a new pattern, one form per entry kind: the slot field every occurrence
// receives, with the repeat mark set.
#pragma once

#include <cstdint>
#include <string>

#include "platform/maker/TimeTypes.h"

// The texts are written in their stored form (store/FieldText.h) and read back as they were given.
// Schedule: time range, flags (+ repeat mark and text present, + note present), subject, DEL,
// note, TAB.
std::string ScheduleSeriesText(std::uint32_t range, std::uint32_t flags, std::string subject, std::string note);
// Calls: a new call record, flags 0x80808080 + repeat mark (+ 0x400000 done).
std::string CallSeriesText(std::string subject, std::string note, bool done);
// Day list: a new item, flags 0x80808080 + repeat mark + `flagBits` (priority and pick-list
// indexes), today as its second date.
std::string DayListSeriesText(std::string subject, std::string note, std::uint32_t flagBits, TimeValue today);