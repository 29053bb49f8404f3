// Speed of the upgrade of an older calendar's calls log (ten years, 15 calls a day) and of the
// schedule file checker over ten years of 15 entries a day, on bytes built in memory.
#include "platform/maker/TimeLibrary.h"
#include "store/CalendarFileCheck.h"
#include "store/CalendarStore.h"
#include "store/DayIndex.h"
#include "store/OlderCalendarConversion.h"
#include "store/OlderDayFileConversion.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace store;

// Builds ten-year day files as single strings with TenYears and times a conversion, a check or an
// upgrade over them. An Env comes first in each benchmark, so the home folders and the UTC time
// library are set before the data is built, and it removes its folder when the benchmark ends. The
// benchmarks that work on bytes in memory make one untimed call first and skip on a bad result, so
// a quick rejection is not timed as work. The intermediate calendar instead goes through a file in
// Env's folder and is tested inside the loop.
struct Env {
  Env() {
    char pattern[] = "/tmp/hv-upgrade-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
      std::filesystem::create_directories(folder + "/" + var);
      ::setenv(var, (folder + "/" + var).c_str(), 1);
    }
    zn::TimeLibraryConfig config;
    config.systemZone = "UTC";
    config.cityFile = folder + "/none.dat";
    zn::ConfigureTimeLibrary(config);
  }
  ~Env() { std::filesystem::remove_all(folder); }
  std::string folder;
};

// Ten years from 2001 of a day store; `day` gives a day's text.
template <typename F>
std::string TenYears(const std::string& tag, F day) {
  std::string data = BuildTagHeader(tag);
  data.resize(kFirstBlockOffset, '\0');
  YearDirectory dir;
  for (int y = 0; y < 10; ++y) {
    const std::int64_t at = static_cast<std::int64_t>(data.size());
    // Years are counted from 1900: y = 0 gives 101 for 2001 and y = 9 gives 110 for 2010. The
    // block offset is narrowed to 32 bits, so the string must stay below 2 GiB.
    dir.entries[y] = {static_cast<std::int16_t>(101 + y), static_cast<std::int32_t>(at)};
    // The block has room for 366 days while the loop fills 365, so the last entry stays as
    // BuildYearBlock left it. The texts gather apart because the first one's offset is the end of
    // the block.
    std::string block = BuildYearBlock(at, 366), texts;
    std::int64_t next = at + static_cast<std::int64_t>(block.size());
    for (int d = 0; d < 365; ++d) {
      const std::string text = day(d);
      DayEntry e;
      e.dataOffset = static_cast<std::int32_t>(next);
      e.dataLength = static_cast<std::int32_t>(text.size());
      EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + d * kDayEntrySize);
      texts += text;
      next += static_cast<std::int64_t>(text.size());
    }
    data += block + texts;
  }
  // The directory goes in last: its offsets are known once the years are appended, and appending
  // may move the string's buffer.
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  return data;
}

void BM_ConvertOlderCallsTenYears(benchmark::State& state) {
  Env env;
  const std::string data = TenYears(OlderStoreTag(kCallsKind), [](int d) {
    std::string text;
    // The escape \x7f ends at the s, which is no hex digit; a note beginning with a to f would be
    // swallowed by it. The 15 tabs here and the 81 below make 96 a day.
    for (int c = 0; c < 15; ++c) text += std::string(4, '\x80') + "Call number " + std::to_string(d) + "\x7fsome note\t";
    return text + std::string(81, '\t');
  });
  std::string out, error;
  if (!ConvertOlderDayFileBytes(kCallsKind, data, {}, out, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ConvertOlderDayFileBytes(kCallsKind, data, {}, out, error));
  }
  state.counters["days"] = 3650;
}
BENCHMARK(BM_ConvertOlderCallsTenYears)->Unit(benchmark::kMillisecond);

