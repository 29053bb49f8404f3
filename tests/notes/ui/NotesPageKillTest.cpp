// The program killed at random moments while its notes page stores typed pages, saves, and saves
// as over the other of two sets, which each time still has the working files of a killed earlier
// run. The child is this test program started again in the child's part; it drives the notes
// book with the page's own commands. After every kill the next start opens a notebook that
// holds every page whose store had finished, nothing of those working files, no damage message,
// and no temporary of a replacement beside its files.
#include "tests/notes/NotesTestSupport.h"
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/NoteSearch.h"
#include "notes/ui/NotesSettings.h"
#include "platform/sys/Paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using namespace notes;

constexpr const char* kChildVariable = "HALVERN_NOTES_PAGE_CHILD";

void Journal(int fd, const std::string& line) {
  const std::string l = line + "\n";
  if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) ::_exit(3);
}

// The notes book as the program makes it at start: the remembered set opened.
HWND StartNotesBook(const std::function<int(const std::string&, UINT)>& message) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "NotesPageKillMain";
  RegisterClassA(&wc);
  TheNotes() = NotesView{};
  TheNotes().ask.message = message;
  HWND main = CreateWindowExA(0, "NotesPageKillMain", "Notes", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 900, 560,
                              nullptr, nullptr, nullptr, nullptr);
  HWND book = CreateNoteBookWindow(nullptr, main);
  ShowWindow(main, SW_SHOW);
  ShowWindow(book, SW_SHOW);
  hv::test::PumpUntilIdle();
  return main;
}

