// Merging another notebook into the open one, Copy a subset, and the folder id operations.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteMerge.h"
#include "notes/NoteTextStreams.h"
#include "notes/NotesToolStrings.h"
#include "platform/sys/File.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <random>

namespace {

using namespace notes;

class NotesMerge : public NotesTest {
 protected:
  static std::string S(const char* text) { return PlainTextToNoteStream(QString::fromUtf8(text)); }
  static std::string Plain(const std::string& stream) { return NoteStreamText(stream).toStdString(); }
  // Keeps a reference to the set, so a merge that asks for subjects while it inserts notes also
  // gets those of notes just added.
  static notes::SubjectOf Subjects(const NotesSet& set) {
    return [&set](const NoteIndexEntry& e) {
      std::string s, b;
      ReadNoteStreams(set, e, s, b);
      return Plain(s);
    };
  }
  // The open set: General (0) with "b", Work (1) with "k" and "m" (by subject, ascending).
  NotesBook OpenBook() {
    NotesSet set = NewNotesSet();
    set.name = name_;
    set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
    AddNote(set, S("b"), S("general note"), 0, 100);
    AddNote(set, S("k"), S("work k"), 1, 101);
    AddNote(set, S("m"), S("work m"), 1, 102);
    // Saved and then opened again below, so the tests start from a set that lies on disk with its
    // files complete.
    EXPECT_TRUE(SaveNotesFileForTest(set));
    NotesBook book;
    book.set = Open();
    // Not the first folder, so a merge that reset the current folder to 0 would be noticed.
    book.currentFolder = 1;
    RecountNotes(book);
    return book;
  }
  // The other set: "WORK" (id 0) with "a" and "l", "Travel" (id 5) with "t", a deleted folder.
  std::string OtherSet() {
    const std::string other = dir_ + "/other.hnf";
    NotesSet set = NewNotesSet();
    set.name = other;
    // Id 0 is "WORK" here but General in the open set. Matching folders by id would put these
    // notes into the wrong one.
    set.folders[0] = MakeFolderEntry("WORK", 0, 0, kDefaultFolderFlags, 0);
    set.folders.push_back(MakeFolderEntry("Travel", 0, 0, kDefaultFolderFlags, 5));
    // A deleted folder must not arrive with the merge; the expected count of added folders is 1,
    // for Travel alone.
    set.folders.push_back(MakeFolderEntry("Gone", 0, 0, kDefaultFolderFlags | kFolderDeleted, 6));
    AddNote(set, S("l"), S("other l"), 0, 200);
    AddNote(set, S("a"), S("other a"), 0, 201);
    AddNote(set, S("t"), S("trip"), 5, 202);
    EXPECT_TRUE(SaveNotesFileForTest(set));
    return other;
  }
  // Takes the bytes of the three saved files and leaves out the working files, which a merge is
  // expected to write.
  static std::vector<std::string> Files(const std::string& name) {
    std::vector<std::string> out;
    for (unsigned ext : {kExtFolderList, kExtIndex, kExtRecords}) out.push_back(Slurp(MakeNotesFileName(name, ext)));
    return out;
  }
  static std::vector<std::string> SubjectsInOrder(const NotesSet& set) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < set.entries.size(); ++i) out.push_back(Plain(SubjectOf(set, i)));
    return out;
  }
};

TEST_F(NotesMerge, NewFolderIdsFillTheFirstGap) {
  struct Case {
    std::vector<int> ids;
    int next;
  } cases[] = {{{0, 1, 5}, 2}, {{0, 1, 2}, 3}, {{5, 1, 0}, 2}, {{}, 0}, {{3}, 4}, {{1, 3}, 2}};
  // The order of the list does not matter: {5, 1, 0} gives 2 like {0, 1, 5}. The search starts at
  // the lowest id in use, so {3} gives 4 and not 0, and an empty list gives 0.
  for (const Case& c : cases) {
    std::vector<NoteFolderEntry> folders;
    for (int id : c.ids) folders.push_back(MakeFolderEntry("f" + std::to_string(id), 0, 0, 0, id));
    EXPECT_EQ(NewFolderId(folders), c.next) << ::testing::PrintToString(c.ids);
  }
  std::vector<NoteFolderEntry> sorted = {MakeFolderEntry("a", 0, 0, 0, 0), MakeFolderEntry("b", 0, 0, 0, 1),
                                         MakeFolderEntry("c", 0, 0, 0, 5)};
  // The id 99 of the entry passed in is ignored; it gets the first free one, 2, and is inserted
  // ahead of id 5. The result packs position and id into one number, and both are 2 here.
  EXPECT_EQ(InsertFolderById(sorted, MakeFolderEntry("new", 0, 0, 0, 99)), (2u << 16) | 2u);
  EXPECT_EQ(sorted[2].name, "new");
  EXPECT_EQ(sorted[3].id, 5);
}

