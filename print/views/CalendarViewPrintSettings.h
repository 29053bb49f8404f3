// The print settings of the calendar's day, week and month views: the page range, the layout
// and its flag, the page offsets of each layout and the fonts, with their stored form (one
// program settings section per view).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace print {

inline constexpr std::uint16_t kViewLayoutMask = 0x0003;
// Day view: the first page is printed on the second side. Week and month views: no headings.
inline constexpr std::uint16_t kViewFirstRadio = 0x1000;

struct CalendarViewPrintSettings {
  TimeValue firstDay = 0;
  TimeValue lastDay = 0;
  std::uint16_t flags = 0;
  std::array<std::int16_t, 12> offsets{};  // per layout g: x1, y1, x2, y2 at 4g, hundredths of an inch
  // Stored form: lfHeight the size in points, lfWeight 1 for bold. The day view uses fonts 0-2.
  std::array<LOGFONTA, 7> fonts{};
};

inline constexpr UINT kDayViewPrintSection = 12100;
inline constexpr UINT kWeekViewPrintSection = 12101;
inline constexpr UINT kMonthViewPrintSection = 12102;

// A text setting of the print resources, or the text of string `defaultId` (at most 47 bytes;
// -1: empty) when it is missing.
void ReadSettingOrDefaultId(UINT section, UINT key, char* out, int size, int defaultId);
// Stored flags: hexadecimal with an optional 0X, the low 16 bits; anything else reads as 0.
std::uint16_t ParsePrintFlags(const std::string& text);
// A stored face, cut to 31 bytes on a character boundary.
void SetPrintFontFace(LOGFONTA& font, const std::string& face);

// Reads the section's flags, offsets and `fontCount` fonts into the record; damaged or missing
// values read as their defaults. Dates are not stored.
void LoadViewPrintSettings(UINT section, int fontCount, CalendarViewPrintSettings& record);
// Writes them in one batch.
void SaveViewPrintSettings(UINT section, int fontCount, const CalendarViewPrintSettings& record);
// A stored font in device units, in place: the printer's resolution, or the screen's without one.
void ScaleViewPrintFont(LOGFONTA& font);
// Between the record's font `index` and a font of the font dialogs at the screen's resolution:
// direction 0 fills `font` from the record, 1 takes `font` back into it. Nothing happens
// without a printer.
void ConvertViewPrintFont(CalendarViewPrintSettings& record, LOGFONTA& font, int index, int direction);
// The same for fonts 0 to count - 1 and an array of as many.
void ConvertViewPrintFontSlots(CalendarViewPrintSettings& record, LOGFONTA* fontSlots, int count, int direction);

}  // namespace print
