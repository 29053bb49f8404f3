// Rows of the calendar's panes as an iCalendar object (text/calendar) for calendar programs:
// each filled row of the calls log, the day list or the to-do lists a VTODO with its text, note,
// due date and status; each entry of the schedule's rows a VEVENT with its times, subject and note.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "store/DayRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panes {

// Rows start .. start + count - 1 of `kind` (13002, 13003, 13004; to-do rows from 96 on are the
// second list's), stamped `now`. Empty rows give nothing; an empty string when no row reads.
std::string RenderRowsAsICalendar(int kind, store::DayBlocks& first, store::DayBlocks& second, int start, int count,
                                  TimeValue now);

// The engine's identifier of one copied schedule entry (slot 0-95, entry 0-2), noted when the rows
// were copied: the transfer file holds the day's text, not its events.
struct ScheduleEntryId {
  int slot = 0;
  int index = 0;
  std::uint32_t word0 = 0;
  std::uint32_t word1 = 0;
};
// Schedule slots first .. first + count - 1 of `day`, the day that showed on `sourceDay` when they
// were copied: every entry with text one VEVENT on that day at its times (local times, which the
// vCalendar import reads in the home zone), with its text and note, stamped `now`. Its UID comes
// from its identifier in `ids`, else from the day, slot and entry. Empty when no entry is there.
std::string RenderScheduleRowsAsICalendar(store::DayBlocks& day, TimeValue sourceDay, int first, int count,
                                          const std::vector<ScheduleEntryId>& ids, TimeValue now);
// One content line folded at 75 octets (never inside a UTF-8 character), CRLF after each part.
std::string FoldICalendarLine(const std::string& line);
// A TEXT value with backslash, semicolon, comma and line breaks escaped.
std::string EscapeICalendarText(const std::string& text);

}  // namespace panes
