// The glance views' resource ids: settings sections and keys of the planner settings file, and
// the texts the rules read.
#pragma once

#include "platform/sys/WinTypes.h"

namespace glance {

// Print style sections.
inline constexpr UINT kSectionWeekStyle = 13861;
inline constexpr UINT kSectionMonthStyle = 13862;
inline constexpr UINT kSectionYearGridStyle = 13863;
inline constexpr UINT kSectionTwoWeekStyle = 13865;
inline constexpr UINT kSectionSixWeekStyle = 13866;
inline constexpr UINT kSectionYearCalendarsStyle = 13867;
inline constexpr UINT kSectionYearSummaryStyle = 13868;
// View settings section and keys.
inline constexpr UINT kSectionGlanceViews = 13864;
inline constexpr UINT kKeyWeekOptions = 13965;
inline constexpr UINT kKeyMonthOptions = 13966;
inline constexpr UINT kKeyWeekPattern = 13498;
inline constexpr UINT kKeyMonthPattern = 13497;
// Style keys.
inline constexpr UINT kKeyStyleFlags = 13890;
inline constexpr UINT kKeyStyleHeading = 14054;
inline constexpr UINT kKeyStyleFooter = 14055;
inline constexpr UINT kKeyStyleLeftPicture = 14056;
inline constexpr UINT kKeyStyleRightPicture = 14057;
inline constexpr UINT kKeyLeftMargin = 14006;
inline constexpr UINT kKeyRightMargin = 14007;
inline constexpr UINT kKeyTopMargin = 14008;
inline constexpr UINT kKeyBottomMargin = 14009;
// Default texts.
inline constexpr int kStrViewOptionsDefault = 14502;
inline constexpr int kStrWeekStyleFlags = 14543;
inline constexpr int kStrTwoWeekStyleFlags = 14544;
inline constexpr int kStrSixWeekStyleFlags = 14545;
inline constexpr int kStrMonthStyleFlags = 14546;
inline constexpr int kStrYearStyleFlags = 15417;
inline constexpr int kStrStyleFontFace = 13803;
// The glance fonts file's name in the data folder.
inline constexpr int kStrGlanceFontsFile = 2154;

// View kinds (also the week and month commands).
inline constexpr int kWeekViewKind = 14502;
inline constexpr int kMonthViewKind = 14503;

}  // namespace glance
