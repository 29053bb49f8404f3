// Speed of the calendar search: ten years of entries on every working day in all four stores
// (schedule, calls, day list, to-do lists), searched for a text across the whole range.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar/files/CalendarSearch.h"
#include "calendar/rules/CalendarDates.h"
#include "panes/rules/ScheduleSlotField.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"

namespace {

// Builds a calendar store in a temporary home and times one search over it. Data() constructs the
// TenYears object on first use, which writes the days and to-do lists through the store's record
// functions and then saves the four kinds to files. The benchmark shares that object through its
// base path, so repeated calls by the library do not rebuild it. The folder is removed when the
// static object is destroyed at exit.
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

struct TenYears {
  std::string folder, base;
  int scheduleDays = 0;
  TenYears() {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/hv-search-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
      std::string dir = folder + "/" + var;
      std::filesystem::create_directories(dir);
      ::setenv(var, dir.c_str(), 1);
    }
    zn::TimeLibraryConfig config;
    // A fixed zone gives the same days and weekdays on any machine; it is set before the first
    // date is computed below.
    config.systemZone = "UTC";
    config.cityFile = folder + "/none.dat";
    zn::ConfigureTimeLibrary(config);
    base = folder + "/Busy";
    store::SetOpenCalendarBasePath(base);
    for (int year = 100; year < 110; ++year) {
      // Steps by calendar date, counting on LocalTimeOf to carry an excess day over: 32 January
      // becomes 1 February, and 32 December falls in the next year, which ends the loop. Years
      // count from 1900, so 100 to 109 means 2000 to 2009.
      for (TimeValue d = cal::LocalTimeOf(year, 0, 1, 12); ZnLocalTime(&d)->tm_year == year;
           d = cal::LocalTimeOf(year, ZnLocalTime(&d)->tm_mon, ZnLocalTime(&d)->tm_mday + 1, 12)) {
        const int weekday = ZnLocalTime(&d)->tm_wday;
        // tm_wday is 0 on Sunday and 6 on Saturday; the other days, 2,609 over the ten years, are
        // written.
        if (weekday == 0 || weekday == 6) continue;
        WriteDay(d);
      }
      for (int list = 0; list < 5; ++list) {
        store::DayBlocks blocks;
        store::ClearDayRecord(blocks, store::kToDoKind);
        for (int slot = 0; slot < 20; ++slot) {
          store::CalItem item;
          store::InitCalItem(item);
          item.text1 = "task " + std::to_string(slot) + " of the list";
          store::PutCalItem(item, slot, blocks, kAll, true);
        }
        store::WriteDayRecord(base, store::ToDoKey(year, list), blocks, true, store::kToDoKind);
      }
    }
    // Saved once per kind after all records are written, rather than after each day.
    for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
      store::SaveStoreFiles(base, base, kind);
  }
  void WriteDay(TimeValue d) {
    store::DayBlocks calls, items, schedule;
    store::ClearDayRecord(calls, store::kCallsKind);
    store::ClearDayRecord(items, store::kDayListKind);
    store::ClearDayRecord(schedule, store::kScheduleKind);
    for (int slot = 0; slot < 4; ++slot) {
      store::CallSlotRecord call;
      store::InitCallRecord(call);
      call.text1 = "call back the office about item " + std::to_string(slot);
      call.text2 = "a note on the call";
      store::WriteSlotRecord(call, slot, calls, kAll);
      store::CalItem item;
      store::InitCalItem(item);
      item.text1 = "buy paper and ink " + std::to_string(slot);
      store::PutCalItem(item, slot, items, kAll, true);
      ScheduleSlotEntries entries;
      entries[0].text = "meeting with the team " + std::to_string(slot);
      entries[0].flags = 0x80808080u | kScheduleHasText;
      // The four meetings land in slots 36, 40, 44 and 48, so none overwrites another.
      WriteScheduleSlot(entries, 36 + slot * 4, schedule);
    }
    store::WriteDayRecord(base, d, calls, true, store::kCallsKind);
    store::WriteDayRecord(base, d, items, true, store::kDayListKind);
    // Counts only the schedule writes that return 1; the benchmark reports the total, so a store
    // that was not filled as expected shows up beside the timing.
    if (store::WriteDayRecord(base, d, schedule, true, store::kScheduleKind) == 1) ++scheduleDays;
  }
  ~TenYears() {
    // With an error code, remove_all does not report a failed removal by throwing, which would end
    // the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

TenYears& Data() {
  static TenYears data;
  return data;
}

void BM_SearchCalendarTenYears(benchmark::State& state) {
  TenYears& data = Data();
  // Of the texts written, only the calls contain this word, and in small letters, so finding it
  // depends on ignoring case. It occurs 10,436 times: four calls on each of 2,609 days.
  calfiles::SearchQuery q{cal::LocalTimeOf(100, 0, 1, 12), cal::LocalTimeOf(109, 11, 31, 12), "OFFICE", "",
                          calfiles::kSearchSchedule | calfiles::kSearchCalls | calfiles::kSearchDayList |
                              calfiles::kSearchToDo};
  const calfiles::SearchLabels labels{"Schedule", "Calls", "Day list", "To do", "Item "};
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = calfiles::RunCalendarSearch(data.base, q, labels, 1u << 20).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["scheduleDays"] = data.scheduleDays;
}
BENCHMARK(BM_SearchCalendarTenYears)->Unit(benchmark::kMillisecond);

}  // namespace

