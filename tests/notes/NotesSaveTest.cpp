// Saving: what lands on disk, what a failed save leaves, and Save As.
#include "tests/notes/NotesTestSupport.h"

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
  // The index is the last file replaced: make its replacement fail.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename, 2);
  SaveResult r = SaveNotesFile(set, name_);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, static_cast<unsigned>(kMsgWriteFailed));
  EXPECT_EQ(set.entries, entries);
  EXPECT_TRUE(set.modified);
  EXPECT_EQ(Slurp(File(kExtIndex)), index);
  EXPECT_EQ(SubjectOf(set, 0), "unsaved");
  // A crash now loses nothing: the working records still hold the unsaved work.
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 2u);
  EXPECT_EQ(SubjectOf(again, 0), "unsaved");
  EXPECT_EQ(SubjectOf(again, 1), "new");
  (void)folderList;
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

}  // namespace