// The child's part: "<data folder>|<journal>|<set a>|<set b>|<seed>|<run>" in the variable.
[[noreturn]] void RunChild(const std::string& orders) {
  std::vector<std::string> part;
  for (std::size_t at = 0;;) {
    const std::size_t bar = orders.find('|', at);
    part.push_back(orders.substr(at, bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  if (part.size() != 6) ::_exit(2);
  const int fd = ::open(part[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  if (fd < 0) ::_exit(2);
  hv::test::Init();
  sys::ReloadSettingsForTest();
  SetNotesDataFolder(part[0]);
  // Any message means the page met something it should not have.
  StartNotesBook([](const std::string&, UINT) -> int { ::_exit(20); });
  if (TheNotes().book.set.readOnly) ::_exit(21);
  const std::string a = part[2], b = part[3];
  std::string target;
  TheNotes().ask.saveName = [&target](const std::string&) { return target; };
  std::mt19937 rng(static_cast<unsigned>(std::stoul(part[4])));
  for (int i = 0; i < 2000; ++i) {
    const int op = static_cast<int>(rng() % 6);
    if (op <= 2) {
      const std::string subject = "p" + part[5] + "-" + std::to_string(i);
      const std::string body = "typed " + std::to_string(i) + " " + std::string(rng() % 2000, 'x');
      if (!TheNotes().book.blankPagePending) NotepadCommand(4108, 0);
      Journal(fd, "W " + subject + " " + body);
      SetWindowTextA(GetPageSubjectEdit(), subject.c_str());
      SetWindowTextA(GetPageBodyEdit(), body.c_str());
      SendMessageA(GetPageSubjectEdit(), EM_SETMODIFY, TRUE, 0);
      SendMessageA(GetPageBodyEdit(), EM_SETMODIFY, TRUE, 0);
      NotepadCommand(4108, 0);  // New Page stores the typed one
    } else if (op <= 4) {
      Journal(fd, "V");
      NotepadCommand(4004, 0);
    } else {
      // Save As over the other set, which still has the working files of a killed earlier run.
      target = TheNotes().book.set.name == a ? b : a;
      const std::string foreign = "foreign" + part[5] + "-" + std::to_string(i);
      PlantForeignWorkingFiles(target, foreign);
      Journal(fd, "S " + foreign);
      NotepadCommand(4003, 0);
    }
    Journal(fd, "E");
  }
  ::_exit(0);
}

TEST(NotesPageKill, KilledWhileThePageStoresSavesAndSavesAsTheNextStartLosesNothingAndTakesNothingIn) {
  if (const char* child = std::getenv(kChildVariable)) RunChild(child);
  char tmpl[] = "/tmp/notespagekill-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  struct RemoveAtEnd {
    std::string dir;
    ~RemoveAtEnd() { std::filesystem::remove_all(dir); }
  } removeAtEnd{dir};
  halvern_test::PointUserFoldersInto(dir + "/user");
  sys::ReloadSettingsForTest();
  const std::string data = dir + "/data";
  std::filesystem::create_directories(data);
  SetNotesDataFolder(data);
  hv::test::Init();
  const std::string a = dir + "/a.hnf", b = dir + "/b.hnf", journal = dir + "/journal";
  for (const std::string& name : {a, b}) {
    NotesSet set = NewNotesSet();
    set.name = name;
    ASSERT_TRUE(SaveNotesFile(set, name).ok);
  }
  RememberNotesFile(a);

  std::map<std::string, std::string> model;  // subject: body, every finished store
  std::mt19937 rng(1217);
  constexpr int kRuns = 40;
  int killedMidOperation = 0, killedInSaveAs = 0;
  for (int run = 0; run < kRuns; ++run) {
    sys::ReloadSettingsForTest();
    const std::string current = GetRememberedNotesFile();
    ASSERT_TRUE(current == a || current == b) << current;

    // The child's environment is made before the fork: nothing but exec runs after it.
    const std::string variable = std::string(kChildVariable) + "=" + data + "|" + journal + "|" + a + "|" + b + "|" +
                                 std::to_string(rng()) + "|" + std::to_string(run);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=NotesPageKill.*";
    char* argv[] = {exe, filter, nullptr};
    ::unlink(journal.c_str());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execve(exe, argv, env.data());
      ::_exit(127);
    }
    // The kill lands while the child works, however slowly a busy machine starts it.
    for (int wait = 0; wait < 30000; ++wait) {
      struct stat st {};
      if (::stat(journal.c_str(), &st) == 0 && st.st_size > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status) << " in run " << run;

    std::istringstream lines(Slurp(journal));
    std::string line, pending, unfinished;
    // The pages stored since the last Save As of the run: only the set that was open holds them.
    std::vector<std::string> fresh;
    while (std::getline(lines, line)) {
      if (line != "E") {
        pending = line;
        continue;
      }
      if (pending.rfind("W ", 0) == 0) {
        const std::size_t space = pending.find(' ', 2);
        model[pending.substr(2, space - 2)] = pending.substr(space + 1);
        fresh.push_back(pending.substr(2, space - 2));
      }
      if (pending.rfind("S ", 0) == 0) fresh.clear();
      pending.clear();
    }
    if (!pending.empty()) ++killedMidOperation;
    if (pending.rfind("S ", 0) == 0) ++killedInSaveAs;
    if (pending.rfind("W ", 0) == 0) unfinished = pending.substr(2, pending.find(' ', 2) - 2);

    // The next start, through the page.
    sys::ReloadSettingsForTest();
    std::vector<std::string> messages;
    HWND main = StartNotesBook([&messages](const std::string& text, UINT) {
      messages.push_back(text);
      return IDOK;
    });
    const NotesSet& set = TheNotes().book.set;
    const std::string opened = set.name;
    EXPECT_TRUE(messages.empty()) << messages.front() << " in run " << run;
    ASSERT_FALSE(set.readOnly) << "run " << run;
    std::map<std::string, std::string> shown;
    for (const NoteIndexEntry& e : set.entries) {
      std::string subject, body;
      ASSERT_TRUE(ReadNoteStreams(set, e, subject, body)) << "run " << run;
      shown[NoteStreamText(subject).toStdString()] = NoteStreamText(body).toStdString();
    }
    for (const auto& [subject, body] : model) {
      if (subject == unfinished) continue;
      auto it = shown.find(subject);
      ASSERT_NE(it, shown.end()) << "lost " << subject << " in run " << run;
      EXPECT_EQ(it->second, body) << subject << " in run " << run;
    }
    for (const auto& [subject, body] : shown)
      ASSERT_TRUE(model.count(subject) || subject == unfinished) << "foreign " << subject << " in run " << run;
    if (shown.count(unfinished)) model[unfinished] = shown[unfinished];
    const std::string beside = "." + sys::FileNamePart(set.name).substr(0, 1) + ".hn";
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      EXPECT_NE(entry.path().filename().string().rfind(beside, 0), 0u) << "a temporary stayed: " << entry.path() << " in run " << run;
    DestroyWindow(main);  // killed again: nothing asked, nothing saved
    hv::test::PumpUntilIdle();

    // The other set, when a Save As into it was cut short: its old self, the whole new set or
    // damaged, never the new notes beside the working files that the save was replacing.
    if (pending.rfind("S ", 0) == 0 && !fresh.empty()) {
      const std::string foreign = pending.substr(2);
      NotesSet target;
      OpenNotesSet(opened == a ? b : a, target, 1000);
      bool hasFresh = false, hasForeign = false;
      for (const NoteIndexEntry& e : target.entries) {
        std::string subject, body;
        ASSERT_TRUE(ReadNoteStreams(target, e, subject, body)) << "run " << run;
        const std::string text = NoteStreamText(subject).toStdString();
        hasFresh = hasFresh || std::find(fresh.begin(), fresh.end(), text) != fresh.end();
        hasForeign = hasForeign || text.rfind(foreign, 0) == 0;
      }
      EXPECT_FALSE(hasFresh && hasForeign) << "a mix of two sets in run " << run;
    }
    TheNotes() = NotesView{};
  }
  EXPECT_GT(killedMidOperation, kRuns / 4);
  EXPECT_GT(killedInSaveAs, 0);  // about a quarter of the kills land in one
}

}  // namespace
