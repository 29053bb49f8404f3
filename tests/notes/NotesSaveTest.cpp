// Saving: what lands on disk, what a failed save leaves, and Save As.
#include "tests/notes/NotesTestSupport.h"

#include <algorithm>

#include "platform/sys/AtomicFile.h"

namespace {

using namespace notes;

TEST_F(NotesTest, SaveWithoutARecordsFileReopensIdentical) {
  NotesSet set = Open();
  set.folders.push_back(MakeFolderEntry("Work", 0, 0, 0x10, 2));
  AddNote(set, "first", "{\\rtf1 one}");
  AddNote(set, "second", "{\\rtf1 two}", 2);
  set.entries[1].flags |= kEntryMarked;
  ASSERT_FALSE(std::filesystem::exists(File(kExtRecords)));
  SaveResult r = SaveNotesFile(set, name_);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(set.modified);
  EXPECT_EQ(std::filesystem::file_size(File(kExtWorkingRecords)), 0u);
  EXPECT_EQ(set.entries[0].offset, 0);
  EXPECT_EQ(set.entries[1].offset, set.entries[0].subjectLength + set.entries[0].bodyLength);
  EXPECT_EQ(set.entries[1].flags, kEntryMarked);
  NotesSet again = Open();
  EXPECT_FALSE(again.modified);  // nothing to recover
  EXPECT_EQ(again.folders, set.folders);
  EXPECT_EQ(again.entries, set.entries);
  EXPECT_EQ(BodyOf(again, 1), "{\\rtf1 two}");
}

TEST_F(NotesTest, ANoteLargerThanTheCopyBufferIsSavedWhole) {
  NotesSet set = Open();
  AddNote(set, "small", "x");
  std::string big(70000, 'b');
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
  AddNote(set, "big", big);
  AddNote(set, "after", "y");
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  EXPECT_EQ(set.entries[2].offset, set.entries[1].offset + 3 + 70000);
  NotesSet again = Open();
  EXPECT_EQ(BodyOf(again, 1), big);
  EXPECT_EQ(SubjectOf(again, 2), "after");
}

TEST_F(NotesTest, SaveAppendsOnlyTheChangedNotes) {
  NotesSet set = Open();
  AddNote(set, "a", std::string(1000, 'a'));
  AddNote(set, "b", std::string(1000, 'b'));
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  const auto before = std::filesystem::file_size(File(kExtRecords));
  ASSERT_TRUE(WriteNoteRecord(set, 1, "b2", "changed", 2000));
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  EXPECT_EQ(std::filesystem::file_size(File(kExtRecords)), before + 2 + 7);
  EXPECT_EQ(set.entries[0].offset, 0);  // unchanged notes stay where they are
  EXPECT_EQ(DeadRecordBytes(set), 1001);
  NotesSet again = Open();
  EXPECT_EQ(SubjectOf(again, 1), "b2");
  EXPECT_EQ(BodyOf(again, 0), std::string(1000, 'a'));
}

TEST_F(NotesTest, AFailedSaveLeavesTheSetAndTheIndexInMemoryAsTheyWere) {
  NotesSet set = Open();
  AddNote(set, "saved", "s");
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  const std::string folderList = Slurp(File(kExtFolderList));
  const std::string index = Slurp(File(kExtIndex));
  ASSERT_TRUE(WriteNoteRecord(set, 0, "unsaved", "u", 3000));
  AddNote(set, "new", "n");
  const auto entries = set.entries;
  // The index is replaced before the folder list: make its replacement fail.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename, 1);
  SaveResult r = SaveNotesFile(set, name_);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, static_cast<unsigned>(kMsgWriteFailed));
  EXPECT_EQ(set.entries, entries);
  EXPECT_TRUE(set.modified);
  EXPECT_EQ(Slurp(File(kExtIndex)), index);
  EXPECT_EQ(Slurp(File(kExtFolderList)), folderList);
  EXPECT_EQ(SubjectOf(set, 0), "unsaved");
  // A crash now loses nothing: the working records still hold the unsaved work.
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 2u);
  EXPECT_EQ(SubjectOf(again, 0), "unsaved");
  EXPECT_EQ(SubjectOf(again, 1), "new");
}

