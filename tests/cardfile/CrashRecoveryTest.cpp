// A child process edits a cardfile and is killed at a random moment of a random edit; the
// recovery must bring back exactly the state before that edit or the state after it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

constexpr int kOps = 40;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kScripts = 4;  // forking a sanitized process is slow
#else
constexpr int kScripts = 10;
#endif
constexpr int kKillsPerScript = 30;
// Holds each save a moment between its replace and the emptying of the working file, so that
// random kills land in that window too.
int g_holdSignal = -1;  // in a child: told when a save enters that window
bool g_heldInOp = false;  // in the replay: the edit being replayed held a save
void HoldAfterReplace() {
  g_heldInOp = true;
  if (g_holdSignal >= 0) {
    const char held = 1;
    if (::write(g_holdSignal, &held, 1) != 1) ::_exit(7);
  }
  ::usleep(3000);
}

using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const OpenCardfileState& st) {
  Snapshot out;
  std::string names;
  EXPECT_EQ(ReadFieldNames(st, names), 1);
  out["names"] = names;
  for (const auto& e : st.index) {
    if (e.flags & kEntryPlaceholder) continue;
    CardBody body;
    EXPECT_EQ(ReadCardRecord(st, e, body), 1);
    out[std::to_string(e.stamp) + "/" + std::to_string(e.serial)] = std::string(e.line) + "|" + body.text + "|" + body.note;
  }
  return out;
}

// As the card book stores a card: its index line first, then its record, then its place.
bool StoreCard(OpenCardfileState& st, CardIndexEntry& e, const std::string& text) {
  FieldNumbers numbers{0, -1, -1};
  RebuildIndexLine(e, text, numbers, numbers);
  return WriteCardRecord(st, e, CardBody{text, "", {}}) == 1;
}

// One scripted edit, the same in the child and in the replay. With saves, some edits save the
// cardfile over itself instead.
// The card book's own steps: a commit of the card on screen, duplicates, a removal.
bool ApplyBookOp(OpenCardfileState& st, std::mt19937& rng, int op, int kind) {
  st.currentCard = static_cast<int>(rng() % st.index.size());
  st.currentEntry = st.index[st.currentCard];
  if (kind == 0) {
    const std::string text = "Name " + std::to_string(rng() % 20) + "\r\ncommitted " + std::to_string(op) + "\r\n";
    return CommitCurrentCard(st, CardEdits{text, true, nullptr}) == 1;
  }
  if (st.currentEntry.flags & kEntryPlaceholder) return true;
  if (kind == 1) return DuplicateCurrentCard(st, 1 + static_cast<int>(rng() % 3)) == 1;
  if (st.index.size() < 2) return true;
  return RemoveCards(st, {st.currentCard}).size() == 1;
}

bool ApplyOp(OpenCardfileState& st, std::mt19937& rng, int op, bool withSaves, bool withBookOps = false) {
  const int kind = static_cast<int>(rng() % (withBookOps ? 15 : withSaves ? 12 : 10));
  if (kind >= 12) return ApplyBookOp(st, rng, op, kind - 12);
  if (kind >= 10) return CardFileSave(st, st.path) == 1;
  const int n = static_cast<int>(rng() % st.index.size());
  CardIndexEntry& e = st.index[n];
  const bool real = !(e.flags & kEntryPlaceholder);
  if (kind < 4 && real) {  // edit a card
    CardBody body;
    if (!ReadCardRecord(st, e, body)) return false;
    body.note = "note of op " + std::to_string(op) + std::string(rng() % 3000, 'n');
    return WriteCardRecord(st, e, body) == 1;
  }
  if (kind < 6 && real) {  // rename a card (its index line and place change)
    std::string text = "Name " + std::to_string(rng() % 20) + "\r\nop " + std::to_string(op) + "\r\ncity\r\n";
    if (!StoreCard(st, e, text)) return false;
    SortCardIndex(st.index, st.sortDirection);
    return true;
  }
  if (kind < 7 && real && st.index.size() > 1) {  // delete a card
    if (!WriteCardTombstone(st, e)) return false;
    st.index.erase(st.index.begin() + n);
    return true;
  }
  if (kind < 9) {  // add a card, often with a name that is already there
    CardIndexEntry fresh{};
    InitCardIndexEntry(fresh, 0, kEntryChanged);
    CardIdentity id = NewCardIdentity(st);
    fresh.stamp = id.stamp;
    fresh.serial = id.serial;
    std::string text = "Name " + std::to_string(rng() % 20) + "\r\nadded " + std::to_string(op) + "\r\n\r\n";
    if (!StoreCard(st, fresh, text)) return false;
    st.index.push_back(fresh);
    SortCardIndex(st.index, st.sortDirection);
    return true;
  }
  // Reorder the fields: every card rewritten at once.
  std::vector<int> order = {0, 2, 1};
  return !ReorderCardFields(st, order).empty();
}

}  // namespace

