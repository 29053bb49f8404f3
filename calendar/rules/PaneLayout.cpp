/*
 * Computes pane, month strip and selector positions from the pane area and the layout's ratios,
 * and turns splitter drags back into ratios. LayoutCalendarPanes stores the pane rectangles in the
 * layout; the month strip, splitter hit test and drag code read them, so it must run first and
 * again after a ratio changes. Widths and heights are whole pixels, with the remainder going to
 * the second pane or column.
 */
#include "calendar/rules/PaneLayout.h"

#include <algorithm>
#include <cmath>

namespace cal {
namespace {

// Halves rounded up.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The right and bottom edges are outside, so rectangles that touch share no point.
bool Inside(PaneRect r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

LayoutMetrics MetricsForDpi(int logicalPixelsPerInch) {
  LayoutMetrics m;
  // Only exactly 120 dpi selects 19; every other value, higher ones included, gets 17.
  m.rowUnit = logicalPixelsPerInch == 120 ? 19 : 17;
  return m;
}

PaneRect InsetCalendarClientRect(PaneRect content, bool toolbarShown) {
  return PaneRect{content.left + 6, content.top + (toolbarShown ? 28 : 6), content.right - 6, content.bottom - 6};
}

void ClampColumnRatio(CalendarLayout& layout, PaneRect area) {
  int left = area.left, right = area.right;
  const bool unusable = area.right <= area.left || area.bottom <= area.top || area.left <= 0;
  // An unusable area gives a span of 0, so d is 0 and the ratio becomes 0.4 without dividing by
  // the span.
  if (unusable) left = right = 0;
  const int span = right - left;
  const int d = RoundHalfUp(layout.columnRatio * span);
  double ratio = layout.columnRatio;
  if (d >= kMinLeftColumn) {
    if (d <= right - kMinRightColumn) return;
    ratio = unusable ? 0.6 : (right - kMinRightColumn - 0.5) / span;
    if (!(ratio > 0 && ratio < 1)) ratio = 0.6;
  } else {
    // Half a pixel below the limit is enough, because the layout rounds halves up: with a span of
    // 1000, 0.1995 gives 199.5 and so 200 pixels. A span under 200 would give a ratio of nearly 1
    // or more; from 1 upwards 0.4 is used.
    ratio = unusable ? 0.4 : 199.5 / span;
    if (!(ratio > 0 && ratio < 1)) ratio = 0.4;
  }
  layout.columnRatio = ratio;
}

void LayoutCalendarPanes(CalendarLayout& layout, PaneRect area, int flags, const LayoutMetrics& m,
                         std::array<WindowPlace, 4>& places) {
  const int w = m.border, S = m.MonthStrip(), P = m.MinPane(), gap = m.topMargin;
  const int H = area.Height(), W = area.Width();
  // Both branches use the same v, so placing one column alone keeps the divide where placing both
  // would put it.
  const int v = std::min(RoundHalfUp(W * layout.columnRatio), area.right - kMinRightColumn);
  if (flags & kLayoutLeft) {
    const int x = area.left + w - 1;
    const int width = v - w - m.leftGap + 1;
    const int free = H - gap - S;
    int h1 = static_cast<int>(free * layout.leftSplit);
    int top2 = area.top + S + h1 + gap;
    // Taking the rest loses no pixel to the cut above: with H 600, gap 8 and S 98, free is 494,
    // and a split of 0.45 gives 222 and 272.
    int h2 = free - h1;
    // A lower pane shorter than P collapses to nothing, and the upper pane takes all the free
    // height.
    if (h2 < P) {
      h1 = free;
      top2 = area.bottom;
      h2 = 0;
    }
    const int top1 = area.top + S;
    layout.rects[0] = PaneRect{x, top1, x + width, top1 + h1};
    layout.rects[1] = PaneRect{x, top2, x + width, top2 + h2};
    places[0] = WindowPlace{x, top1, width, h1};
    places[1] = WindowPlace{x, top2, width, h2};
  }
  if (flags & kLayoutRight) {
    const int x = area.left + v + w + m.rightGap - 1;
    const int width = W - v - w - m.rightGap + 1;
    const int D = static_cast<int>((H - gap) * layout.rightSplit);
    int top4 = area.top + w + D + gap;
    int h4 = H - D - gap;
    // The bottom slot keeps at least 8 pixels with the default inset. With H 600, gap 8 and a
    // split of 0.9999, D is 591 and h4 only 1, so the slot becomes 8 high and its top moves to
    // match.
    if (h4 < 2 * m.frameInset) {
      h4 = 2 * m.frameInset;
      top4 = area.top + w + H - h4;
    }
    layout.rects[2] = PaneRect{x, area.top + w, x + width, area.bottom};
    places[2] = WindowPlace{x, area.top + w, width, H - w};
    // Unlike the window place, the stored rectangle is an empty line at the slot's bottom edge;
    // HitSplitter uses it as the lower limit for the right and column splitters.
    layout.rects[3] = PaneRect{x - 1, top4 + h4, x + width + 1, top4 + h4};
    places[3] = WindowPlace{x - 1, top4, width + 2, h4};
  }
}

MonthStripPlaces LayoutMonthStrip(const CalendarLayout& layout, PaneRect area, const LayoutMetrics& m) {
  MonthStripPlaces out;
  const PaneRect& first = layout.rects[0];
  const int w = m.border;
  out.strip = PaneRect{first.left - w + 1 + 2, area.top + 2, first.right + w - 1 - 2, area.top + m.MonthStrip() - 5 - 2};
  const int width = std::max(out.strip.Width(), 0);
  // One month per 120 pixels, at least 1 and at most 6. A width of 400 shows 3 cells of 133,
  // starting at 0, 134 and 268 because one pixel separates neighbours.
  const int n = std::clamp(width / 120, 1, 6);
  const int cell = width / n;
  out.shown = n;
  out.cells[0] = PaneRect{out.strip.left, out.strip.top, out.strip.left + cell, out.strip.bottom};
  // The styles add 16 for the first cell and 32 for the last shown one to 4096; a single cell is
  // both, hence 4144.
  out.arrowStyle[0] = n == 1 ? 4144 : 4112;
  for (int k = 2; k <= 6; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    if (k <= n) {
      const int left = out.strip.left + (k - 1) * cell + (k - 1);
      out.cells[i] = PaneRect{left, out.strip.top, left + cell, out.strip.bottom};
      out.arrowStyle[i] = k == n ? 4128 : 4096;
    } else {
      out.cells[i] = PaneRect{};
      out.arrowStyle[i] = 4096;
    }
  }
  return out;
}

SelectorPlaces PlaceSelectors(const CalendarLayout& layout, PaneRect area, const LayoutMetrics& m) {
  const int c = static_cast<int>((area.right - area.left) * layout.columnRatio);
  const int width = static_cast<int>(c * 0.44);
  const int height = m.SelectorHeight();
  const int x = area.left + 5;
  SelectorPlaces out;
  // The month selector sits above the year selector. At a row unit of 17 the strip is 98 and a
  // selector 15 high, so they start at 57 and 74, two pixels apart.
  out.month = WindowPlace{x, area.top + m.MonthStrip() - 2 * height - 5 - m.SelectorGap() - 3, width, height};
  out.year = WindowPlace{x, area.top + m.MonthStrip() - height - 9, width, height};
  return out;
}

int HitSplitter(const CalendarLayout& layout, PaneRect area, int x, int y) {
  if (!Inside(area, x, y)) return 0;
  const PaneRect &p1 = layout.rects[0], &p2 = layout.rects[1], &p3 = layout.rects[2], &p4 = layout.rects[3];
  // Both ends of the band count as hits. When the lower pane has collapsed, the gap above the
  // area's bottom remains, so the splitter can still be dragged back up.
  if (p1.left < x && x < p1.right && p1.bottom <= y && y <= p2.top) return kSplitLeft;
  if (p3.left < x && x < p3.right && p3.bottom <= y && y <= p4.top) return kSplitRight;
  if (p1.right < x && x < p3.left && p3.top <= y && y <= p4.bottom) return kSplitColumn;
  return 0;
}

int LimitSplitterDrag(int kind, PaneRect area, const LayoutMetrics& m, int c) {
  switch (kind) {
    // The outer max wins when a small area makes the limits cross, so the upper pane's minimum
    // takes precedence.
    case kSplitLeft: return std::max(std::min(c, area.bottom), area.top + m.MinPane() + m.MonthStrip());
    case kSplitRight: return std::max(std::min(c, area.bottom - 2 * m.frameInset), area.top + m.MinPane());
    case kSplitColumn: return std::max(std::min(c, area.right - kMinRightColumn), area.left + kMinLeftColumn);
    default: return c;
  }
}

bool ApplySplitterDrag(CalendarLayout& layout, PaneRect area, const LayoutMetrics& m, int kind, int x, int y,
                       SplitMemory& previous) {
  constexpr double kMostSplit = 0.99999;
  switch (kind) {
    case kSplitLeft: {
      const int free = area.Height() - m.topMargin - m.MonthStrip();
      if (free <= 0) return false;
      previous.leftSplit = layout.leftSplit;
      // Divides by the same free height that the layout multiplies by, so the pane ends where the
      // drag did: 247 of 494 pixels gives 0.5. The cap keeps the split below 1.
      layout.leftSplit = std::min(std::abs(y - layout.rects[0].top) / static_cast<double>(free), kMostSplit);
      return true;
    }
    case kSplitRight: {
      const int height = area.Height() - m.topMargin;
      if (height <= 0) return false;
      previous.rightSplit = layout.rightSplit;
      layout.rightSplit = std::min(std::abs(y - layout.rects[2].top) / static_cast<double>(height), kMostSplit);
      return true;
    }
    case 3:
    case kSplitColumn:
      // Moves of less than half a row unit, 8 pixels at 17, leave the ratio alone. The new ratio
      // is not limited here; LimitSplitterDrag or ClampColumnRatio does that.
      if (std::abs(x - layout.rects[2].left) < m.rowUnit / 2 || area.Width() <= 0) return false;
      layout.columnRatio = static_cast<double>(x - area.left) / area.Width();
      return true;
    default: return false;
  }
}

}  // namespace cal
