// The slot engine's two hot paths: building the local day on show from its stored UTC days (read
// from the schedule's files), and journalling a changed stored day.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/OneDayEventIO.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/TimeLibrary.h"
#include "store/StoreFile.h"

namespace {

TimeValue Utc(int year, int month, int day, int hour, int minute) {
  return static_cast<TimeValue>(zn::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60);
}

// A private calendar in a zone two hours east of UTC, with 50 events on the local day of
// 15 June 2021 spread over its two stored UTC days.
struct Calendar {
  Calendar() {
    char pattern[] = "/tmp/hv-engine-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      std::filesystem::create_directories(folder + "/" + var);
      ::setenv(var, (folder + "/" + var).c_str(), 1);
    }
    zn::TimeLibraryConfig config;
    config.systemZone = "EET-2";
    config.cityFile = folder + "/no-cities.dat";
    zn::ConfigureTimeLibrary(config);
    store::SetOpenCalendarBasePath(folder + "/Cal");
    OneDayEventIO io;
    io.OpenStoreFiles();
    // 16 events in the last two hours of 14 June UTC, 34 on 15 June UTC: all on the local day.
    OneDayEvent before(Utc(2021, 6, 14, 10, 0));
    for (int i = 0; i < 16; ++i) {
      const TimeValue start = Utc(2021, 6, 14, 22, 0) + (i / 2) * 900 + (i % 2) * 300;
      before.AddEvent(std::make_unique<SlotEvent>(start, start + 300, "Event " + std::to_string(i),
                                                  "A note of some length for the event").release());
    }
    io.SaveStoredDay(&before);
    OneDayEvent on(Utc(2021, 6, 15, 10, 0));
    for (int i = 0; i < 34; ++i) {
      const TimeValue start = Utc(2021, 6, 15, 0, 0) + i * 1200;
      on.AddEvent(std::make_unique<SlotEvent>(start, start + 600, "Event " + std::to_string(16 + i),
                                              "A note of some length for the event").release());
    }
    io.SaveStoredDay(&on);
    io.CloseStoreFiles();
  }
  ~Calendar() { std::filesystem::remove_all(folder); }
  std::string folder;
};

Calendar& TheCalendar() {
  static Calendar calendar;
  return calendar;
}

void BM_BuildLocalDayOfFiftyEvents(benchmark::State& state) {
  TheCalendar();
  OneDayEventIO io;
  io.OpenStoreFiles();
  const TimeValue noon = Utc(2021, 6, 15, 10, 0);
  io.BuildLocalDay(noon);
  int shown = 0;
  io.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
  if (shown != 50) state.SkipWithError("the local day does not hold 50 events");
  for (auto _ : state) {
    io.BuildLocalDay(noon);
    benchmark::DoNotOptimize(io.LocalDay().SlotAt(0));
  }
  io.CloseStoreFiles();
}
BENCHMARK(BM_BuildLocalDayOfFiftyEvents)->Unit(benchmark::kMicrosecond);

void BM_BuildLocalDayWithTextBlocks(benchmark::State& state) {
  TheCalendar();
  OneDayEventIO io;
  io.OpenStoreFiles();
  DayTextBlocks blocks;
  for (auto _ : state) {
    io.ReadLocalDay(blocks, Utc(2021, 6, 15, 10, 0));
    benchmark::DoNotOptimize(blocks[0].data());
  }
  io.CloseStoreFiles();
}
BENCHMARK(BM_BuildLocalDayWithTextBlocks)->Unit(benchmark::kMicrosecond);

void BM_WriteChangedDay(benchmark::State& state) {
  TheCalendar();
  OneDayEventIO io;
  io.OpenStoreFiles();
  io.BuildLocalDay(Utc(2021, 6, 15, 10, 0));
  OneDayEvent* day = io.Days().FindDay(Utc(2021, 6, 15, 10, 0));
  for (auto _ : state) {
    day->SetModified(1);
    if (io.SaveStoredDay(day) != 1) state.SkipWithError("the day was not journalled");
  }
  io.CloseStoreFiles();
}
BENCHMARK(BM_WriteChangedDay)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