// What one kind of killed-process test drives: the same steps run once in this process to
// record the state after each, then in children killed at random moments.
struct KillScript {
  std::function<void()> reset;                      // the files as they were before the script
  std::function<bool()> open;                       // in the process that edits
  std::function<bool(std::mt19937&, int)> apply;    // one step
  std::function<Snapshot()> take;                   // the editing process's state
  std::function<Snapshot()> recover;                // what the next start finds
};

class CrashRecoveryTest : public CardTest {
 protected:
  std::string pristine_;
  int inSaveWindow_ = 0;
  int firstScript_ = 0, scripts_ = kScripts;  // the scripts this test runs
  void RunKills(bool withSaves, bool withBookOps = false);
  void RunScripts(const std::function<KillScript(int script)>& make, bool expectSaveWindow);

  void Reset(const std::string& path) {
    WriteBytes(path, pristine_);
    WriteBytes(WorkingFilePath(path), "");
  }

  OpenCardfileState OpenFresh(const std::string& path) {
    OpenCardfileState st;
    InitCardFileState(st);
    EXPECT_EQ(CardFileOpen(st, path, false), 1);
    return st;
  }

  void MakePristine() {
    Fixture f;
    f.fieldNames = "Name\r\nPhone\r\nCity\r\n";
    for (int i = 0; i < 30; ++i)
      f.cards.push_back({"Name " + std::to_string(i % 20) + "\r\n" + std::to_string(i) + "\r\nRome\r\n", "", {}, 0,
                         1600000000 + i / 3, "Name " + std::to_string(i % 20)});
    std::sort(f.cards.begin(), f.cards.end(), [](const FixtureCard& a, const FixtureCard& b) { return a.line < b.line; });
    pristine_ = BuildCardFile(f);
  }
};

