// Opening, sorting, saving and searching a cardfile of 30,000 realistic cards (names, addresses,
// phones, a note on every fifth card), the search beside abook's query over the same cards. Everything lives in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardLookup.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardSort.h"
#include "cardfile/WorkingFile.h"
#include "bench/cardfile/CardBenchFiles.h"
#include "bench/support/PeerProgram.h"
#include "bench/support/ProcessCpuRuns.h"
#include "cardfile/CardFind.h"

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

// Find in the cards' texts for a text no card holds: every card read, from the saved file, in
// both directions (process CPU time, every thread).
void BM_FindCardText30000(benchmark::State& s) {
  BenchFiles& f = Files();
  OpenCardfileState st;
  InitCardFileState(st);
  if (!CardFileOpen(st, f.path, false)) s.SkipWithError("open failed");
  st.searchText = "Nowhere Street";
  bench::ProcessCpuRuns runs(s);
  bool forward = true;
  for (auto _ : s) {
    st.currentCard = st.CardCount() / 2;
    runs.Start();
    const CardTextHit hit = FindCardText(st, "", 0, 0, kFindCardTexts, forward, false);
    runs.Stop();
    forward = !forward;
    if (hit.card >= 0) s.SkipWithError("a card was found");
  }
}
BENCHMARK(BM_FindCardText30000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same cards in abook's address book file, and its query for the same text (it reads the
// whole file and looks at every entry).
void BM_FindCardTextAgainstAbook30000(benchmark::State& s) {
  const std::string abook = bench::FindPeerProgram("abook");
  if (abook.empty()) {
    s.SkipWithError("abook is not installed");
    return;
  }
  BenchFiles& f = Files();
  OpenCardfileState st;
  InitCardFileState(st);
  if (!CardFileOpen(st, f.path, false)) s.SkipWithError("open failed");
  const std::string book = f.dir + "/peer.abook";
  {
    static const char* keys[] = {"name", "", "address", "city", "zip", "phone", "mobile", "email"};
    std::ofstream out(book, std::ios::binary);
    out << "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n";
    CardBody body;
    for (int i = 0; i < st.CardCount(); ++i) {
      ReadCardRecord(st, st.index[static_cast<std::size_t>(i)], body);
      std::vector<std::string> lines;
      for (std::size_t at = 0; at < body.text.size();) {
        const std::size_t end = body.text.find("\r\n", at);
        lines.push_back(body.text.substr(at, end - at));
        at = end == std::string::npos ? body.text.size() : end + 2;
      }
      lines.resize(8);
      out << "\n[" << i << "]\nname=" << lines[1] << ' ' << lines[0] << '\n';
      for (int k = 2; k < 8; ++k) out << keys[k] << '=' << lines[static_cast<std::size_t>(k)] << '\n';
    }
  }
  st.searchText = "Nowhere Street";
  bench::PeerPairs pairs(s);
  bool forward = true;
  for (auto _ : s) {
    const auto ours = [&] {
      st.currentCard = st.CardCount() / 2;
      const double start = bench::ProcessCpuSeconds();
      const CardTextHit hit = FindCardText(st, "", 0, 0, kFindCardTexts, forward, false);
      forward = !forward;
      return hit.card < 0 ? bench::ProcessCpuSeconds() - start : -1.0;
    };
    const bool oursFirst = pairs.OursFirst();
    double cpu = oursFirst ? ours() : 0;
    // abook's query answers 1 when nothing matched: a run that ends at all counts.
    const std::optional<double> peer = bench::RunPeerCpuSeconds({abook, "--datafile", book, "--mutt-query", "Nowhere Street"}, true);
    if (!oursFirst) cpu = ours();
    if (!peer || cpu < 0) {
      s.SkipWithError(peer ? "a card was found" : "abook failed");
      break;
    }
    pairs.Record(cpu, *peer);
  }
}
BENCHMARK(BM_FindCardTextAgainstAbook30000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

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
