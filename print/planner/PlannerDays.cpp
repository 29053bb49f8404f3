/*
 * Passes requests for a day to the one installed source and lays timed entries out as lines with
 * up to three columns. The layout sorts the entries by start, gives each a line and the leftmost
 * column free over its whole span, and works out the box codes only when all are placed. The
 * source and the schedule grid are single objects shared by all callers.
 */
#include "print/planner/PlannerDays.h"

#include <algorithm>

namespace print::planner {

namespace {
// A local static is built on first use, so the source can be set at any point of the program's
// start.
PlannerDaySource& Source() {
  static PlannerDaySource source;
  return source;
}
}  // namespace

void SetPlannerDaySource(PlannerDaySource source) { Source() = std::move(source); }

// Calling an empty std::function would throw, hence the test.
PlannerDay ReadPlannerDay(TimeValue day, unsigned parts) { return Source() ? Source()(day, parts) : PlannerDay{}; }

ScheduleGrid& PlannerScheduleGrid() {
  static ScheduleGrid grid;
  return grid;
}

std::vector<int> GridSlots(const ScheduleGrid& grid) {
  std::vector<int> shownSlots;
  // A step of at least 1 keeps the loop from running forever when the interval is under 15
  // minutes. The default grid (8 to 18, every 30) has step 2 and gives slots 32 to 70, 20 lines;
  // the end hour itself gets none.
  const int step = std::max(1, grid.interval / 15);
  for (int s = std::max(0, grid.startHour * 4); s < std::min(96, grid.endHour * 4); s += step) shownSlots.push_back(s);
  return shownSlots;
}

std::vector<ScheduleLine> LayoutScheduleLines(const std::vector<TimedEntry>& entries, std::vector<int> shownSlots,
                                              bool addOutside, const std::function<bool(const TimedEntry&)>& keep) {
  // The lines returned point into `entries`, so the caller must keep that vector alive and
  // unchanged while using them.
  std::vector<const TimedEntry*> kept;
  for (const TimedEntry& e : entries) kept.push_back(&e);
  // A stable sort keeps entries with the same start in the order given, which decides who gets the
  // left column.
  std::stable_sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->startSlot < b->startSlot; });
  if (addOutside && !shownSlots.empty()) {
    for (const TimedEntry* e : kept)
      if ((!keep || keep(*e)) && (e->startSlot < shownSlots.front() || e->startSlot > shownSlots.back()))
        shownSlots.push_back(std::clamp(e->startSlot, 0, 95));
    std::sort(shownSlots.begin(), shownSlots.end());
    shownSlots.erase(std::unique(shownSlots.begin(), shownSlots.end()), shownSlots.end());
  }
  std::vector<ScheduleLine> lines(shownSlots.size());
  for (std::size_t i = 0; i < shownSlots.size(); ++i) lines[i].slot = shownSlots[i];
  if (lines.empty()) return lines;
  // The line each entry starts on and the lines its box covers.
  const int n = static_cast<int>(lines.size());
  // Marks every line a box covers, while the row itself is set only on the line where the box
  // begins.
  std::vector<std::array<bool, 3>> busy(lines.size(), {false, false, false});
  struct Placed {
    int line, span, column;
    ScheduleRow* row;
  };
  std::vector<Placed> placed;
  for (const TimedEntry* e : kept) {
    int line = 0;
    while (line + 1 < n && lines[static_cast<std::size_t>(line + 1)].slot <= e->startSlot) ++line;
    int end = line + 1;
    while (end < n && lines[static_cast<std::size_t>(end)].slot < e->endSlot) ++end;
    int column = -1;
    for (int c = 0; c < 3 && column < 0; ++c) {
      bool free = lines[static_cast<std::size_t>(line)].rows[static_cast<std::size_t>(c)].entry == nullptr;
      for (int l = line; l < end && free; ++l) free = !busy[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)];
      if (free) column = c;
    }
    if (column < 0) continue;
    for (int l = line; l < end; ++l) busy[static_cast<std::size_t>(l)][static_cast<std::size_t>(column)] = true;
    ScheduleRow& row = lines[static_cast<std::size_t>(line)].rows[static_cast<std::size_t>(column)];
    row.entry = e;
    row.blockLines = end - line;
    // The row pointer stays valid because `lines` is not resized after this.
    placed.push_back({line, end - line, column, &row});
  }
  // Columns of a group of overlapping boxes: the widest use of columns among their lines.
  for (Placed& p : placed) {
    // Later entries can widen a group, so this waits until all are placed. Two boxes side by side
    // get codes 211 and 221.
    int columns = 1;
    for (int l = p.line; l < p.line + p.span; ++l)
      for (int c = 0; c < 3; ++c)
        if (busy[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)]) columns = std::max(columns, c + 1);
    p.row->code = columns * 100 + (p.column + 1) * 10 + 1;
  }
  return lines;
}

}  // namespace print::planner
