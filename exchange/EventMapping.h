// An event row of the reader into the calendar's event record: times, subject and note, the
// home zone and the repeat record.
#pragma once

#include "engine/CalendarEventRecord.h"
#include "exchange/RepeatRule.h"
#include "platform/maker/VObjectReader.h"

namespace exch {

// Fills the record (and the repeat record when the row has a rule). Returns 1 for a one-off
// event, 2 for a repeating one, or the rule's refusal (-2, -3). The subject is the SUMMARY,
// else the first line of the DESCRIPTION, else "(No subject)"; the note is the DESCRIPTION.
// A row without a start gives kNoStart.
inline constexpr int kNoStart = -10;
int EventRecordFromRow(const vobj::VObjectRow& row, CalendarEventRecord& record, ImportRepeatRecord& repeat,
                       bool& hasRepeat);
// Every TAB of the subject, the note and the two short texts becomes a blank.
void FlattenEventTexts(CalendarEventRecord& record);

}  // namespace exch