TEST_F(NotesMerge, FolderBlocksShiftDownOverTheEntriesBeforeAndUpLastFirst) {
  auto names = [](const std::vector<NoteFolderEntry>& list) {
    std::string out;
    for (const NoteFolderEntry& f : list) out += f.name;
    return out;
  };
  auto make = [] {
    std::vector<NoteFolderEntry> list;
    for (const char* n : {"a", "b", "c", "d", "e"}) list.push_back(MakeFolderEntry(n, 0, 0, 0, 0));
    return list;
  };
  struct Case {
    bool down;
    // A block of n folders beginning at from is copied k places. The slots it leaves keep their
    // old content and the list keeps its size: c, d, e moved down by two give "cdede".
    int from, n, k;
    bool ok;
    const char* after;
  } cases[] = {{true, 2, 3, 2, true, "cdede"}, {true, 1, 2, 1, true, "bccde"}, {false, 0, 3, 2, true, "ababc"},
               {false, 1, 2, 1, true, "abbce"}, {true, 1, 2, 2, false, "abcde"}, {false, 3, 2, 1, false, "abcde"},
               {true, 3, 0, 3, true, "abcde"}};
  for (const Case& c : cases) {
    auto list = make();
    // The block may overlap its target. Moving a, b, c up by two must copy c first, or it would be
    // overwritten by a before its turn. A shift that would leave the list at either end is refused
    // and changes nothing, while an empty block succeeds.
    const bool ok = c.down ? ShiftFoldersDown(list, c.from, c.n, c.k) : ShiftFoldersUp(list, c.from, c.n, c.k);
    EXPECT_EQ(ok, c.ok) << c.down << c.from << c.n << c.k;
    EXPECT_EQ(names(list), c.after) << c.down << c.from << c.n << c.k;
  }
  auto list = make();
  list[1].flags = kFolderDeleted;
  list[4].flags = kFolderDeleted;
  EXPECT_EQ(DropDeletedFolders(list), 2);
  EXPECT_EQ(names(list), "acd");
}

TEST_F(NotesMerge, FoldersMatchByNameInAnyCaseAndNewOnesArriveWithFreshIds) {
  NotesBook book = OpenBook();
  const std::string other = OtherSet();
  const auto otherFiles = Files(other);
  MergeNotesResult r = MergeNotesFile(book, other, 5000, Subjects(book.set));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.notesMerged, 3);
  EXPECT_EQ(r.foldersAdded, 1);
  // General keeps its b. The notes of "WORK" are sorted in among k and m by subject, although l
  // was added before a in the other set. Travel's t follows as a run of its own.
  EXPECT_EQ(SubjectsInOrder(book.set), (std::vector<std::string>{"b", "a", "k", "l", "m", "t"}));
  ASSERT_EQ(book.set.folders.size(), 3u);
  EXPECT_EQ(book.set.folders[1].noteCount, 4);
  EXPECT_EQ(book.set.folders[2].name, "Travel");
  // Travel had id 5 in its own set. The open one uses 0 and 1, so the folder gets the first free
  // id and its note must be changed to match, as the next check shows.
  EXPECT_EQ(book.set.folders[2].id, 2);
  EXPECT_EQ(book.set.entries.back().folderId, 2);
  EXPECT_EQ(Plain(BodyOf(book.set, 5)), "trip");
  EXPECT_EQ(book.set.name, name_);
  EXPECT_TRUE(book.set.modified);
  EXPECT_EQ(book.currentFolder, 1);
  // The set merged from is opened for reading, so its files must be the same byte for byte.
  EXPECT_EQ(Files(other), otherFiles);
  // Unsaved, the merged notes come back after a crash (working records and folder list).
  NotesSet reopened = Open();
  EXPECT_EQ(reopened.entries.size(), 6u);
  EXPECT_EQ(reopened.folders.size(), 3u);
}

