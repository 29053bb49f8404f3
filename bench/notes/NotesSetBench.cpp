// A notebook of 2,000 notes holding 20 MB of rich text: opening it, and saving after one changed
// page (fsync included). Everything lives in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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

  BenchSet() {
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
    for (int i = 0; i < kNotes; ++i) {
      NoteIndexEntry e;
      e.created = 1000 + i;
      e.identity = NewNoteIdentity();
      set.entries.push_back(e);
      WriteNoteRecord(set, set.entries.size() - 1, "{\\rtf1 Subject " + std::to_string(i) + "}", body, 1000 + i);
    }
    SaveNotesFile(set, name);
  }
  ~BenchSet() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
};

BenchSet& Files() {
  static BenchSet files;
  return files;
}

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

// The first search after opening: the set opened and every note's text read and scanned
// (the text is in no note, so the whole notebook is read).
void BM_SearchNotesFirst2000(benchmark::State& state) {
  BenchSet& files = Files();
  NoteSearchRequest request;
  request.bodyText = "absent words";
  request.flags = kScopeOnOrAfter | kSearchAllFolders;
  for (auto _ : state) {
    NotesBook book;
    OpenNotesSet(files.name, book.set, 1);
    NoteTextCache cache;
    auto hits = SearchNotes(book, request, cache);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchNotesFirst2000)->Unit(benchmark::kMillisecond);

// Later searches of the open notebook: the texts come from the cache.
void BM_SearchNotesAgain2000(benchmark::State& state) {
  BenchSet& files = Files();
  NotesBook book;
  OpenNotesSet(files.name, book.set, 1);
  NoteTextCache cache;
  NoteSearchRequest request;
  request.bodyText = "absent words";
  request.flags = kScopeOnOrAfter | kSearchAllFolders;
  SearchNotes(book, request, cache);
  for (auto _ : state) {
    auto hits = SearchNotes(book, request, cache);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchNotesAgain2000)->Unit(benchmark::kMillisecond);

}  // namespace

