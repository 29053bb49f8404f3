// The one expansion of a repeat rule into its dates. The walk runs over calendar dates of a zone
// and gives each date the time of day of the rule's first date; the zone is the caller's choice:
// the store classes' zone for the repeating-records file, the conversion zone of the time
// library for the occurrence writer. No date lies after 31 December 2029 23:59:59.
#pragma once

#include <vector>

#include "platform/maker/TimeTypes.h"
#include "store/RepeatRule.h"

namespace store {

// Local fields of a time value and back (tm_isdst -1) in one zone.
struct ZoneCalendar {
  TimeFields (*local)(TimeValue);
  TimeValue (*make)(TimeFields);
};

ZoneCalendar StoreZoneCalendar();       // StoreLocalTime / StoreMakeTime
ZoneCalendar ConversionZoneCalendar();  // ZnLocalTime / ZnMakeTime

inline constexpr int kExpandDone = 1;
inline constexpr int kExpandUnknownType = 0;
inline constexpr int kExpandBadInterval = -6;
inline constexpr int kExpandEndBeforeStart = -8;

// Appends the rule's dates in the order the walk meets them (by month, then week 1-5 and weekday
// 0-6 for monthly-by-week rules; chronological otherwise). 1, 0 for an unknown type, -6 for an
// interval out of the type's bounds, -8 for a last date before the first.
int ExpandRuleDates(const RepeatRule& rule, const ZoneCalendar& zone, std::vector<TimeValue>& out);

// The store classes' form: low byte 1 on success, 0 for an invalid rule (nothing appended).
int ExpandRule(const RepeatRule& rule, std::vector<TimeValue>& out);

// The last second the planner's dates reach, in the zone.
TimeValue LastPlannerSecond(const ZoneCalendar& zone);

}  // namespace store
