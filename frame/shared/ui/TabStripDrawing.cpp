/*
 * Sizes, places, paints and scrolls a strip's own tabs. SizeOwnTabs gives them a common width,
 * PlaceOwnTabs turns that and firstVisible into the visible range and the rectangles, and painting
 * and the arrow geometry read those results. Painting changes nothing in the strip. A click on an
 * arrow moves only firstVisible, so the tabs must be placed again before the strip is painted or
 * hit-tested.
 */
#include "frame/shared/ui/TabStripDrawing.h"

#include <algorithm>

#include "frame/shared/ui/IntlFonts.h"
#include "frame/shared/ui/SolidLine.h"

namespace frame {
namespace {

constexpr COLORREF kUnselectedTab = PALETTERGB(140, 189, 214);

SelectedTabFontSource g_selectedFont = nullptr;

// Shared by every strip and kept for the run.
HBRUSH UnselectedTabBrush() {
  static HBRUSH brush = CreateSolidBrush(kUnselectedTab);
  return brush;
}

void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) { DrawSolidLine(dc, colour, x0, y0, x1, y1); }

const TabEntry& Tab(const TabGroup& g, int i) { return g.tabs[static_cast<std::size_t>(i)]; }

// Guards the unchecked indexing in Tab: a strip not yet placed has lastVisible -1 and fails here.
bool HasVisibleTabs(const TabGroup& g) {
  const int count = static_cast<int>(g.tabs.size());
  return count > 0 && g.firstVisible >= 0 && g.lastVisible >= g.firstVisible && g.lastVisible < count;
}

void PaintOwnTab(HDC dc, const TabStrip& strip, const TabEntry& t, bool selected) {
  // An unselected tab starts 2 pixels lower, so the selected one stands out at the top. The right
  // edge stops one pixel short of the tab's width, which leaves a gap before the next tab.
  RECT r{t.x, t.y + (selected ? 0 : 2), t.x + t.width - 1, t.y + t.height};
  HBRUSH fill = selected ? (strip.selectedBrush ? strip.selectedBrush : GetSysColorBrush(COLOR_BTNFACE))
                         : UnselectedTabBrush();
  FillRect(dc, &r, fill);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // The highlight and shadow lines lie one pixel inside the rectangle, because the black frame
  // drawn after them takes the outermost pixels.
  if (selected) Line(dc, GetSysColor(COLOR_BTNHIGHLIGHT), r.left + 1, r.top + 1, r.left + 1, r.bottom - 1);
  Line(dc, shadow, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
  Line(dc, shadow, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ old = SelectObject(dc, selected ? SelectedTabFont(dc) : IntlCreateTabFont(dc));
  SetTextColor(dc, GetSysColor((t.flags & 1) ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
  DrawTextA(dc, t.label.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
}

// One arrow button: a face-coloured box with shadow edges and a triangle pointing left or
// right, grey when that way cannot scroll.
void PaintArrow(HDC dc, const RECT& box, bool pointsLeft, bool canScroll) {
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // The tip lies 2 pixels from the centre on the side it points to and the back 1 pixel on the
  // other side; with cx 10 a left arrow runs from 8 to 11.
  const int tip = pointsLeft ? cx - 2 : cx + 2, back = pointsLeft ? cx + 1 : cx - 1;
  const POINT triangle[] = {{tip, cy}, {back, cy - 3}, {back, cy + 3}};
  const COLORREF colour = GetSysColor(canScroll ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  Polygon(dc, triangle, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace

void SetSelectedTabFontSource(SelectedTabFontSource source) { g_selectedFont = source; }

// Falls back to the shared tab font when no source is set or the source returns null.
HFONT SelectedTabFont(HDC dc) {
  if (g_selectedFont)
    if (HFONT font = g_selectedFont()) return font;
  return IntlCreateTabFont(dc);
}

// Measures with the selected tab's font, as any tab may become selected, and gives all tabs the
// widest label plus 25 pixels. Without a DC nothing is measured and the width is just 25. Run it
// before PlaceOwnTabs when the labels change, since placing only reuses the widths it finds.
void SizeOwnTabs(HDC dc, TabGroup& own) {
  int widest = 0;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, SelectedTabFont(dc));
    for (const TabEntry& t : own.tabs) {
      SIZE size{};
      GetTextExtentPoint32A(dc, t.label.c_str(), static_cast<int>(t.label.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    if (old) SelectObject(dc, old);
  }
  for (TabEntry& t : own.tabs) {
    t.width = widest + 25;
    t.height = kOwnTabHeight;
  }
}

// Fills from firstVisible to the right, then, if the last tab is reached, uses leftover room to
// bring back earlier tabs. Five tabs 100 wide between 0 and 350 with firstVisible 3: tabs 3 and 4
// take 200, tab 2 still fits at 300, tab 1 would need 400, so 2 to 4 are shown.
void PlaceOwnTabs(TabGroup& own, int left, int right, int y) {
  const int count = static_cast<int>(own.tabs.size());
  if (count == 0) {
    own.firstVisible = 0;
    own.lastVisible = -1;
    return;
  }
  // Every tab is as wide as the widest; a hidden tab loses its rectangle below, so take it here.
  int width = 0;
  for (const TabEntry& t : own.tabs) width = std::max(width, t.width);
  own.firstVisible = std::clamp(own.firstVisible, 0, count - 1);
  int x = left;
  // Starts as an empty range, so it stays below firstVisible when not even one tab fits.
  own.lastVisible = own.firstVisible - 1;
  for (int i = own.firstVisible; i < count && x + width <= right; ++i) {
    x += width;
    own.lastVisible = i;
  }
  if (own.lastVisible == count - 1) {
    while (own.firstVisible > 0 && x + width <= right) {
      --own.firstVisible;
      x += width;
    }
  }
  // The one tab kept may run past the right limit. It also keeps the common width alive for the
  // next call, since hidden tabs are set to 0 below.
  if (own.lastVisible < own.firstVisible) own.lastVisible = own.firstVisible;  // at least one
  int tx = left;
  for (int i = 0; i < count; ++i) {
    TabEntry& t = own.tabs[static_cast<std::size_t>(i)];
    if (i < own.firstVisible || i > own.lastVisible) {
      t.x = t.y = t.width = t.height = 0;
      continue;
    }
    t.x = tx;
    t.y = y;
    t.width = width;
    t.height = kOwnTabHeight;
    tx += width;
  }
}

// An empty group as PlaceOwnTabs leaves it, 0 and -1, also counts as fully visible.
bool AllOwnTabsVisible(const TabGroup& own) {
  return own.firstVisible == 0 && own.lastVisible == static_cast<int>(own.tabs.size()) - 1;
}

// The click area of both arrows together, 4 pixels after the last visible tab and as high as the
// tabs plus one pixel. It is empty when no tab is visible.
RECT TabArrowRect(const TabStrip& strip) {
  RECT r{};
  const TabGroup& g = strip.own;
  if (!HasVisibleTabs(g)) return r;
  const TabEntry& last = Tab(g, g.lastVisible);
  const TabEntry& first = Tab(g, g.firstVisible);
  r.left = last.x + last.width + 4;
  r.right = r.left + kTabArrowsWidth;
  r.top = first.y;
  r.bottom = first.y + first.height + 1;
  return r;
}

// The painted box of one arrow: half the arrow width, 10 pixels high, ending 2 pixels above the
// tab's bottom. Its left edge matches TabArrowRect, so the halves tested by ClickTabArrows line up
// with the two boxes.
RECT TabArrowBox(const TabStrip& strip, bool left) {
  const TabGroup& g = strip.own;
  if (!HasVisibleTabs(g)) return RECT{};
  const TabEntry& last = Tab(g, g.lastVisible);
  const int x = last.x + last.width + 4 + (left ? 0 : kTabArrowsWidth / 2);
  const int bottom = last.y + last.height - 2;
  return RECT{x, bottom - 10, x + kTabArrowsWidth / 2, bottom};
}

void PaintOwnTabs(HDC dc, const TabStrip& strip) {
  const TabGroup& g = strip.own;
  if (!HasVisibleTabs(g)) return;
  // PaintOwnTab selects its own font and restores this one; the DC's original font comes back at
  // the end.
  HGDIOBJ oldFont = SelectObject(dc, SelectedTabFont(dc));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  for (int i = g.firstVisible; i <= g.lastVisible; ++i) PaintOwnTab(dc, strip, Tab(g, i), i == g.selected);
  if (!AllOwnTabsVisible(g)) {
    PaintArrow(dc, TabArrowBox(strip, true), true, g.firstVisible > 0);
    PaintArrow(dc, TabArrowBox(strip, false), false, g.lastVisible + 1 < static_cast<int>(g.tabs.size()));
  }
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

// Moves the range by one tab at most. Scrolled means that only firstVisible changed: lastVisible
// and the rectangles are stale until the caller places the tabs again. Refused means that the
// arrow was hit but that end is already showing.
TabArrowClick ClickTabArrows(TabStrip& strip, POINT p) {
  TabGroup& g = strip.own;
  if (!HasVisibleTabs(g) || AllOwnTabsVisible(g)) return TabArrowClick::Missed;
  const RECT a = TabArrowRect(strip);
  if (!PtInRect(&a, p)) return TabArrowClick::Missed;
  const int count = static_cast<int>(g.tabs.size());
  if (p.x < a.left + kTabArrowsWidth / 2) {
    if (g.firstVisible == 0) {
      if (g.lastVisible < count - 1) MessageBeep(0);
      return TabArrowClick::Refused;
    }
    --g.firstVisible;
  } else {
    if (g.lastVisible == count - 1) {
      if (g.firstVisible > 0) MessageBeep(0);
      return TabArrowClick::Refused;
    }
    ++g.firstVisible;
  }
  return TabArrowClick::Scrolled;
}

}  // namespace frame
