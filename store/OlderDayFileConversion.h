// Brings the calls log, the day list and the to-do lists of a calendar from their older form
// (tag string kind + 269) to the current one. Every day of the file is converted; a day whose
// journal copy is pending is taken from the journal, so no unsaved change is lost. The new file is
// built in memory and put in place atomically after a verified backup of the calendar's files;
// nothing is changed when any step fails.
//
// Older slot fields, each ending with TAB (DEL = 0x7F):
//   calls:    flag word (4 bytes), text 1, DEL, text 2
//   day list: words 5, 6 and 7 (12 bytes), text 1, DEL, text 2
//   to-do:    already in the current layout, copied unchanged
// The current fields put a head of text-safe words in front: a call's carrier, identifier, time
// of change, date and flags (24 bytes); an item's carrier, identifier, time, spare word and words
// 5-7 (32 bytes).
#pragma once

#include <string>
#include <string_view>

namespace store {

// The current-form bytes of an older-form data file of `kind` (13002-13004). False with a short
// reason when the file is not in that form or any year block, day entry or day breaks the layout.
bool ConvertOlderDayFileBytes(int kind, std::string_view data, std::string_view journal, std::string& out,
                              std::string& error);

// Converts the store of `kind` whose data file is `dataName` when it carries the older tag (or the
// oldest, which goes through the older form): backup,
// conversion, atomic replace, the open store dropped. True when the file was converted. On failure
// the user is told and every file is as it was.
bool ConvertOlderDayStore(int kind, const std::string& dataName);

}  // namespace store
