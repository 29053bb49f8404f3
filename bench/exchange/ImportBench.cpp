// The vCard and vCalendar imports on large texts made here: 100,000 vCards (2.1 with
// quoted-printable and 3.0 mixed) read and mapped to card texts; 30,000 appended to a card
// file; each beside abook converting the same vCards (process CPU time, every thread, the first
// run apart from the warm median); 10,000 events (480 repeating) read, mapped and handed to a counting store, and the same
// written into the calendar's stores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/PeerProgram.h"
#include "bench/support/ProcessCpuRuns.h"
#include "cardfile/CardServices.h"
#include "cardfile/WorkingFile.h"
#include "exchange/EventStoreServices.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "exchange/VCardMapping.h"
#include "exchange/VCardReading.h"
#include "engine/SlotEngine.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "store/StoreFile.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectReader.h"

namespace {

std::string MakeVCards(int n) {
  std::string text;
  text.reserve(static_cast<std::size_t>(n) * 300);
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    if (i % 2 == 0) {
      text += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Family" + id + ";Given\r\nFN:Given Family" + id +
              "\r\nORG:Company " + id + ";Sales\r\nTEL;HOME;VOICE:+44 20 7946 " + id +
              "\r\nTEL;CELL:+44 7700 900" + id +
              "\r\nADR;HOME;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;M=C3=BChlenweg " + id +
              "=0D=0AHinterhaus;Stadt;;12345;Deutschland\r\nEMAIL;INTERNET:person" + id +
              "@example.org\r\nEND:VCARD\r\n";
    } else {
      text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family" + id + ";Given;;;\r\nFN:Given Family" + id +
              "\r\nORG:Company\\, Ltd " + id + "\r\nTITLE:Engineer\r\nTEL;TYPE=WORK,VOICE:+1 555 0100 " + id +
              "\r\nTEL;TYPE=HOME:+1 555 0199\r\nitem1.ADR;TYPE=WORK:;;1 Infinite Loop\\nSuite " + id +
              ";Cupertino;CA;95014;USA\r\nitem1.X-ABLabel:work\r\nEMAIL;TYPE=INTERNET:p" + id +
              "@example.com\r\nNOTE:A note that is not routed\r\nEND:VCARD\r\n";
    }
  }
  return text;
}

// What an import pays to read and map the cards, as the import reads them: the blocks counted
// (their ends noted), then every card read once, its text and index line built over buffers that
// serve card after card. Returns the cards mapped.
std::size_t MapVCards(const std::string& text) {
  static const exch::SlotLabels labels = [] {
    exch::SlotLabels l;
    for (int k = 0; k < exch::kLabelledSlots; ++k) l[k] = "Label " + std::to_string(k + 1);
    return l;
  }();
  static const std::vector<int> map = exch::MapVCardFieldsByName("Label 2\r\nLabel 3\r\nLabel 19\r\nLabel 26\r\n", 4, labels);
  static const std::vector<int> index = {0, 1, -1};
  std::string converted;
  const std::string_view normal = vobj::NormalizeVObjectInput(text, converted);
  std::vector<std::uint32_t> blockEnds;
  const std::size_t blocks = vobj::CountVCardBlocks(normal, &blockEnds);
  vobj::VObjectReader reader({}, 4, true, exch::ReaderTexts());
  const std::string terminator = reader.texts().terminator;
  std::size_t skipped = 0, bytes = 0, mapped = 0;
  std::string cardText, note, line;
  exch::ReadVCardCards(reader, normal, [&](const vobj::VObjectRow& row) {
    exch::BuildVCardCardText(row, map, 4, labels, terminator, cardText, note);
    exch::VCardIndexLine(row, map, index, cardText, line);
    bytes += cardText.size() + note.size() + line.size();
    ++mapped;
    return true;
  }, [&](int, int, const std::string&) { ++skipped; }, {}, &blockEnds);
  benchmark::DoNotOptimize(bytes);
  return skipped == 0 && mapped == blocks ? mapped : 0;
}