// Ten years of an older schedule, 15 entries a day, moved from local to UTC dates five hours west.
void BM_ConvertOlderScheduleTenYears(benchmark::State& state) {
  Env env;
  std::string entry(8, '\x80');
  entry += "Meeting\x7fnotes~";
  const std::string empty = std::string(8, '\x80') + "\x7f~";
  const std::string data = TenYears(OlderStoreTag(kScheduleKind), [&](int) {
    std::string text;
    for (int slot = 0; slot < 96; ++slot) text += (slot % 6 == 0 ? entry + empty + empty : std::string()) + "\t";
    return text;
  });
  OlderCalendarZone zone;
  // 20 quarter hours are five hours, whatever the arguments.
  zone.offsetQuarters = [](int, int) { return 20; };
  std::string out, error;
  if (!ConvertOlderCalendarBytes(data, {}, zone, out, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ConvertOlderCalendarBytes(data, {}, zone, out, error));
  }
}
BENCHMARK(BM_ConvertOlderScheduleTenYears)->Unit(benchmark::kMillisecond);

void BM_CheckCalendarTenYears(benchmark::State& state) {
  Env env;
  const std::string entry = std::string(8, '\x81') + "Meeting\x7fnotes~";
  const std::string empty = std::string(8, '\x80') + "\x7f~";
  const std::string data = TenYears(CurrentStoreTag(kScheduleKind), [&](int) {
    // Slot 0 has four bytes and its tab but no entry. Entries stand in slots 6, 12 and so on to
    // 90, which makes 15.
    std::string text = std::string(4, '\x80') + "\t";
    for (int slot = 1; slot < 96; ++slot) text += (slot % 6 == 0 && slot / 6 <= 15 ? entry + empty + empty : std::string()) + "\t";
    return text;
  });
  std::string log;
  if (CheckCalendarBytes(data, log) != 1 || !log.empty()) state.SkipWithError("the sound file was reported");
  for (auto _ : state) {
    benchmark::DoNotOptimize(CheckCalendarBytes(data, log));
  }
}
BENCHMARK(BM_CheckCalendarTenYears)->Unit(benchmark::kMillisecond);

// Ten years of an intermediate-form calendar (2001-2010, 15 events a day), read, filed by start
// day and written back in memory.
void BM_UpgradeIntermediateCalendarTenYears(benchmark::State& state) {
  Env env;
  int year = 2001;
  std::vector<std::string> perYear;
  const std::string data = TenYears(LoadStoreText(kScheduleUpgradeTagId, 9), [&](int d) {
    // TenYears calls this with d from 0 to 364 for one year after another. The first d = 0 finds
    // perYear empty and stays in 2001; the next one moves to 2002, and the last year is 2010.
    if (d == 0 && !perYear.empty()) ++year;
    perYear.push_back({});
    StoreDayList day;
    // Sized at once and kept until DayText returns, since the day is given the events' addresses.
    std::vector<StoreEvent> events(15);
    for (int i = 0; i < 15; ++i) {
      StoreTime t(year, 1, 1, 8, 0, 0);
      t.AddDayTime(d, 0, i * 30, 0);
      events[static_cast<std::size_t>(i)].body.start = t.Value();
      events[static_cast<std::size_t>(i)].body.end = t.Value() + 1800;
      events[static_cast<std::size_t>(i)].entry.subject = "Meeting " + std::to_string(i);
      day.AddEventToDay(&events[static_cast<std::size_t>(i)]);
    }
    return day.DayText();
  });
  CalendarStorePaths paths;
  paths.calendar = env.folder + "/CAL.HVW";
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the first Read.
  std::ofstream(paths.calendar, std::ios::binary) << data;
  std::string error;
  for (auto _ : state) {
    CalendarStore calendar;
    CalendarStoreOutput out;
    if (!calendar.Read(paths, error) || !calendar.Build(out, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out.calendar.data());
  }
  state.counters["days"] = 3650;
}
BENCHMARK(BM_UpgradeIntermediateCalendarTenYears)->Unit(benchmark::kMillisecond);

}  // namespace