void CrashRecoveryTest::RunScripts(const std::function<KillScript(int script)>& make, bool expectSaveWindow) {
  int sawBefore = 0, sawAfter = 0;
  inSaveWindow_ = 0;
  for (int script = firstScript_; script < firstScript_ + scripts_; ++script) {
    KillScript k = make(script);
    // Replay in this process: the state after every edit.
    k.reset();
    std::vector<Snapshot> snapshots;
    std::vector<int> durationUs;  // how long each edit took, so that kills fall inside it
    std::vector<int> savingOps;   // the edits whose save passes the window after its replace
    {
      ResetCardIdentities();
      ForgetRecoveryList();
      ASSERT_TRUE(k.open());
      SetAfterCardFileReplaceForTest(HoldAfterReplace);
      std::mt19937 rng(1000 + script);
      snapshots.push_back(k.take());
      for (int op = 0; op < kOps; ++op) {
        const auto begun = std::chrono::steady_clock::now();
        g_heldInOp = false;
        ASSERT_TRUE(k.apply(rng, op)) << "script " << script << " edit " << op;
        if (g_heldInOp) savingOps.push_back(op);
        durationUs.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now() - begun).count()));
        snapshots.push_back(k.take());
      }
      SetAfterCardFileReplaceForTest(nullptr);
    }
    std::mt19937 killer(script);
    for (int run = 0; run < kKillsPerScript; ++run) {
      k = make(script);
      k.reset();
      int target = static_cast<int>(killer() % kOps);  // the edit during which the kill comes
      // Every fifth kill of a script with saves waits for a save's window and comes inside it,
      // whatever the machine's speed.
      const bool aimed = expectSaveWindow && !savingOps.empty() && run % 5 == 0;
      if (aimed) target = savingOps[killer() % savingOps.size()];
      // Somewhere in the edit as long as it took in the replay (edits take microseconds, saves
      // with their syncs milliseconds), or a little after.
      const int delayUs = static_cast<int>(killer() % static_cast<unsigned>(std::max(400, durationUs[target] * 5 / 4)));
      int toChild[2], fromChild[2], held[2];
      ASSERT_EQ(::pipe(toChild), 0);
      ASSERT_EQ(::pipe(fromChild), 0);
      ASSERT_EQ(::pipe(held), 0);
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::close(held[0]);
        g_holdSignal = held[1];
        ResetCardIdentities();
        ForgetRecoveryList();
        if (!k.open()) ::_exit(2);
        char ready = 1;
        if (::write(fromChild[1], &ready, 1) != 1) ::_exit(6);  // opened: the kills begin with the edits
        SetAfterCardFileReplaceForTest(HoldAfterReplace);
        std::mt19937 rng(1000 + script);
        for (int op = 0; op < kOps; ++op) {
          char go = 0;
          if (::read(toChild[0], &go, 1) != 1) ::_exit(0);
          if (!k.apply(rng, op)) ::_exit(3);
          if (::write(fromChild[1], &go, 1) != 1) ::_exit(4);
        }
        char end = 0;
        if (::read(toChild[0], &end, 1) < 0) ::_exit(5);  // waits for the kill
        ::_exit(0);
      }
      ::close(toChild[0]);
      ::close(fromChild[1]);
      ::close(held[1]);
      char go = 1;
      ASSERT_EQ(::read(fromChild[0], &go, 1), 1) << "the child could not open its cardfiles";
      for (int op = 0; op < target; ++op) {
        ASSERT_EQ(::write(toChild[1], &go, 1), 1);
        ASSERT_EQ(::read(fromChild[0], &go, 1), 1) << "the child stopped before edit " << op;
      }
      ASSERT_EQ(::write(toChild[1], &go, 1), 1);  // start edit `target` and kill it somewhere
      if (aimed) {
        pollfd wait{held[0], POLLIN, 0};
        ASSERT_EQ(::poll(&wait, 1, 30000), 1) << "the save of edit " << target << " never reached its window";
      } else if (delayUs) {
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      }
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      ::close(toChild[1]);
      ::close(fromChild[0]);
      ::close(held[0]);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;

      answer_ = kAnswerYes;
      ForgetRecoveryList();
      Snapshot got = k.recover();
      if (got == snapshots[target])
        ++sawBefore;
      else if (got == snapshots[target + 1])
        ++sawAfter;
      else {
        for (int n : {target, target + 1}) {
          for (const auto& [key, v] : snapshots[n])
            if (!got.count(key) || got[key] != v) std::cerr << "snap" << n << " " << key << " want " << testing::PrintToString(v) << " got " << (got.count(key) ? testing::PrintToString(got[key]) : "<none>") << "\n";
          for (const auto& [key, v] : got)
            if (!snapshots[n].count(key)) std::cerr << "snap" << n << " extra " << key << " " << testing::PrintToString(v) << "\n";
        }
        FAIL() << "script " << script << " killed in edit " << target << ": recovered a state that never was";
      }
    }
  }
  EXPECT_EQ(sawBefore + sawAfter, scripts_ * kKillsPerScript);
  if (expectSaveWindow) {
    std::cout << inSaveWindow_ << " kills came between a save's replace and its emptying\n";
    EXPECT_GT(inSaveWindow_, 0);
  }
  EXPECT_GT(sawBefore, 0);
  EXPECT_GT(sawAfter, 0);
}

void CrashRecoveryTest::RunKills(bool withSaves, bool withBookOps) {
  MakePristine();
  const std::string path = Path("crash.hcf");
  auto st = std::make_shared<OpenCardfileState>();
  RunScripts(
      [&](int) {
        KillScript k;
        k.reset = [this, path] { Reset(path); };
        k.open = [st, path] {
          *st = OpenCardfileState{};
          InitCardFileState(*st);
          return CardFileOpen(*st, path, false) == 1;
        };
        k.apply = [st, withSaves, withBookOps](std::mt19937& rng, int op) {
          return ApplyOp(*st, rng, op, withSaves, withBookOps);
        };
        k.take = [st] { return Take(*st); };
        k.recover = [this, path] {
          const std::string aside = WorkingFilePath(path) + ".older";
          RemoveFile(aside);
          OpenCardfileState back = OpenFresh(path);
          if (Exists(aside)) ++inSaveWindow_;  // killed between a save's replace and its emptying
          return Take(back);
        };
        return k;
      },
      withSaves);
}

// Each kill test runs its scripts in two halves, cases of their own, so that each stays well
// inside its time-out on a loaded machine and the halves can run side by side.
// A sanitized build runs its few scripts in one case, so that some script saves.
constexpr int kParts = kScripts >= 10 ? 2 : 1;

class CrashRecoveryKills : public CrashRecoveryTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    CrashRecoveryTest::SetUp();
    scripts_ = kScripts / kParts;
    firstScript_ = GetParam() * scripts_;
  }
};

INSTANTIATE_TEST_SUITE_P(Halves, CrashRecoveryKills, ::testing::Range(0, kParts));

