// One million time values converted to local fields and back, in a zone with summer time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"

namespace {

constexpr int kValues = 1000000;

std::vector<TimeValue> Values() {
  std::mt19937 random(1998);
  std::uniform_int_distribution<TimeValue> spread(315532800, 1893455999);  // 1980-2029
  std::vector<TimeValue> values(kValues);
  for (auto& v : values) v = spread(random);
  return values;
}

void Setup(const char* zone) {
  // Nothing of the user's settings is read or written.
  const auto home = std::filesystem::temp_directory_path() / "halvern-bench-time";
  std::filesystem::create_directories(home);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  zn::TimeLibraryConfig config;
  config.cityFile = (home / "no-cities.dat").string();
  config.systemZone = zone;
  zn::ConfigureTimeLibrary(config);
}

void BM_MillionBothWays(benchmark::State& state, const char* zone) {
  Setup(zone);
  const std::vector<TimeValue> values = Values();
  for (auto _ : state) {
    std::int64_t mismatches = 0;
    for (TimeValue v : values) {
      TimeFields f = *ZnLocalTime(&v);
      f.tm_isdst = -1;
      const TimeValue back = ZnMakeTime(&f);
      mismatches += back != v;  // only the repeated hour after summer time may differ
    }
    benchmark::DoNotOptimize(mismatches);
    state.counters["repeated_hour"] = static_cast<double>(mismatches);
  }
  state.SetItemsProcessed(state.iterations() * kValues * 2);
}

BENCHMARK_CAPTURE(BM_MillionBothWays, new_york, "EST5EDT,M3.2.0,M11.1.0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MillionBothWays, sydney, "AEST-10AEDT,M10.1.0,M4.1.0/3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MillionBothWays, kolkata, "IST-5:30")->Unit(benchmark::kMillisecond);

}  // namespace
