/*
 * Turns a day's 96 quarter-hour slots into the schedule's lines and its entries into blocks placed
 * side by side. One of the line builders has to run first; LayoutScheduleBlocks then works out how
 * long each entry lasts, how many overlap, and which sixths of the width each block takes. The
 * rectangle, hit-test and lookup functions read that result, and PlaceScheduleBlock and
 * HideScheduleBlock change it in place. Lines are indexes into `layout.lines`, while `grid`,
 * `cover`, `degree` and `spans` are indexed by slot, so code must convert with ScheduleLineSlot or
 * FindLineOfSlot.
 */
#include "panes/rules/ScheduleLayout.h"

#include <algorithm>

#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"

namespace {

// Steps count from midnight and not from the start time: with a step of 2 slots and a start at
// slot 37 (9:15), the first grid slot is 38 (9:30). The end slot itself is included.
bool OnGrid(int slot, const cal::ScheduleSettings& s) {
  return slot % ScheduleStepSlots(s) == 0 && slot >= ScheduleStartSlot(s) && slot <= ScheduleEndSlot(s);
}

// Does not check for room. The builders set lineCount to 0 first and add each slot at most once,
// in rising order, which FindLineOfSlot depends on.
void AddLine(ScheduleLayout& layout, int slot, bool onInterval) {
  layout.lines[static_cast<std::size_t>(layout.lineCount++)] =
      ScheduleLine{static_cast<std::int16_t>(slot), onInterval ? 1 : 0};
}

// The largest degree among the slot's three entries; 0 means that none of them is to be drawn.
int MaxDegree(const ScheduleLayout& layout, int slot) {
  const auto& d = layout.degree[static_cast<std::size_t>(slot)];
  return std::max({d[0], d[1], d[2]});
}

// The width is split into sixths because full, half and third widths then all come out whole: 6, 3
// and 2.
int FirstFreeSixth(const std::array<std::uint8_t, 6>& row) {
  for (int c = 0; c < 6; ++c) {
    if (!row[static_cast<std::size_t>(c)]) return c;
  }
  return -1;
}

// Counts free sixths from `column` up to the first taken one: for 1,1,0,0,0,1 and column 2 the
// answer is 3. `column` must not be negative.
int FreeRun(const std::array<std::uint8_t, 6>& row, int column) {
  int run = 0;
  while (column + run < 6 && !row[static_cast<std::size_t>(column + run)]) ++run;
  return run;
}

void MarkSixths(std::array<std::uint8_t, 6>& row, int column, int width, std::uint8_t value) {
  for (int c = std::max(column, 0); c < column + width && c < 6; ++c) row[static_cast<std::size_t>(c)] = value;
}

bool IsBlock(const ScheduleLayout& layout, int n) { return n >= 0 && n < static_cast<int>(layout.blocks.size()); }

int BlockSlot(const ScheduleLayout& layout, const SchedulePlace& b) { return ScheduleLineSlot(layout, b.firstLine); }

}  // namespace

int ScheduleLineSlot(const ScheduleLayout& layout, int line) {
  return line >= 0 && line < layout.lineCount ? layout.lines[static_cast<std::size_t>(line)].slot : -1;
}

int IsScheduleLineSlot(DayTextBlocks& day, int slot, const cal::ScheduleSettings& settings) {
  return IsScheduleSlotUsed(day, slot) || OnGrid(slot, settings) ? 1 : 0;
}

// A snapshot of the used slots, so that lines can be rebuilt for wider hours without reading the
// day again.
ScheduleSlotUse ReadScheduleSlotUse(DayTextBlocks& day) {
  ScheduleSlotUse used{};
  for (int slot = 0; slot < 96; ++slot) used[static_cast<std::size_t>(slot)] = IsScheduleSlotUsed(day, slot) ? 1 : 0;
  return used;
}

namespace {

// A used slot gets a line even outside the set hours or between steps, marked as not on the
// interval, so its entries stay reachable.
void AddScheduleLines(ScheduleLayout& layout, const ScheduleSlotUse& used, const cal::ScheduleSettings& settings) {
  layout.lineCount = 0;
  for (int slot = 0; slot < 96; ++slot) {
    const bool onGrid = OnGrid(slot, settings);
    if (used[static_cast<std::size_t>(slot)] || onGrid) AddLine(layout, slot, onGrid);
  }
}

}  // namespace

int BuildScheduleLines(ScheduleLayout& layout, DayTextBlocks& day, const cal::ScheduleSettings& settings) {
  AddScheduleLines(layout, ReadScheduleSlotUse(day), settings);
  return 1;
}

