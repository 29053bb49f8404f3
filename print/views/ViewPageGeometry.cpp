/*
 * Turns a resolution, a layout number and the user's offsets into pixel positions, with integer
 * arithmetic and no drawing. Constants and offsets are mostly hundredths of an inch, multiplied by
 * X or Y before the division so the fraction survives until the last step. For the day pages,
 * DayPageOffsets supplies the shift that the schedule, calls and day list functions share. Month
 * view pages take two steps: MonthViewOrigin gives the point from which cells and heading are
 * measured. The slot masks and the line lists are built separately but belong together, so their
 * counts have to agree.
 */
#include "print/views/ViewPageGeometry.h"

#include <algorithm>

namespace print {

namespace {

// A masked value above 2 counts as layout 2, which keeps the offset indexes built from 4 * L in
// range.
int Layout3(std::uint16_t flags) { return std::clamp(flags & kViewLayoutMask, 0, 2); }

// Pick the value of a layout 0-2.
int Of(int layout, int a, int b, int c) { return layout == 0 ? a : layout == 1 ? b : c; }

// Both ends of a range are included, so {78, 78} marks one slot. Slots aren't checked against the
// mask's size.
SlotMask MaskOf(std::initializer_list<std::pair<int, int>> ranges) {
  SlotMask mask{};
  for (const auto& [from, to] : ranges)
    for (int slot = from; slot <= to; ++slot) mask[static_cast<std::size_t>(slot)] = 1;
  return mask;
}

}  // namespace

// ---- view print command ----

SlotMask DayViewSlotMask(int layout) {
  // The masks hold 56 slots here, 46 for layout 2 and 64 otherwise, the same numbers as the lines
  // in DayViewGeometry. Change them together, or lines and slots no longer pair up.
  if (layout == 1) return MaskOf({{28, 83}});
  if (layout == 2) return MaskOf({{32, 76}, {78, 78}});
  return MaskOf({{24, 87}});
}

DayViewPageGeometry DayViewGeometry(int X, int Y, const CalendarViewPrintSettings& s, bool secondSide) {
  const int L = Layout3(s.flags);
  // Each layout owns four consecutive offsets, x and y for the first side and then for the second:
  // layout 1 on the second side reads elements 6 and 7.
  const int x = s.offsets[4 * L + (secondSide ? 2 : 0)], y = s.offsets[4 * L + (secondSide ? 3 : 1)];
  DayViewPageGeometry g;
  ScheduleArea& a = g.schedule;
  a.left = secondSide ? X * (x + Of(L, 110, 213, 274)) / 100 : X * (x + Of(L, 70, 213, 274)) / 100;
  a.right = a.left + Of(L, 2 * X, 3 * X / 2, 9 * X / 10);
  const int top = Y * (y + Of(L, 118, 88, 61)) / 100;
  const int lines = Of(L, 64, 56, 46);
  // Each line is computed from the top rather than by adding a rounded step, so errors don't pile
  // up. At Y 300 a step is 33.46 pixels; adding 33 each time would be 25 pixels short after 56
  // lines.
  for (int j = 0; j < lines; ++j) a.lines.push_back(L == 0 ? top + (j * Y) / 8 : top + (j * 29 * Y) / 260);
  // The bottom is where one more line would fall: 64 / 8 is 8 inches, 56 * 29 is 1624 and 46 * 29
  // is 1334.
  a.bottom = Of(L, top + 8 * Y, top + 1624 * Y / 260, top + 1334 * Y / 260);
  g.listLeft = secondSide ? X * (x + Of(L, 315, 383, 370)) / 100 : X * (x + Of(L, 275, 383, 370)) / 100;
  g.listRight = g.listLeft + Of(L, 475 * X / 100, 26 * X / 10, 2 * X);
  g.callsTop = Y * (y + Of(L, 130, 97, 72)) / 100;
  g.callsBottom = g.callsTop + Of(L, 287 * Y / 100, 211 * Y / 100, 165 * Y / 100);
  g.dayListTop = Y * (y + Of(L, 431, 320, 250)) / 100;
  g.dayListBottom = g.dayListTop + Of(L, 287 * Y / 100, 258 * Y / 100, 21 * Y / 10);
  return g;
}

// Computes the boxes of all seven days whichever page is asked for; leftPage decides which of them
// are flagged as on the page, and where the heading goes.
WeekViewPageGeometry WeekViewGeometry(int X, int Y, const CalendarViewPrintSettings& s, bool leftPage) {
  const int L = Layout3(s.flags);
  const int x1 = s.offsets[4 * L], y1 = s.offsets[4 * L + 1], x2 = s.offsets[4 * L + 2], y2 = s.offsets[4 * L + 3];
  const int width = Of(L, 23 * X / 3, 19 * X / 4, 315 * X / 100);
  WeekViewPageGeometry g;
  g.boxes.assign(7, {});
  // Left page: Monday to Wednesday.
  const int lLeft = X * x1 / 100 + Of(L, 0, 139 * X / 100, 224 * X / 100);
  const int lT0 = Of(L, 82, 64, 41) * Y / 100 + Y * y1 / 100;
  const int lTops[3] = {lT0, lT0 + Of(L, 334, 256, 202) * Y / 100, lT0 + Of(L, 667, 511, 405) * Y / 100};
  const int tall = Of(L, 89 * Y / 30, 225 * Y / 100, 177 * Y / 100);
  // Saturday and Sunday together fill about the height of one weekday box: in layout 0 they span
  // 6.67 to 9.63 inches, where a tall box would end at 9.64.
  const int low = Of(L, 13 * Y / 10, 97 * Y / 100, 76 * Y / 100);
  // Right page: Thursday to Sunday.
  const int rLeft = Of(L, X * x2 / 100 + X / 4, 170 * X / 100 + X * x2 / 100, 248 * X / 100 + X * x2 / 100);
  const int rT0 = Of(L, 82, 62, 40) * Y / 100 + Y * y2 / 100;
  const int rTops[4] = {rT0, rT0 + Of(L, 334, 256, 202) * Y / 100, rT0 + Of(L, 667, 511, 404) * Y / 100,
                        rT0 + Of(L, 833, 639, 505) * Y / 100};
  for (int i = 0; i < 3; ++i) g.boxes[i] = {lLeft, lLeft + width, lTops[i], lTops[i] + tall, leftPage};
  for (int i = 0; i < 4; ++i) g.boxes[3 + i] = {rLeft, rLeft + width, rTops[i], rTops[i] + (i < 2 ? tall : low), !leftPage};
  const int left = leftPage ? lLeft : rLeft, right = left + width, T0 = leftPage ? lT0 : rT0;
  RECT& h = g.heading;
  h.bottom = T0 - (leftPage ? Of(L, 43, 38, 33) : Of(L, 45, 38, 33)) * Y / 100;
  // The heading can reach above the printable area. Layout 0, left page, Y 300 and no offset: the
  // first box starts at 246, the heading's bottom is 117 and its top would be -9, so it becomes 0.
  h.top = std::max(0, static_cast<int>(h.bottom) - Of(L, 42 * Y / 100, 33 * Y / 100, 3 * Y / 10));
  // The heading lines up with the left edge of the boxes on a left page and with their right edge
  // on a right page.
  if (leftPage) {
    h.left = left;
    h.right = left + Of(L, 4 * X, 24 * X / 10, 144 * X / 100);
  } else {
    h.right = right;
    h.left = right - Of(L, 4 * X, 24 * X / 10, 133 * X / 100);
  }
  for (int i = 0; i < 7; ++i) {
    const PageDayBox& b = g.boxes[static_cast<std::size_t>(i)];
    RECT& r = g.numbers[static_cast<std::size_t>(i)];
    r.bottom = b.top;
    r.top = b.top - Of(L, 36, 32, 28) * Y / 100;
    // In layouts 1 and 2 the numbers of Thursday to Sunday sit at the right edge of their boxes;
    // layout 0 keeps them all at the left.
    const bool rightAligned = L != 0 && i >= 3;
    if (L == 0) {
      r.left = b.left;
      r.right = b.left + 35 * X / 100;
    } else if (!rightAligned) {
      r.left = b.left;
      r.right = b.left + 25 * X / 100;
    } else {
      r.left = b.right - 25 * X / 100;
      r.right = b.right;
    }
  }
  return g;
}

// Day d falls in cell s + d of a Monday-first grid. Columns 0-2 belong to the left page and 3-6 to
// the right, and both sets start at x, so cells of the other page overlap this page's; check
// onPage before using a cell.
std::vector<PageDayBox> LayoutMonthViewDays(int X, int Y, int x, int y, int s, int days, bool leftPage, int layout) {
  const int L = std::clamp(layout, 0, 2);
  const int cw = leftPage ? Of(L, 194, 129, 110) * X / 100 : Of(L, 194, 128, 110) * X / 100;
  int columns[7];
  columns[0] = x;
  columns[1] = x + cw;
  columns[2] = x + Of(L, 388, 258, 220) * X / 100;
  columns[3] = x;
  columns[4] = x + cw;
  columns[5] = x + Of(L, 388, 256, 220) * X / 100;
  // In layout 2 Sunday has no column of its own and shares Saturday's; the cell is split further
  // down.
  columns[6] = L == 2 ? columns[5] : x + Of(L, 582, 384, 0) * X / 100;
  static constexpr int kRows[3][5] = {{0, 190, 380, 569, 759}, {0, 143, 287, 431, 574}, {0, 117, 234, 351, 468}};
  const int rowHeight = Of(L, 165, 124, 101) * Y / 100;
  const int row5Top = y + Of(L, 855, 646, 526) * Y / 100, row5Height = Of(L, 68, 52, 42) * Y / 100;
  const int shortened = Of(L, 68 * Y / 100, Y / 2, 42 * Y / 100);
  std::vector<PageDayBox> cells(static_cast<std::size_t>(std::max(0, days)));
  for (int d = 0; d < days; ++d) {
    const int c = (s + d) % 7, r = (s + d) / 7;
    PageDayBox& cell = cells[static_cast<std::size_t>(d)];
    cell.onPage = leftPage ? c < 3 : c >= 3;
    cell.left = columns[c];
    cell.right = cell.left + cw;
    if (r < 5) {
      cell.top = y + kRows[L][r] * Y / 100;
      cell.bottom = cell.top + rowHeight;
      // A row 4 cell gives up its lower part only if the same weekday comes again in row 5. With s
      // 6 and 31 days, day indexes 22 and 23 are shortened, while 24 keeps the full height because
      // 24 + 7 isn't below 31.
      if (r == 4 && d + 7 < days) cell.bottom = cell.top + shortened;
    } else {
      cell.top = row5Top;
      cell.bottom = row5Top + row5Height;
    }
    // Splits the shared cell: at Y 100 a row of 101 pixels gives Saturday 0-43 and Sunday 58-101.
    // This has to follow the row placement, because both parts are measured from the final bottom.
    // Saturday is already in place as the previous day; a month starting on Sunday has none to
    // cut. With s 0-6 and at most 31 days, row 5 holds only Monday and Tuesday, so Sunday never
    // meets a shortened cell.
    if (L == 2 && c == 6) {
      cell.top = cell.bottom - 43 * Y / 100;
      if (d > 0) cells[static_cast<std::size_t>(d - 1)].bottom = cell.bottom - 58 * Y / 100;
    }
  }
  return cells;
}

POINT MonthViewOrigin(int X, int Y, const CalendarViewPrintSettings& s, bool leftPage) {
  const int L = Layout3(s.flags);
  const int x1 = s.offsets[4 * L], y1 = s.offsets[4 * L + 1], x2 = s.offsets[4 * L + 2], y2 = s.offsets[4 * L + 3];
  if (leftPage)
    return POINT{Of(L, 178, 260, 222) * X / 100 + X * x1 / 100, Of(L, 100 * Y, 77 * Y, 45 * Y) / 100 + Y * y1 / 100};
  // For layout 1, X 300 and an x offset of -10, the left edge is 408 - 30 = 378.
  return POINT{Of(L, 21, 136, 242) * X / 100 + X * x2 / 100, Of(L, 100 * Y, 78 * Y, 45 * Y) / 100 + Y * y2 / 100};
}

RECT MonthViewHeading(int X, int Y, POINT origin, bool leftPage, int layout) {
  const int L = std::clamp(layout, 0, 2);
  const int x = origin.x, y = origin.y;
  RECT r{};
  if (leftPage) {
    r.left = Of(L, x - 3 * X / 2, x - 8 * X / 10, x + 4 * X / 10);
    r.right = r.left + Of(L, 5 * X, 5 * X / 2, 17 * X / 10);
    r.bottom = y - Of(L, 78, 57, 42) * Y / 100;
    r.top = r.bottom - Of(L, 41 * Y / 100, 4 * Y / 10, Y / 4);
  } else {
    r.right = x + Of(L, 73, 48, 31) * X / 10;
    r.left = r.right - 2 * X;
    r.bottom = y - Of(L, 72, 57, 42) * Y / 100;
    r.top = r.bottom - Of(L, 4 * Y / 10, 4 * Y / 10, Y / 4);
  }
  // Without offsets, layout 0 on a left page has its grid one inch down, the heading's bottom at
  // 0.22 inch and its top at -0.19, which is cut to 0.
  if (r.top < 0) r.top = 0;
  return r;
}

// ---- print command: day pages ----

namespace {
// The three-bit mask also lets 6 and 7 through; clamping them to 5 keeps the six-entry tables here
// in range.
int DayLayout(const PrintCommandSettings& s) { return std::clamp(s.flags & kCommandLayoutMask, 0, 5); }
bool FirstRadio(const PrintCommandSettings& s) { return (s.flags & kCommandFirstRadio) != 0; }
}  // namespace

// Layouts 3-5 share the offset groups of 0-2 and choose the pair by the radio flag, while 0-2 use
// pair 1 whatever the flag says. Layout 4 with the flag clear takes group 1, pair 2: elements 8
// and 9.
POINT DayPageOffsets(const PrintCommandSettings& s) {
  const int L = DayLayout(s), g = CommandLayoutGroup(L);
  const int pair = L >= 3 && !FirstRadio(s) ? 2 : 1;
  return POINT{s.offsets[CommandOffsetIndex(g, pair, false)], s.offsets[CommandOffsetIndex(g, pair, true)]};
}

SlotMask DayPageSlotMask(const PrintCommandSettings& s) {
  if (DayLayout(s) >= 3) return MaskOf({{32, 75}});
  return MaskOf({{32, 47}, {48, 48}, {50, 50}, {52, 71}});
}

ScheduleArea DayPageScheduleGeometry(int X, int Y, const PrintCommandSettings& s) {
  const int L = DayLayout(s);
  const POINT o = DayPageOffsets(s);
  const int Ox = o.x, Oy = o.y;
  const bool f = FirstRadio(s);
  ScheduleArea a;
  static constexpr int kTop[6] = {82, 75, 58, 172, 146, 122};
  const int y0 = Y * (Oy + kTop[L]) / 100;
  const int lines = L < 3 ? 38 : 44;
  switch (L) {
    // 38 lines and the ten blank steps counted by e below make the 48 sixths of an inch.
    case 0: a.left = X * (Ox + 434) / 100; a.right = a.left + 7 * X / 2; a.bottom = y0 + Y * 48 / 6 + 7; break;
    case 1: a.left = X * (Ox + 285) / 100; a.right = a.left + 2 * X; a.bottom = y0 + 38 * Y / 6; break;
    case 2: a.left = X * (Ox + 220) / 100; a.right = a.left + 3 * X / 2; a.bottom = y0 + 190 * Y / 38; break;
    case 3: a.left = X * (Ox + (f ? 47 : 88)) / 100; a.right = a.left + 13 * X / 4; a.bottom = y0 + 88 * Y / 11; break;
    case 4: a.left = X * (Ox + (f ? 45 : 70)) / 100; a.right = a.left + 15 * X / 8; a.bottom = y0 + 88 * Y / 11; break;
    default: a.left = X * (Ox + (f ? 24 : 54)) / 100; a.right = a.left + 9 * X / 8; a.bottom = y0 + 748 * Y / 160; break;
  }
  int e = 0;
  for (int i = 0; i < lines; ++i) {
    int top = 0;
    switch (L) {
      case 0:
        // Blank line steps set the morning, noon and afternoon blocks apart.
        if (i == 3 || i == 7 || i == 11 || i == 15 || i == 18 || i == 21 || i == 25 || i == 29 || i == 33 || i == 37) ++e;
        // e carries over from line to line and has to be raised before the top is worked out. At i
        // 18 five blanks have gone by, so the line is 23 steps down: at Y 300, y0 + 1150 + 7.
        top = y0 + Y * (i + e) / 6 + (i >= 18 ? 7 : 0);
        break;
      case 1: top = y0 + i * Y / 6 + (i >= 18 ? 5 : 0); break;
      case 2: top = y0 + 5 * i * Y / 38; break;
      case 3: top = y0 + 2 * i * Y / 11; break;
      case 4: top = y0 + 11 * i * Y / 80; break;
      default: top = y0 + 17 * i * Y / 160; break;
    }
    a.lines.push_back(top);
  }
  return a;
}

int DayPageCallRows(const PrintCommandSettings& s) {
  const int L = DayLayout(s);
  return L == 0 ? 9 : L < 3 ? 5 : 0;
}

RECT DayPageCallsRow(int X, int Y, const PrintCommandSettings& s, int row) {
  // Layouts 3-5 have no call rows; the cap only keeps the choice within the three values.
  const int L = std::min(DayLayout(s), 2);
  const POINT o = DayPageOffsets(s);
  const int left = X * (o.x + 4) / 100, right = left + Of(L, 25 * X / 8, 2 * X, 23 * X / 16);
  const int top = Y * (o.y + Of(L, 904, 728, 573)) / 100;
  if (L == 2) return RECT{left, top + 5 * row * Y / 38, right, top + 5 * row * Y / 38 + 5 * Y / 38};
  return RECT{left, top + row * Y / 6, right, top + row * Y / 6 + Y / 6};
}

// The row counts end the list above the calls in layouts 0-2: in layout 0, 33 sixths of an inch
// from 3.29 reach 8.79, and the calls start at 9.04.
int DayPageDayListRows(const PrintCommandSettings& s) { return DayLayout(s) == 0 ? 33 : DayLayout(s) < 3 ? 28 : 25; }

// Gives only horizontal positions, hence the unnamed second parameter. The list is left of the
// schedule in layouts 0-2 and right of it in 3-5.
DayListColumns DayPageDayListGeometry(int X, int, const PrintCommandSettings& s) {
  const int L = DayLayout(s);
  const POINT o = DayPageOffsets(s);
  const bool f = FirstRadio(s);
  DayListColumns c;
  switch (L) {
    case 0: c.textLeft = X * (o.x + 40) / 100; c.textRight = c.textLeft + 7 * X / 2; c.codeLeft = X * (o.x + 20) / 100; break;
    case 1: c.textLeft = X * (o.x + 35) / 100; c.textRight = c.textLeft + 2 * X; c.codeLeft = X * (o.x + 15) / 100; break;
    case 2: c.textLeft = X * (o.x + 35) / 100; c.textRight = c.textLeft + 3 * X / 2; c.codeLeft = X * (o.x + 15) / 100; break;
    case 3:
      c.textLeft = X * (o.x + (f ? 444 : 490)) / 100;
      c.textRight = c.textLeft + 3 * X;
      c.codeLeft = X * (o.x + (f ? 415 : 462)) / 100;
      break;
    case 4:
      c.textLeft = X * (o.x + (f ? 295 : 320)) / 100;
      c.textRight = c.textLeft + 15 * X / 8;
      c.codeLeft = X * (o.x + (f ? 270 : 293)) / 100;
      break;
    default:
      c.textLeft = X * (o.x + (f ? 185 : 212)) / 100;
      c.textRight = c.textLeft + 9 * X / 8;
      c.codeLeft = X * (o.x + (f ? 165 : 193)) / 100;
      break;
  }
  return c;
}

// The row height is kN / kD inch. Layout 3 at Y 300 without offset: the list starts at 411, and
// row 2 runs from 411 + 220 = 631 to 741. The row isn't checked against DayPageDayListRows.
std::pair<int, int> DayPageDayListRow(int Y, const PrintCommandSettings& s, int row) {
  const int L = DayLayout(s);
  const POINT o = DayPageOffsets(s);
  static constexpr int kTop[6] = {329, 242, 190, 137, 117, 105};
  static constexpr int kN[6] = {1, 1, 5, 46, 11, 21}, kD[6] = {6, 6, 38, 125, 40, 100};
  const int top = Y * (o.y + kTop[L]) / 100;
  const int from = top + row * Y * kN[L] / kD[L];
  return {from, from + Y * kN[L] / kD[L]};
}

// ---- print command: week spreads ----

WeekSpreadBoxes WeekSpreadGeometry(int X, int Y, const PrintCommandSettings& s) {
  // Only two bits are read here, unlike the day pages' three; a value of 3 counts as layout 2.
  const int c = std::clamp(s.flags & 3, 0, 2);
  const int x1 = s.offsets[CommandOffsetIndex(c, 1, false)], y1 = s.offsets[CommandOffsetIndex(c, 1, true)];
  const int x2 = s.offsets[CommandOffsetIndex(c, 2, false)], y2 = s.offsets[CommandOffsetIndex(c, 2, true)];
  // d and e are the left and top of Monday's schedule box, f and h those of Thursday's on the
  // other page.
  const int d = X * (x1 + Of(c, 50, 40, 25)) / 100, e = Y * (y1 + Of(c, 125, 90, 85)) / 100;
  const int f = X * (x2 + Of(c, 95, 70, 45)) / 100, h = Y * (y2 + Of(c, 125, 90, 85)) / 100;
  const int u = Of(c, 320, 190, 130) * X / 100, o = Of(c, 30, 15, 10) * X / 100, m = Of(c, 360, 220, 140) * X / 100;
  const int l = Of(c, 150, 115, 70) * X / 100, H = Of(c, 280, 220, 170) * Y / 100, v = Of(c, 50, 30, 22) * Y / 100;
  const int t = Of(c, 110, 85, 65) * Y / 100, saturdayGap = Of(c, v, 40 * Y / 100, 32 * Y / 100);
  const int g = Of(c, 65, 40, 25) * Y / 100;
  WeekSpreadBoxes b;
  for (int i = 0; i < 7; ++i) {
    SpreadBox& A = b.schedule[static_cast<std::size_t>(i)];
    if (i < 3) {
      // Weekday boxes repeat every v + H: layout 0 at Y 300 without offset puts them at 375, 1365
      // and 2355. The last value is the line count by which WeekSpreadLines tells weekdays from
      // weekends.
      A = {d, d + u, e + i * (v + H), e + i * (v + H) + H, 13};
    } else if (i < 5) {
      A = {f, f + u, h + (i - 3) * (v + H), h + (i - 3) * (v + H) + H, 13};
    } else if (i == 5) {
      // Saturday is placed from Friday's bottom and Sunday from Saturday's, so the loop has to run
      // in day order.
      const int top = b.schedule[4].bottom + saturdayGap;
      A = {f, f + u, top, top + t, 5};
    } else {
      const int top = b.schedule[5].bottom + g;
      A = {f, f + u, top, top + t, 5};
    }
    SpreadBox& B = b.list[static_cast<std::size_t>(i)];
    B = {A.right + o, A.right + o + m, A.top, A.bottom, A.lines};
    b.band[static_cast<std::size_t>(i)] = {A.left + l, B.right, A.top - Y / 5, A.top, 0};
  }
  return b;
}

// Marks every fourth slot on weekdays, 11 in all, and every eighth at weekends, 5 in all: as many
// as WeekSpreadLines returns.
SlotMask WeekSpreadSlotMask(int day) {
  SlotMask mask{};
  if (day < 5)
    for (int slot = 32; slot <= 72; slot += 4) mask[static_cast<std::size_t>(slot)] = 1;
  else
    for (int slot = 32; slot <= 64; slot += 8) mask[static_cast<std::size_t>(slot)] = 1;
  return mask;
}

std::vector<int> WeekSpreadLines(const SpreadBox& a) {
  std::vector<int> lines;
  const int height = a.bottom - a.top;
  if (a.lines == 13)
    for (int j = 0; j < 11; ++j) lines.push_back(a.top + (j + 1) * height / 13);
  else
    for (int j = 0; j < 5; ++j) lines.push_back(a.top + j * height / 5);
  return lines;
}

// ---- print command: month spreads ----

MonthSpreadPage MonthSpreadGeometry(int X, int Y, const PrintCommandSettings& s, int w0, int days, bool leftPage) {
  const int c = std::clamp(s.flags & 3, 0, 2);
  const int x1 = s.offsets[CommandOffsetIndex(c, 1, false)], y1 = s.offsets[CommandOffsetIndex(c, 1, true)];
  const int x2 = s.offsets[CommandOffsetIndex(c, 2, false)], y2 = s.offsets[CommandOffsetIndex(c, 2, true)];
  MonthSpreadPage page;
  page.gridLeft = leftPage ? X * (x1 + Of(c, 195, 125, 85)) / 100 : X * (x2 + Of(c, 50, 50, 30)) / 100;
  page.gridTop = leftPage ? Y * (y1 + Of(c, 55, 40, 35)) / 100 : Y * (y2 + Of(c, 55, 40, 35)) / 100;
  const int p = Of(c, 190, 115, 75) * X / 100, q = Of(c, 10, 5, 5) * X / 100;
  const int r = Of(c, 200, 155, 120) * Y / 100, sg = Of(c, 25, 20, 15) * Y / 100, z = Of(c, 90, 70, 60) * Y / 100;
  const int band = 30 * Y / 100;
  // The right edge of the fourth column, which is Sunday's on a right page. It is computed for
  // left pages too.
  page.sundayRight = page.gridLeft + 3 * p + p - q;
  page.cells.assign(static_cast<std::size_t>(std::max(0, days)), {});
  for (int d = 0; d < days; ++d) {
    const int column = (w0 + d) % 7, row = (w0 + d) / 7;
    const bool onPage = leftPage ? column < 3 : column >= 3;
    // Days of the other page get a column outside this grid, such as -3 for Monday on a right
    // page, so onPage has to be checked first.
    const int k = leftPage ? column : column - 3;
    PageDayBox& cell = page.cells[static_cast<std::size_t>(d)];
    cell.onPage = onPage;
    cell.left = page.gridLeft + k * p;
    cell.right = cell.left + p - q;
    const int row4Top = page.gridTop + 4 * r, row4Bottom = row4Top + r - sg;
    int rowTop = page.gridTop + row * r, rowBottom = rowTop + r - sg;
    // Row 5 has no space of its own and takes the lower part of row 4. The shortened row 4 cell
    // ends at row4Top + band + z, exactly where row 5's content begins.
    if (row >= 5) {
      rowTop = row4Top + z;
      rowBottom = row4Bottom;
    }
    cell.top = rowTop + band;
    cell.bottom = rowBottom;
    if (row == 4 && d + 7 < days) cell.bottom = cell.top + z;
  }
  return page;
}

}  // namespace print