TEST_F(NotesMerge, RefusedMergesChangeNothing) {
  NotesBook book = OpenBook();
  const std::string other = OtherSet();
  std::string damaged = dir_ + "/damaged.hnf";
  for (unsigned ext : {kExtFolderList, kExtIndex, kExtRecords})
    std::filesystem::copy_file(MakeNotesFileName(other, ext), MakeNotesFileName(damaged, ext));
  // An index entry takes 32 bytes, so 30 bytes cannot hold even one, while the folder list and the
  // records stay whole. The damage has to be noticed in the index.
  Spit(MakeNotesFileName(damaged, kExtIndex), Slurp(MakeNotesFileName(damaged, kExtIndex)).substr(0, 30));
  NotesBook untitled;
  untitled.set = NewNotesSet();
  struct Case {
    const char* what;
    NotesBook* book;
    // The set's own name is one of the cases: merging a notebook into itself would double its
    // notes.
    std::string name;
    unsigned message;
  } cases[] = {
      {"into the untitled notebook", &untitled, other, kMsgMergeIntoUntitled},
      {"into itself", &book, name_, kMsgMergeIntoItself},
      {"a missing set", &book, dir_ + "/none.hnf", kMsgNoSuchFile},
      {"a damaged set", &book, damaged, kMsgMergeDamaged},
  };
  for (const Case& c : cases) {
    // Copies taken before the call, so the lists are compared entry by entry and a change that
    // keeps the count is still noticed.
    const auto entries = c.book->set.entries;
    const auto folders = c.book->set.folders;
    MergeNotesResult r = MergeNotesFile(*c.book, c.name, 1, Subjects(c.book->set));
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(c.book->set.entries, entries) << c.what;
    EXPECT_EQ(c.book->set.folders, folders) << c.what;
  }
}

TEST_F(NotesMerge, ThousandsOfDamagedSetsToMergeAreRefusedOrMergedWhole) {
  const std::string other = OtherSet();
  // Kept in memory because each run overwrites the files on disk.
  const auto pristine = Files(other);
  NotesBook book = OpenBook();
  std::mt19937 rng(262);
  int refused = 0, merged = 0;
  for (int run = 0; run < 2000; ++run) {
    const unsigned exts[] = {kExtFolderList, kExtIndex, kExtRecords};
    const int which = static_cast<int>(rng() % 3);
    // All three files are restored first, so damage does not pile up and each run tests one
    // damaged file beside two good ones.
    for (int i = 0; i < 3; ++i) Spit(MakeNotesFileName(other, exts[i]), pristine[static_cast<std::size_t>(i)]);
    std::string bytes = pristine[static_cast<std::size_t>(which)];
    // Half of the runs cut the file to a shorter length, the others overwrite one or more bytes.
    // An empty file is left alone, as the modulo would divide by zero.
    if (rng() % 2) bytes.resize(bytes.empty() ? 0 : rng() % bytes.size());
    else
      for (int k = 0; k < 1 + static_cast<int>(rng() % 6) && !bytes.empty(); ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    Spit(MakeNotesFileName(other, exts[which]), bytes);
    NotesBook copy = book;
    const std::size_t before = copy.set.entries.size();
    MergeNotesResult r = MergeNotesFile(copy, other, 1, Subjects(copy.set));
    if (r.ok) {
      ++merged;
      // Damage may cost notes of the other set but must not invent any: it held three.
      EXPECT_LE(copy.set.entries.size(), before + 3);
    } else {
      ++refused;
      EXPECT_EQ(copy.set.entries.size(), before);
    }
    // The copy in memory is dropped, but the merge also wrote working files under the open set's
    // name. Left there, they would carry over into the next run.
    sys::DeleteFilePath(File(kExtWorkingRecords));
    sys::DeleteFilePath(File(kExtWorkingFolderList));
  }
  // Both bounds make sure that the damage leads to refusals as well as merges; with one outcome
  // alone, half of the checks above would not run.
  EXPECT_GT(refused, 200);
  EXPECT_GT(merged, 10);
}

TEST_F(NotesMerge, AKilledMergeLeavesTheOpenSetWholeAndTheOtherUntouched) {
  NotesBook book = OpenBook();
  const std::string other = dir_ + "/big.hnf";
  {
    NotesSet set = NewNotesSet();
    set.name = other;
    set.folders.push_back(MakeFolderEntry("Far", 0, 0, kDefaultFolderFlags, 3));
    // 150 notes with bodies of 4,000 bytes make the merge long enough for a kill to fall in the
    // middle of it. Odd ones go to folder 3, even ones to folder 0.
    for (int i = 0; i < 150; ++i) AddNote(set, S(("o" + std::to_string(i)).c_str()), std::string(4000, 'r'), i % 2 ? 3 : 0, 300 + i);
    ASSERT_TRUE(SaveNotesFileForTest(set));
  }
  const auto otherFiles = Files(other);
  const auto openFiles = Files(name_);
  std::mt19937 rng(9);
  int partial = 0;
  for (int run = 0; run < 40; ++run) {
    // The child has its own copy of the memory but shares the disk, so what it wrote until the
    // kill is what the parent finds.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NotesBook b = book;
      MergeNotesFile(b, other, 7, Subjects(b.set));
      ::_exit(0);
    }
    ::usleep(rng() % 30000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(Files(other), otherFiles);
    EXPECT_EQ(Files(name_), openFiles);
    OpenResult r;
    // Opens what the killed merge left behind, saved files and working files together, as a user
    // would after a crash.
    NotesSet set = Open(&r);
    ASSERT_EQ(r.status, OpenStatus::Ok);
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < set.entries.size(); ++i) ++seen[Plain(SubjectOf(set, i))];
    // Each original note must be there exactly once: 0 would be a lost note, 2 a note counted from
    // both the saved and the working files.
    for (const char* mine : {"b", "k", "m"}) EXPECT_EQ(seen[mine], 1) << mine;
    const int merged = static_cast<int>(set.entries.size()) - 3;
    EXPECT_GE(merged, 0);
    // Any number from 0 to 150 is accepted: the notes may arrive in part, but none twice.
    EXPECT_LE(merged, 150);
    if (merged > 0 && merged < 150) ++partial;
    sys::DeleteFilePath(File(kExtWorkingRecords));
    sys::DeleteFilePath(File(kExtWorkingFolderList));
  }
  // Recorded and not checked, since where the kill falls depends on the speed of the machine.
  RecordProperty("partial", partial);
}

