// Record field helpers of the planner that need the screen, the international library's texts
// or the calendar's settings file.
#pragma once

#include "calendar/PaneServices.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

#include <cstdint>
#include <string>

namespace store {

// Appends n raw bytes behind the text's terminator position and terminates it again.
void AppendBytes(std::string& text, const void* bytes, std::size_t n);
// Today at that hour and minute as the international library writes a time, lower-cased.
std::string FormatTimeOfDayLower(int hour, int minute);
// A duration in the international library's form.
std::string FormatDurationText(std::uint32_t seconds);
// A time value in the international library's date and time form (style 515: the list date).
std::string FormatDateTimeText(TimeValue time, UINT style);
// The widest item text of the menu on the screen, plus twice the check-mark width, minus 6.
int MeasureMenuWidth(HMENU menu);
// 1 when the screen has 120 logical pixels per inch.
BOOL IsLargeFontScreen();
// The alarm-sound folder, with its trailing separator: the calendar's planner setting (section
// 13854, key 14081, at most 255 characters), else the media folder of the system folder.
std::string GetSoundFolder(LPCSTR basePath);
// 1 when the entry's text-present flag is clear.
BOOL IsEntryWithoutSubject(const ScheduleEntry& entry);

}  // namespace store