TEST_P(CrashRecoveryKills, AKilledEditorLosesNothingBeforeTheKillAndRevivesNothingDeleted) { RunKills(false); }

// A kill at any point of an edit or a save: the cardfile comes back exactly as it was before
// the step or after it, so no saved card is lost and none comes back twice.
TEST_P(CrashRecoveryKills, AKilledEditorThatSavesNeverLosesNorDoublesASavedCard) { RunKills(true); }

// The card book's commits, duplicates and removals among the edits and saves: a kill brings
// back every committed change, no removed card and no half of a duplicate run.
TEST_P(CrashRecoveryKills, AKilledCardBookKeepsItsCommitsDuplicatesAndRemovals) { RunKills(true, true); }

// Two cardfiles of the set in the book (the set's list as the last run left it): edits,
// commits, duplicates and removals on the one shown, tab switches between them, saves of
// either. A kill anywhere:
// the next start (the set's list read, unsaved changes recovered) finds each cardfile wholly
// as before the step or after it, no removed card back, and the list files readable.
TEST_P(CrashRecoveryKills, AKilledCardBookSwitchingTabsKeepsBothCardfiles) {
  MakePristine();
  const std::string a = Path("crash.hcf"), b = Path("other.hcf");
  struct Book {
    CardfileSet set;
    OpenCardfileState st;
  };
  auto book = std::make_shared<Book>();
  auto takeBoth = [a, b](const CardfileSet& set, const OpenCardfileState* current) {
    Snapshot out;
    for (int i = 0; i < static_cast<int>(set.records.size()); ++i) {
      const CardfileSetRecord& r = set.records[static_cast<std::size_t>(i)];
      const OpenCardfileState* st = i == set.current && current ? current : r.state ? &*r.state : nullptr;
      if (!st) continue;
      const std::string tag = PathsEqual(r.path, a) ? "a:" : "b:";
      for (auto& [key, v] : Take(*st)) out[tag + key] = v;
    }
    return out;
  };
  RunScripts(
      [&](int) {
        KillScript k;
        k.reset = [this, a, b] {
          Reset(a);
          Reset(b);
          for (unsigned list : {kStrRecoveryListFile, kStrCardfileListFile, kStrOlderListFile, kStrOpenListFile})
            RemoveFile(DataFolderFilePath(list));
        };
        k.open = [book, a, b] {
          *book = Book{};
          InitCardFileState(book->st);
          if (OpenCardfileInSet(book->set, book->st, a, false) != 1 || OpenCardfileInSet(book->set, book->st, b, false) != 1)
            return false;
          // The set's list as a closing run writes it (a copy: writing it unloads the records).
          CardfileSet closing = book->set;
          return SaveCardfileSetList(closing) == 1;
        };
        k.apply = [book](std::mt19937& rng, int op) {
          CardfileSet& set = book->set;
          OpenCardfileState& st = book->st;
          if (rng() % 5 != 0) return ApplyOp(st, rng, op, true, true);
          const int other = 1 - set.current;
          if (rng() % 3 != 0) return SwitchToCardfile(set, st, other) == 1;
          return SaveCardfileInSet(set, st, other, kAnswerYesToAll) != 0;  // the other tab saved
        };
        k.take = [book, takeBoth] { return takeBoth(book->set, &book->st); };
        k.recover = [this, a, b, takeBoth] {
          CardfileSet set;
          Snapshot out;
          // The list of the set is readable and names both cardfiles.
          if (LoadCardfileSetList(set) != 1 || FindCardfileInSet(set, a) < 0 || FindCardfileInSet(set, b) < 0) {
            out["list"] = "unreadable";
            return out;
          }
          // So is the list of cardfiles with unsaved changes, once there is one.
          if (Exists(DataFolderFilePath(kStrRecoveryListFile))) {
            CardfileSet probe;
            if (LoadRecoveryList(probe) != 1) out["recovery list"] = "unreadable";
            ForgetRecoveryList();
          }
          OpenCardfileState current;
          InitCardFileState(current);
          RecoverUnsavedCardChanges(set, current);
          for (const std::string& path : {a, b}) {
            const int n = FindCardfileInSet(set, path);
            if (!set.records[static_cast<std::size_t>(n)].state) {
              set.records[static_cast<std::size_t>(n)].state = OpenFresh(path);  // nothing to recover
            }
          }
          Snapshot both = takeBoth(set, nullptr);
          both.insert(out.begin(), out.end());
          return both;
        };
        return k;
      },
      false);
}

