// The due-alarm check of a day full of alarms plus a kept list, and loading four full pick-lists.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "panes/DueAlarms.h"
#include "panes/PickLists.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"

namespace {

// Times a minute-by-minute alarm check and the reading back of saved pick-lists. The alarm run
// prepares one day and its kept list up front; each pass then collects the day's alarms, appends
// the kept ones and gives them all to a watch that lives on from pass to pass. Both runs set the
// zone first, so that the machine's own zone plays no part.
TimeValue Local(int y, int m, int d, int h = 0, int min = 0) {
  TimeFields f{};
  // TimeFields counts years from 1900 and months from 0, so 17 December 2026 is stored as 126, 11,
  // 17.
  f.tm_year = y - 1900;
  f.tm_mon = m - 1;
  f.tm_mday = d;
  f.tm_hour = h;
  f.tm_min = min;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

void UseUtc() {
  // The initializer of a static local runs once, so later calls leave the library as it is.
  static bool done = [] {
    zn::TimeLibraryConfig config;
    config.systemZone = "UTC";
    config.cityFile = "/nonexistent/cities.dat";
    zn::ConfigureTimeLibrary(config);
    return true;
  }();
  (void)done;
}

// A day with an alarm entry in every slot.
DayTextBlocks FullAlarmDay() {
  DayTextBlocks day;
  for (auto& b : day) b.assign(12, '\t');
  for (int slot = 0; slot < 96; ++slot) {
    ScheduleSlotEntries entries;
    ReadScheduleSlot(entries, slot, day, kScheduleAllParts);
    ScheduleEntry& e = entries[0];
    // Plain assignment drops whatever flags the slot held, so the lead time, kept in the same
    // word, has to be set after it.
    e.flags = kUnsetPackedWord | kScheduleAlarmOn | kScheduleHasText;
    SetAlarmLeadMinutes(&e.flags, 15, 0, 1);
    e.text = "Alarm entry number " + std::to_string(slot);
    WriteScheduleSlot(entries, slot, day);
  }
  return day;
}

void BM_CheckDueAlarms96(benchmark::State& state) {
  UseUtc();
  const TimeValue today = Local(2026, 12, 17);
  DayTextBlocks day = FullAlarmDay();
  const panes::KeptAlarmList kept = panes::BuildKeptAlarmList(today, day);
  panes::DueAlarmWatch watch;
  TimeValue now = Local(2026, 12, 17, 9, 45);
  for (auto _ : state) {
    std::vector<panes::AlarmRecord> candidates = panes::CollectDayAlarms(today, day);
    candidates.insert(candidates.end(), kept.records.begin(), kept.records.end());
    benchmark::DoNotOptimize(watch.Check(now, candidates));
    now += 60;
    // From 9:45 to 23:00 makes 796 checks a round; at 23:01 the clock goes back, and the watch is
    // reset because it has already been through those times.
    if (now > Local(2026, 12, 17, 23, 0)) {
      now = Local(2026, 12, 17, 9, 45);
      watch.Reset();
    }
  }
}
BENCHMARK(BM_CheckDueAlarms96)->Unit(benchmark::kMicrosecond);

void BM_LoadPickListsFull(benchmark::State& state) {
  UseUtc();
  const std::string folder = std::filesystem::temp_directory_path() / ("hv-pick-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string base = folder + "/Cal";
  panes::PickLists lists = panes::DefaultPickLists();
  // The entry's number is the list's current size, so it changes as the list grows; filling stops
  // at the first result other than 2.
  for (int kind : {panes::kCallLabelList, panes::kCategory1List, panes::kCategory2List, panes::kStockTextList})
    while (panes::AddPickListEntry("entry " + std::to_string(panes::PickListByKind(kind, lists)->entries.size()), kind,
                                   lists) == 2) {
    }
  panes::SavePickLists(base, lists);
  for (auto _ : state) {
    panes::PickLists read;
    benchmark::DoNotOptimize(panes::LoadPickLists(base, read));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadPickListsFull)->Unit(benchmark::kMicrosecond);

}  // namespace
