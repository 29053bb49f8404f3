// The calendar's clipboard file for cut or copied days: int32 length A of the first day's text
// at offset 0, int32 length B of the second day's (to-do lists only, else 0) at offset 4, then
// the two texts in day-record form.
#pragma once

#include "store/DayRecord.h"

#include <string>

namespace store {

// The clipboard file's place: the user's runtime folder, else the cache folder.
std::string DayClipboardFilePath();
// 1, -2, or -99 when the drive lacks space for both texts.
int WriteDayClipboardFile(const std::string& path, const DayBlocks& first, const DayBlocks* second, int kind);
// Reads the first day, and the second for the to-do store: the result of the last read
// (1, 0 for a damaged text, -2 when the file cannot be read or its lengths are out of range).
int ReadDayClipboardFile(const std::string& path, DayBlocks& first, DayBlocks& second, int kind);

}  // namespace store
