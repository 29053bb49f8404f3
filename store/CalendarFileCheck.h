// The checker of a schedule data file: the year directory, the day entries of the year blocks and
// the day records, each only when the ones before passed, with every finding written to
// "calendar.log". The data file is opened for reading only and never changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// Checks the schedule store of the calendar at basePath. The log goes to `logFolder`, or to the
// calendar's own folder when that is empty (never the current folder). 1 when the directory and
// the day entries are sound, and always for a kind other than 13001 (then no log is written);
// 0 when they are not, or the data file cannot be opened (the log is then empty).
int CalendarFileCheck(const std::string& basePath, int kind, const std::string& logFolder = {});

// The log text of the checks on the bytes of a data file; the result as CalendarFileCheck's.
int CheckCalendarBytes(std::string_view data, std::string& log);

// 1 when the field's first 8 bytes, and the first 8 after each '~', are '~' or have bit 7 set.
int CheckSlotFieldText(std::string_view field);
// 1 when a record's fields 1-95 pass CheckSlotFieldText and it holds no NUL before its 96th TAB.
int CheckDayRecordText(std::string_view record);
// The hex dump of a record's bytes, with its title.
std::string HexDump(std::string_view bytes);

}  // namespace store