namespace {

// Three cards of one creation stamp: the save deals their serials out again.
Fixture ThreeOfOneStamp() {
  Fixture f;
  f.fieldNames = "Name\r\nCity\r\n";
  f.cards = {{"Adams\r\nRome\r\n", "", {}, 0, 1600000000, "Adams"},
             {"Baker\r\nOslo\r\n", "", {}, 0, 1600000000, "Baker"},
             {"Clark\r\n\r\n", "", {}, 0, 1600000000, "Clark"}};
  return f;
}

std::vector<std::string> Texts(const OpenCardfileState& st) {
  std::vector<std::string> out;
  for (const auto& e : st.index) {
    CardBody body;
    EXPECT_EQ(ReadCardRecord(st, e, body), 1);
    out.push_back(body.text);
  }
  return out;
}

}  // namespace

// The working file left by a crash between a save's replace and the emptying of the working
// file was made against the file before that save: it must not touch the saved cards.
TEST_F(CrashRecoveryTest, ACrashBetweenTheReplaceAndTheEmptyingKeepsEverySavedCard) {
  enum class Crash { KilledAfterReplace, WorkingFilePutBack };
  for (Crash crash : {Crash::KilledAfterReplace, Crash::WorkingFilePutBack}) {
    const std::string path = Path(crash == Crash::KilledAfterReplace ? "killed.hcf" : "putback.hcf");
    WriteBytes(path, BuildCardFile(ThreeOfOneStamp()));
    const std::string working = WorkingFilePath(path);
    if (crash == Crash::KilledAfterReplace) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ResetCardIdentities();
        OpenCardfileState st;
        InitCardFileState(st);
        if (CardFileOpen(st, path, false) != 1 || !WriteCardTombstone(st, st.index[0])) ::_exit(2);
        st.index.erase(st.index.begin());
        SetAfterCardFileReplaceForTest([] { ::_exit(0); });  // the process dies right there
        CardFileSave(st, path);
        ::_exit(3);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the save did not reach its replace";
    } else {
      OpenCardfileState st;
      InitCardFileState(st);
      ASSERT_EQ(CardFileOpen(st, path, false), 1);
      ASSERT_EQ(WriteCardTombstone(st, st.index[0]), 1);
      st.index.erase(st.index.begin());
      const std::string before = ReadBytes(working);
      ASSERT_EQ(CardFileSave(st, path), 1);
      WriteBytes(working, before);  // what a kill in that window leaves
    }
    const std::string stale = ReadBytes(working);
    ASSERT_GT(stale.size(), kWorkingFileMarkBytes) << "the working file holds the delete";

    std::vector<std::string> inserts;
    Services().showMessage = [&](unsigned id, const std::string& insert) {
      if (id == kMsgWorkingFileStale) inserts.push_back(insert);
      return 1;
    };
    ResetCardIdentities();
    answer_ = kAnswerYes;
    questions_.clear();
    OpenCardfileState back = OpenFresh(path);
    EXPECT_EQ(Texts(back), (std::vector<std::string>{"Baker\r\nOslo\r\n", "Clark\r\n\r\n"}));
    EXPECT_TRUE(questions_.empty()) << "nothing of that working file is offered";
    EXPECT_FALSE(back.modified);
    // The working file is kept aside, whole, and the user told where.
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0], working + ".older");
    EXPECT_EQ(ReadBytes(inserts[0]), stale);
    Services().showMessage = nullptr;
  }
}

// The start-up recovery of listed cardfiles applies the same rule.
TEST_F(CrashRecoveryTest, TheStartUpRecoverySkipsAWorkingFileOfAnEarlierSave) {
  const std::string path = Path("listed.hcf");
  WriteBytes(path, BuildCardFile(ThreeOfOneStamp()));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  ASSERT_EQ(WriteCardTombstone(st, st.index[0]), 1);
  st.index.erase(st.index.begin());
  const std::string before = ReadBytes(st.workingPath);
  ASSERT_EQ(CardFileSave(st, path), 1);
  WriteBytes(st.workingPath, before);
  AddRecoveryPath(path);
  ForgetRecoveryList();
  CardfileSet set;
  OpenCardfileState current;
  InitCardFileState(current);
  answer_ = kAnswerYes;
  EXPECT_EQ(RecoverUnsavedCardChanges(set, current), 0);
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(LastMessage(), kMsgWorkingFileStale);
  EXPECT_EQ(ReadBytes(WorkingFilePath(path) + ".older"), before);
  OpenCardfileState back = OpenFresh(path);
  EXPECT_EQ(Texts(back), (std::vector<std::string>{"Baker\r\nOslo\r\n", "Clark\r\n\r\n"}));
}
