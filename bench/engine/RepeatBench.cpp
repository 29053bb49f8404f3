// Repeating entries: expanding rules into dates, rewriting a repeating-records file of 5,000
// series, and adding a daily schedule series over a year through the engine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/RepeatPatterns.h"
#include "engine/RepeatSeriesOps.h"
#include "engine/RepeatSeriesText.h"
#include "engine/RepeatWriter.h"
#include "engine/SlotEngine.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ZnTime.h"
#include "store/RepeatExpansion.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

// Gives the benchmarks a throwaway home. The environment variables are pointed into a fresh folder
// before the time library is configured and the data folder looked up, so the order in the
// constructor matters; the destructor removes whatever was written there.
struct Folder {
  Folder() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/hv-repeat-bench-XXXXXX";
    path = ::mkdtemp(pattern);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      std::filesystem::create_directories(path + "/" + var);
      ::setenv(var, (path + "/" + var).c_str(), 1);
    }
    zn::TimeLibraryConfig config;
    config.systemZone = "Europe/Berlin";
    config.cityFile = path + "/no-cities.dat";
    zn::ConfigureTimeLibrary(config);
    std::filesystem::create_directories(zn::DataFolder());
    store::SetOpenCalendarBasePath(path + "/Cal");
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

Folder& TheFolder() {
  // Built on the first call and destroyed at normal program end, so later calls reuse the same
  // folder and configure nothing again.
  static Folder folder;
  return folder;
}

// Local(2020, 1, 1, 9) fills tm_year with 120 and tm_mon with 0, since those fields count from
// 1900 and from zero. The -1 in tm_isdst is the mktime convention for leaving summer time to be
// worked out from the date.
TimeValue Local(int y, int m, int d, int h) {
  TimeFields f{};
  f.tm_year = y - 1900;
  f.tm_mon = m - 1;
  f.tm_mday = d;
  f.tm_hour = h;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// The four rule types over ten years, both zone uses.
void BM_ExpandRules10Years(benchmark::State& state) {
  TheFolder();
  std::vector<store::RepeatRule> rules(4);
  for (int t = 0; t < 4; ++t) {
    rules[t].ruleType = static_cast<std::int16_t>(t + 1);
    rules[t].firstDate = Local(2020, 1, 1, 9);
    rules[t].lastDate = Local(2029, 12, 31, 9);
    rules[t].interval = 1;
    rules[t].weekMask = 0x1F;
    rules[t].dayMask = 0xFFFFFFFFu;
    rules[t].weekdayMask = 0x7F;
  }
  const store::ZoneCalendar zone = state.range(0) ? store::ConversionZoneCalendar() : store::StoreZoneCalendar();
  std::vector<TimeValue> dates;
  std::int64_t occurrences = 0;
  for (auto _ : state) {
    for (const auto& rule : rules) {
      // Emptying the vector keeps its capacity, so later rounds measure expansion rather than
      // regrowth, and size() below counts a single rule's dates.
      dates.clear();
      store::ExpandRuleDates(rule, zone, dates);
      occurrences += static_cast<std::int64_t>(dates.size());
    }
    benchmark::DoNotOptimize(dates.data());
  }
  state.SetItemsProcessed(occurrences);
}
BENCHMARK(BM_ExpandRules10Years)->Arg(0)->Arg(1);

// One exception recorded in a file of 5,000 series: open, change, atomic rewrite.
void BM_RewriteRecFile5000(benchmark::State& state) {
  const std::string folder = zn::DataFolder();
  std::filesystem::remove(store::RecFilePath(folder));
  store::RepeatRecordFile file;
  file.OpenRecFile(store::RecFilePath(folder));
  for (std::uint32_t k = 1; k <= 5000; ++k) {
    auto s = std::make_unique<store::RepeatingEvent>();
    s->rule.firstDate = Local(2026, 1, 1, 9);
    s->rule.lastDate = Local(2026, 12, 31, 9);
    s->rule.ruleType = store::kWeekly;
    s->rule.interval = 1;
    s->rule.weekdayMask = 0x02;
    s->rule.seriesId = k;
    s->firstText = "Series " + std::to_string(k);
    s->secondText = "A note of some length";
    s->exceptions.push_back({k, 1, 1, Local(2026, 1, 5, 9), 0});
    file.PutSeries(std::move(s));
  }
  file.SaveRecFile();
  file.CloseRecFile();
  std::uint32_t n = 0;
  for (auto _ : state) {
    // The id is taken before n is raised, the date after. Round one passes id 1 with 5 January
    // 2026, round two id 2 with 0, and ids wrap to 1 after 5,000. As 5,000 is even, odd ids keep
    // getting the date and even ids the 0.
    const std::uint32_t id[2] = {1 + n % 5000, 1};
    store::RecFileDelete(folder, id, ++n % 2 ? Local(2026, 1, 5, 11) : 0);
  }
}
BENCHMARK(BM_RewriteRecFile5000)->Unit(benchmark::kMillisecond);

// A daily schedule series over a year added through the engine, then removed again.
void BM_AddDailyScheduleSeriesYear(benchmark::State& state) {
  TheFolder();
  RepeatStore s;
  OpenScheduleRepeatStore(s);
  store::RepeatRule rule;
  rule.firstDate = Local(2027, 1, 1, 9);
  rule.lastDate = Local(2027, 12, 31, 9);
  rule.ruleType = store::kDaily;
  rule.interval = 1;
  rule.startSlot = 36;
  RepeatSeriesEntry entry;
  entry.entryKind = store::kScheduleKind;
  entry.text = ScheduleSeriesText(0x89808A80u, 0x80808080u, "Daily", "");
  std::uint32_t id = 1;
  for (auto _ : state) {
    rule.seriesId = id++;
    if (AddSeriesToStore(nullptr, s, rule, entry, false) != 1) state.SkipWithError("add failed");
    state.PauseTiming();
    // The series just added is taken to be the last one, so it is deleted at Count() - 1 before
    // RemoveLast. Undoing each add off the clock lets the next round start from as many series as
    // this one.
    DeleteSeriesByIndex(nullptr, s, s.Count() - 1, kRemoveAll);
    s.RemoveLast();
    state.ResumeTiming();
  }
  CloseRepeatStore(s);
}
BENCHMARK(BM_AddDailyScheduleSeriesYear)->Unit(benchmark::kMillisecond);

}  // namespace
