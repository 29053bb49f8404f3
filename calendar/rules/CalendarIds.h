// The numbers the calendar's windows and files share: store kinds of the panes, the planner
// settings file's sections and keys, pane titles, and the calendar's private window messages.
#pragma once

#include "platform/sys/ResourceIds.h"
#include "store/StoreKinds.h"

namespace cal {

// The four list panes, named by their store kind; 0 stands for the companion container (never
// created in this system), which may take layout position 4.
inline constexpr int kSchedulePane = store::kScheduleKind;  // 13001
inline constexpr int kCallsPane = store::kCallsKind;        // 13002
inline constexpr int kDayListPane = store::kDayListKind;    // 13003
inline constexpr int kToDoPane = store::kToDoKind;          // 13004
inline constexpr int kContainerPane = 0;
// Child ids of the panes: store kind + 0x32ca - 13001.
constexpr int PaneChildId(int kind) { return kind - 13001 + 0x32ca; }
constexpr int PaneKindOfChildId(int id) { return id - 0x32ca + 13001; }

// Sections of the planner settings file.
inline constexpr UINT kSecPlanner = RID_STRING(13853);
inline constexpr UINT kSecSchedule = RID_STRING(13854);
inline constexpr UINT kSecCalls = RID_STRING(13855);
inline constexpr UINT kSecDayList = RID_STRING(13856);
inline constexpr UINT kSecToDo = RID_STRING(13857);
inline constexpr UINT kSecCompanion = RID_STRING(13869);
// Keys of the calendar's own settings.
inline constexpr UINT kKeyPath = RID_STRING(13951);
inline constexpr UINT kKeyPosition1 = RID_STRING(13872);  // 13872-13875: positions 1-4
inline constexpr UINT kKeyLeftSplit = RID_STRING(13876);
inline constexpr UINT kKeyColumnRatio = RID_STRING(14058);
inline constexpr UINT kKeyCarryDays = RID_STRING(14070);
inline constexpr UINT kKeySnooze = RID_STRING(14074);
inline constexpr UINT kKeyToolbar = RID_STRING(14078);
inline constexpr UINT kKeyCarryDate = RID_STRING(13967);
inline constexpr UINT kKeyCompanionKind1 = RID_STRING(14063);

// Pane titles as the layout stores them: 13101 schedule ... 13104 to-do, 13105 the container.
inline constexpr UINT kTitleSchedule = RID_STRING(13101);
inline constexpr UINT kTitleContainer = RID_STRING(13105);
constexpr UINT PaneTitleId(int kind) { return kind == kContainerPane ? kTitleContainer : static_cast<UINT>(kind - 13001 + 13101); }

// Suffixes of a calendar's files (13200-13207 the stores and settings, 13208 the further file)
// and their extension.
inline constexpr UINT kSuffixFirst = RID_STRING(13200);
inline constexpr UINT kSuffixSettings = RID_STRING(13205);
inline constexpr UINT kSuffixFurther = RID_STRING(13208);
inline constexpr UINT kFileExtension = RID_STRING(13085);

// Units of AddMonths: the month selector's id steps months, any other id years.
inline constexpr int kUnitMonths = 13019;
inline constexpr int kUnitYears = 13021;

// The years the calendar works with.
inline constexpr int kFirstYear = 1980;
inline constexpr int kLastYear = 2029;

}  // namespace cal
