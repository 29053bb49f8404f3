// The schedule's lines and blocks of a busy day: 50 overlapping entries read from their slot
// fields, spanned and laid out.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "panes/rules/ScheduleLayout.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"

namespace {

// Builds one day of entries up front, then times either laying it out or finding the block under a
// point. BusyDay reads a slot, fills the first entry without text and writes the slot back, so the
// layout starts from stored slot fields. In both runs the lines are built before the blocks, into
// the same layout.
DayTextBlocks BusyDay(int entries) {
  DayTextBlocks day;
  for (auto& b : day) b.assign(12, '\t');
  for (int i = 0; i < entries; ++i) {
    const int slot = 28 + (i * 7) % 56;
    ScheduleSlotEntries slotEntries;
    if (ReadScheduleSlot(slotEntries, slot, day, kScheduleAllParts) >= 3) continue;
    for (auto& e : slotEntries) {
      if (e.flags & kScheduleHasText) continue;
      // Slots are quarter hours, and an entry ends two to seven of them after its start, capped at
      // slot 95: i = 1 starts in slot 35, 8:45, and ends at 35 + 2 + 1 = 38, 9:30.
      const int end = std::min(slot + 2 + i % 6, 95);
      SetStartHour(&e.time, slot / 4, 1);
      SetStartMinute(&e.time, (slot % 4) * 15, 1);
      SetEndHour(&e.time, end / 4, 1);
      SetEndMinute(&e.time, (end % 4) * 15, 1);
      e.flags |= kScheduleHasText;
      e.text = "A meeting about the quarterly plan";
      e.note = "Bring the figures";
      break;
    }
    WriteScheduleSlot(slotEntries, slot, day);
  }
  return day;
}

void BM_LayoutBusyDay50(benchmark::State& state) {
  DayTextBlocks day = BusyDay(50);
  const cal::ScheduleSettings settings;
  ScheduleLayout layout;
  for (auto _ : state) {
    BuildScheduleLines(layout, day, settings);
    LayoutScheduleBlocks(layout, day, true);
    benchmark::DoNotOptimize(layout.blocks.data());
  }
}
BENCHMARK(BM_LayoutBusyDay50)->Unit(benchmark::kMicrosecond);

void BM_HitTestBusyDay50(benchmark::State& state) {
  DayTextBlocks day = BusyDay(50);
  ScheduleLayout layout;
  BuildScheduleLines(layout, day, cal::ScheduleSettings{});
  LayoutScheduleBlocks(layout, day, true);
  ScheduleView view{20, 16, 0, 30, 60, 600};
  for (auto _ : state) {
    view.topLine = (view.topLine + 1) % 10;  // one line scrolled each time
    // One pass makes 30 hit tests, at y = 20, 36 and so on to 484, so the time reported is for all
    // 30.
    for (int y = 20; y < 500; y += 16) benchmark::DoNotOptimize(HitTestScheduleBlock(layout, view, 300, y));
  }
}
BENCHMARK(BM_HitTestBusyDay50)->Unit(benchmark::kMicrosecond);

}  // namespace
