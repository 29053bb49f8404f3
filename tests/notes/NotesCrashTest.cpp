// A child process commits, deletes, refiles and saves notes and is killed at a random moment,
// hundreds of times over one set. After every kill the set opens, every finished operation is
// there, no deleted note returns and nothing foreign appears.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteIndexOrder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <random>
#include <thread>

namespace {

using namespace notes;

struct Note {
  std::string body;
  int folder = 0;
};
using Model = std::map<std::string, Note>;  // by subject

Model ModelOf(const NotesSet& set) {
  Model m;
  for (const NoteIndexEntry& e : set.entries) {
    std::string s, b;
    EXPECT_TRUE(ReadNoteStreams(set, e, s, b));
    EXPECT_EQ(m.count(s), 0u) << "note twice: " << s;
    m[s] = Note{b, e.folderId};
  }
  return m;
}

void Journal(int fd, const std::string& line) {
  std::string l = line + "\n";
  if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) ::_exit(3);
}

// The child: runs operations until it is killed, saying before and after each one what it does.
[[noreturn]] void RunChild(const std::string& name, const std::string& journal, unsigned seed, int run) {
  int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  if (fd < 0) ::_exit(2);
  std::mt19937 rng(seed);
  NotesBook book;
  if (OpenNotesSet(name, book.set, 1000).status != OpenStatus::Ok) ::_exit(4);
  for (int i = 0;; ++i) {
    const int op = static_cast<int>(rng() % 10);
    auto& entries = book.set.entries;
    if (op <= 3 || entries.empty()) {
      const std::string subject = "n" + std::to_string(run) + "-" + std::to_string(i);
      const std::string body = "b" + std::to_string(i) + std::string(rng() % 3000, 'x');
      const int folder = static_cast<int>(rng() % 2);
      Journal(fd, "W " + subject + " " + std::to_string(folder) + " " + body);
      book.currentFolder = folder;
      NoteIndexEntry e = NewNoteIndexEntry(book, 1000 + i);
      int at = InsertNoteEntry(entries, e, 0x10, nullptr, subject);
      if (!WriteNoteRecord(book.set, static_cast<std::size_t>(at), subject, body, 1000 + i)) ::_exit(5);
    } else if (op <= 5) {
      const std::size_t at = rng() % entries.size();
      std::string subject, old;
      if (!ReadNoteStreams(book.set, entries[at], subject, old)) ::_exit(6);
      const std::string body = "c" + std::to_string(i) + std::string(rng() % 5000, 'y');
      Journal(fd, "W " + subject + " " + std::to_string(entries[at].folderId) + " " + body);
      if (!WriteNoteRecord(book.set, at, subject, body, 1000 + i)) ::_exit(7);
    } else if (op == 6) {
      const std::size_t at = rng() % entries.size();
      std::string subject, body;
      if (!ReadNoteStreams(book.set, entries[at], subject, body)) ::_exit(8);
      Journal(fd, "D " + subject);
      if (!DeleteNoteRecord(book.set, at)) ::_exit(9);
    } else if (op <= 8) {
      const std::size_t at = rng() % entries.size();
      std::string subject, body;
      if (!ReadNoteStreams(book.set, entries[at], subject, body)) ::_exit(10);
      const int target = entries[at].folderId == 0 ? 1 : 0;
      Journal(fd, "F " + subject + " " + std::to_string(target));
      book.currentFolder = FindFolderById(book.set, entries[at].folderId);
      RecountNotes(book);
      book.currentNote = static_cast<int>(at);
      if (!FileCurrentNote(book, FindFolderById(book.set, target), nullptr, 1000 + i)) ::_exit(11);
    } else {
      Journal(fd, "S");
      if (!SaveNotesFile(book.set, name).ok) ::_exit(12);
    }
    Journal(fd, "E");
  }
}

// Applies one finished operation of a journal to `model`: a note written, deleted or refiled.
void Apply(const std::string& operation, Model& model) {
  std::istringstream op(operation);
  std::string kind, subject;
  op >> kind >> subject;
  if (kind == "W") {
    int folder = 0;
    op >> folder;
    std::string body;
    op.get();
    std::getline(op, body);
    model[subject] = Note{body, folder};
  } else if (kind == "D") {
    model.erase(subject);
  } else if (kind == "F") {
    int folder = 0;
    op >> folder;
    model[subject].folder = folder;
  }
}

// Applies the finished operations of the journal to `model`; the unfinished one goes to `open`.
void Replay(const std::string& journal, Model& model, std::vector<std::string>& open) {
  std::istringstream in(journal);
  std::string line;
  std::vector<std::string> pending;
  while (std::getline(in, line)) {
    if (line == "E") {
      Apply(pending.empty() ? std::string() : pending.back(), model);
      pending.clear();
    } else {
      pending.push_back(line);
    }
  }
  open = pending;
}

