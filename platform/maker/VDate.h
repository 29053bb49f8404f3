// Dates and date-times of vCard and vCalendar texts: 19990405, 19990405T143000, a trailing Z for
// UTC, and the extended forms with '-' and ':'.
#pragma once

#include <string>
#include <string_view>

#include "platform/maker/TimeTypes.h"

namespace vobj {

// The years an imported date may fall in (those the calendar stores).
inline constexpr int kFirstImportYear = 1980;
inline constexpr int kLastImportYear = 2029;

enum class VDateResult { kOk, kMalformed, kOutOfRange };

// Local date-times are taken in the home zone (ZnMakeTime); a trailing Z marks UTC. A date alone
// is midnight. Short, malformed or impossible dates (month 13, 31 April, hour 24) are refused, as
// are years outside 1980-2029; `out` is left alone then.
VDateResult ParseVDate(std::string_view text, TimeValue* out);
// The same with a TZID: a local time of that zone of the tz database (a zone that is not known
// reads as the home zone's time, and sets *unknownZone when given).
VDateResult ParseVDateInZone(std::string_view text, std::string_view tzid, TimeValue* out, bool* unknownZone = nullptr);
// A time as a UTC date-time, 20240105T093000Z.
std::string FormatVDateUtc(TimeValue t);

}  // namespace vobj
