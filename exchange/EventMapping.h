// An event row of the reader into the calendar's event record: times, subject and note, the
// home zone and the repeat record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/CalendarEventRecord.h"
#include "exchange/RepeatRule.h"
#include "platform/maker/VObjectReader.h"

namespace exch {

// What a row gives beyond its record: the dates its series leaves out (EXDATE), its further
// dates (RDATE), and what of it could not be kept, in words for the import's report.
struct EventExtras {
  std::vector<TimeValue> excluded;
  std::vector<TimeValue> moreDates;
  std::vector<std::string> notes;
};

// Fills the record (and the repeat record when the row has a rule). Returns 1 for a one-off
// event, 2 for a repeating one, or the rule's refusal (-2, -3). The subject is the SUMMARY,
// else the first line of the DESCRIPTION, else "(No subject)"; the note is the DESCRIPTION.
// Without a DTEND a DURATION gives the end; the first VALARM the entry can hold is its alarm.
// A row without a start gives kNoStart.
inline constexpr int kNoStart = -10;
int EventRecordFromRow(const vobj::VObjectRow& row, CalendarEventRecord& record, ImportRepeatRecord& repeat,
                       bool& hasRepeat, EventExtras* extras = nullptr);

// An iCalendar duration, [+-]P then nW, or nD and T with nH, nM and nS: its seconds.
bool ParseIsoDuration(std::string_view text, long long* seconds);

}  // namespace exch
