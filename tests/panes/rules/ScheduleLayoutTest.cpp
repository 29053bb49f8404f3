/*
 * Turns days of timed entries into lines, blocks and rectangles, and checks each stage. Entries
 * are written through the slot codec; the lines are then built from the day, and the blocks are
 * laid out on those lines, in that order because a block refers to lines by index. Later tests
 * hide or place blocks in a finished layout and query it again. Slots count quarter hours from
 * midnight, so 36 is 9:00, and columns and widths count sixths of the schedule's column.
 */
#include <gtest/gtest.h>

#include <vector>

#include "panes/rules/ScheduleLayout.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"

namespace {

// Start and end as hour and minute; the extra flags let a test mark an entry as done.
struct Timed {
  int h0, m0, h1, m1;
  std::uint32_t extraFlags = 0;
};

// A day of entries, each stored in the slot of its start (in the order given).
DayTextBlocks Day(const std::vector<Timed>& entries) {
  DayTextBlocks day;
  // Twelve tabs make twelve empty fields, so the slots can be read before anything is written.
  for (auto& b : day) b.assign(12, '\t');
  for (const Timed& t : entries) {
    // The start is rounded down to its quarter hour: 9:10 goes to slot 36 and 9:30 to slot 38. The
    // exact minutes are kept in the entry's time.
    const int slot = t.h0 * 4 + t.m0 / 15;
    ScheduleSlotEntries slotEntries;
    EXPECT_GE(ReadScheduleSlot(slotEntries, slot, day, kScheduleAllParts), 0);
    for (auto& e : slotEntries) {
      // Skips positions in use, so entries with the same start line up in one slot in the order
      // given. A slot has three positions; a fourth entry would find none and be left out.
      if (e.flags & kScheduleHasText) continue;
      // Begins from the unset word, so that the four setters below decide the whole time.
      e.time = kUnsetPackedWord;
      SetStartHour(&e.time, t.h0, 1);
      SetStartMinute(&e.time, t.m0, 1);
      SetEndHour(&e.time, t.h1, 1);
      SetEndMinute(&e.time, t.m1, 1);
      e.flags = kUnsetPackedWord | kScheduleHasText | t.extraFlags;
      e.text = "e";
      break;
    }
    EXPECT_EQ(WriteScheduleSlot(slotEntries, slot, day), 1);
  }
  return day;
}

// The day is kept beside its layout because laying out again and placing a block need both.
struct Laid {
  ScheduleLayout layout;
  DayTextBlocks day;
};

Laid Layout(const std::vector<Timed>& entries, cal::ScheduleSettings settings = {}) {
  Laid l{ScheduleLayout{}, Day(entries)};
  BuildScheduleLines(l.layout, l.day, settings);
  LayoutScheduleBlocks(l.layout, l.day, true);
  return l;
}

// Packs each block into one number: 42 is column 4 with width 2, and a plain 6 is column 0 with
// the full width.
std::vector<int> Widths(const ScheduleLayout& layout) {
  std::vector<int> w;
  for (const auto& b : layout.blocks) w.push_back(b.column * 10 + b.width);
  return w;
}

TEST(PanesScheduleLayout, LinesOfTheDefaultDayAndOfEntriesOutsideIt) {
  Laid empty = Layout({});
  // From 7:00 to 21:00 in half hours is 14 * 2 + 1 = 29 lines, slots 28 to 84.
  ASSERT_EQ(empty.layout.lineCount, 29);
  EXPECT_EQ(empty.layout.lines[0].slot, 28);
  EXPECT_EQ(empty.layout.lines[28].slot, 84);
  EXPECT_EQ(empty.layout.lines[1].onInterval, 1);

  Laid outside = Layout({{6, 15, 6, 45}, {22, 0, 23, 0}});
  // The 29 lines of the default day and one each for 6:15 (slot 25) and 22:00 (slot 88). The line
  // at 6:15 is off the half-hour step, so its onInterval is 0.
  ASSERT_EQ(outside.layout.lineCount, 31);
  EXPECT_EQ(outside.layout.lines[0].slot, 25);
  EXPECT_EQ(outside.layout.lines[0].onInterval, 0);
  EXPECT_EQ(outside.layout.lines[30].slot, 88);

  EXPECT_EQ(FindLineOfSlot(empty.layout, 37), 4) << "a slot between lines gives the earlier line (slot 36)";
  EXPECT_EQ(FindLineOfSlot(empty.layout, 36), 4);
  // A slot before the first line has no line, while one after the last line gives the last.
  EXPECT_EQ(FindLineOfSlot(empty.layout, 10), -1);
  EXPECT_EQ(FindLineOfSlot(empty.layout, 95), 28);
}

// Widening by steps until the rows are filled: later hours first, then earlier ones, entries
// outside the hours keeping their own lines; from the day or from its slot use alike.
TEST(PanesScheduleLayout, LinesWidenedToFillTheRowsFromTheDayOrFromItsSlotUse) {
  struct Case {
    int fillRows, lineCount, firstSlot, lastSlot;
  };
  // For 36 rows, 21:30, 22:30, 23:00 and 23:30 bring 31 lines to 35, since 22:00 has its line
  // already, and 6:30 makes 36. With 60 the day runs out first: 48 half hours and the line at 6:15
  // make 49.
  const std::vector<Case> cases = {
      {0, 31, 25, 88},   // the hours 7 to 21, the entries at 6:15 and 22:00 beside them
      {31, 31, 25, 88},
      {32, 32, 25, 88},  // 21:30 added
      {36, 36, 25, 94},  // the evening up to 23:30, then 6:30 before 7:00
      {37, 37, 24, 94},  // and 6:00
      {60, 49, 0, 94},   // the whole day, 6:15 still its own line
  };
  DayTextBlocks day = Day({{6, 15, 6, 45}, {22, 0, 23, 0}});
  const ScheduleSlotUse used = ReadScheduleSlotUse(day);
  for (const Case& c : cases) {
    ScheduleLayout fromDay, fromUse;
    BuildScheduleLines(fromDay, day, cal::ScheduleSettings{}, c.fillRows);
    BuildScheduleLines(fromUse, used, cal::ScheduleSettings{}, c.fillRows);
    EXPECT_EQ(fromDay.lineCount, c.lineCount) << c.fillRows;
    EXPECT_EQ(fromDay.lines[0].slot, c.firstSlot) << c.fillRows;
    EXPECT_EQ(fromDay.lines[static_cast<std::size_t>(fromDay.lineCount - 1)].slot, c.lastSlot) << c.fillRows;
    // Stops here if the counts differ, because the loop below uses one layout's count to index the
    // other's lines.
    ASSERT_EQ(fromUse.lineCount, fromDay.lineCount) << c.fillRows;
    for (int i = 0; i < fromDay.lineCount; ++i) {
      EXPECT_EQ(fromUse.lines[static_cast<std::size_t>(i)].slot, fromDay.lines[static_cast<std::size_t>(i)].slot);
      EXPECT_EQ(fromUse.lines[static_cast<std::size_t>(i)].onInterval, fromDay.lines[static_cast<std::size_t>(i)].onInterval);
    }
  }
}

TEST(PanesScheduleLayout, OverlappingEntriesShareTheColumnBySixths) {
  struct Case {
    const char* what;
    std::vector<Timed> entries;
    std::vector<int> columnsAndWidths;  // column * 10 + width, in block order
  };
  // In the degree 2 and 3 case, the second entry runs on to 10:30 and meets both entries at 10:00,
  // so three share the column and it gets 2 sixths, at column 4. The first entry meets just that
  // one and takes the 4 sixths left over.
  const std::vector<Case> cases = {
      {"one alone fills the column", {{9, 0, 10, 0}}, {6}},
      {"two overlapping take 3 + 3", {{9, 0, 10, 0}, {9, 30, 10, 30}}, {3, 33}},
      {"three at one slot take 2 + 2 + 2", {{9, 0, 10, 0}, {9, 0, 10, 0}, {9, 0, 10, 0}}, {2, 22, 42}},
      {"degree 2 beside degree 3 takes 4",
       {{9, 0, 9, 30}, {9, 0, 10, 30}, {10, 0, 10, 30}, {10, 0, 10, 30}},
       {4, 42, 2, 22}},
      {"entries apart each fill the column", {{9, 0, 9, 30}, {10, 0, 10, 30}}, {6, 6}},
  };
  for (const Case& c : cases) {
    Laid l = Layout(c.entries);
    EXPECT_EQ(Widths(l.layout), c.columnsAndWidths) << c.what;
  }
}

TEST(PanesScheduleLayout, BlocksEndOnTheLineOfTheirLastSlotAndDoneEntriesCanBeHidden) {
  Laid late = Layout({{21, 0, 23, 59}});
  ASSERT_EQ(late.layout.blocks.size(), 1u);
  // 23:59 falls in the day's last quarter hour, slot 95, but the lines stop at 21:00, so the block
  // is held to the last line and is one line high.
  EXPECT_EQ(late.layout.spans[84][0].last, 95);
  EXPECT_EQ(late.layout.blocks[0].lastLine, late.layout.lineCount - 1);
  EXPECT_EQ(ScheduleBlockLines(late.layout, 0), 1);

  Laid l = Layout({{9, 0, 10, 0}, {9, 10, 9, 40, kScheduleDone}});
  // 9:40 is cut to 9:30, so the last slot covered is 37, the quarter from 9:15.
  EXPECT_EQ(l.layout.spans[36][1].last, 37) << "an end inside a quarter hour is cut to it";
  EXPECT_EQ(Widths(l.layout), (std::vector<int>{3, 33}));
  l.layout.hideDone = true;
  // The flag takes effect when the blocks are laid out again; the lines can stay. Without the done
  // entry, the open one has the full width back.
  LayoutScheduleBlocks(l.layout, l.day, true);
  EXPECT_EQ(Widths(l.layout), (std::vector<int>{6}));
}

TEST(PanesScheduleLayout, GeometryHitsAndFreePlaces) {
  Laid l = Layout({{9, 0, 10, 0}, {9, 30, 10, 30}});
  const ScheduleView view{20, 16, 2, 10, 100, 600};
  // Block 0: lines 4-5 (slots 36 and 38), sixths 0-2.
  ScheduleRect r;
  ASSERT_EQ(ScheduleBlockRect(view, l.layout.blocks[0], &r), 1);
  // Three sixths run from 100 to 400, and the rectangle keeps one pixel free at each side.
  EXPECT_EQ(r.left, 101);
  EXPECT_EQ(r.right, 399);
  EXPECT_EQ(r.top, 20 + 2 * 16 + 1);
  EXPECT_EQ(r.bottom, 20 + 1 + 16 * 4 - 1);
  EXPECT_EQ(HitTestScheduleBlock(l.layout, view, 150, 60), 0);
  EXPECT_EQ(HitTestScheduleBlock(l.layout, view, 450, 80), 1);
  EXPECT_EQ(HitTestScheduleBlock(l.layout, view, 450, 60), -1);
  SchedulePlace above{0, 1, 0, 6};
  EXPECT_EQ(ScheduleBlockRect(view, above, &r), 0) << "a place above the top line is not visible";

  SchedulePlace place;
  ASSERT_EQ(FindFreeScheduleColumn(l.layout, view, &place, 2), 1);  // line 4, slot 36
  EXPECT_EQ(place.column, 3);
  EXPECT_EQ(place.width, 3);
  EXPECT_EQ(ScheduleBlockRowEntry(l.layout, view, 1), (0 << 16) | 3);
  EXPECT_EQ(ScheduleBlockSlot(l.layout, 1), 38);
  // Looks up by line and entry index, not by column: block 1 is entry 0 of slot 38, although it is
  // drawn at column 3.
  EXPECT_EQ(FindScheduleBlock(l.layout, 5, 0), 1);
  EXPECT_EQ(FindScheduleBlock(l.layout, 5, 3), -1);
  EXPECT_EQ(ScheduleBlockEntry(l.layout, 7), -1);

  Laid full = Layout({{9, 0, 10, 0}, {9, 0, 10, 0}, {9, 0, 10, 0}});
  EXPECT_EQ(FindFreeScheduleColumn(full.layout, view, &place, 2), 0) << "all six sixths are taken";
  EXPECT_EQ(FreeEntryIndexOfSlot(full.day, 36), -1);
  // This looks at the stored day and not at the columns: slot 36 holds one entry here, so position
  // 1 is next.
  EXPECT_EQ(FreeEntryIndexOfSlot(l.day, 36), 1);

  // Hiding the middle block frees sixths 2 and 3. The place found there is handed to
  // PlaceScheduleBlock, which makes the block current and fills the column again, so the last
  // search finds nothing.
  ASSERT_EQ(HideScheduleBlock(full.layout, 1), 1);
  ASSERT_EQ(FindFreeScheduleColumn(full.layout, view, &place, 2), 1);
  EXPECT_EQ(place.column, 2);
  ASSERT_EQ(PlaceScheduleBlock(full.layout, full.day, place, 1), 1);
  EXPECT_EQ(full.layout.currentBlock, 1);
  EXPECT_EQ(FindFreeScheduleColumn(full.layout, view, &place, 2), 0);
}

TEST(PanesScheduleLayout, PrintLinesAndShapes) {
  cal::ScheduleSettings settings;
  DayTextBlocks day = Day({{6, 15, 6, 45, kScheduleDone}, {9, 10, 9, 40}});
  ScheduleLayout layout;
  BuildPrintScheduleLines(layout, day, settings, true);
  // The open entry at 9:10 adds no line, because its slot 36 is already one of the 29.
  EXPECT_EQ(layout.lineCount, 29) << "the done entry at 6:15 gets no line with open entries only";
  BuildPrintScheduleLines(layout, day, settings, false);
  EXPECT_EQ(layout.lineCount, 30);
  std::array<int, 96> mask{};
  mask[30] = mask[31] = mask[100 % 96] = 1;
  BuildScheduleLinesFromMask(layout, settings, mask);
  EXPECT_EQ(layout.lineCount, 2);
  EXPECT_EQ(layout.lines[1].onInterval, 0);

  std::vector<ScheduleEntryRef> refs;
  ListScheduleEntries(refs, day);
  // Both entries are listed, the done one too; the entry at 9:10 appears under slot 36, where it
  // is stored.
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[1].slot, 36);

  // In these cases the hundreds give how many blocks stand side by side and the tens the block's
  // place among them, counted from 1: 321 is the second of three.
  struct Case {
    std::vector<Timed> entries;
    std::vector<int> shapes;
  };
  for (const Case& c : {Case{{{9, 0, 10, 0}}, {111}}, Case{{{9, 0, 10, 0}, {9, 30, 10, 30}}, {211, 221}},
                        Case{{{9, 0, 10, 0}, {9, 0, 10, 0}, {9, 0, 10, 0}}, {311, 321, 331}}}) {
    Laid l = Layout(c.entries);
    std::vector<int> shapes;
    for (int n = 0; n < static_cast<int>(l.layout.blocks.size()); ++n) shapes.push_back(ScheduleBlockShape(l.layout, n));
    EXPECT_EQ(shapes, c.shapes);
  }
}

}  // namespace
