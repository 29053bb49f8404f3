// The vCard and vCalendar imports on large texts made here: 100,000 vCards (2.1 with
// quoted-printable and 3.0 mixed) read and mapped to card texts; 30,000 appended to a card
// file; 10,000 events (480 repeating) read, mapped and handed to the event store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cardfile/CardServices.h"
#include "cardfile/WorkingFile.h"
#include "exchange/EventStoreServices.h"
#include "exchange/ImportServices.h"
#include "exchange/VCardMapping.h"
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

void BM_MapVCards100000(benchmark::State& state) {
  const std::string text = MakeVCards(100000);
  exch::SlotLabels labels;
  for (int k = 0; k < exch::kLabelledSlots; ++k) labels[k] = "Label " + std::to_string(k + 1);
  const std::vector<int> map = exch::MapVCardFieldsByName("Label 2\r\nLabel 3\r\nLabel 19\r\nLabel 26\r\n", 4, labels);
  const std::vector<int> index = {0, 1, -1};
  for (auto _ : state) {
    std::string converted;
    const std::string_view normal = vobj::NormalizeVObjectInput(text, converted);
    vobj::VObjectReader reader({}, 4, true);
    reader.rows().reserve(100000);
    vobj::VBlockCursor cursor{normal};
    vobj::VBlock block;
    while (vobj::NextVCardBlock(cursor, block)) {
      reader.ClearCurrentRow();
      if (reader.ParseVObjectText(block.text, block.firstLine) > 0) reader.PushVObjectRow();
    }
    std::size_t bytes = 0;
    for (const vobj::VObjectRow& row : reader.rows()) {
      exch::VCardCardText t = exch::BuildVCardCardText(row, map, 4, labels);
      bytes += t.text.size() + exch::VCardIndexLine(row, map, index, t.text).size();
    }
    benchmark::DoNotOptimize(bytes);
    if (reader.rows().size() != 100000) state.SkipWithError("not every card was read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MapVCards100000)->Unit(benchmark::kMillisecond);

void BM_AppendVCards30000(benchmark::State& state) {
  const std::string text = MakeVCards(30000);
  char tmpl[] = "/tmp/exchbench-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  ::setenv("HOME", dir.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  card::SetCardDataFolder(dir + "/");
  for (auto _ : state) {
    state.PauseTiming();
    card::OpenCardfileState st;
    card::NewCardBook(st, "Last name\r\nFirst name\r\nHome phone\r\nInternet e-mail\r\n");
    state.ResumeTiming();
    exch::ImportOutcome outcome;
    exch::ImportVCardText(st, text, false, &outcome);
    if (outcome.imported != 30000) state.SkipWithError("not every card was appended");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendVCards30000)->Unit(benchmark::kMillisecond);

void BM_ImportVCalendar10000(benchmark::State& state) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  const char* rules[] = {"D1 #10", "W1 MO WE FR #20", "MP1 1+ MO #12", "MD1 1 15 LD #6"};
  for (int i = 0; i < 10000; ++i) {
    const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
    char start[32];
    std::snprintf(start, sizeof start, "2024%02d%02dT%02d0000", month, day, 8 + i % 10);
    text += "BEGIN:VEVENT\r\nDTSTART:" + std::string(start) + "\r\nDTEND:" + std::string(start) +
            "\r\nSUMMARY:Event " + std::to_string(i) + "\r\nDESCRIPTION:Some words about it\r\n";
    if (i % 21 == 0 && i / 21 < 480) text += std::string("RRULE:") + rules[i % 4] + "\r\n";
    text += "END:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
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
