// The ring-binder print settings: the range, the offsets of the two pages of a spread and four
// fonts (banners, holidays, entries, notes), kept apart for week spreads (section 12145) and
// month spreads (section 12146) in the program's settings.
#pragma once

#include <array>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace print::binder {

inline constexpr int kBinderWeekJob = 10;
inline constexpr int kBinderMonthJob = 11;
inline constexpr UINT kWeekSection = 12145;
inline constexpr UINT kMonthSection = 12146;

enum BinderFont { kBannerFont = 0, kHolidayFont, kEntryFont, kNoteFont };

struct BinderPrintSettings {
  TimeValue firstDay = 0;
  TimeValue lastDay = 0;
  short leftX = 0, leftY = 0, rightX = 0, rightY = 0;  // hundredths of an inch, signed
  std::array<LOGFONTA, 4> fonts{};                      // height in points, weight 1 bold / 0
};

void LoadBinderSettings(UINT section, BinderPrintSettings& settings);
void SaveBinderSettings(UINT section, const BinderPrintSettings& settings);
inline void LoadBinderWeekSettings(BinderPrintSettings& s) { LoadBinderSettings(kWeekSection, s); }
inline void LoadBinderMonthSettings(BinderPrintSettings& s) { LoadBinderSettings(kMonthSection, s); }
inline void SaveBinderWeekSettings(const BinderPrintSettings& s) { SaveBinderSettings(kWeekSection, s); }
inline void SaveBinderMonthSettings(const BinderPrintSettings& s) { SaveBinderSettings(kMonthSection, s); }

// A stored font as a device font of a context: height (dpi * points + 36) / -72, weight 700/400.
LOGFONTA BinderDeviceFont(const LOGFONTA& stored, int dpiY);

// An offset box's value (inches) in hundredths, halves away from zero.
int HundredthsOf(double inches);

}  // namespace print::binder

namespace print::binder {

// The range the dialog proposes for a shown day: Monday to Sunday of its week (week spreads) or
// the first to the last of its month, both ends at 00:00:01.
void ProposedBinderRange(TimeValue shown, bool weekSpreads, TimeValue* first, TimeValue* last);

}  // namespace print::binder
