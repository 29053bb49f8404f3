// Draws the dated-period banners over a run of day boxes on the screen or on paper; the tops
// come back moved below the bars.
#pragma once

#include <vector>

#include "glance/rules/GlanceDates.h"
#include "platform/win/Windows.h"

namespace glance {

// Boxes of n consecutive days from `first`; the banner font is selected into both contexts.
void DrawPeriodBanners(HDC output, HDC reference, const CivilDate& first, const std::vector<int>& lefts,
                       const std::vector<int>& rights, std::vector<int>& tops, const std::vector<int>& bottoms,
                       bool screen);

}  // namespace glance
