// The calendar's settings while a calendar is open: the options word and dates, the pane
// arrangement with its ratios, and the settings of the panes kept as they were read. Loaded from
// and saved to the calendar's planner settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/maker/TimeTypes.h"
#include "platform/sys/WinTypes.h"

namespace cal {

// Planner options.
inline constexpr WORD kOptDoneFont = 0x1;
inline constexpr WORD kOptChanged = 0x2;
inline constexpr WORD kOptSingleClick = 0x4;
inline constexpr WORD kOptDragRows = 0x8;
inline constexpr WORD kOptSaveSettings = 0x10;
inline constexpr WORD kOptPrinting = 0x20;
inline constexpr WORD kOptUntitled = 0x40;
inline constexpr WORD kOptMoveDueToDos = 0x80;
inline constexpr WORD kOptDropGuard = 0x100;
inline constexpr WORD kOpt1024 = 0x400;
inline constexpr WORD kOptCarryCalls = 0x800;
inline constexpr WORD kOptCarryItems = 0x1000;
inline constexpr WORD kOptSortByColumn = 0x2000;
inline constexpr WORD kOptDoneLast = 0x4000;
inline constexpr WORD kOptCommitSorts = 0x8000;

struct CalendarSettings {
  std::int16_t leftGap = 3;
  std::int16_t monthStripHeight = 0;
  std::int16_t rightGap = 3;
  std::int16_t topMargin = 8;
  std::int16_t layoutWords[2] = {0, 0};
  std::string calendarPath;
  WORD options = 0;
  TimeValue lastShownDate = 0;
  TimeValue todayAtLoad = 0;
};

// A rectangle of the layout in the calendar window's client coordinates.
struct PaneRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PaneRect&) const = default;
};

struct CalendarLayout {
  // The pane (its store kind, or 0 for the companion container) at positions 1-4: left column
  // top, left column bottom, right column, right column's bottom slot.
  std::array<int, 4> panes = {13003, 13002, 13001, 0};
  std::array<PaneRect, 4> rects{};
  double leftSplit = 0.45;
  double rightSplit = 0.9999;
  double columnRatio = 0.5;
  int carryDays = 30;
  int snoozeMinutes = 5;
  bool toolbarShown = true;
};

// The schedule's settings as the preferences dialog edits them.
struct ScheduleSettings {
  int flags[3] = {0, 0, 0};  // keys 13885, 14069, 14077
  int startHour = 7;
  int startMinute = 0;
  int endHour = 21;
  int endMinute = 0;
  int interval = 30;
  bool operator==(const ScheduleSettings&) const = default;
};

// Settings of the panes and the companion container that the calendar keeps for them: read
// with the calendar and written back with it, unchanged unless their owner changed them.
struct KeptSetting {
  UINT section = 0;
  UINT key = 0;
  std::string text;
};

// Everything one planner settings file holds for the calendar window.
struct CalendarSettingsFile {
  CalendarSettings settings;
  CalendarLayout layout;
  ScheduleSettings schedule;
  std::vector<KeptSetting> kept;
};

// The current time is `now`; reads the options (the changed and untitled bits are left alone,
// 0x100 and 0x400 cleared) and sets the gaps and dates. 1.
int LoadCalendarOptions(const std::string& iniPath, CalendarSettings& settings, TimeValue now);
// Reads the layout. A ratio of 0 or 10000 and more, carry-forward days outside 1-30, snooze
// minutes outside 5-60 and an unknown title fall back to their defaults and make the answer 0;
// else 1. The right split is always 0.9999.
int LoadCalendarLayout(const std::string& iniPath, CalendarLayout& layout);
// The schedule's settings and the kept pane settings.
void LoadPaneSettings(const std::string& iniPath, CalendarSettingsFile& file);
// The pane of a stored title (compared without case); the container for any other text.
int PaneKindByTitle(const std::string& title);
// All of the above from one parse of the file; the layout's answer.
int LoadCalendarSettingsFile(const std::string& iniPath, CalendarSettingsFile& file, TimeValue now);
// Writes every key in one atomic rewrite of the file; false when it could not be written.
bool SaveCalendarSettings(const std::string& iniPath, const CalendarSettingsFile& file);

}  // namespace cal