TEST_F(NotesTest, SaveAsLeavesTheOldSetAndTakesTheNewName) {
  NotesSet set = Open();
  AddNote(set, "one", "1");
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  const std::string oldIndex = Slurp(File(kExtIndex));
  ASSERT_TRUE(WriteNoteRecord(set, 0, "one changed", "1!", 4000));
  const std::string copy = dir_ + "/copy.hnf";
  ASSERT_TRUE(SaveNotesFile(set, copy).ok);
  EXPECT_EQ(set.name, copy);
  EXPECT_EQ(Slurp(File(kExtIndex)), oldIndex);
  EXPECT_FALSE(std::filesystem::exists(File(kExtWorkingRecords)));
  NotesSet saved;
  ASSERT_EQ(OpenNotesSet(copy, saved, 1).status, OpenStatus::Ok);
  ASSERT_EQ(saved.entries.size(), 1u);
  EXPECT_EQ(SubjectOf(saved, 0), "one changed");
  EXPECT_EQ(SubjectOf(Open(), 0), "one");
}

// Save As over a set that still has working files from an earlier run: those files belong to
// the notes being replaced. Whichever step of the save fails (as a crash there would leave it),
// the target never shows them, and never the new records under its old index.
TEST_F(NotesTest, SaveAsOverASetWithWorkingFilesOfAnEarlierRunNeverTakesThemIn) {
  struct Case {
    const char* name;
    int failingRename;  // 0: none; 1 records, 2 folder list, 3 index
    OpenStatus target;
    std::vector<std::string> targetSubjects;
  };
  const std::vector<Case> cases{
      {"Whole", 0, OpenStatus::Ok, {"A1", "A2"}},
      {"RecordsNotPutInPlace", 1, OpenStatus::Ok, {"B1", "B2"}},
      {"FolderListNotPutInPlace", 2, OpenStatus::Damaged, {}},
      {"IndexNotPutInPlace", 3, OpenStatus::Damaged, {}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir_ + "/case" + std::to_string(run++);
    std::filesystem::create_directory(folder);
    const std::string a = folder + "/a.hnf", b = folder + "/b.hnf";
    NotesSet target = NewNotesSet();
    target.name = b;
    target.folders.push_back(MakeFolderEntry("Old folder", 0, 0, kDefaultFolderFlags, 5));
    AddNote(target, "B1", "saved in b");
    AddNote(target, "B2", "saved in b", 5);
    ASSERT_TRUE(SaveNotesFile(target, b).ok);
    AddNote(target, "B foreign", "unsaved in b", 5);  // the earlier run was killed here
    ASSERT_TRUE(WriteWorkingFolderList(target));
    NotesSet set = NewNotesSet();
    set.name = a;
    AddNote(set, "A1", "saved in a");
    ASSERT_TRUE(SaveNotesFile(set, a).ok);
    AddNote(set, "A2", "unsaved in a");
    const auto entries = set.entries;

    if (c.failingRename) sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename, c.failingRename);
    const bool saved = SaveNotesFile(set, b).ok;
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    EXPECT_EQ(saved, c.failingRename == 0);
    EXPECT_EQ(set.name, saved ? b : a);
    if (!saved) {
      EXPECT_EQ(set.entries, entries);
    }

    NotesSet opened;
    const OpenResult r = OpenNotesSet(b, opened, 1);
    EXPECT_EQ(r.status, c.target);
    std::vector<std::string> subjects;
    for (std::size_t i = 0; i < opened.entries.size(); ++i) subjects.push_back(SubjectOf(opened, i));
    std::sort(subjects.begin(), subjects.end());
    EXPECT_EQ(subjects, c.targetSubjects);
    if (saved) {
      EXPECT_EQ(opened.folders.size(), 1u) << "the old set's folders came back";
    }
    // The set that was open keeps everything until the save is whole.
    NotesSet source;
    ASSERT_EQ(OpenNotesSet(a, source, 1).status, OpenStatus::Ok);
    EXPECT_EQ(source.entries.size(), saved ? 1u : 2u);
  }
}

