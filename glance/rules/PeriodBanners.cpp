/*
 * Places period bars over day boxes, one period at a time in the order given. The tops vector is
 * the shared state: it holds the next free lane of each box, is read to place a bar and moved down
 * after each period. Callers get it back changed, so what they draw below the banners can start
 * there.
 */
#include "glance/rules/PeriodBanners.h"

#include <algorithm>
#include <array>

namespace glance {

namespace {
constexpr std::array<std::uint32_t, 16> kColours = {0xFFFFFF, 0x000000, 0xC0C0C0, 0x808080, 0x0000FF, 0x000080,
                                                     0x00FFFF, 0x008080, 0x00FF00, 0x008000, 0xFFFF00, 0x808000,
                                                     0xFF0000, 0x800000, 0xFF00FF, 0x800080};
}  // namespace

// The mask wraps any index into the table, so 17 gives colour 1.
std::uint32_t PeriodColour(int index) { return kColours[static_cast<std::size_t>(index & 15)]; }

bool IsDarkPeriodColour(int index) {
  switch (index & 15) {
    case 1: case 3: case 5: case 9: case 11: case 12: case 13: case 15: return true;
    default: return false;
  }
}

std::vector<BannerBar> LayoutPeriodBanners(const std::vector<BannerPeriod>& periods, const std::vector<int>& lefts,
                                           const std::vector<int>& rights, std::vector<int>& tops,
                                           const std::vector<int>& bottoms, int indent, int gap, int barHeight) {
  std::vector<BannerBar> bars;
  const int n = static_cast<int>(std::min({lefts.size(), rights.size(), tops.size(), bottoms.size()}));
  if (n == 0) return bars;
  for (std::size_t p = 0; p < periods.size(); ++p) {
    int s = periods[p].first, e = periods[p].last;
    if (e < 0 || s >= n) continue;
    const bool startsHere = s >= 0, endsHere = e < n;
    if (s < 0) s = 0;
    if (e >= n) e = n - 1;
    int k = s;
    bool indentLeft = startsHere;
    while (true) {
      // Stretches the bar while the next box ends no lower and still has room for it. Bottoms of
      // 100, 100, 200 break the bar before the third box, which gets a bar of its own.
      int g = k;
      while (g < e && bottoms[g] >= bottoms[g + 1] && tops[k] + barHeight <= bottoms[g + 1]) ++g;
      BannerBar bar;
      bar.period = static_cast<int>(p);
      bar.indentLeft = indentLeft;
      bar.indentRight = g == e && endsHere;
      bar.left = lefts[k] + (indentLeft ? indent : 0);
      bar.right = rights[g] - (bar.indentRight ? indent : 0);
      bar.top = tops[k];
      bar.bottom = bar.top + barHeight;
      if (bar.bottom > bottoms[k]) break;  // no room left in this box
      bars.push_back(bar);
      // Levels the lane across the bar. With tops 24 and 10 the bar lies at 24 over both boxes, so
      // the second must move to 24 as well. This keeps clear of earlier bars when periods come
      // sorted by first day.
      for (int d = k + 1; d <= g; ++d) tops[d] = tops[k];
      if (g == e) break;
      k = g + 1;
      indentLeft = false;
    }
    for (int d = s; d <= e; ++d) tops[d] += gap + barHeight;
  }
  return bars;
}

}  // namespace glance
