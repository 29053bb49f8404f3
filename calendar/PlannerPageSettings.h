// The print settings of the three paper-planner page kinds (13014, 13015, 13016): a few numbers
// and up to six fonts each, kept in the calendar's planner settings file, and the print command
// of those pages.
#pragma once

#include <array>
#include <string>

#include "platform/win/Windows.h"

struct PlannerPageRecord {
  BYTE reserved[8] = {};
  WORD words[5] = {};  // the first setting, then keys 14006 to 14009
  std::array<LOGFONTA, 6> fonts{};
};

struct PlannerPageSettings {
  std::array<PlannerPageRecord, 3> kinds{};  // 13014, 13015, 13016
};
PlannerPageSettings& PlannerPages();

// 1 read or written, 0 for an unknown kind.
int LoadDisplaySettings(const std::string& calendarPath, int kind);
int SaveDisplaySettings(const std::string& calendarPath, int kind);

// Command 13056: the panes' days are saved, then the pages of the kind printed. 1 when a job ran.
int PrintPlannerPages(HWND calendar, int kind);
