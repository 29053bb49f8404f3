/*
 * Collects the stored periods that touch a run of days, lets LayoutPeriodBanners turn them into
 * bars, then paints each bar with its name. Text is measured on the reference context and drawn on
 * the output one. When no periods are found, tops is left as it came.
 */
#include "glance/PeriodBannerDrawing.h"

#include <string>

#include "glance/rules/PeriodBanners.h"
#include "print/PagePrimitives.h"
#include "print/feeds/PeriodFeeds.h"
#include "store/StoreFile.h"

namespace glance {

void DrawPeriodBanners(HDC output, HDC reference, const CivilDate& first, const std::vector<int>& lefts,
                       const std::vector<int>& rights, std::vector<int>& tops, const std::vector<int>& bottoms,
                       bool screen) {
  const int n = static_cast<int>(lefts.size());
  if (n == 0) return;
  std::vector<print::PeriodEntry> found;
  // The last day is first + n - 1, so five boxes starting on the 10th ask for the 10th to the
  // 14th.
  if (print::CollectPeriodsInRange(store::OpenCalendarBasePath(), LocalMidnightOf(first),
                                   LocalMidnightOf(AddDays(first, n - 1)), found) != 1 ||
      found.empty())
    return;
  std::vector<BannerPeriod> periods;
  for (const print::PeriodEntry& p : found) periods.push_back({p.startOffset, p.endOffset, p.name, p.colour});
  const int dpi = GetDeviceCaps(reference, LOGPIXELSX);
  // On paper the sizes follow the resolution: 600 dpi gives an indent of 60 and a gap of 30.
  const int indent = dpi / 10, gap = screen ? 6 : dpi / 20;
  SIZE eight{};
  GetTextExtentPoint32A(reference, "8", 1, &eight);
  const auto bars = LayoutPeriodBanners(periods, lefts, rights, tops, bottoms, indent, gap, eight.cy);
  const int colours = GetDeviceCaps(reference, NUMCOLORS);
  // NUMCOLORS is -1 on devices deeper than 8 bits per pixel, so that counts as colour; two colours
  // or fewer get shading instead.
  const bool colour = screen || colours == -1 || colours > 2;
  for (const BannerBar& bar : bars) {
    const BannerPeriod& p = periods[bar.period];
    RECT r{bar.left, bar.top, bar.right, bar.bottom};
    if (screen) {
      // Drawn first so that the bar covers all but a 3-pixel rim; an end that is not indented gets
      // no sideways shift.
      RECT shadow{r.left + (bar.indentLeft ? 3 : 0), r.top + 3, r.right + (bar.indentRight ? 3 : 0), r.bottom + 3};
      FillRect(output, &shadow, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (colour) {
      HBRUSH brush = CreateSolidBrush(PeriodColour(p.colour));
      FillRect(output, &r, brush);
      DeleteObject(brush);
    } else {
      print::PrintShadeRect(output, r);
    }
    const COLORREF old = colour && IsDarkPeriodColour(p.colour) ? SetTextColor(output, GetSysColor(COLOR_BTNHIGHLIGHT))
                                                               : GetTextColor(output);
    SIZE size{};
    GetTextExtentPoint32A(reference, p.name.c_str(), static_cast<int>(p.name.size()), &size);
    // A name too wide for its bar is left-aligned, so its beginning stays visible.
    print::PrintDrawText(output, reference, p.name.c_str(), static_cast<int>(p.name.size()), r,
                         (size.cx <= r.right - r.left ? DT_CENTER : DT_LEFT) | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SetTextColor(output, old);
  }
}

}  // namespace glance
