// The paper-planner print records (kinds 13014 pocket planner, 13015 six-layout desk planner,
// 13016 three-layout desk planner): their fields, the conversion of their fonts between the
// stored form (points, bold flag) and the printer's device form, and the preview job kinds.
#pragma once

#include <cstring>

#include "calendar/PlannerPageSettings.h"
#include "platform/maker/TimeTypes.h"

namespace print::planner {

inline constexpr int kPocketKind = 13014;
inline constexpr int kSixLayoutKind = 13015;
inline constexpr int kThreeLayoutKind = 13016;
inline constexpr int kSixLayoutJob = 4;
inline constexpr int kThreeLayoutJob = 5;
inline constexpr int kPocketJob = 6;

// Options word of the pocket-planner record.
inline constexpr unsigned kFirstPanelBits = 0x0003;
inline constexpr unsigned kThirdPanelBits = 0x000C;
inline constexpr unsigned kSecondPanelBits = 0x0030;
inline constexpr unsigned kFormatBits = 0x00C0;
inline constexpr unsigned kHeader = 0x0100;
inline constexpr unsigned kContinue = 0x0200;
inline constexpr unsigned kFullText = 0x0400;
inline constexpr unsigned kLeaveOutEmpty = 0x0800;
inline constexpr unsigned kNotes = 0x1000;
inline constexpr unsigned kDoneEntries = 0x2000;
// Panel contents.
inline constexpr unsigned kSchedulePanel = 0, kCallsPanel = 1, kDayListPanel = 2, kToDoPanel = 3;
// Font slots of the pocket-planner record, in stored order.
enum PocketFontSlot { kMonthCalendarFont = 0, kDayNumberFont, kWeekdayFont, kMonthYearFont, kPanelTitleFont, kEntryFont };

inline TimeValue FirstDay(const PlannerPageRecord& r) {
  TimeValue v;
  std::memcpy(&v, r.reserved, 4);
  return v;
}
inline TimeValue LastDay(const PlannerPageRecord& r) {
  TimeValue v;
  std::memcpy(&v, r.reserved + 4, 4);
  return v;
}
inline void SetDays(PlannerPageRecord& r, TimeValue first, TimeValue last) {
  std::memcpy(r.reserved, &first, 4);
  std::memcpy(r.reserved + 4, &last, 4);
}
inline unsigned Options(const PlannerPageRecord& r) { return r.words[0]; }
// Margins (pocket planner) are unsigned; offsets (desk planners) are signed.
inline int Margin(const PlannerPageRecord& r, int i) { return r.words[1 + i]; }  // 0 left, 1 right, 2 top, 3 bottom
inline int HorizontalOffset(const PlannerPageRecord& r) { return static_cast<short>(r.words[1]); }
inline int FamilyFlag(const PlannerPageRecord& r) { return static_cast<short>(r.words[2]); }
inline int VerticalOffset(const PlannerPageRecord& r) { return static_cast<short>(r.words[3]); }
// The writer of the pocket planner is the fixed two-column one from a low byte of 192.
inline bool IsFixedFormat(const PlannerPageRecord& r) { return (r.words[0] & 0xFF) >= 192; }

// Direction 0: stored -> device (height -(dpi*pt+36)/72, weight 700/400); 1: back. The first
// three fonts always, the last three unless the kind is 13016. 0 (nothing changed) without a
// printer information context.
int ConvertPlannerFonts(PlannerPageRecord& record, int kind, int direction);
// The same at a given resolution (the printer's LOGPIXELSY).
void ConvertPlannerFontsAt(PlannerPageRecord& record, int kind, int direction, int dpi);

// Registers the preview writers of job kinds 4, 5 and 6 (once).
void RegisterPlannerPreviewWriters();

}  // namespace print::planner
