// Opening, sorting and saving a cardfile of 30,000 realistic cards (names, addresses, phones,
// a note on every fifth card). Everything lives in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardLookup.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardSort.h"
#include "cardfile/WorkingFile.h"
#include "bench/cardfile/CardBenchFiles.h"

using namespace card;

namespace {

void BM_OpenCardfile30000(benchmark::State& s) {
  BenchFiles& f = Files();
  for (auto _ : s) {
    OpenCardfileState st;
    InitCardFileState(st);
    if (!CardFileOpen(st, f.path, false)) s.SkipWithError("open failed");
    benchmark::DoNotOptimize(st.index.data());
  }
}
BENCHMARK(BM_OpenCardfile30000)->Unit(benchmark::kMillisecond);

void BM_SortCardfile30000Reversed(benchmark::State& s) {
  BenchFiles& f = Files();
  std::vector<CardIndexEntry> reversed(f.state.index.rbegin(), f.state.index.rend());
  for (auto _ : s) {
    s.PauseTiming();
    std::vector<CardIndexEntry> index = reversed;
    s.ResumeTiming();
    SortCardIndex(index, kSortAscending);
    benchmark::DoNotOptimize(index.data());
  }
}
BENCHMARK(BM_SortCardfile30000Reversed)->Unit(benchmark::kMillisecond);

void BM_SortCardfile30000Shuffled(benchmark::State& s) {
  BenchFiles& f = Files();
  std::vector<CardIndexEntry> shuffled = f.state.index;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(1));
  for (auto _ : s) {
    s.PauseTiming();
    std::vector<CardIndexEntry> index = shuffled;
    s.ResumeTiming();
    SortCardIndex(index, kSortAscending);
    benchmark::DoNotOptimize(index.data());
  }
}
BENCHMARK(BM_SortCardfile30000Shuffled)->Unit(benchmark::kMillisecond);

// A save over the open file: every body copied into a new file that replaces the old one
// (synced to the disk), then the working file emptied.
void BM_SaveCardfile30000(benchmark::State& s) {
  BenchFiles& f = Files();
  OpenCardfileState st;
  InitCardFileState(st);
  if (!CardFileOpen(st, f.path, false)) s.SkipWithError("open failed");
  for (auto _ : s) {
    if (!CardFileSave(st, f.path)) s.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveCardfile30000)->Unit(benchmark::kMillisecond);

// A typed look-up prefix to its card: a binary search of the sorted index.
void BM_FindCardByPrefix30000(benchmark::State& s) {
  BenchFiles& f = Files();
  const char* prefixes[] = {"sm", "Müller 5", "Weber 99", "zz", "Clark 1"};
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(FindCardByPrefix(f.state.index, prefixes[i++ % 5], kSortAscending));
  }
}
BENCHMARK(BM_FindCardByPrefix30000)->Unit(benchmark::kMicrosecond);

// Enter's list: the first 20 index lines holding the text.
void BM_CollectLookupHits30000(benchmark::State& s) {
  BenchFiles& f = Files();
  LookupHitList hits;
  for (auto _ : s) {
    hits.Collect(f.state.index, "rossi 9");
    benchmark::DoNotOptimize(hits.hits.data());
  }
}
BENCHMARK(BM_CollectLookupHits30000)->Unit(benchmark::kMicrosecond);

// Committing a renamed card of a 30,000-card cardfile: its record appended to the working
// file and the card moved to its sorted place.
void BM_CommitRenamedCard30000(benchmark::State& s) {
  BenchFiles& f = Files();
  OpenCardfileState st;
  InitCardFileState(st);
  if (!CardFileOpen(st, f.path, false)) s.SkipWithError("open failed");
  int round = 0;
  for (auto _ : s) {
    st.currentCard = (round * 7919) % st.CardCount();
    st.currentEntry = st.index[st.currentCard];
    const std::string text = (round % 2 ? "Aaron " : "Zander ") + std::to_string(round) + "\r\nAnna\r\n";
    ++round;
    if (!CommitCurrentCard(st, CardEdits{text, true, nullptr})) s.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_CommitRenamedCard30000)->Unit(benchmark::kMicrosecond);

// The rules one typed character in a 4,000-byte card asks.
void BM_CheckKeyIn4000ByteCard(benchmark::State& s) {
  std::string text;
  for (int i = 0; text.size() < 4000; ++i) text += "line " + std::to_string(i) + " of the card's free text\r\n";
  std::size_t caret = 0;
  for (auto _ : s) {
    caret = (caret + 997) % text.size();
    benchmark::DoNotOptimize(CheckDeleteKey(text, caret, caret, 8, true, kKeyBackspace, false));
    benchmark::DoNotOptimize(CaretLineState(text, caret, 8, kKeyEnter));
  }
}
BENCHMARK(BM_CheckKeyIn4000ByteCard)->Unit(benchmark::kMicrosecond);

}  // namespace
