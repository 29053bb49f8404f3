// The settings of the calendar print command (2029): the range, the layout and its flag, the
// offset pairs of each layout group and the fonts, with their stored form (one program settings
// section per view: day, week and month).
#pragma once

#include <array>
#include <cstdint>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace print {

inline constexpr std::uint16_t kCommandLayoutMask = 0x0007;
// Day layouts 3-5: the first page side's offsets. Week and month: headings and day numbers.
inline constexpr std::uint16_t kCommandFirstRadio = 0x1000;

struct PrintCommandSettings {
  TimeValue firstDay = 0;
  TimeValue lastDay = 0;
  std::uint16_t flags = 0;
  // Elements 0-5: pair 1 (x, y) of groups 0-2; 6-11: pair 2. Hundredths of an inch.
  std::array<std::int16_t, 12> offsets{};
  // Stored form: lfHeight points, lfWeight 1 bold. The day view uses fonts 0-5 (one a layout).
  std::array<LOGFONTA, 7> fonts{};
};

inline constexpr UINT kDayCommandSection = 29230;
inline constexpr UINT kWeekCommandSection = 29231;
inline constexpr UINT kMonthCommandSection = 29232;

// The layout group of a layout (0-2) and its offset pairs (pair 1 or 2), x and y.
inline int CommandLayoutGroup(int layout) { return ((layout % 3) + 3) % 3; }
inline int CommandOffsetIndex(int group, int pair, bool y) { return (pair == 2 ? 6 : 0) + 2 * group + (y ? 1 : 0); }

void LoadPrintCommandSettings(UINT section, PrintCommandSettings& settings);
// Every key in one settings batch: flags, the fonts in order, then the offsets by group.
void SavePrintCommandSettings(UINT section, const PrintCommandSettings& settings);
inline int CommandFontCount(UINT section) { return section == kDayCommandSection ? 6 : 7; }
inline void LoadDayPrintCommandSettings(PrintCommandSettings& s) { LoadPrintCommandSettings(kDayCommandSection, s); }
inline void LoadWeekPrintCommandSettings(PrintCommandSettings& s) { LoadPrintCommandSettings(kWeekCommandSection, s); }
inline void LoadMonthPrintCommandSettings(PrintCommandSettings& s) { LoadPrintCommandSettings(kMonthCommandSection, s); }
inline void SaveDayPrintCommandSettings(const PrintCommandSettings& s) { SavePrintCommandSettings(kDayCommandSection, s); }
inline void SaveWeekPrintCommandSettings(const PrintCommandSettings& s) { SavePrintCommandSettings(kWeekCommandSection, s); }
inline void SaveMonthPrintCommandSettings(const PrintCommandSettings& s) { SavePrintCommandSettings(kMonthCommandSection, s); }

// Between the record's font `index` and a font of the font dialogs at the screen's resolution
// (direction 0 out of the record, 1 back); nothing without a printer.
void ConvertPrintCommandFont(PrintCommandSettings& settings, LOGFONTA& font, int index, int direction);

}  // namespace print