// A private home for the card file benchmarks, removed with what they wrote there (tens of
// megabytes a run) when the program ends.
const std::string& CardHome() {
  struct Home {
    std::string dir;
    ~Home() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  };
  static const Home home = [] {
    char tmpl[] = "/tmp/exchbench-XXXXXX";
    std::string made = ::mkdtemp(tmpl);
    ::setenv("HOME", made.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", made.c_str(), 1);
    ::setenv("XDG_DATA_HOME", made.c_str(), 1);
    card::SetCardDataFolder(made + "/");
    return Home{made};
  }();
  return home.dir;
}

// The vCards into a new card file; returns the CPU seconds of the import and the cards appended.
std::pair<double, int> AppendVCards(const std::string& text) {
  card::OpenCardfileState st;
  card::NewCardBook(st, "Last name\r\nFirst name\r\nHome phone\r\nInternet e-mail\r\n");
  exch::ImportOutcome outcome;
  const double start = bench::ProcessCpuSeconds();
  exch::ImportVCardText(st, text, false, &outcome);
  return {bench::ProcessCpuSeconds() - start, outcome.imported};
}

void BM_MapVCards100000(benchmark::State& state) {
  const std::string text = MakeVCards(100000);
  bench::ProcessCpuRuns runs(state);
  for (auto _ : state) {
    runs.Start();
    const std::size_t mapped = MapVCards(text);
    runs.Stop();
    if (mapped != 100000) state.SkipWithError("not every card was read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MapVCards100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_AppendVCards30000(benchmark::State& state) {
  const std::string text = MakeVCards(30000);
  CardHome();
  bench::ProcessCpuRuns runs(state);
  for (auto _ : state) {
    const auto [cpu, imported] = AppendVCards(text);
    runs.Record(cpu);
    if (imported != 30000) state.SkipWithError("not every card was appended");
  }
}
BENCHMARK(BM_AppendVCards30000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// Against the peer: abook converting the same vCards, from a file, into its address book file.
// `ours` returns its CPU seconds, or a negative value when it failed.
template <class Ours>
void AgainstAbook(benchmark::State& state, const std::string& text, Ours&& ours) {
  const std::string abook = bench::FindPeerProgram("abook");
  if (abook.empty()) {
    state.SkipWithError("abook is not installed");
    return;
  }
  const std::string in = CardHome() + "/peer.vcf", out = CardHome() + "/peer.abook";
  std::ofstream(in, std::ios::binary) << text;
  bench::PeerPairs pairs(state);
  for (auto _ : state) {
    const bool oursFirst = pairs.OursFirst();
    double cpu = oursFirst ? ours() : 0;
    std::filesystem::remove(out);  // abook writes no file over another
    const std::optional<double> peer = bench::RunPeerCpuSeconds(
        {abook, "--convert", "--informat", "vcard", "--infile", in, "--outformat", "abook", "--outfile", out});
    if (!oursFirst) cpu = ours();
    if (!peer || cpu < 0) {
      state.SkipWithError(peer ? "our side failed" : "abook failed");
      break;
    }
    pairs.Record(cpu, *peer);
  }
}

void BM_MapVCardsAgainstAbook100000(benchmark::State& state) {
  const std::string text = MakeVCards(100000);
  AgainstAbook(state, text, [&] {
    const double start = bench::ProcessCpuSeconds();
    const bool complete = MapVCards(text) == 100000;
    return complete ? bench::ProcessCpuSeconds() - start : -1.0;
  });
}
BENCHMARK(BM_MapVCardsAgainstAbook100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_AppendVCardsAgainstAbook30000(benchmark::State& state) {
  const std::string text = MakeVCards(30000);
  AgainstAbook(state, text, [&] {
    const auto [cpu, imported] = AppendVCards(text);
    return imported == 30000 ? cpu : -1.0;
  });
}
BENCHMARK(BM_AppendVCardsAgainstAbook30000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// 10,000 events, 480 of them repeating (the pattern file's limit), the rest single.
std::string MakeVCalendar() {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  const char* rules[] = {"D1 #10", "W1 MO WE FR #20", "MP1 1+ MO #12", "MD1 1 15 LD #6"};
  // Four single events a day from 2020 on, two hours apart; the series before eight,
  // each at its own minute.
  const std::chrono::sys_days first = std::chrono::year{2020} / 1 / 1;
  for (int i = 0; i < 10000; ++i) {
    const bool repeating = i % 21 == 0 && i / 21 < 480;
    const std::chrono::year_month_day date{first + std::chrono::days{i / 4}};
    const int hour = repeating ? (i / 21) / 60 : 8 + 2 * (i % 4), minute = repeating ? (i / 21) % 60 : 0;
    char start[32], end[32];
    std::snprintf(start, sizeof start, "%04d%02u%02uT%02d%02d00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), hour, minute);
    std::snprintf(end, sizeof end, "%.9s%02d%02d00", start, hour, minute + (repeating ? 0 : 45));
    text += "BEGIN:VEVENT\r\nDTSTART:" + std::string(start) + "\r\nDTEND:" + std::string(end) +
            "\r\nSUMMARY:Event " + std::to_string(i) + "\r\nDESCRIPTION:Some words about it\r\n";
    if (repeating) text += std::string("RRULE:") + rules[i % 4] + "\r\n";
    text += "END:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
  return text;
}

// Read, mapped and handed to a store that only counts: the import's own part.
void BM_ImportVCalendar10000(benchmark::State& state) {
  const std::string text = MakeVCalendar();
  int stored = 0;
  exch::EventStore().storeCalendarEvent = [&](CalendarEventRecord&, const exch::ImportRepeatRecord*) { return ++stored; };
  for (auto _ : state) {
    stored = 0;
    exch::ImportOutcome outcome;
    exch::ImportVCalendarText(text, &outcome);
    if (stored != 10000) state.SkipWithError("not every event was handed over");
  }
  exch::ResetEventStore();
}
BENCHMARK(BM_ImportVCalendar10000)->Unit(benchmark::kMillisecond);

// The same import with every event and every occurrence written into the calendar's stores, a
// new calendar each round.
void BM_ImportVCalendarIntoStores10000(benchmark::State& state) {
  const std::string text = MakeVCalendar();
  char tmpl[] = "/tmp/exchcal-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
    std::filesystem::create_directories(dir + "/" + var);
    ::setenv(var, (dir + "/" + var).c_str(), 1);
  }
  zn::TimeLibraryConfig config;
  config.systemZone = "UTC0";
  config.cityFile = dir + "/no-cities.dat";
  zn::ConfigureTimeLibrary(config);
  std::filesystem::create_directories(zn::DataFolder());  // the repeating-records file's folder
  exch::ResetEventStore();
  static int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string base = dir + "/Cal" + std::to_string(round++);
    store::ClearJournalCheckedFlags();
    store::SetOpenCalendarBasePath(base);
    state.ResumeTiming();
    exch::ImportOutcome outcome;
    exch::ImportVCalendarText(text, &outcome);
    if (outcome.imported != 10000) {
      static std::string why;
      why = "not every event was stored: " + std::to_string(outcome.imported) + " " +
            (outcome.skipped.empty() ? std::string() : outcome.skipped.front());
      state.SkipWithError(why.c_str());
      break;
    }
    state.PauseTiming();
    SlotEngineDestroy();
    state.ResumeTiming();
  }
  zn::ConfigureTimeLibrary({});
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImportVCalendarIntoStores10000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Parts of the mapping measured apart: cutting the blocks, and parsing them without routing.
void BM_CutVCardBlocks100000(benchmark::State& state) {
  const std::string text = MakeVCards(100000);
  for (auto _ : state) {
    vobj::VBlockCursor cursor{text};
    vobj::VBlock block;
    int n = 0;
    while (vobj::NextVCardBlock(cursor, block)) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_CutVCardBlocks100000)->Unit(benchmark::kMillisecond);

void BM_ParseVCardBlocks100000(benchmark::State& state) {
  const std::string text = MakeVCards(100000);
  for (auto _ : state) {
    vobj::VBlockCursor cursor{text};
    vobj::VBlock block;
    std::size_t n = 0;
    while (vobj::NextVCardBlock(cursor, block)) n += vobj::ParseVObjects(block.text, block.firstLine).objects.size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ParseVCardBlocks100000)->Unit(benchmark::kMillisecond);

}  // namespace