TEST_F(NotesTest, KilledAtAnyMomentTheSetKeepsEveryFinishedOperation) {
  {
    NotesSet set = NewNotesSet();
    set.name = name_;
    set.folders.push_back(MakeFolderEntry("Second", 0, 0, 0x10, 1));
    ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  }
  const std::string journal = dir_ + "/journal";
  Model model;
  std::mt19937 rng(20261217);
  constexpr int kRuns = 250;
  int killedMidOperation = 0;
  for (int run = 0; run < kRuns; ++run) {
    ::unlink(journal.c_str());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(name_, journal, static_cast<unsigned>(rng()), run);
    // The kill lands while the child works, however slowly a busy machine starts it.
    for (int wait = 0; wait < 5000; ++wait) {
      struct stat st {};
      if (::stat(journal.c_str(), &st) == 0 && st.st_size > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 8000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status) << " in run " << run;

    Model expected = model;
    std::vector<std::string> open;
    Replay(Slurp(journal), expected, open);
    OpenResult r;
    NotesSet set = Open(&r);
    ASSERT_EQ(r.status, OpenStatus::Ok) << "run " << run;
    ASSERT_FALSE(set.readOnly);
    Model actual = ModelOf(set);
    std::string unfinished;
    if (!open.empty()) {
      ++killedMidOperation;
      std::istringstream op(open.back());
      std::string kind;
      op >> kind >> unfinished;
    }
    for (const auto& [subject, note] : expected) {
      if (subject == unfinished) continue;
      auto it = actual.find(subject);
      ASSERT_NE(it, actual.end()) << "lost " << subject << " in run " << run;
      EXPECT_EQ(it->second.body, note.body) << subject << " in run " << run;
      EXPECT_EQ(it->second.folder, note.folder) << subject << " in run " << run;
    }
    for (const auto& [subject, note] : actual)
      ASSERT_TRUE(expected.count(subject) || subject == unfinished) << "foreign or deleted " << subject << " in run " << run;
    model = actual;
  }
  EXPECT_GT(killedMidOperation, kRuns / 4);
}

// Save As back and forth between two sets, each time over working files that an earlier run left
// beside the target (foreign notes in a folder of their own), with notes written between, killed
// at a random moment hundreds of times. The set the next start opens holds every finished
// operation and nothing foreign; the target of a Save As cut short is its old self, the whole new
// set, or damaged, never a mix; no temporary of a replacement stays once the sets were opened.
struct SaveAsRun {
  Model model;  // the open set's notes
  std::string current;
};

// The set as an open would show it (a damaged one: no notes).
NotesSet OpenForCheck(const std::string& name) {
  NotesSet set;
  OpenNotesSet(name, set, 1000);
  return set;
}

[[noreturn]] void RunSaveAsChild(const std::string& current, const std::string& other, const std::string& journal,
                                 unsigned seed, int run) {
  int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  if (fd < 0) ::_exit(2);
  std::mt19937 rng(seed);
  NotesSet set;
  if (OpenNotesSet(current, set, 1000).status != OpenStatus::Ok) ::_exit(4);
  // One Save As a run, so that its target is the other set as the run found it; after it the
  // notes written go into the new set.
  bool savedAs = false;
  for (int i = 0;; ++i) {
    const int op = static_cast<int>(rng() % (savedAs ? 4 : 8));
    if (op <= 2 || set.entries.empty()) {
      const std::string subject = "n" + std::to_string(run) + "-" + std::to_string(i);
      const std::string body = "b" + std::to_string(i) + std::string(rng() % 4000, 'x');
      Journal(fd, "W " + subject + " 0 " + body);
      NoteIndexEntry e;
      e.flags = kEntryNew;
      e.created = 1000 + i;
      e.identity = NewNoteIdentity();
      set.entries.push_back(e);
      if (!WriteNoteRecord(set, set.entries.size() - 1, subject, body, 1000 + i)) ::_exit(5);
    } else if (op == 3) {
      const std::size_t at = rng() % set.entries.size();
      std::string subject, body;
      if (!ReadNoteStreams(set, set.entries[at], subject, body)) ::_exit(6);
      Journal(fd, "D " + subject);
      if (!DeleteNoteRecord(set, at)) ::_exit(7);
    } else if (op == 4) {
      Journal(fd, "V");
      if (!SaveNotesFile(set, set.name).ok) ::_exit(8);
    } else {
      Journal(fd, "S " + other);
      // "C": the new set is whole and remembered, as the program does it.
      if (!SaveNotesFile(set, other, [fd](const std::string&) { Journal(fd, "C"); }).ok) ::_exit(9);
      savedAs = true;
    }
    Journal(fd, "E");
  }
}

std::set<std::string> SubjectsOf(const Model& m) {
  std::set<std::string> out;
  for (const auto& [subject, note] : m) out.insert(subject);
  return out;
}

TEST_F(NotesTest, KilledSavesAsOverWorkingFilesOfAnEarlierRunLoseNothingAndTakeNothingIn) {
  const std::string a = dir_ + "/a.hnf", b = dir_ + "/b.hnf";
  SaveAsRun state;
  for (const std::string& name : {a, b}) {
    NotesSet set = NewNotesSet();
    set.name = name;
    ASSERT_TRUE(SaveNotesFile(set, name).ok);
  }
  state.current = a;
  const std::string journal = dir_ + "/journal";
  std::mt19937 rng(47);
  constexpr int kRuns = 300;
  int killedInSaveAs = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::string other = state.current == a ? b : a;
    PlantForeignWorkingFiles(other, "foreign-" + std::to_string(run));
    // What the other set holds now, with and without its working files: the two old selves a
    // Save As cut short may leave.
    const std::set<std::string> oldWhole = SubjectsOf(ModelOf(OpenForCheck(other)));
    std::set<std::string> oldSaved;
    std::error_code ignored;
    for (unsigned ext : {kExtWorkingRecords, kExtWorkingFolderList})
      std::filesystem::rename(MakeNotesFileName(other, ext), MakeNotesFileName(other, ext) + ".aside", ignored);
    oldSaved = SubjectsOf(ModelOf(OpenForCheck(other)));
    for (unsigned ext : {kExtWorkingRecords, kExtWorkingFolderList})
      std::filesystem::rename(MakeNotesFileName(other, ext) + ".aside", MakeNotesFileName(other, ext), ignored);
    ::unlink(journal.c_str());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunSaveAsChild(state.current, other, journal, static_cast<unsigned>(rng()), run);
    for (int wait = 0; wait < 5000; ++wait) {
      struct stat st {};
      if (::stat(journal.c_str(), &st) == 0 && st.st_size > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 12000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status) << " in run " << run;

    // The journal replayed: finished operations change the model, a finished Save As the open set.
    std::istringstream lines(Slurp(journal));
    std::string line, pending;
    std::string unfinishedWrite, unfinishedTarget;
    while (std::getline(lines, line)) {
      if (line == "C") {
        // The new set is whole and the one the next start opens, whether or not "E" follows.
        state.current = pending.substr(2);
        continue;
      }
      if (line != "E") {
        pending = line;
        continue;
      }
      Apply(pending, state.model);
      pending.clear();
    }
    if (!pending.empty()) {
      std::istringstream op(pending);
      std::string kind, subject;
      op >> kind >> subject;
      if (kind == "W" || kind == "D") unfinishedWrite = subject;
      if (kind == "S" && subject != state.current) unfinishedTarget = subject;
    }

    // The set the next start opens: every finished operation, nothing foreign.
    OpenResult r;
    NotesSet set;
    r = OpenNotesSet(state.current, set, 1000);
    ASSERT_EQ(r.status, OpenStatus::Ok) << "run " << run;
    ASSERT_EQ(r.workingMessage, 0u) << "run " << run;
    Model actual = ModelOf(set);
    for (const auto& [subject, note] : state.model) {
      if (subject == unfinishedWrite) continue;
      auto it = actual.find(subject);
      ASSERT_NE(it, actual.end()) << "lost " << subject << " in run " << run;
      EXPECT_EQ(it->second.body, note.body) << subject << " in run " << run;
    }
    for (const auto& [subject, note] : actual)
      ASSERT_TRUE(state.model.count(subject) || subject == unfinishedWrite) << "foreign or deleted " << subject << " in run " << run;
    state.model = actual;

    // The target of a Save As cut short: its old self (with or without the working files it had),
    // the whole new set, or damaged.
    if (!unfinishedTarget.empty()) {
      ++killedInSaveAs;
      NotesSet target;
      const OpenResult t = OpenNotesSet(unfinishedTarget, target, 1000);
      ASSERT_TRUE(t.status == OpenStatus::Ok || t.status == OpenStatus::Damaged) << "run " << run;
      if (t.status == OpenStatus::Ok) {
        const std::set<std::string> got = SubjectsOf(ModelOf(target));
        EXPECT_TRUE(got == SubjectsOf(state.model) || got == oldWhole || got == oldSaved) << "a mix of two sets in run " << run;
      }
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string n = entry.path().filename().string();
      EXPECT_FALSE(n.rfind(".a.hn", 0) == 0 || n.rfind(".b.hn", 0) == 0) << "a temporary stayed: " << n << " in run " << run;
    }
  }
  EXPECT_GT(killedInSaveAs, kRuns / 10);
}

}  // namespace
