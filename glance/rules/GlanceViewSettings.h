// What the week and month views show in a day box, which weekday starts a month row, and the
// view's pattern; kept in the calendar's planner settings file. The same option bits steer the
// printed glance pages and the day blocks.
#pragma once

#include <cstdint>
#include <string>

#include "glance/rules/GlancePrintStyle.h"

namespace glance {

inline constexpr std::uint16_t kShowPeriods = 0x1;
inline constexpr std::uint16_t kShowHolidays = 0x2;
inline constexpr std::uint16_t kShowSchedule = 0x4;
inline constexpr std::uint16_t kShowCalls = 0x8;
inline constexpr std::uint16_t kShowDayList = 0x10;
inline constexpr std::uint16_t kShowEndTimes = 0x20;
inline constexpr std::uint16_t kShowMarkers = 0x40;
inline constexpr std::uint16_t kShowWeekOrDayNumbers = 0x80;
inline constexpr std::uint16_t kFirstWeekdayMask = 0x700;
inline constexpr std::uint16_t kShowCountsOnly = 0x1000;
inline constexpr std::uint16_t kWrapTexts = 0x2000;
inline constexpr std::uint16_t kShowDone = 0x4000;
inline constexpr std::uint16_t kShowNotes = 0x8000;

struct GlanceViewSettings {
  std::uint16_t kind = 0;  // 14502 week, 14503 month
  std::uint16_t options = 0;
  std::uint8_t pattern = 0;
};

inline std::uint16_t TestLayoutFlag(const GlanceViewSettings& settings, std::uint16_t mask) {
  return static_cast<std::uint16_t>(settings.options & mask);
}
void SetLayoutFlag(GlanceViewSettings& settings, std::uint16_t mask, bool on);
// 0-6 from Sunday.
int GetMonthFirstWeekday(const GlanceViewSettings& settings);
// ORs index + 1 into the weekday bits; another index changes nothing.
void SetMonthFirstWeekday(int index, GlanceViewSettings& settings);

// Reads the record's options (the default text of string 14502) and pattern by its kind.
void LoadGlanceViewSettings(const std::string& iniPath, GlanceViewSettings& settings);
bool SaveGlanceViewSettings(const std::string& iniPath, const GlanceViewSettings& week,
                            const GlanceViewSettings& month);
// The seven print styles and both view settings in one settings batch: each changed file is
// rewritten once, atomically.
bool SaveAllGlanceSettings(const std::string& iniPath, const GlcPrintStyleBlock& styles,
                           const GlanceViewSettings& week, const GlanceViewSettings& month);
void LoadAllPrintStyles(const std::string& iniPath, GlcPrintStyleBlock& styles, bool japanese);

}  // namespace glance
