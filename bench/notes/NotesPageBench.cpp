// The notes view over a notebook of 2,000 notes holding 20 MB of rich text (offscreen): the
// book made and its first page painted, a switch to another page, a switch just after the
// subject was changed in a folder sorted by subject, Save after one changed page, a search of
// every note through the Find Notes box, and a key typed into a note of 200 KB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

#include <cstdlib>
#include <string>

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

struct BenchBook {
  std::string dir, name;
  HWND main = nullptr;

  BenchBook() {
    char tmpl[] = "/tmp/notespagebench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, dir.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
      char subject[64];
      std::snprintf(subject, sizeof subject, "{\\rtf1 Subject %05d}", i);  // in subject order
      WriteNoteRecord(set, set.entries.size() - 1, subject, body, 1000 + i);
    }
    SaveNotesFile(set, name);
    RememberNotesFile(name);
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
  static BenchBook book;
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

// The text of a long note: 200 KB in lines of some 75 characters.
std::string LongNoteText() {
  std::string text;
  for (int line = 0; text.size() < 200 * 1024; ++line)
    text += "Line " + std::to_string(line) + " of a long note, typed and kept over many months of meetings.\r\n";
  return text;
}

// One key typed into the body editor of a 200 KB note, near its start, as the desktop delivers
// it, and everything it sets off until the program is idle again (the page painted; no pause
// long enough for the page to be stored). CPU time of the whole process; the first key is the
// first typed into the page.
void BM_TypeKeyIn200KBNote(benchmark::State& state) {
  BenchBook& b = Book();
  b.Open();
  const std::string text = LongNoteText();
  SetWindowTextA(GetPageBodyEdit(), text.c_str());
  SetFocus(GetPageBodyEdit());
  SendMessageA(GetPageBodyEdit(), EM_SETSEL, 100, 100);
  hv::test::PumpUntilIdle();
  bench::ProcessCpuRuns runs(state);
  for (auto _ : state) {
    runs.Start();
    hv::test::Key(GetPageBodyEdit(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    hv::test::PumpUntilIdle();
    runs.Stop();
  }
  if (SendMessageA(GetPageBodyEdit(), WM_GETTEXTLENGTH, 0, 0) <= static_cast<LRESULT>(text.size()))
    state.SkipWithError("the keys typed nothing");
  SendMessageA(GetPageBodyEdit(), EM_SETMODIFY, FALSE, 0);
  b.Close();
}
BENCHMARK(BM_TypeKeyIn200KBNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The peer: the same key into a bare Qt rich text editor of the body editor's size and font,
// holding the same text, with nothing of ours around it (Qt's own relayout and repaint).
void BM_TypeKeyIn200KBNoteQtAlone(benchmark::State& state) {
  BenchBook& b = Book();
  b.Open();
  QWidget* body = hv::NativeWidget(GetPageBodyEdit());
  const QSize size = body ? body->size() : QSize(600, 400);
  const QFont font = body ? body->font() : QFont();
  b.Close();
  QTextEdit edit;
  edit.setFont(font);
  edit.resize(size);
  edit.setPlainText(QString::fromStdString(LongNoteText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  edit.show();
  edit.setFocus();
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(100);
  edit.setTextCursor(cursor);
  const auto length = edit.document()->characterCount();
  hv::test::PumpUntilIdle();
  bench::ProcessCpuRuns runs(state);
  for (auto _ : state) {
    runs.Start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&edit, &release);
    hv::test::PumpUntilIdle();
    runs.Stop();
  }
  if (edit.document()->characterCount() <= length) state.SkipWithError("the keys typed nothing");
}
BENCHMARK(BM_TypeKeyIn200KBNoteQtAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