class NotesCopySubset : public NotesMerge {
 protected:
  // General: "b" (marked), "c"; Work: "k", "m" (marked), "n" at 23:59:30 of a day.
  NotesBook Book(const std::string& name) {
    NotesSet set = NewNotesSet();
    set.name = name;
    set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
    AddNote(set, S("b"), S("apple"), 0, 100);
    AddNote(set, S("c"), S("pear"), 0, 101);
    AddNote(set, S("k"), S("apple pie"), 1, 102);
    AddNote(set, S("m"), S("plum"), 1, 103);
    AddNote(set, S("n"), S("apple late"), 1, LateOnDay());
    // Positions 0 and 3 are b and m, one marked note in each folder.
    set.entries[0].flags |= kEntryMarked;
    set.entries[3].flags |= kEntryMarked;
    // A set without a name has no file to be saved to. Its notes are in the working records
    // already, so the folder list is all that must be written for a later open to know the folder
    // Work.
    if (!name.empty()) {
      EXPECT_TRUE(SaveNotesFileForTest(set));
    } else {
      EXPECT_TRUE(WriteWorkingFolderList(set));  // as adding the folder did
    }
    NotesBook book;
    book.set = std::move(set);
    book.currentFolder = 1;
    RecountNotes(book);
    return book;
  }
  static std::int32_t LateOnDay() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 30;
    // Leaves it to mktime to find out whether summer time applies. A fixed value could shift the
    // result by an hour and, this close to midnight, into another day.
    t.tm_isdst = -1;
    return static_cast<std::int32_t>(std::mktime(&t));
  }
};

