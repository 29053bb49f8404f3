// The card features over 30,000 cards: importing and exporting separated text, a query over
// every card, deleting 10,000 cards and undoing it. Everything lives in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "cardfile/CardAppend.h"
#include "cardfile/CardDelete.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardQuery.h"
#include "cardfile/CardTextExport.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardSort.h"
#include <cstring>
#include "cardfile/CardsToNewCardfile.h"
#include "cardfile/WorkingFile.h"

using namespace card;

namespace {

// Times card operations on cardfiles imported from generated text. Each benchmark owns a Folder,
// which redirects the home variables and is deleted on return; it is declared first, so it
// outlives the states that refer to its files. Most benchmarks get their cards through OpenPeople,
// which runs the same import that the import benchmark measures. A failed setup step there aborts
// the program, while a failed timed step is reported through SkipWithError.
struct Folder {
  std::string dir;
  Folder() {
    char tmpl[] = "/tmp/cardfeatbench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, dir.c_str(), 1);
    SetCardDataFolder(dir + "/");
  }
  ~Folder() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
};

// 30,000 rows of realistic contacts, a quoted note on every fifth.
std::string PeopleCsv(int rows) {
  // The split before the last "a" is needed: a hex escape takes in all hex digits that follow, so
  // "\xADa" would be read as one oversized character.
  static const char* last[] = {"Smith", "M\xC3\xBCller", "Garc\xC3\xAD" "a", "Rossi", "Nov\xC3\xA1k", "Jensen", "Dubois"};
  static const char* first[] = {"Anna", "Bo", "Carla", "Dmitri", "Eva", "Farid", "Greta", "Hugo"};
  static const char* city[] = {"Oslo", "Rome", "Lyon", "Brno", "Porto", "Graz"};
  std::mt19937 rng(30000);
  std::string csv = "Last,First,Company,Street,City,Phone,Email,Note\r\n";
  for (int i = 0; i < rows; ++i) {
    csv += last[rng() % 7];
    csv += ',';
    csv += first[rng() % 8];
    // The firm's name holds a comma, so it needs the quotes to stay one field.
    csv += ",\"Firm " + std::to_string(rng() % 900) + ", Ltd\",";
    csv += std::to_string(rng() % 200) + " Long Street," + city[rng() % 6] + ",+47 " + std::to_string(10000000 + rng() % 89999999);
    csv += ",person" + std::to_string(i) + "@example.org,";
    // The quoted note contains a line break, so rows and text lines differ: 30,000 rows make
    // 36,001 lines with the header. Other rows end with an empty note.
    if (i % 5 == 0) csv += "\"Met at the fair.\r\nCall back in May.\"";
    csv += "\r\n";
  }
  return csv;
}

// Imports the people into a new cardfile under the given name and opens it. The text is generated
// once and kept for later calls, but the import and opening run each time, so callers that need
// this in a loop pause the timer.
OpenCardfileState OpenPeople(Folder& folder, const std::string& name) {
  static const std::string csv = PeopleCsv(30000);
  TextImportPlan plan = PlanTextImport(csv, {}, false);
  const std::string path = folder.dir + "/" + name;
  if (!WriteImportedCardfile(plan, path)) std::abort();
  OpenCardfileState st;
  InitCardFileState(st);
  if (!CardFileOpen(st, path, false)) std::abort();
  return st;
}

void BM_ImportCsvRows30000(benchmark::State& state) {
  Folder folder;
  const std::string csv = PeopleCsv(30000);
  for (auto _ : state) {
    // Planning and writing are both timed; the text is made beforehand, and each round writes to
    // the same path.
    TextImportPlan plan = PlanTextImport(csv, {}, false);
    if (plan.error || !WriteImportedCardfile(plan, folder.dir + "/in.hcf")) state.SkipWithError("import failed");
  }
}
BENCHMARK(BM_ImportCsvRows30000)->Unit(benchmark::kMillisecond);

void BM_ExportCsvCards30000(benchmark::State& state) {
  Folder folder;
  OpenCardfileState st = OpenPeople(folder, "out.hcf");
  const std::vector<int> all = AllCardNumbers(st);
  for (auto _ : state)
    if (!ExportCardsAsText(st, all, {}, folder.dir + "/out.csv").ok) state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportCsvCards30000)->Unit(benchmark::kMillisecond);

void BM_MatchQueryCards30000(benchmark::State& state) {
  Folder folder;
  OpenCardfileState st = OpenPeople(folder, "q.hcf");
  std::string names;
  ReadFieldNames(st, names);
  CardQuery q;
  // The cards spell the city "Rome", so matches depend on the comparison ignoring case. About one
  // card in six has it.
  MakeQueryCondition(names, st.fieldCount, "City", "=", "rome", q.conditions[0]);
  q.used[0] = true;
  std::vector<std::string> texts;
  // Card texts are read into memory first, which leaves file access out of the timed matching.
  for (const auto& e : st.index) {
    CardBody body;
    ReadCardRecord(st, e, body);
    texts.push_back(body.text);
  }
  for (auto _ : state) {
    int hits = 0;
    for (const auto& t : texts) hits += CardMatchesQuery(q, t);
    // Keeps the compiler from dropping the matching because its result is otherwise unused.
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_MatchQueryCards30000)->Unit(benchmark::kMillisecond);

void BM_QueryIntoNewCardfileCards30000(benchmark::State& state) {
  Folder folder;
  OpenCardfileState st = OpenPeople(folder, "n.hcf");
  std::string names;
  ReadFieldNames(st, names);
  // CardsToNewCardfile is given no query as an argument, so the condition goes into the shared
  // one. It is reset first to clear anything set earlier.
  CardQuery& q = TheCardQuery();
  q = CardQuery{};
  MakeQueryCondition(names, st.fieldCount, "City", "=", "rome", q.conditions[0]);
  q.used[0] = true;
  const OpenCardfileState source = st;
  for (auto _ : state) {
    CardfileSet set;
    // Each round starts from a copy of the opened state, because the call may change the one it
    // gets. The copying is part of the measured time.
    OpenCardfileState open = source;
    if (!CardsToNewCardfile(set, open, 1, kScopeCardText)) state.SkipWithError("query failed");
  }
}
BENCHMARK(BM_QueryIntoNewCardfileCards30000)->Unit(benchmark::kMillisecond);

void BM_AddFieldCards30000(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    state.PauseTiming();
    // The rewrite changes the cards, so each round needs a newly imported cardfile; the timer is
    // paused meanwhile.
    OpenCardfileState st = OpenPeople(folder, "f.hcf");
    std::string names;
    ReadFieldNames(st, names);
    FieldChangeEntry added{};
    added.kind = 1;
    added.position = 1;
    // Six bytes: the five letters and the closing zero.
    std::memcpy(added.name, "Title", 6);
    // Inserts the name after the first line, in keeping with position 1 counted from 0: Last,
    // Title, First and so on.
    const std::string newNames = names.substr(0, names.find('\n') + 1) + "Title\r\n" + names.substr(names.find('\n') + 1);
    state.ResumeTiming();
    if (!RewriteAndSortCards(st, {added}, true, newNames)) state.SkipWithError("rewrite failed");
  }
}
BENCHMARK(BM_AddFieldCards30000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoDeleteCards10000(benchmark::State& state) {
  Folder folder;
  OpenCardfileState st = OpenPeople(folder, "d.hcf");
  for (auto _ : state) {
    state.PauseTiming();
    // The range leaves out one end, as 5000 to 15000 must give 10,000 cards. The timed undo brings
    // them back, so the next round can delete the same range from the same state.
    if (DeleteChosenCards(st, kDeleteRange, {5000, 15000}, nullptr) != 10000) state.SkipWithError("delete failed");
    state.ResumeTiming();
    if (!UndoCardRecord(st)) state.SkipWithError("undo failed");
  }
}
BENCHMARK(BM_UndoDeleteCards10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 15,000 cards appended to 15,000 with one field of their own added to the cardfile (every
// existing card rewritten), then sorted, duplicates kept.
void BM_AppendCards15000Into15000(benchmark::State& state) {
  Folder folder;
  const std::string mine = PeopleCsv(15000);
  // The incoming cards name their first field otherwise: it becomes a field of its own.
  std::string theirs = mine;
  // Replaces the four letters of "Last" in the header only; the rows stay equal, so both cardfiles
  // hold the same 15,000 people.
  theirs.replace(0, 4, "Surname");
  if (!WriteImportedCardfile(PlanTextImport(theirs, {}, false), folder.dir + "/theirs.hcf")) std::abort();
  if (!WriteImportedCardfile(PlanTextImport(mine, {}, false), folder.dir + "/mine.hcf")) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(WorkingFilePath(folder.dir + "/mine.hcf").c_str());  // no recovery offer
    OpenCardfileState st;
    InitCardFileState(st);
    if (!CardFileOpen(st, folder.dir + "/mine.hcf", false)) std::abort();
    AppendSource source;
    if (!ReadAppendSource(st, folder.dir + "/theirs.hcf", source)) std::abort();
    std::string names;
    ReadFieldNames(st, names);
    // Incoming field 0 has no counterpart, marked -1, and the others map to their own number: -1,
    // 1, 2 up to 7. Using the open file's field count works because both texts have eight columns.
    std::vector<int> map{-1};
    for (int t = 1; t < st.fieldCount; ++t) map.push_back(t);
    AppendFieldPlan plan;
    if (PlanAppendFields(names, st.fieldCount, source.names, source.fieldCount, map, plan) != AppendPlanResult::Ok)
      std::abort();
    state.ResumeTiming();
    // With both copies of duplicates kept, all 15,000 incoming cards must be counted; any other
    // number ends the run with an error.
    const int appended = AppendCardsFrom(st, source, plan, kKeepBoth);
    if (appended != 15000) {
      state.SkipWithError(("append failed: " + std::to_string(appended)).c_str());
      break;
    }
  }
}
BENCHMARK(BM_AppendCards15000Into15000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
