// Rows of the calls log, the day list or the to-do lists as an iCalendar object (text/calendar)
// for calendar programs: each filled row a VTODO with its text, note, due date and status.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "store/DayRecord.h"

#include <string>

namespace panes {

// Rows start .. start + count - 1 of `kind` (13002, 13003, 13004; to-do rows from 96 on are the
// second list's), stamped `now`. Empty rows give nothing; an empty string when no row reads.
std::string RenderRowsAsICalendar(int kind, store::DayBlocks& first, store::DayBlocks& second, int start, int count,
                                  TimeValue now);
// One content line folded at 75 octets (never inside a UTF-8 character), CRLF after each part.
std::string FoldICalendarLine(const std::string& line);
// A TEXT value with backslash, semicolon, comma and line breaks escaped.
std::string EscapeICalendarText(const std::string& text);

}  // namespace panes
