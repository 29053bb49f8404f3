/*
 * Turns tables of paper measurements into device coordinates for the schedule, call and day-list
 * rows of a chosen layout. Positions are hundredths of an inch and move with the offsets, while
 * widths and row heights are fractions of an inch and do not. MakeDeskLayout picks the table
 * entries by family and index, scales them by the given dpi and adds the quarter hours that belong
 * to the schedule rows. The number of slots has to equal the number of schedule rows, since the
 * two are matched by position.
 */
#include "print/planner/DeskPlannerLayouts.h"

namespace print::planner {

namespace {

// A length in inches as a fraction, so that a height such as 32/145 is rounded only once, after
// scaling: 16/5 at 300 dpi gives 960 dots.
struct Pitch {
  int num, den;
};
// Evenly spaced rows: y is the top of the first in hundredths of an inch, pitch the height of one.
struct Group {
  int y, rows;
  Pitch pitch;
};
struct ScheduleSpec {
  int x;
  Pitch width;
  std::vector<Group> groups;
  int endY;  // -1: after the last group's rows
  Pitch endExtra;
};
struct CallsSpec {
  bool present;
  int x;
  Pitch width;
  Group rows;
};
struct ListSpec {
  int priorityX, textX;
  Pitch width;
  Group rows;
};

// Slots count quarter hours from midnight, both ends included: 32 is 8:00, 71 is 17:45, and a step
// of 2 gives half hours.
std::vector<int> QuarterHours(int from, int to, int step) {
  std::vector<int> s;
  for (int q = from; q <= to; q += step) s.push_back(q);
  return s;
}

// Each list must be as long as the layout's schedule rows: 32 to 71 gives the 40 rows of the first
// six-family layout.
std::vector<int> SlotsOf(int kind, int index) {
  if (kind == 13015) {
    switch (index) {
      case 0:
      case 1: return QuarterHours(32, 71, 1);
      case 2:
      case 3: return QuarterHours(32, 82, 2);
      default: return QuarterHours(28, 90, 2);
    }
  }
  switch (index) {
    case 0: return QuarterHours(32, 83, 1);
    // Quarter hours in the morning, two half hours at 12:00 and 12:30, quarter hours from 13:00,
    // half hours from 17:00. That is 16 + 2 + 16 + 8 = 42 slots, in step with the four row groups
    // of this layout's schedule.
    case 1: {
      std::vector<int> s = QuarterHours(32, 47, 1);
      s.push_back(48);
      s.push_back(50);
      for (int q : QuarterHours(52, 67, 1)) s.push_back(q);
      for (int q : QuarterHours(68, 82, 2)) s.push_back(q);
      return s;
    }
    default: return QuarterHours(28, 82, 2);
  }
}

const ScheduleSpec kSixSchedule[6] = {
    {396, {16, 5}, {{76, 40, {32, 145}}}, -1, {0, 1}}, {412, {9, 4}, {{46, 40, {6, 35}}}, -1, {0, 1}},
    {251, {29, 10}, {{76, 26, {1, 7}}}, -1, {0, 1}},   {100, {21, 10}, {{100, 26, {3, 28}}}, -1, {0, 1}},
    {429, {7, 2}, {{76, 32, {32, 145}}}, -1, {0, 1}},  {439, {19, 10}, {{46, 32, {6, 35}}}, -1, {0, 1}}};
const ScheduleSpec kThreeSchedule[3] = {
    {475, {14, 5}, {{101, 52, {1, 6}}}, -1, {0, 1}},
    {440, {37, 20}, {{56, 16, {33, 200}}, {323, 2, {17, 100}}, {356, 16, {33, 200}}, {623, 8, {17, 100}}}, 623, {136, 100}},
    {420, {7, 5}, {{61, 28, {7, 38}}}, -1, {0, 1}}};
const CallsSpec kSixCalls[6] = {{true, 15, {39, 10}, {780, 12, {2, 9}}},  {true, 160, {49, 20}, {598, 12, {6, 35}}},
                                {false, 0, {0, 1}, {0, 0, {0, 1}}},       {false, 0, {0, 1}, {0, 0, {0, 1}}},
                                {true, 55, {34, 10}, {800, 11, {11, 50}}}, {true, 195, {11, 5}, {613, 11, {6, 35}}}};
const CallsSpec kThreeCalls[3] = {
    {true, 20, {37, 10}, {920, 6, {3, 16}}}, {true, 151, {5, 2}, {725, 5, {1, 6}}}, {true, 222, {17, 10}, {566, 4, {9, 55}}}};
// Layout 3's columns are computed apart (below).
const ListSpec kSixList[6] = {{5, 55, {17, 5}, {118, 29, {2, 9}}},   {162, 188, {11, 5}, {134, 26, {6, 35}}},
                              {237, 261, {14, 5}, {478, 11, {1, 7}}}, {0, 0, {21, 10}, {400, 11, {17, 160}}},
                              {5, 55, {17, 5}, {115, 30, {2, 9}}},    {165, 195, {11, 5}, {131, 27, {6, 35}}}};
const ListSpec kThreeList[3] = {
    {39, 73, {16, 5}, {281, 33, {3, 16}}}, {170, 195, {41, 20}, {189, 31, {1, 6}}}, {218, 238, {3, 2}, {172, 23, {9, 55}}}};

}  // namespace

int DeskLayoutCount(int kind) { return kind == 13016 ? 3 : 6; }

// An index out of range falls back to layout 0 before any table is read.
DeskLayout MakeDeskLayout(int kind, int index, int dpiX, int dpiY, int offsetX, int offsetY) {
  const bool six = kind != 13016;
  if (index < 0 || index >= DeskLayoutCount(kind)) index = 0;
  // Layout 3 of the six-layout family counts from one inch in: dpi + dpi * offset / 100 + the rest.
  const bool fromInch = six && index == 3;
  // With 300 dpi and an offset of 10, x = 396 gives 300 * 406 / 100 = 1218 dots. The other branch
  // rounds each term by itself, so its result can differ by a dot at some resolutions.
  auto X = [&](int x) {
    return fromInch ? dpiX + dpiX * offsetX / 100 + dpiX * (x - 100) / 100 : dpiX * (offsetX + x) / 100;
  };
  auto Y = [&](int y) {
    return fromInch ? dpiY + dpiY * offsetY / 100 + dpiY * (y - 100) / 100 : dpiY * (offsetY + y) / 100;
  };
  auto W = [&](Pitch p) { return dpiX * p.num / p.den; };
  // Each top is worked out from the first row rather than from the one before, so rounding does
  // not add up: at 300 dpi and 32/145 inch, row 10 lies 662 dots down, where ten steps of 66 would
  // give 660. Calls append rows, and the last group sets the end.
  auto Rows = [&](const Group& g, DeskArea& area) {
    const int first = Y(g.y);
    for (int i = 0; i < g.rows; ++i) area.rowTops.push_back(first + i * g.pitch.num * dpiY / g.pitch.den);
    area.end = first + g.rows * g.pitch.num * dpiY / g.pitch.den;
  };
  DeskLayout layout;
  layout.shownSlots = SlotsOf(six ? 13015 : 13016, index);
  const ScheduleSpec& s = six ? kSixSchedule[index] : kThreeSchedule[index];
  layout.schedule.present = true;
  layout.schedule.left = X(s.x);
  layout.schedule.right = layout.schedule.left + W(s.width);
  for (const Group& g : s.groups) Rows(g, layout.schedule);
  if (s.endY >= 0) layout.schedule.end = Y(s.endY) + s.endExtra.num * dpiY / s.endExtra.den;
  const CallsSpec& c = six ? kSixCalls[index] : kThreeCalls[index];
  if (c.present) {
    layout.calls.present = true;
    layout.calls.left = X(c.x);
    layout.calls.right = layout.calls.left + W(c.width);
    Rows(c.rows, layout.calls);
  }
  const ListSpec& l = six ? kSixList[index] : kThreeList[index];
  layout.dayList.present = true;
  // The text starts 1/20 inch right of the one-inch line and the priority column 1/20 inch left of
  // it: 315 and 285 dots at 300 dpi without an offset.
  if (fromInch) {
    layout.dayList.left = X(100) + dpiX / 20;
    layout.dayList.priorityLeft = layout.dayList.left - dpiX / 10;
  } else {
    layout.dayList.left = X(l.textX);
    layout.dayList.priorityLeft = X(l.priorityX);
  }
  layout.dayList.right = layout.dayList.left + W(l.width);
  Rows(l.rows, layout.dayList);
  return layout;
}

}  // namespace print::planner