// A save killed while it put a file in place leaves its hidden temporary beside that file; the
// next open of the set removes those of its own files, and nothing else.
TEST_F(NotesTest, TemporariesOfReplacementsCutShortGoWhenTheSetOpens) {
  NotesSet set = Open();
  AddNote(set, "kept", "k");
  ASSERT_TRUE(SaveNotesFileForTest(set));
  const std::vector<std::string> stale{".book.hnf.Ab3xYz", ".book.hni.K1lled", ".book.hnr.000000", ".book.hnw.zZ9zZ9"};
  const std::vector<std::string> others{".book.hni.toolong1", ".other.hni.Ab3xYz", "book.hni.Ab3xYz"};
  for (const auto& n : stale) Spit(dir_ + "/" + n, "half a file");
  for (const auto& n : others) Spit(dir_ + "/" + n, "not ours");
  OpenResult r;
  NotesSet again = Open(&r);
  EXPECT_EQ(r.status, OpenStatus::Ok);
  ASSERT_EQ(again.entries.size(), 1u);
  for (const auto& n : stale) EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + n)) << n;
  for (const auto& n : others) EXPECT_TRUE(std::filesystem::exists(dir_ + "/" + n)) << n;
}

TEST_F(NotesTest, ReadOnlySetRefusesItsOwnNameButSavesUnderAnother) {
  NotesSet set = Open();
  AddNote(set, "r", "o");
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  set.readOnly = true;
  SaveResult r = SaveNotesFile(set, name_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, static_cast<unsigned>(kMsgReadOnlySaveOwnName));
  ASSERT_TRUE(SaveNotesFile(set, dir_ + "/free.hnf").ok);
  EXPECT_FALSE(set.readOnly);
}

}  // namespace

namespace {

using namespace notes;

class NotesCompaction : public NotesTest {
 protected:
  // Four notes of 30 KB saved, then three of them changed: most of the records file is dead.
  void MakeMostlyDead(NotesSet& set) {
    set = Open();
    for (char c : {'a', 'b', 'c', 'd'}) AddNote(set, std::string(1, c), std::string(30000, c));
    ASSERT_TRUE(SaveNotesFile(set, name_).ok);
    for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(WriteNoteRecord(set, i, "new" + std::to_string(i), "small", 10));
    ASSERT_TRUE(WriteNoteRecord(set, 0, "newest", "tiny", 11));
    ASSERT_GT(DeadRecordBytes(set), static_cast<std::int64_t>(std::filesystem::file_size(File(kExtRecords)) / 2));
  }
  void ExpectAllNotes(const NotesSet& again) {
    ASSERT_EQ(again.entries.size(), 4u);
    EXPECT_EQ(SubjectOf(again, 0), "newest");
    EXPECT_EQ(BodyOf(again, 0), "tiny");
    EXPECT_EQ(SubjectOf(again, 2), "new2");
    EXPECT_EQ(BodyOf(again, 3), std::string(30000, 'd'));
  }
};

TEST_F(NotesCompaction, MostlyDeadRecordsAreRewrittenWhole) {
  NotesSet set;
  MakeMostlyDead(set);
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  EXPECT_EQ(DeadRecordBytes(set), 0);
  EXPECT_EQ(std::filesystem::file_size(File(kExtWorkingRecords)), 0u);
  ExpectAllNotes(Open());
}

TEST_F(NotesCompaction, ACrashBetweenTheRecordsAndTheIndexLosesNothing) {
  NotesSet set;
  MakeMostlyDead(set);
  // Records file and folder list replaced, the index not: the old index meets new records.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename, 3);
  EXPECT_FALSE(SaveNotesFile(set, name_).ok);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  ExpectAllNotes(Open());
}

// A rewrite of the records file cut short once it has begun (the new records or their index not
// in place): the next open finishes the save, so that the working files may go after it (a No at
// the close, another set opened) and the set still reads whole, never the new records under the
// old index.
TEST_F(NotesCompaction, ASaveCutShortIsFinishedByTheNextOpenAndStandsWithoutItsWorkingFiles) {
  for (int failing = 2; failing <= 3; ++failing) {
    SCOPED_TRACE(failing);
    NotesSet set;
    MakeMostlyDead(set);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename, failing);
    EXPECT_FALSE(SaveNotesFile(set, name_).ok);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    EXPECT_TRUE(set.savedOnWorking) << "the working records are part of the saved set now";
    OpenResult r;
    NotesSet reopened = Open(&r);
    EXPECT_EQ(r.status, OpenStatus::Ok);
    ExpectAllNotes(reopened);
    DeleteWorkingFiles(name_);
    NotesSet again = Open(&r);
    EXPECT_EQ(r.status, OpenStatus::Ok);
    ExpectAllNotes(again);
    for (unsigned ext : {kExtIndex, kExtRecords, kExtFolderList}) std::filesystem::remove(File(ext));
  }
}

}  // namespace