TEST_F(NotesCopySubset, EachKindTakesItsNotesAndTheNotebookBecomesUntitled) {
  NoteSearchRequest late;
  late.bodyText = "apple";
  late.flags = kScopeOnOrBefore;
  // The limit is given as a moment 20 hours before note n. The note can match only if the search
  // widens it to the whole day.
  SetSearchDays(late, LateOnDay() - 20 * 3600, LateOnDay() - 20 * 3600);  // the same day, at 03:59
  struct Case {
    CopyKind kind;
    std::vector<int> folders, positions;
    std::vector<std::string> subjects;
  } cases[] = {
      {CopyKind::AllOfFolders, {1, 0}, {}, {"k", "m", "n", "b", "c"}},
      {CopyKind::MarkedOfFolders, {0, 1}, {}, {"b", "m"}},
      {CopyKind::Selected, {}, {4, 0, 2}, {"n", "k", "b"}},  // each folder's notes kept together
      {CopyKind::Found, {}, {3, 1}, {"m", "c"}},
      {CopyKind::Matching, {0, 1}, {}, {"b", "k", "n"}},  // a note of 23:59:30 on the last day is in
  };
  for (const Case& c : cases) {
    NotesBook book = Book(name_);
    // Read after Book has saved the set, so the comparison below covers what the copy itself did.
    const auto saved = Files(name_);
    // The request is passed with each kind but must matter for Matching alone: AllOfFolders still
    // brings "pear" and "plum", which do not contain "apple".
    CopyChoice choice{c.kind, c.folders, c.positions, late};
    ASSERT_TRUE(MakeNotebookFromNotes(book, choice, 9)) << static_cast<int>(c.kind);
    // For the selection {4, 0, 2} position 4 comes first and belongs to Work, so position 2 of the
    // same folder is drawn ahead of position 0, giving n, k, b.
    EXPECT_EQ(SubjectsInOrder(book.set), c.subjects) << static_cast<int>(c.kind);
    EXPECT_TRUE(book.set.name.empty());
    EXPECT_TRUE(book.set.modified);
    EXPECT_EQ(Files(name_), saved) << "the set copied from is only read";
    NotesSet untitled;
    // An empty name opens the untitled notebook, so this reads the copies from disk and not from
    // the book in memory.
    ASSERT_EQ(OpenNotesSet("", untitled, 10).status, OpenStatus::Ok);
    EXPECT_EQ(untitled.entries.size(), c.subjects.size()) << "the copies are in the untitled working records";
    // The untitled files have one fixed place in the data folder, shared by each pass, so they are
    // removed before the next case.
    sys::DeleteFilePath(MakeNotesFileName("", kExtWorkingRecords));
    sys::DeleteFilePath(MakeNotesFileName("", kExtWorkingFolderList));
  }
}

TEST_F(NotesCopySubset, CopyingFromTheUntitledNotebookNeverDeletesWhatItCopiesFrom) {
  // Source and target are both the untitled notebook here, so the copies go to the same file names
  // the originals are read from.
  NotesBook book = Book("");
  CopyChoice choice;
  choice.kind = CopyKind::Selected;
  choice.positions = {2, 3};
  ASSERT_TRUE(MakeNotebookFromNotes(book, choice, 9));
  EXPECT_EQ(SubjectsInOrder(book.set), (std::vector<std::string>{"k", "m"}));
  // Reading the body after the switch proves that the record itself came along and not just its
  // index entry.
  EXPECT_EQ(Plain(BodyOf(book.set, 0)), "apple pie");
  NotesSet reopened;
  ASSERT_EQ(OpenNotesSet("", reopened, 10).status, OpenStatus::Ok);
  // Two and not seven or five: the copies replace the originals and are not added to them.
  EXPECT_EQ(reopened.entries.size(), 2u);
}

TEST_F(NotesCopySubset, AKilledCopyLeavesTheOriginalsOrTheWholeSubset) {
  std::mt19937 rng(4174);
  int subsets = 0;
  for (int run = 0; run < 40; ++run) {
    // Clears what the previous run left, so that Book starts from nothing and the counts below
    // hold.
    sys::DeleteFilePath(MakeNotesFileName("", kExtWorkingRecords));
    sys::DeleteFilePath(MakeNotesFileName("", kExtWorkingFolderList));
    NotesBook book = Book("");
    // With the five notes of Book this makes 105, and 103 of them in folder Work, which is the
    // subset copied below.
    for (int i = 0; i < 100; ++i) AddNote(book.set, S(("x" + std::to_string(i)).c_str()), std::string(3000, 'y'), 1, 500 + i);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CopyChoice choice;
      // The kind is left at its default, which takes all notes of the chosen folders, as the
      // expected 103 shows.
      choice.folders = {1};
      MakeNotebookFromNotes(book, choice, 9);
      ::_exit(0);
    }
    ::usleep(rng() % 20000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    NotesSet reopened;
    ASSERT_EQ(OpenNotesSet("", reopened, 10).status, OpenStatus::Ok);
    const std::size_t n = reopened.entries.size();
    // Unlike a killed merge, no number in between is allowed. The switch from originals to copies
    // must happen in one step, or a kill could leave part of the subset with the originals gone.
    EXPECT_TRUE(n == 105u || n == 103u) << n;
    if (n == 103u) ++subsets;
  }
  RecordProperty("subsets", subsets);
}

}  // namespace
