// The calls log's order (open calls first by date, then by text, empty rows last), the call's
// date as a time value, and the short form of its label.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"

#include <string>
#include <vector>

namespace panes {

// A call date's time of day: never midnight, so a change of summer time cannot move the day.
inline constexpr int kCallDateHour = 2;
inline constexpr std::uint32_t kCallMarkFlag = 0x100000u;
inline constexpr std::uint32_t kCallThroughDialogFlag = 0x200000u;
inline constexpr std::uint32_t kCallLabelMask = 0x7Fu;

bool CallHasDate(const store::CallSlotRecord& call);
bool CallIsDone(const store::CallSlotRecord& call);
// Dates the call on t's local day; 0 and the largest time value take the date away.
void SetCallDateFromTime(store::CallSlotRecord& call, TimeValue t);
// 02:02:02 local time on the call's date; a call without a date gives 31 December 2028, a day
// that is never in the past.
TimeValue CallDateAsTime(const store::CallSlotRecord& call);
// An open call dated on an earlier day than now's.
bool CallIsPast(const store::CallSlotRecord& call, TimeValue now);

// The calls pane's order on a day: always 1.
int SortDayCallBlocks(store::DayBlocks& blocks);

// The call's label from the call-label list: 1 with its text (whole, or the short form of its
// initials), 0 when the call has no label (an index past the list, or the entry that stands for
// no label, which is still copied out).
int FormatCallListLabel(const store::CallSlotRecord& call, const std::vector<std::string>& labels,
                        const std::string& noLabelText, std::string& out, bool whole);

}  // namespace panes
