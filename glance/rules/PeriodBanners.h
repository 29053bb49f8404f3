// Dated-period banners over day boxes: each period a coloured bar with its name across the
// boxes of its days, stacked lane by lane from the top of each box, broken where the boxes
// change rows and narrowed where the period really starts and ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glance {

// The sixteen banner colours (0x00BBGGRR) and which of them are dark.
std::uint32_t PeriodColour(int index);
bool IsDarkPeriodColour(int index);

struct BannerPeriod {
  int first = 0;  // day index of the first day, negative when it began before day 0
  int last = 0;   // may lie past the last box
  std::string name;
  int colour = 0;
};

struct BannerBar {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool indentLeft = false, indentRight = false;
  int period = 0;  // index into the periods
};

// Lays the bars out over n boxes (lefts, rights, tops, bottoms per day); the tops move down by
// one lane (gap + height) for every period over a day, also when its bar found no room.
std::vector<BannerBar> LayoutPeriodBanners(const std::vector<BannerPeriod>& periods, const std::vector<int>& lefts,
                                           const std::vector<int>& rights, std::vector<int>& tops,
                                           const std::vector<int>& bottoms, int indent, int gap, int barHeight);

}  // namespace glance