int BuildScheduleLines(ScheduleLayout& layout, DayTextBlocks& day, const cal::ScheduleSettings& settings, int fillRows) {
  return BuildScheduleLines(layout, ReadScheduleSlotUse(day), settings, fillRows);
}

int BuildScheduleLines(ScheduleLayout& layout, const ScheduleSlotUse& used, const cal::ScheduleSettings& settings,
                       int fillRows) {
  AddScheduleLines(layout, used, settings);
  // A pane taller than the day's hours shows the later hours of the day, then the earlier ones,
  // a step at a time, rather than an empty area below the last line.
  cal::ScheduleSettings wider = settings;
  const int step = ScheduleStepSlots(settings);
  // Example: hours 8:00 to 17:00 are slots 32 to 68, which with a step of 2 make 19 lines in an
  // empty day. For 22 rows the end moves to 70, 72 and then 74. Once the end cannot grow, the
  // start moves back; when neither can, fewer lines remain. The step must be at least 1, or the
  // loop would not end.
  while (layout.lineCount < fillRows) {
    int start = ScheduleStartSlot(wider), end = ScheduleEndSlot(wider);
    if (end + step <= 95) {
      end += step;
    } else if (start - step >= 0) {
      start -= step;
    } else {
      break;
    }
    // The settings store hours and minutes, so slots are converted back: slot 70 becomes 17:30.
    wider.startHour = start / 4;
    wider.startMinute = (start % 4) * 15;
    wider.endHour = end / 4;
    wider.endMinute = (end % 4) * 15;
    AddScheduleLines(layout, used, wider);
  }
  return 1;
}

int BuildPrintScheduleLines(ScheduleLayout& layout, DayTextBlocks& day, const cal::ScheduleSettings& settings,
                            bool openOnly) {
  layout.lineCount = 0;
  for (int slot = 0; slot < 96; ++slot) {
    if (OnGrid(slot, settings)) {
      AddLine(layout, slot, true);
      continue;
    }
    ScheduleSlotEntries entries;
    if (ReadScheduleSlot(entries, slot, day, kScheduleWordsPart) <= 0) continue;
    // Grid slots were added above whatever they hold. A slot off the grid needs an entry, and with
    // `openOnly` at least one that has text and is not done.
    bool wanted = !openOnly;
    for (const auto& e : entries) {
      wanted = wanted || ((e.flags & kScheduleHasText) && !(e.flags & kScheduleDone));
    }
    if (wanted) AddLine(layout, slot, false);
  }
  return 1;
}

int BuildScheduleLinesFromMask(ScheduleLayout& layout, const cal::ScheduleSettings& settings,
                               const std::array<int, 96>& mask) {
  layout.lineCount = 0;
  // The mask chooses the slots and the step merely sets the interval mark, so a masked slot
  // between steps still gets a line. The end slot must be at most 95, as it indexes the mask.
  for (int slot = std::max(ScheduleStartSlot(settings), 0); slot <= ScheduleEndSlot(settings); ++slot) {
    if (mask[static_cast<std::size_t>(slot)]) AddLine(layout, slot, slot % ScheduleStepSlots(settings) == 0);
  }
  return 1;
}

// Entries come out by slot and then by position; entries marked done are included.
int ListScheduleEntries(std::vector<ScheduleEntryRef>& out, DayTextBlocks& day) {
  out.clear();
  for (int slot = 0; slot < 96; ++slot) {
    ScheduleSlotEntries entries;
    if (ReadScheduleSlot(entries, slot, day, kScheduleWordsPart) <= 0) continue;
    for (int k = 0; k < 3; ++k) {
      if (entries[static_cast<std::size_t>(k)].flags & kScheduleHasText) {
        out.push_back(ScheduleEntryRef{static_cast<std::int16_t>(slot), static_cast<std::int16_t>(k)});
      }
    }
  }
  return 1;
}

int FindLineOfSlot(const ScheduleLayout& layout, int slot) {
  int found = -1;
  for (int i = 0; i < layout.lineCount && layout.lines[static_cast<std::size_t>(i)].slot <= slot; ++i) found = i;
  return found;
}

