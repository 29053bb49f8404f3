// Dated periods on planner spreads: banners with the period's name laid across the day boxes a
// period covers (pushing the boxes' contents down), and the band of up to two banners and a
// "more" box above one day.
#pragma once

#include <vector>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace print {

// A day's box on a page of a spread, in device units of the reference context.
struct PageDayBox {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool onPage = false;
};

// The banners of every period overlapping the n days from `firstDay` (one box each, consecutive
// days; boxes of a row share their bottom). Only boxes on the page are drawn on; the tops of
// the covered boxes move below their banners. The banner font is selected by the caller.
void PrintDayBoxBanners(HDC output, HDC reference, TimeValue firstDay, std::vector<PageDayBox>& boxes);

// The banners of the periods over `days` days from `date` along the bottom of `band`: two at
// most, and a framed "more" box when there are more.
void PrintPeriodBand(HDC output, HDC reference, TimeValue date, const RECT& band, int days);

}  // namespace print
