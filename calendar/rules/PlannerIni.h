// The calendar's planner settings file (a profile file beside the calendar's stores) read and
// written by resource-numbered section and key, the carry-forward date stamp, and the paths of
// the calendar's other files.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/sys/WinTypes.h"

namespace cal {

// Section and key names are at most 120 characters.
inline constexpr std::size_t kIniNameMax = 120;

// base + the settings suffix + the extension.
std::string PlannerIniPath(const std::string& basePath);
// Writes a signed decimal number or a text; false when the file could not be written.
bool IniWriteIntById(const std::string& path, UINT section, UINT key, long value);
bool IniWriteStringById(const std::string& path, UINT section, UINT key, const std::string& text);
// The key as a number, `fallback` when the file, section or key is missing.
int IniReadIntById(const std::string& path, UINT section, UINT key, int fallback);
// The key's text cut to `size` - 1 bytes; the default is the text of defaultId (-1: empty).
// Returns the text's length.
int IniReadStringById(const std::string& path, UINT section, UINT key, char* out, int size, int defaultId);
// The key's text, or `fallback` when it is missing.
std::string IniReadTextById(const std::string& path, UINT section, UINT key, const std::string& fallback);

// base + the further file's suffix + the extension.
std::string CalendarSuffixFilePath(const std::string& basePath);
// The calendar clipboard's transfer file: the store's per-user day clipboard file.
std::string CalClipboardFilePath();
// True when any of the calendar's store or settings files exists (exact names: the base path
// is never read as a pattern); false when the base path ends at its folder (folderLength).
bool CalendarFilesExist(const std::string& basePath, std::size_t folderLength);

// The day from which unfinished entries are carried forward: the stored stamp (00:00 of that
// day), or now less carryDays days when there is none or it cannot be read; with `floor`, never
// earlier than now less carryDays days.
TimeValue ReadCarryForwardDate(const std::string& basePath, bool floor, int carryDays);
// Stores today's date as the stamp; false when the file could not be written.
bool WritePlannerDateStamp(const std::string& basePath);

}  // namespace cal
