// Names of calendars: the untitled calendar's generated name, the base names a folder's
// calendar files stand for, and the path of the default calendar.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace calfiles {

// The name tried for the number n: its decimal digits with the first replaced by '~' (7 gives
// "~", 1234 gives "~234").
std::string UntitledNameFor(std::uint16_t n);
// The first free untitled name in the folder, starting at `seed` and stepping by 0, 2, 4, ...
// (kept to 16 bits) for at most 1000 tries; `taken` answers whether a calendar of that base path
// exists. Empty when none is free.
std::string FindUntitledName(const std::string& folder, std::uint16_t seed,
                             const std::function<bool(const std::string& basePath)>& taken);

// The calendar base name of a file name: the name without its extension when it is longer than
// four characters and ends in one of the store suffixes; empty otherwise.
std::string CalendarBaseName(std::string_view fileName, const std::vector<std::string>& suffixes);
// Each calendar of the names once, in the order first seen, at most `limit` names.
std::vector<std::string> UniqueCalendarNames(const std::vector<std::string>& fileNames,
                                             const std::vector<std::string>& suffixes, std::size_t limit = 500);
// The store suffixes of the calendar files (texts 13200-13207).
std::vector<std::string> CalendarFileSuffixes();
// The calendars of a folder, for the open and save dialogs: by any of their store files, or with
// `allSuffixes` false by their schedule file alone.
std::vector<std::string> ListCalendarsIn(const std::string& folder, bool allSuffixes = true);

// Deletes every file of the calendar at basePath that is present: the data and journal files of
// the four day stores, the settings, pick-list, repeat-pattern, periods and alarm-sound files,
// and the further file. The number deleted.
int DeleteCalendarFiles(const std::string& basePath);

}  // namespace calfiles
