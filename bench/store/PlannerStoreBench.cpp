// Speed of the planner store's day reads, journal writes and saves, on a store in a temporary
// folder (the user's own data is never touched).
#include "bench/support/ProcessCpuRuns.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/EventTurn.h"
#include "store/DayRecord.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace store;

constexpr TimeValue kFirstDay = 1041422400;  // 1 January 2003, noon UTC

struct BenchStore {
  BenchStore() {
    char pattern[] = "/tmp/hv-store-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
      std::string dir = folder + "/" + var;
      std::filesystem::create_directories(dir);
      ::setenv(var, dir.c_str(), 1);
    }
    zn::TimeLibraryConfig config;
    config.systemZone = "UTC";
    config.cityFile = folder + "/none.dat";
    zn::ConfigureTimeLibrary(config);
    base = folder + "/Bench";
    SetOpenCalendarBasePath(base);
  }
  ~BenchStore() { std::filesystem::remove_all(folder); }
  std::string folder, base;
};

// A day of a dozen calls of about eighty bytes each, as a busy calls log holds.
DayBlocks BusyDay(int day, int generation) {
  DayBlocks blocks;
  ClearDayRecord(blocks, kCallsKind);
  for (int slot = 0; slot < 96; slot += 8) {
    std::string& block = blocks[static_cast<std::size_t>(slot / 12)];
    std::string field = std::string(24, '\x81') + "Call " + std::to_string(day) + "/" + std::to_string(generation) +
                        std::string(40, 'x') + "\x7f" "note\t";
    std::size_t at = 0;
    for (int i = 0; i < slot % 12; ++i) at = block.find('\t', at) + 1;
    block.replace(at, 1, field);
  }
  return blocks;
}

void FillYear(const std::string& base, int generation) {
  for (int d = 0; d < 366; ++d) WriteDayRecord(base, kFirstDay + d * 86400, BusyDay(d, generation), true, kCallsKind);
}

// A saved year with every day pending in the journal as well, as the read benchmarks start.
void FillSavedAndPendingYear(const std::string& base) {
  FillYear(base, 0);
  SaveStoreFiles(base, base, kCallsKind);
  FillYear(base, 1);
}

