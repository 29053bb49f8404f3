// The notes view over a notebook of 2,000 notes holding 20 MB of rich text (offscreen): the
// book made and its first page painted, a switch to another page, a switch just after the
// subject was changed in a folder sorted by subject, Save after one changed page, a search of
// every note through the Find Notes box; and keys typed into a freshly loaded note of 200 KB (in
// a notebook of its own) beside a bare Qt editor.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/ProcessCpuRuns.h"
#include "notes/NotesFileName.h"
#include "notes/NotesSave.h"
#include "notes/NotesSet.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesSettings.h"
#include "notes/ui/NotesView.h"
#include "platform/win/NativeInput.h"
#include "platform/win/RichEdit.h"
#include "platform/win/TestSupport.h"

using namespace notes;

namespace {

constexpr int kNotes = 2000;
constexpr std::size_t kBodyBytes = 10 * 1024;

// The text of a long note: 200 KB in lines of some 75 characters.
std::string LongNoteText() {
  std::string text;
  for (int line = 0; text.size() < 200 * 1024; ++line)
    text += "Line " + std::to_string(line) + " of a long note, typed and kept over many months of meetings.\r\n";
  return text;
}

// A notebook in a folder of its own: `notes` notes of 10 KB of rich text, in subject order, and
// when asked a note of 200 KB (LongNoteText) after them.
struct BenchBook {
  std::string dir, name;
  HWND main = nullptr;

