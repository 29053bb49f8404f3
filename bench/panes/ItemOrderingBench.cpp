// The fixed day order of a full day and the whole year's sort of the to-do lists.
#include <benchmark/benchmark.h>

#include "panes/ItemOrdering.h"
#include "panes/ToDoYear.h"
#include "store/CalItem.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <random>
#include <string>

namespace {

// Measures two sorts on made-up items. FullDay fills all 96 slots from a seeded generator, so each
// run of the program sorts the same data. Each pass sorts a new copy, because a second pass would
// otherwise meet lists already in order; the copying is therefore part of the time.
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

store::DayBlocks FullDay(unsigned seed) {
  std::mt19937 random(seed);
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kDayListKind);
  for (int s = 0; s < 96; ++s) {
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = "to do " + std::to_string(random() % 1000);
    // Adds 0 to 364 whole days to one base time, so some of the 96 items may share a date.
    store::SetItemFirstDate(item, 1072958400 + static_cast<TimeValue>(random() % 365) * 86400);
    if (random() % 4 == 0) item.words[5] |= store::kItemDone;
    store::PutCalItem(item, s, day, kAll, true);
  }
  return day;
}

void BM_SortDayItems96(benchmark::State& state) {
  const store::DayBlocks day = FullDay(1);
  for (auto _ : state) {
    store::DayBlocks copy = day;
    benchmark::DoNotOptimize(panes::SortStoredDayItems(copy));
  }
}
BENCHMARK(BM_SortDayItems96)->Unit(benchmark::kMicrosecond);

void BM_SortToDoYear480(benchmark::State& state) {
  panes::ToDoYearLists lists;
  // Seed 10 + k gives each list its own items, still the same in every run.
  for (int k = 0; k < panes::kToDoLists; ++k) lists[static_cast<std::size_t>(k)] = FullDay(10 + static_cast<unsigned>(k));
  panes::ItemSortSettings settings;
  for (auto _ : state) {
    panes::ToDoYearLists copy = lists;
    benchmark::DoNotOptimize(panes::SortToDoYear(copy, settings, 1080000000));
  }
}
BENCHMARK(BM_SortToDoYear480)->Unit(benchmark::kMillisecond);

}  // namespace