void BM_ReadOneDay(benchmark::State& state) {
  BenchStore bench;
  FillSavedAndPendingYear(bench.base);
  DayBlocks blocks;
  int d = 0;
  for (auto _ : state) {
    int r = ReadDayRecord(bench.base, kFirstDay + (d++ % 366) * 86400, blocks, kCallsKind, true, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadOneDay)->MeasureProcessCPUTime()->Repetitions(5);

// The same reads as the program makes them: in turns of the event loop, 31 days a turn as a
// month's paint reads them. The files are looked at once a turn; a read is then its record's.
void BM_ReadOneDayInATurn(benchmark::State& state) {
  BenchStore bench;
  FillSavedAndPendingYear(bench.base);
  DayBlocks blocks;
  // The first read a user pays: the store's files opened and its index read.
  DropOpenStore(bench.base, kCallsKind);
  const double before = bench::ProcessCpuSeconds();
  {
    const sys::EventTurn first;
    benchmark::DoNotOptimize(ReadDayRecord(bench.base, kFirstDay, blocks, kCallsKind, true, true));
  }
  state.counters["first_us"] = (bench::ProcessCpuSeconds() - before) * 1e6;
  int d = 0;
  std::optional<sys::EventTurn> turn;
  for (auto _ : state) {
    if (d % 31 == 0) {
      turn.reset();
      turn.emplace();
    }
    int r = ReadDayRecord(bench.base, kFirstDay + (d++ % 366) * 86400, blocks, kCallsKind, true, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadOneDayInATurn)->MeasureProcessCPUTime()->Repetitions(5);

// The floor: one positioned read of a record of the same size from the journal, nothing else.
void BM_PreadOneDayRecord(benchmark::State& state) {
  BenchStore bench;
  FillSavedAndPendingYear(bench.base);
  std::string journal;
  StoreFileNames(nullptr, &journal, bench.base, kCallsKind);
  const std::string record = JoinDayText(BusyDay(1, 1), kCallsKind);
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  std::string buffer(record.size(), '\0');
  int d = 0;
  for (auto _ : state) {
    const off_t at = static_cast<off_t>(d++ % 366) * static_cast<off_t>(record.size()) % (size - static_cast<off_t>(record.size()));
    benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
  }
  ::close(fd);
}
BENCHMARK(BM_PreadOneDayRecord)->MeasureProcessCPUTime()->Repetitions(5);

void BM_WriteOneDayThroughJournal(benchmark::State& state) {
  BenchStore bench;
  FillYear(bench.base, 0);
  SaveStoreFiles(bench.base, bench.base, kCallsKind);
  const DayBlocks day = BusyDay(7, 2);
  int d = 0;
  for (auto _ : state) {
    int r = WriteDayRecord(bench.base, kFirstDay + (d++ % 366) * 86400, day, true, kCallsKind);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_WriteOneDayThroughJournal);

// The four day stores of a calendar with a busy year saved and every other day changed since.
struct FourStores {
  FourStores() {
    for (int kind : {kScheduleKind, kCallsKind, kDayListKind}) {
      for (int d = 0; d < 366; ++d) WriteDayRecord(bench.base, kFirstDay + d * 86400, Day(d, 0), true, kind);
      SaveStoreFiles(bench.base, bench.base, kind);
      for (int d = 0; d < 366; d += 2) WriteDayRecord(bench.base, kFirstDay + d * 86400, Day(d, 1), true, kind);
    }
    for (int list = 0; list < 5; ++list) WriteDayRecord(bench.base, ToDoKey(103, list), Day(list, 0), true, kToDoKind);
  }
  // Schedule days begin with their packed words, whose bytes all have bit 7 set.
  static DayBlocks Day(int d, int generation) {
    DayBlocks blocks = BusyDay(d, generation);
    blocks[0].insert(0, 4, '\x81');
    return blocks;
  }
  BenchStore bench;
};

// The days a view shows, a store at a time: `days` days from the first of the year in each of
// the three dated stores, and the year's five to-do lists. Like a view, it keeps its day
// buffers from one repaint to the next.
struct ShownDays {
  explicit ShownDays(int days) {
    for (int kind : {kScheduleKind, kCallsKind, kDayListKind, kToDoKind}) {
      std::vector<DayRead>& range = stores.emplace_back();
      const int count = kind == kToDoKind ? 5 : days;
      for (int d = 0; d < count; ++d) range.push_back({kind == kToDoKind ? ToDoKey(103, d) : kFirstDay + d * 86400, 0, {}});
    }
  }
  int Read(const std::string& base) {
    int found = 0;
    const int kinds[] = {kScheduleKind, kCallsKind, kDayListKind, kToDoKind};
    for (std::size_t i = 0; i < stores.size(); ++i) {
      ReadDayRange(base, kinds[i], stores[i], true, true);
      for (const DayRead& read : stores[i]) found += read.result == 1;
    }
    return found;
  }
  std::vector<std::vector<DayRead>> stores;
};

void BM_ReadMonthOfFourStores(benchmark::State& state) {
  FourStores stores;
  ShownDays month(35);
  if (month.Read(stores.bench.base) != 3 * 35 + 5) state.SkipWithError("days missing");
  for (auto _ : state) benchmark::DoNotOptimize(month.Read(stores.bench.base));
}
BENCHMARK(BM_ReadMonthOfFourStores)->Unit(benchmark::kMicrosecond);

void BM_ReadYearOfFourStores(benchmark::State& state) {
  FourStores stores;
  ShownDays year(366);
  if (year.Read(stores.bench.base) != 3 * 366 + 5) state.SkipWithError("days missing");
  for (auto _ : state) benchmark::DoNotOptimize(year.Read(stores.bench.base));
}
BENCHMARK(BM_ReadYearOfFourStores)->Unit(benchmark::kMillisecond);

void BM_SaveYearOf366ChangedDays(benchmark::State& state) {
  BenchStore bench;
  FillYear(bench.base, 0);
  SaveStoreFiles(bench.base, bench.base, kCallsKind);
  int generation = 1;
  for (auto _ : state) {
    state.PauseTiming();
    FillYear(bench.base, generation++);
    state.ResumeTiming();
    int r = SaveStoreFiles(bench.base, bench.base, kCallsKind);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_SaveYearOf366ChangedDays)->Unit(benchmark::kMillisecond);

}  // namespace