void ComputeScheduleSpans(ScheduleLayout& layout, DayTextBlocks& day) {
  for (int s = 0; s < 96; ++s) {
    ScheduleSlotEntries entries;
    const int count = ReadScheduleSlot(entries, s, day, kScheduleWordsPart);
    for (int k = 0; k < 3; ++k) {
      const ScheduleEntry& e = entries[static_cast<std::size_t>(k)];
      ScheduleSpan& span = layout.spans[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
      // Entries hidden as done get an empty span, so they take no width from the others.
      const bool visible = count > 0 && (e.flags & kScheduleHasText) && !(layout.hideDone && (e.flags & kScheduleDone));
      if (!visible) {
        span = ScheduleSpan{};
        continue;
      }
      // The end slot is exclusive: if EndSlotOf gives 42, the last covered slot is 41. The clamp
      // gives an entry that ends at or before its own slot a span of one slot, and stops others at
      // the day's last slot.
      int last = EndSlotOf(e.time) - 1;
      if (last < 0) last = 0;
      last = std::clamp(last, s, 95);
      span = ScheduleSpan{1, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(last)};
    }
  }
  // Counts how many entries lie over each slot. It needs all spans first, since an entry also
  // counts in later slots. The count stops at 3, the most columns the layout draws.
  layout.cover.fill(0);
  for (int s = 0; s < 96; ++s) {
    for (const ScheduleSpan& span : layout.spans[static_cast<std::size_t>(s)]) {
      if (!span.present) continue;
      for (int j = span.first; j <= span.last; ++j) {
        auto& c = layout.cover[static_cast<std::size_t>(j)];
        if (c < 3) ++c;
      }
    }
  }
}

// With `recompute` false the spans and cover from the last run are used again, so pass true after
// the day or `hideDone` has changed.
int LayoutScheduleBlocks(ScheduleLayout& layout, DayTextBlocks& day, bool recompute) {
  if (recompute) ComputeScheduleSpans(layout, day);
  for (int s = 0; s < 96; ++s) {
    for (int k = 0; k < 3; ++k) {
      const ScheduleSpan& span = layout.spans[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
      // An entry's degree is the highest cover anywhere in its span, because a block has one width
      // from top to bottom. If one entry covers slots 36-43 and another 40-41, both have degree 2,
      // and the first is narrow from slot 36 on.
      std::uint8_t d = 0;
      if (span.present) {
        for (int j = span.first; j <= span.last; ++j) d = std::max(d, layout.cover[static_cast<std::size_t>(j)]);
      }
      layout.degree[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] = d;
    }
  }
  // Old marks would make free columns look taken, so the grid is cleared before any block is
  // placed. Block numbers from an earlier layout no longer apply after this.
  for (auto& row : layout.grid) row.fill(0);
  layout.blocks.clear();
  for (int line = 0; line < layout.lineCount; ++line) {
    const int s = layout.lines[static_cast<std::size_t>(line)].slot;
    int m = MaxDegree(layout, s);
    if (m == 0) continue;
    auto& row = layout.grid[static_cast<std::size_t>(s)];
    for (int k = 0; k < 3; ++k) {
      const ScheduleSpan& span = layout.spans[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
      if (!span.present) continue;
      int lastLine = FindLineOfSlot(layout, span.last);
      if (lastLine < 0) lastLine = layout.lineCount - 1;
      // Looks ahead for a slot divided into thirds further down this span. If there is one, this
      // line uses thirds as well, and so do its remaining entries, since m is kept for the whole
      // line.
      if (m == 2) {
        for (int j = s + 1; j < span.last; ++j) {
          if (MaxDegree(layout, j) == 3) m = 3;
        }
      }
      const int column = FirstFreeSixth(row);
      // No sixth is free in this slot, so its remaining entries get no block.
      if (column < 0) break;
      const int run = FreeRun(row, column);
      const int d = layout.degree[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
      // An entry that overlaps nothing keeps all six sixths, and degree 3 takes two. Degree 2
      // normally takes three; it takes four when a third is already used and four are left, or
      // when the line is divided into thirds.
      int width = 6;
      if (d == 3) width = 2;
      else if (d == 2) width = m == 2 ? (run == 4 ? 4 : 3) : 4;
      // Never wider than the free run, so in its first slot a block cannot cover one placed
      // earlier.
      width = std::min(width, run);
      try {
        layout.blocks.push_back(SchedulePlace{static_cast<std::uint8_t>(line), static_cast<std::uint8_t>(lastLine),
                                              static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(width),
                                              static_cast<std::uint8_t>(k), 1});
      } catch (const std::bad_alloc&) {
        return 1;  // what was laid out stays
      }
      // Marks the whole span, including slots without a line, so that blocks starting further down
      // find these sixths taken. Two entries that start together and overlap nothing else get
      // columns 0 and 3, each three wide.
      for (int j = s; j <= span.last; ++j) MarkSixths(layout.grid[static_cast<std::size_t>(j)], column, width, 1);
    }
  }
  return 1;
}

int ScheduleBlockRect(const ScheduleView& v, const SchedulePlace& p, ScheduleRect* rect) {
  if (!rect || p.firstLine > p.lastLine) return 0;
  const int h = v.rowHeight, t = v.topLine;
  int top;
  // A block that begins above the view is cut at the first row; one that also ends above it has no
  // rectangle.
  if (p.firstLine < t) {
    if (p.lastLine < t) return 0;
    top = v.rowsTop;
  } else {
    top = v.rowsTop + (p.firstLine - t) * h;
  }
  // A block that runs on below the view is cut one row after the visible rows, so a partly shown
  // last row is still covered.
  const int bottom = p.lastLine > t + v.visibleRows ? v.rowsTop + 1 + h * (v.visibleRows + 1)
                                                     : v.rowsTop + 1 + h * (p.lastLine - t + 1);
  // Columns are sixths of the text width: with textLeft 50 and textWidth 120, column 3 starts at
  // 110. Column 0 is moved one pixel further in.
  const int left = v.textLeft + v.textWidth * p.column / 6 + (p.column == 0 ? 1 : 0);
  const int right = v.textLeft + v.textWidth * p.column / 6 + v.textWidth * p.width / 6;
  *rect = ScheduleRect{left, top + 1, right - 1, bottom - 1};
  // A block that starts more than visibleRows lines below the top line ends up with its bottom
  // above its top and answers 0, although `rect` has been filled.
  return rect->bottom >= rect->top ? 1 : 0;
}

// The first block that contains the point wins. Hidden blocks are passed over, and the right and
// bottom edges do not belong to a block.
int HitTestScheduleBlock(const ScheduleLayout& layout, const ScheduleView& view, int x, int y) {
  for (int n = 0; n < static_cast<int>(layout.blocks.size()); ++n) {
    const SchedulePlace& b = layout.blocks[static_cast<std::size_t>(n)];
    ScheduleRect r;
    if (b.visible && ScheduleBlockRect(view, b, &r) && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      return n;
    }
  }
  return -1;
}

// Offers a one-line place over the first run of free sixths and leaves the layout unchanged. Entry
// 255 is outside 0-2, so if it is passed on as the entry, PlaceScheduleBlock looks up a free
// position itself.
int FindFreeScheduleColumn(const ScheduleLayout& layout, const ScheduleView& view, SchedulePlace* place, int row) {
  const int line = view.topLine + row;
  const int slot = ScheduleLineSlot(layout, line);
  if (slot < 0 || !place) return 0;
  const auto& cells = layout.grid[static_cast<std::size_t>(slot)];
  const int column = FirstFreeSixth(cells);
  if (column < 0) return 0;
  *place = SchedulePlace{static_cast<std::uint8_t>(line), static_cast<std::uint8_t>(line),
                         static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(FreeRun(cells, column)), 255, 0};
  return 1;
}

// Reads the day and not the layout, so an entry hidden as done still holds its position and is not
// overwritten. -1 stands for a full slot, an unreadable one and a slot outside the day.
int FreeEntryIndexOfSlot(DayTextBlocks& day, int slot) {
  if (slot < 0 || slot > 95) return -1;
  ScheduleSlotEntries entries;
  if (ReadScheduleSlot(entries, slot, day, kScheduleWordsPart) < 0) return -1;
  for (int k = 0; k < 3; ++k) {
    if (!(entries[static_cast<std::size_t>(k)].flags & kScheduleHasText)) return k;
  }
  return -1;
}

int ScheduleBlockEntry(const ScheduleLayout& layout, int n) {
  return IsBlock(layout, n) ? layout.blocks[static_cast<std::size_t>(n)].entry : -1;
}

int ScheduleBlockSlot(const ScheduleLayout& layout, int n) {
  return IsBlock(layout, n) ? BlockSlot(layout, layout.blocks[static_cast<std::size_t>(n)]) : -1;
}

int ScheduleBlockRowEntry(const ScheduleLayout& layout, const ScheduleView& view, int n) {
  if (!IsBlock(layout, n)) return -1;
  const SchedulePlace& b = layout.blocks[static_cast<std::size_t>(n)];
  // The entry is in the high word and the row within the view in the low word: entry 1 in row 3
  // gives 0x10003. A block that starts above the view has a negative row, so the mask keeps it out
  // of the high word; -2 becomes 0xFFFE.
  return (b.entry << 16) | ((b.firstLine - view.topLine) & 0xFFFF);
}

// A block is identified by its first line together with its entry; the other lines it covers do
// not match.
int FindScheduleBlock(const ScheduleLayout& layout, int line, int entry) {
  if (entry < 0 || entry > 2) return -1;
  for (int n = 0; n < static_cast<int>(layout.blocks.size()); ++n) {
    const SchedulePlace& b = layout.blocks[static_cast<std::size_t>(n)];
    if (b.firstLine == line && b.entry == entry) return n;
  }
  return -1;
}

int ScheduleBlockLines(const ScheduleLayout& layout, int n) {
  if (!IsBlock(layout, n)) return -1;
  const SchedulePlace& b = layout.blocks[static_cast<std::size_t>(n)];
  return b.lastLine - b.firstLine + 1;
}

int IsScheduleBlockInView(const ScheduleLayout& layout, const ScheduleView& view, int n) {
  if (!IsBlock(layout, n)) return 0;
  const SchedulePlace& b = layout.blocks[static_cast<std::size_t>(n)];
  // Being partly in view is enough. This is stricter than ScheduleBlockRect, which still gives a
  // rectangle to a block that starts right after the visible rows.
  return b.lastLine >= view.topLine && b.firstLine < view.topLine + view.visibleRows ? 1 : 0;
}

int PlaceScheduleBlock(ScheduleLayout& layout, DayTextBlocks& day, const SchedulePlace& place, int entry) {
  const int slot = ScheduleLineSlot(layout, place.firstLine);
  if (slot < 0) return 0;
  // An entry outside 0-2 asks for the slot's first position without text; if there is none,
  // nothing is placed.
  if (entry < 0 || entry > 2) entry = FreeEntryIndexOfSlot(day, slot);
  if (entry < 0) return 0;
  auto& row = layout.grid[static_cast<std::size_t>(slot)];
  SchedulePlace placed = place;
  placed.entry = static_cast<std::uint8_t>(entry);
  placed.visible = 1;
  // The same line and entry reuse their block, so its number stays the same and no second block
  // appears for one entry.
  int n = FindScheduleBlock(layout, place.firstLine, entry);
  if (n >= 0) {
    MarkSixths(row, layout.blocks[static_cast<std::size_t>(n)].column, place.width, 0);
    layout.blocks[static_cast<std::size_t>(n)] = placed;
  } else {
    try {
      layout.blocks.push_back(placed);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    n = static_cast<int>(layout.blocks.size()) - 1;
  }
  // The placed block becomes the current one, whether it was added or replaced another.
  layout.currentBlock = n;
  MarkSixths(row, placed.column, placed.width, 1);
  return 1;
}

int HideScheduleBlock(ScheduleLayout& layout, int n) {
  if (!IsBlock(layout, n)) return 0;
  SchedulePlace& b = layout.blocks[static_cast<std::size_t>(n)];
  // The block stays in the list and is marked hidden, because removing it would change the numbers
  // of all later blocks and could make currentBlock point at another one.
  b.visible = 0;
  const int slot = BlockSlot(layout, b);
  if (slot >= 0) MarkSixths(layout.grid[static_cast<std::size_t>(slot)], b.column, b.width, 0);
  return 1;
}

int ScheduleBlockShape(const ScheduleLayout& layout, int n) {
  if (!IsBlock(layout, n)) return 0;
  const SchedulePlace& b = layout.blocks[static_cast<std::size_t>(n)];
  const int s = BlockSlot(layout, b);
  if (s < 0) return 0;
  int m = MaxDegree(layout, s);
  // A degree of 2 may still have been laid out in thirds. A free run of 2 or 4 sixths, or a block
  // four wide, shows this, since halves are three wide.
  if (m == 2) {
    const auto& row = layout.grid[static_cast<std::size_t>(s)];
    const int free = FirstFreeSixth(row);
    const int run = free < 0 ? 0 : FreeRun(row, free);
    if (run == 2 || run == 4 || b.width == 4) m = 3;
  }
  if (m == 0) return 0;
  if (m == 1) return 111;
  // Halves give 211 for column 0 and 221 for column 3.
  if (m == 2) return 211 + 10 * (b.column / 3);
  // The hundreds give the number of columns, the tens the position from 1 and the ones the width
  // in thirds. Column 2 with width 4 gives 300 + 10 + 2 + 10 = 322, and column 4 with width 2
  // gives 331.
  const int shape = 300 + 10 * (b.column / 2) + b.width / 2 + 10;
  // The last third is reported as 321 when just two entries cover the block's first slot.
  return shape == 331 && layout.cover[static_cast<std::size_t>(s)] == 2 ? 321 : shape;
}
