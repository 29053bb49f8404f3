// The schedule's visible lines and its entry blocks: a line for every slot that holds an entry
// or lies on the interval grid of the day, and a block for every entry, placed beside the
// entries it overlaps in sixths of the text column.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "calendar/rules/CalendarSettings.h"
#include "engine/DayRecordCodec.h"

struct ScheduleLine {
  std::int16_t slot = 0;
  std::int32_t onInterval = 0;
};

// A block, or a free place (entry 255). The first four fields alone are a place descriptor.
struct SchedulePlace {
  std::uint8_t firstLine = 0;
  std::uint8_t lastLine = 0;
  std::uint8_t column = 0;
  std::uint8_t width = 0;
  std::uint8_t entry = 255;
  std::uint8_t visible = 0;
};

struct ScheduleSpan {
  std::uint8_t present = 0;
  std::uint8_t first = 0;
  std::uint8_t last = 0;
};

// Where the pane shows its rows: the rows' top, the row height, the top line, the visible rows,
// and the text column's left edge and width.
struct ScheduleView {
  int rowsTop = 0;
  int rowHeight = 16;
  int topLine = 0;
  int visibleRows = 0;
  int textLeft = 0;
  int textWidth = 0;
};

struct ScheduleRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The tables of the one schedule pane; rebuilt whenever its day, its settings or an entry
// changes. Everything is indexed by slot, so a layout allocates nothing per line.
struct ScheduleLayout {
  std::array<ScheduleLine, 96> lines{};
  int lineCount = 0;
  std::array<std::array<ScheduleSpan, 3>, 96> spans{};
  std::array<std::uint8_t, 96> cover{};
  std::array<std::array<std::uint8_t, 3>, 96> degree{};
  std::array<std::array<std::uint8_t, 6>, 96> grid{};
  std::vector<SchedulePlace> blocks;
  int currentBlock = -1;
  bool hideDone = false;  // leave done entries out (printing of open entries only)
};

int IsScheduleLineSlot(DayTextBlocks& day, int slot, const cal::ScheduleSettings& settings);
int BuildScheduleLines(ScheduleLayout& layout, DayTextBlocks& day, const cal::ScheduleSettings& settings);
// The same, with the day's hours widened by whole steps (later hours first, then earlier ones)
// until there are `fillRows` lines or the whole day is shown.
int BuildScheduleLines(ScheduleLayout& layout, DayTextBlocks& day, const cal::ScheduleSettings& settings, int fillRows);
// Which slots hold an entry (1) and which not (0): read once, it gives the lines of any size and
// settings of the same day without reading its slots again.
using ScheduleSlotUse = std::array<std::uint8_t, 96>;
ScheduleSlotUse ReadScheduleSlotUse(DayTextBlocks& day);
int BuildScheduleLines(ScheduleLayout& layout, const ScheduleSlotUse& used, const cal::ScheduleSettings& settings,
                       int fillRows);
// Every interval slot whatever it holds; another slot only when it holds an entry (with
// openOnly, one that is not done).
int BuildPrintScheduleLines(ScheduleLayout& layout, DayTextBlocks& day, const cal::ScheduleSettings& settings,
                            bool openOnly);
int BuildScheduleLinesFromMask(ScheduleLayout& layout, const cal::ScheduleSettings& settings,
                               const std::array<int, 96>& mask);
// {slot, entry index} of every entry with text, in slot and entry order.
struct ScheduleEntryRef {
  std::int16_t slot = 0;
  std::int16_t entry = 0;
};
int ListScheduleEntries(std::vector<ScheduleEntryRef>& out, DayTextBlocks& day);
// The last line whose slot is at most `slot`; -1 when the first line lies after it.
int FindLineOfSlot(const ScheduleLayout& layout, int slot);

void ComputeScheduleSpans(ScheduleLayout& layout, DayTextBlocks& day);
int LayoutScheduleBlocks(ScheduleLayout& layout, DayTextBlocks& day, bool recompute);

// The client rectangle of a place: 1 when some of it is visible.
int ScheduleBlockRect(const ScheduleView& view, const SchedulePlace& place, ScheduleRect* rect);
// The first visible block whose rectangle holds the point, -1 when none.
int HitTestScheduleBlock(const ScheduleLayout& layout, const ScheduleView& view, int x, int y);
// A free run of sixths in the grid row of the slot of the visible row: 1 and the place.
int FindFreeScheduleColumn(const ScheduleLayout& layout, const ScheduleView& view, SchedulePlace* place, int row);
int FreeEntryIndexOfSlot(DayTextBlocks& day, int slot);
int ScheduleBlockEntry(const ScheduleLayout& layout, int n);
int ScheduleBlockSlot(const ScheduleLayout& layout, int n);
int ScheduleBlockRowEntry(const ScheduleLayout& layout, const ScheduleView& view, int n);
int FindScheduleBlock(const ScheduleLayout& layout, int line, int entry);
int ScheduleBlockLines(const ScheduleLayout& layout, int n);
int IsScheduleBlockInView(const ScheduleLayout& layout, const ScheduleView& view, int n);
// Puts the block of a just-stored entry at the place without a new layout.
int PlaceScheduleBlock(ScheduleLayout& layout, DayTextBlocks& day, const SchedulePlace& place, int entry);
int HideScheduleBlock(ScheduleLayout& layout, int n);
// The print shape code of block n (0, 111, 211/221, 3xy).
int ScheduleBlockShape(const ScheduleLayout& layout, int n);
// The slot of a line, -1 outside the table.
int ScheduleLineSlot(const ScheduleLayout& layout, int line);
