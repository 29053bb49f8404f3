// A notebook of 2,000 notes holding 20 MB of rich text: opening it, and saving after one changed
// page (fsync included); the first search over it and over 20,000 notes (200 MB). Everything
// lives in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/support/ProcessCpuRuns.h"

#include "notes/NotesFileName.h"
#include "notes/NoteSearch.h"
#include "notes/NotesSave.h"
#include "notes/NotesSet.h"

using namespace notes;

namespace {

constexpr int kNotes = 2000;
constexpr std::size_t kBodyBytes = 10 * 1024;  // 2,000 x 10 KB = 20 MB

struct BenchSet {
  std::string dir;
  std::string name;
  std::int64_t streamBytes = 0;  // of every note's subject and body

  explicit BenchSet(int notes) {
    char tmpl[] = "/tmp/notesbench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, dir.c_str(), 1);
    SetNotesDataFolder(dir);
    name = dir + "/bench.hnf";
    NotesSet set;
    OpenNotesSet(name, set, 1);
    std::string body = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (body.size() < kBodyBytes - 8) body += "Meeting notes and plans \\b bold\\b0 text\\par ";
    body += "}";
    for (int i = 0; i < notes; ++i) {
      NoteIndexEntry e;
      e.created = 1000 + i;
      e.identity = NewNoteIdentity();
      set.entries.push_back(e);
      WriteNoteRecord(set, set.entries.size() - 1, "{\\rtf1 Subject " + std::to_string(i) + "}", body, 1000 + i);
    }
    SaveNotesFile(set, name);
    for (const NoteIndexEntry& e : set.entries) streamBytes += e.StreamBytes();
  }
  ~BenchSet() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
};

BenchSet& Files(int notes = kNotes) {
  static std::map<int, std::unique_ptr<BenchSet>> sets;
  std::unique_ptr<BenchSet>& set = sets[notes];
  if (!set) set = std::make_unique<BenchSet>(notes);
  return *set;
}

// The process's resident memory, now and at its peak since the last ResetPeakMemory, in bytes.
std::int64_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size())) * 1024;
  return 0;
}
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_OpenNotesSet2000(benchmark::State& state) {
  BenchSet& files = Files();
  for (auto _ : state) {
    NotesSet set;
    OpenNotesSet(files.name, set, 1);
    std::string subject, body;
    ReadNoteStreams(set, set.entries.front(), subject, body);  // the first page shown
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_OpenNotesSet2000)->Unit(benchmark::kMillisecond);

void BM_SwitchNotePage2000(benchmark::State& state) {
  BenchSet& files = Files();
  NotesSet set;
  OpenNotesSet(files.name, set, 1);
  std::size_t i = 0;
  for (auto _ : state) {
    std::string subject, body;
    ReadNoteStreams(set, set.entries[i++ % set.entries.size()], subject, body);
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_SwitchNotePage2000)->Unit(benchmark::kMicrosecond);

void BM_SaveOneChangedPage2000(benchmark::State& state) {
  BenchSet& files = Files();
  NotesSet set;
  OpenNotesSet(files.name, set, 1);
  int round = 0;
  for (auto _ : state) {
    WriteNoteRecord(set, 7, "{\\rtf1 changed}", "{\\rtf1 page " + std::to_string(round++) + "}", 5000);
    SaveResult r = SaveNotesFile(set, files.name);
    if (!r.ok) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveOneChangedPage2000)->Unit(benchmark::kMillisecond);

// The first search after opening, as the user pays it: the set opened and every note's text read
// and scanned (the text is in no note, so the whole notebook is read), on all threads; the CPU
// time of the whole process, and the memory the search takes at its peak above what the process
// held before (peak_mb, of the first run: later runs reuse memory the first one left).
// "absent words" holds a letter no note holds, "planned texts" none that the notes lack: every
// note is read as text.
void SearchNotesFirst(benchmark::State& state, int notes, const char* text = "absent words") {
  BenchSet& files = Files(notes);
  NoteSearchRequest request;
  request.bodyText = text;
  request.flags = kScopeOnOrAfter | kSearchAllFolders;
  bench::ProcessCpuRuns runs(state);
  double peakMb = -1;
  for (auto _ : state) {
    ResetPeakMemory();
    const std::int64_t before = StatusBytes("VmRSS:");
    runs.Start();
    NotesBook book;
    OpenNotesSet(files.name, book.set, 1);
    auto hits = SearchNotes(book, request);
    benchmark::DoNotOptimize(hits);
    runs.Stop();
    if (peakMb < 0) peakMb = static_cast<double>(StatusBytes("VmHWM:") - before) / 1e6;
    if (!hits.empty()) state.SkipWithError("a note was found");
  }
  state.counters["peak_mb"] = peakMb;
  state.counters["text_mb"] = static_cast<double>(files.streamBytes) / 1e6;
}
void BM_SearchNotesFirst2000(benchmark::State& state) { SearchNotesFirst(state, 2000); }
BENCHMARK(BM_SearchNotesFirst2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
void BM_SearchNotesFirstCommonLetters2000(benchmark::State& state) { SearchNotesFirst(state, 2000, "planned texts"); }
BENCHMARK(BM_SearchNotesFirstCommonLetters2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
void BM_SearchNotesFirst20000(benchmark::State& state) { SearchNotesFirst(state, 20000); }
BENCHMARK(BM_SearchNotesFirst20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// Later searches of the open notebook: each reads the notes again, as the first does.
void BM_SearchNotesAgain2000(benchmark::State& state) {
  BenchSet& files = Files();
  NotesBook book;
  OpenNotesSet(files.name, book.set, 1);
  NoteSearchRequest request;
  request.bodyText = "absent words";
  request.flags = kScopeOnOrAfter | kSearchAllFolders;
  SearchNotes(book, request);
  for (auto _ : state) {
    auto hits = SearchNotes(book, request);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchNotesAgain2000)->Unit(benchmark::kMillisecond);

}  // namespace