  BenchBook(int notes, bool longNote) {
    char tmpl[] = "/tmp/notespagebench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, dir.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetNotesDataFolder(dir);
    name = dir + "/bench.hnf";
    NotesSet set;
    OpenNotesSet(name, set, 1);
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    std::string body = head;
    while (body.size() < kBodyBytes - 8) body += "Meeting notes and plans \\b bold\\b0 text\\par ";
    body += "}";
    auto add = [&set](int i, const std::string& text) {
      NoteIndexEntry e;
      e.created = 1000 + i;
      e.identity = NewNoteIdentity();
      set.entries.push_back(e);
      char subject[64];
      std::snprintf(subject, sizeof subject, "{\\rtf1 Subject %05d}", i);  // in subject order
      WriteNoteRecord(set, set.entries.size() - 1, subject, text, 1000 + i);
    };
    for (int i = 0; i < notes; ++i) add(i, body);
    if (longNote) {
      std::string text = LongNoteText();
      for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.replace(at, 2, "\\par\n");
      add(notes, head + text + "}");
    }
    SaveNotesFile(set, name);
    hv::test::Init();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NotesPageBenchMain";
    RegisterClassA(&wc);
  }
  ~BenchBook() {
    // The windows go with the program: at exit the window system may already be gone.
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
  void Open() {
    SetNotesDataFolder(dir);
    RememberNotesFile(name);
    main = CreateWindowExA(0, "NotesPageBenchMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 900, 600, nullptr, nullptr, nullptr, nullptr);
    HWND book = CreateNoteBookWindow(nullptr, main);
    ShowWindow(main, SW_SHOW);
    ShowWindow(book, SW_SHOW);
    hv::test::PumpUntilIdle();
  }
  void Close() {
    if (main) DestroyWindow(main);
    main = nullptr;
    hv::test::PumpUntilIdle();
    TheNotes() = NotesView{};
  }
};

BenchBook& Book() {
  static BenchBook book(kNotes, false);
  return book;
}

// A short note and a long one after it.
BenchBook& LongNoteBook() {
  static BenchBook book(1, true);
  return book;
}

void BM_OpenNotesViewAndPaintFirstPage2000(benchmark::State& state) {
  BenchBook& b = Book();
  for (auto _ : state) {
    b.Open();
    state.PauseTiming();
    b.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenNotesViewAndPaintFirstPage2000)->Unit(benchmark::kMillisecond);

void BM_SwitchNotePageInView2000(benchmark::State& state) {
  BenchBook& b = Book();
  b.Open();
  int row = 0;
  for (auto _ : state) {
    row = 1 - row;
    SelectNoteRow(row);
    hv::test::PumpUntilIdle();
  }
  b.Close();
}
BENCHMARK(BM_SwitchNotePageInView2000)->Unit(benchmark::kMillisecond);

void BM_SwitchAfterSubjectChange2000(benchmark::State& state) {
  BenchBook& b = Book();
  b.Open();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The page to change is shown and the typed subject drawn before the clock runs: only the
    // switch that stores the change is measured, not the work of the previous one.
    SelectNoteRow(0);
    hv::test::PumpUntilIdle();
    const std::string subject = "Subject " + std::to_string(n++ % 2 ? 1 : 99999);
    SetWindowTextA(GetPageSubjectEdit(), subject.c_str());
    SendMessageA(GetPageSubjectEdit(), EM_SETMODIFY, TRUE, 0);
    hv::test::PumpUntilIdle();
    state.ResumeTiming();
    SelectNoteRow(1);
    hv::test::PumpUntilIdle();
  }
  b.Close();
}
BENCHMARK(BM_SwitchAfterSubjectChange2000)->Unit(benchmark::kMillisecond);

void BM_SaveAfterOneChangedPageInView2000(benchmark::State& state) {
  BenchBook& b = Book();
  b.Open();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetWindowTextA(GetPageBodyEdit(), ("changed " + std::to_string(n++)).c_str());
    SendMessageA(GetPageBodyEdit(), EM_SETMODIFY, TRUE, 0);
    state.ResumeTiming();
    NotepadCommand(4004, 0);
  }
  b.Close();
}
BENCHMARK(BM_SaveAfterOneChangedPageInView2000)->Unit(benchmark::kMillisecond);


// Find in the Find Notes box over all folders, for a text that is in no note: every note of the
// notebook is read and tested, and the box says that nothing was found (the message answered by
// the test mode). CPU time of the whole process, from the click to idle; the first run is the
// first search the program makes.
void BM_FindNotesInView2000(benchmark::State& state) {
  BenchBook& b = Book();
  b.Open();
  OpenNoteSearch();
  HWND dialog = TheNoteSearch().dialog;
  auto click = [&dialog](int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  SetDlgItemTextA(dialog, 309, "absent words");
  click(1578);  // More: the folders
  click(318);   // all folders
  hv::test::PumpUntilIdle();
  hv::test::ClearMessageBoxes();
  bench::ProcessCpuRuns runs(state);
  for (auto _ : state) {
    runs.Start();
    click(317);  // Find
    hv::test::PumpUntilIdle();
    runs.Stop();
  }
  if (!TheNoteSearch().hits.hits.empty() || static_cast<std::int64_t>(hv::test::MessageBoxCalls().size()) != state.iterations())
    state.SkipWithError("the search did not run over the notebook");
  CloseNoteSearch();
  b.Close();
}
BENCHMARK(BM_FindNotesInView2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// Typing into a 200 KB note as a user does: the note is opened in a fresh editor, the user
// pauses (the argument, in ms: a quick first key while a long text may still be laid out, or a
// later one), in which the program has its idle time, then types a first key and nine more, each
// with everything it sets off until the program is idle again (the page painted; no pause long
// enough for the page to be stored). CPU time of the whole process. Time is the first key after
// the load; counters: its median over the loads (first_ms) and its worst (first_max_ms, the
// process's very first key among them), the median of the later keys (median_ms), and the
// medians of the load until the editor starts to paint the note (shown_ms), until the program is
// first idle (load_ms) and of the pause after that (idle_ms).
class TypingRuns : public QObject {
 public:
  explicit TypingRuns(benchmark::State& state) : state_(state) {}
  ~TypingRuns() override {
    if (first_.empty()) return;
    state_.counters["first_ms"] = bench::Median(first_) * 1e3;
    state_.counters["first_max_ms"] = *std::max_element(first_.begin(), first_.end()) * 1e3;
    state_.counters["median_ms"] = bench::Median(warm_) * 1e3;
    state_.counters["shown_ms"] = bench::Median(shown_) * 1e3;
    state_.counters["load_ms"] = bench::Median(load_) * 1e3;
    state_.counters["idle_ms"] = bench::Median(idle_) * 1e3;
  }

  // load() opens the note and answers the editor's viewport; key() types one key and waits for
  // the program to be idle.
  template <class Load, class Key>
  void Run(std::chrono::milliseconds pauseMs, Load load, Key key) {
    double at = bench::ProcessCpuSeconds();
    const double start = at;
    QWidget* viewport = load();
    double loaded = bench::ProcessCpuSeconds();
    paintedAt_ = 0;
    if (viewport) viewport->installEventFilter(this);
    hv::test::PumpUntilIdle();
    if (viewport) viewport->removeEventFilter(this);
    shown_.push_back((paintedAt_ > 0 ? paintedAt_ : loaded) - start);
    load_.push_back(Lap(at));
    const auto pause = std::chrono::steady_clock::now() + pauseMs;
    while (std::chrono::steady_clock::now() < pause) {
      hv::test::PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    idle_.push_back(Lap(at));
    key();
    first_.push_back(Lap(at));
    state_.SetIterationTime(first_.back());
    for (int i = 0; i < 9; ++i) {
      key();
      warm_.push_back(Lap(at));
    }
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && paintedAt_ == 0) paintedAt_ = bench::ProcessCpuSeconds();
    return false;
  }

 private:
  static double Lap(double& at) {
    const double now = bench::ProcessCpuSeconds();
    return now - std::exchange(at, now);
  }

  benchmark::State& state_;
  double paintedAt_ = 0;
  std::vector<double> first_, warm_, shown_, load_, idle_;
};

constexpr int kTypingLoads = 12;

void BM_TypeKeyIn200KBNote(benchmark::State& state) {
  BenchBook& b = LongNoteBook();
  b.Open();
  SelectNoteRow(1);
  const auto length = static_cast<std::size_t>(SendMessageA(GetPageBodyEdit(), WM_GETTEXTLENGTH, 0, 0));
  b.Close();
  bool typed = true;
  TypingRuns runs(state);
  for (auto _ : state) {
    b.Open();
    runs.Run(
        std::chrono::milliseconds(state.range(0)),
        [&] {
          SelectNoteRow(1);
          SetFocus(GetPageBodyEdit());
          SendMessageA(GetPageBodyEdit(), EM_SETSEL, 100, 100);
          auto* body = qobject_cast<QAbstractScrollArea*>(hv::NativeWidget(GetPageBodyEdit()));
          return body ? body->viewport() : nullptr;
        },
        [] {
          hv::test::Key(GetPageBodyEdit(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
          hv::test::PumpUntilIdle();
        });
    typed = typed && length > 200 * 1024 &&
            static_cast<std::size_t>(SendMessageA(GetPageBodyEdit(), WM_GETTEXTLENGTH, 0, 0)) == length + 10;
    SendMessageA(GetPageBodyEdit(), EM_SETMODIFY, FALSE, 0);  // the note stays as stored
    b.Close();
  }
  if (!typed) state.SkipWithError("the keys did not all reach the long note");
}
BENCHMARK(BM_TypeKeyIn200KBNote)->ArgName("pause_ms")->Arg(300)->Arg(40)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kTypingLoads);

// The peer: the same keys into a fresh bare Qt rich text editor of the body editor's size and
// font, given the same text, with nothing of ours around it (Qt's own layout and repaint).
void BM_TypeKeyIn200KBNoteQtAlone(benchmark::State& state) {
  BenchBook& b = LongNoteBook();
  b.Open();
  QWidget* body = hv::NativeWidget(GetPageBodyEdit());
  const QSize size = body ? body->size() : QSize(600, 400);
  const QFont font = body ? body->font() : QFont();
  b.Close();
  const QString text = QString::fromStdString(LongNoteText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  bool typed = true;
  TypingRuns runs(state);
  for (auto _ : state) {
    std::optional<QTextEdit> edit;
    runs.Run(
        std::chrono::milliseconds(state.range(0)),
        [&] {
          edit.emplace();
          edit->setFont(font);
          edit->resize(size);
          edit->setPlainText(text);
          edit->show();
          edit->setFocus();
          QTextCursor cursor = edit->textCursor();
          cursor.setPosition(100);
          edit->setTextCursor(cursor);
          return edit->viewport();
        },
        [&] {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
          QApplication::sendEvent(&*edit, &press);
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
          QApplication::sendEvent(&*edit, &release);
          hv::test::PumpUntilIdle();
        });
    typed = typed && edit->document()->characterCount() == text.size() + 1 + 10;
  }
  if (!typed) state.SkipWithError("the keys did not all reach the editor");
}
BENCHMARK(BM_TypeKeyIn200KBNoteQtAlone)->ArgName("pause_ms")->Arg(300)->Arg(40)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kTypingLoads);

}  // namespace
