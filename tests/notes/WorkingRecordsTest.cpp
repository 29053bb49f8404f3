// Working records: every write appends, torn tails are not records, and recovery rebuilds the
// index by note identity, honouring deletions and folder changes.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteIndexOrder.h"
#include "platform/sys/LittleEndian.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace notes;

// The statuses of the whole working records, in file order; `end` gets where the last one ends.
std::vector<int> WorkingStatuses(const std::string& path, std::int64_t& end) {
  std::vector<int> statuses;
  // The scan decides what counts as a whole record. The end it reports can lie before the end of
  // the file when the last record is torn.
  const WorkingScan scan = ScanWorkingFile(path);
  end = scan.end;
  for (const WorkingRecord& r : scan.records) statuses.push_back(r.status);
  return statuses;
}

// Each write appends a record with status 0 and then marks the one it supersedes with 5. Three
// writes of one note therefore leave 5, 5, 0, and the entry in memory points to the last.
TEST_F(NotesTest, OneNoteWrittenThreeTimesLeavesStatusesFiveFiveZero) {
  NotesSet set = Open();
  std::size_t i = AddNote(set, "one", "first");
  ASSERT_TRUE(WriteNoteRecord(set, i, "two", "second", 600));
  ASSERT_TRUE(WriteNoteRecord(set, i, "three", "third", 700));
  std::int64_t end = 0;
  EXPECT_EQ(WorkingStatuses(File(kExtWorkingRecords), end), (std::vector<int>{5, 5, 0}));
  EXPECT_EQ(set.entries[i].offset, ScanWorkingFile(File(kExtWorkingRecords)).records.back().position);
  EXPECT_EQ(set.entries[i].flags & kEntryInWorkingFile, kEntryInWorkingFile);
  EXPECT_EQ(SubjectOf(set, i), "three");
  EXPECT_EQ(BodyOf(set, i), "third");
  EXPECT_EQ(set.entries[i].modified, 700);
  // The last record ends where the file ends, so the writes left no gap or remainder.
  EXPECT_EQ(end, static_cast<std::int64_t>(std::filesystem::file_size(File(kExtWorkingRecords))));
}

TEST_F(NotesTest, ADeferredSyncMarksTheOldRecordOnlyAfterItAndACrashBeforeKeepsTheNewText) {
  NotesSet set = Open();
  std::size_t i = AddNote(set, "one", "first");
  {
    // While this guard lives, a write appends its record but leaves the sync, and with it the
    // marking of the old record, for later. Leaving the block resets deferSync but does not finish
    // the sync.
    DeferWorkingSyncs deferred(set);
    ASSERT_TRUE(WriteNoteRecord(set, i, "two", "second", 600));
  }
  EXPECT_FALSE(set.deferSync);
  EXPECT_EQ(SubjectOf(set, i), "two");  // readable while the sync runs
  auto records = ScanWorkingFile(File(kExtWorkingRecords)).records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].status, 0);  // not marked before the new record is on the disk
  // A crash now: both records count, the later one wins.
  NotesSet crashed = Open();
  ASSERT_EQ(crashed.entries.size(), 1u);
  EXPECT_EQ(SubjectOf(crashed, 0), "two");
  // Now that the new record is synced, the old one may be marked. In the reverse order a crash in
  // between could leave the note with no valid record at all.
  ASSERT_TRUE(FinishWorkingSync(set));
  records = ScanWorkingFile(File(kExtWorkingRecords)).records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].status, 5);
  EXPECT_EQ(records[1].status, 0);
  EXPECT_TRUE(FinishWorkingSync(set));  // nothing left to wait for
  // The next write waits for nothing and marks at once, as without deferral.
  ASSERT_TRUE(WriteNoteRecord(set, i, "three", "third", 700));
  records = ScanWorkingFile(File(kExtWorkingRecords)).records;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].status, 5);
}

// Two writes inside one deferral: the second must first settle the mark that the first left open,
// or the record of "one" would keep status 0 beside the newest.
TEST_F(NotesTest, AWriteAfterADeferredOneMarksBothInOrder) {
  NotesSet set = Open();
  std::size_t i = AddNote(set, "one", "first");
  {
    DeferWorkingSyncs deferred(set);
    ASSERT_TRUE(WriteNoteRecord(set, i, "two", "second", 600));
    // The next append waits for the running sync and marks what it superseded first.
    ASSERT_TRUE(WriteNoteRecord(set, i, "three", "third", 700));
  }
  ASSERT_TRUE(FinishWorkingSync(set));
  std::int64_t end = 0;
  EXPECT_EQ(WorkingStatuses(File(kExtWorkingRecords), end), (std::vector<int>{5, 5, 0}));
  EXPECT_EQ(SubjectOf(Open(), 0), "three");
}

TEST_F(NotesTest, TornLastRecordIsNotCountedAndTheNextWriteStartsThere) {
  NotesSet set = Open();
  AddNote(set, "kept", "whole");
  // Where the first record ends. It is also where the torn one starts, and where the next write
  // must go.
  const auto whole = std::filesystem::file_size(File(kExtWorkingRecords));
  AddNote(set, "torn", "cut short");
  // Killed in the middle of the second record: its entry copy was never written.
  std::string bytes = Slurp(File(kExtWorkingRecords));
  // The start of a record as a kill leaves it: status 0, which looks valid, 32 zero bytes where
  // the entry copy belongs, and three letters of text. Only the empty entry copy tells that it is
  // not a record.
  std::string torn = bytes.substr(0, whole) + std::string(1, '\0') + std::string(32, '\0') + "tor";
  Spit(File(kExtWorkingRecords), torn);
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(again.entries[0].folderId, 0);
  EXPECT_EQ(SubjectOf(again, 0), "kept");
  // The end of the whole records and not the size of the file, so the next record replaces the
  // torn bytes instead of following them.
  EXPECT_EQ(again.workingEnd, static_cast<std::int64_t>(whole));
  AddNote(again, "next", "after");
  auto records = ScanWorkingFile(File(kExtWorkingRecords)).records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].position, static_cast<std::int64_t>(whole));
  // With the torn bytes still in between, the second note might not be found again.
  EXPECT_EQ(Open().entries.size(), 2u);
}

TEST_F(NotesTest, ForeignBytesAfterRecordsAreNeverANote) {
  NotesSet set = Open();
  AddNote(set, "mine", "x");
  std::string bytes = Slurp(File(kExtWorkingRecords));
  // Bytes that form no record. The record before them must still be recovered, and they must not
  // turn into an entry.
  std::string garbage(200, '\x04');
  Spit(File(kExtWorkingRecords), bytes + garbage);
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(SubjectOf(again, 0), "mine");
}

TEST_F(NotesTest, RecoveryReplacesKnownNotesAndAppendsNewOnes) {
  NotesSet set = Open();
  set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 3));
  AddNote(set, "a", "1", 0);
  AddNote(set, "b", "2", 3);
  ASSERT_TRUE(SaveNotesFileForTest(set));
  // Written after the save, so the saved index still has the old text and recovery must replace
  // that entry in its place.
  ASSERT_TRUE(WriteNoteRecord(set, 0, "a changed", "1!", 900));
  AddNote(set, "c", "3", 0);  // a new note of folder 0: after its run, before folder 3's
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 3u);
  EXPECT_EQ(SubjectOf(again, 0), "a changed");
  EXPECT_EQ(SubjectOf(again, 1), "c");
  EXPECT_EQ(SubjectOf(again, 2), "b");
  // The recovered notes are not in the saved files yet, so the set has to count as changed.
  EXPECT_TRUE(again.modified);
}

TEST_F(NotesTest, RefiledNoteComesBackOnceAndNotesOfOneSecondStayTwo) {
  NotesBook book;
  book.set = Open();
  book.set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 3));
  // Both notes are created at second 777, so the creation time cannot tell them apart and recovery
  // has to go by identity.
  AddNote(book.set, "same second", "one", 0, 777);
  AddNote(book.set, "same second too", "two", 0, 777);
  ASSERT_TRUE(SaveNotesFileForTest(book.set));
  WriteWorkingFolderList(book.set);
  RecountNotes(book);
  book.currentNote = 0;
  // The 1 is the position of Work in the folder list, whose id is 3. Filing must move the note: if
  // recovery took the saved entry and the refiled record for two notes, there would be three.
  ASSERT_TRUE(FileCurrentNote(book, 1, nullptr, 800));
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 2u);
  int inWork = 0;
  for (const auto& e : again.entries) inWork += e.folderId == 3;
  EXPECT_EQ(inWork, 1);
}

TEST_F(NotesTest, DeletedNotesStayDeletedAfterRecovery) {
  NotesSet set = Open();
  AddNote(set, "keep", "k");
  AddNote(set, "saved then deleted", "d");
  ASSERT_TRUE(SaveNotesFileForTest(set));
  AddNote(set, "unsaved then deleted", "u");
  // The higher index goes first, because a deletion removes the entry and moves the later ones
  // down. One of the two notes was saved and the other exists in the working records alone;
  // neither may come back.
  ASSERT_TRUE(DeleteNoteRecord(set, 2));
  ASSERT_TRUE(DeleteNoteRecord(set, 1));
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(SubjectOf(again, 0), "keep");
}

TEST_F(NotesTest, RecordsOfFoldersNoLongerListedAreDropped) {
  NotesSet set = Open();
  set.folders.push_back(MakeFolderEntry("Gone", 0, 0, kDefaultFolderFlags, 9));
  AddNote(set, "stays", "", 0);
  AddNote(set, "goes", "", 9);
  // The record of "goes" still names folder 9. Once the list without that folder is written,
  // recovery has no place for the note and drops it.
  set.folders.pop_back();
  ASSERT_TRUE(WriteWorkingFolderList(set));
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(SubjectOf(again, 0), "stays");
}

TEST_F(NotesTest, CopiesGetTheirOwnRecords) {
  NotesSet set = Open();
  set.folders.push_back(MakeFolderEntry("Other", 0, 0, kDefaultFolderFlags, 4));
  AddNote(set, "original", "body");
  ASSERT_TRUE(CopyNoteRecord(set, 0, 1, 4, 900));
  ASSERT_EQ(set.entries.size(), 2u);
  // Without an identity of its own, the copy would be taken for the same note on recovery, and one
  // of the two would replace the other.
  EXPECT_NE(set.entries[0].identity, set.entries[1].identity);
  EXPECT_NE(set.entries[0].offset, set.entries[1].offset);
  // Changing the original leaves the copy as it was, also after a crash.
  ASSERT_TRUE(WriteNoteRecord(set, 0, "changed", "new", 950));
  EXPECT_EQ(SubjectOf(set, 1), "original");
  WriteWorkingFolderList(set);
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 2u);
  std::map<int, std::string> byFolder;
  // Looked up by folder, so the test does not depend on the order in which recovery puts the two
  // notes.
  for (std::size_t i = 0; i < 2; ++i) byFolder[again.entries[i].folderId] = SubjectOf(again, i);
  EXPECT_EQ(byFolder[0], "changed");
  EXPECT_EQ(byFolder[4], "original");
}

TEST_F(NotesTest, ReadOnlySetWritesNothing) {
  NotesSet set = Open();
  AddNote(set, "x", "y");
  // Set only after the note was added, so there is a record that the refused calls could have
  // changed.
  set.readOnly = true;
  const auto size = std::filesystem::file_size(File(kExtWorkingRecords));
  EXPECT_FALSE(WriteNoteRecord(set, 0, "no", "no", 1));
  EXPECT_FALSE(DeleteNoteRecord(set, 0));
  EXPECT_EQ(std::filesystem::file_size(File(kExtWorkingRecords)), size);
  // The refused deletion must leave the entry in memory too, or memory and disk would no longer
  // agree.
  EXPECT_EQ(set.entries.size(), 1u);
}

std::vector<std::string> SortedSubjects(const NotesSet& set) {
  std::vector<std::string> out;
  for (const NoteIndexEntry& e : set.entries) {
    std::string subject, body;
    // Reads the text behind every entry, so an entry that points to a wrong place fails here even
    // when the number of notes is right.
    EXPECT_TRUE(ReadNoteStreams(set, e, subject, body));
    out.push_back(subject);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Damage inside the working records is stepped over: every record after it still counts, the
// damaged file is kept whole beside itself under a name that says so, the open names that copy,
// and no later write cuts a byte of what was not read.
TEST_F(NotesTest, DamagedWorkingRecordsAreSteppedOverKeptAsACopyAndNeverCut) {
  NotesSet set = Open();
  for (const char* subject : {"S1", "S2", "S3"}) AddNote(set, subject, "saved");
  ASSERT_TRUE(SaveNotesFileForTest(set));
  ASSERT_TRUE(WriteNoteRecord(set, 0, "S1 edited", "1", 600));   // record 0
  ASSERT_TRUE(DeleteNoteRecord(set, 1));                         // record 1: S2 deleted
  const std::size_t n = AddNote(set, "N", "new");                // record 2, superseded by 3
  ASSERT_TRUE(WriteNoteRecord(set, n, "N edited", "2", 700));    // record 3
  // The index is 1 because S2 was deleted above, which moved S3 down from 2.
  ASSERT_TRUE(WriteNoteRecord(set, 1, "S3 edited", "3", 800));   // record 4
  std::vector<std::int64_t> at;
  // The positions where the records start, used below to damage one particular record.
  for (const WorkingRecord& r : ScanWorkingFile(File(kExtWorkingRecords)).records) at.push_back(r.position);
  ASSERT_EQ(at.size(), 5u);
  const std::string whole = Slurp(File(kExtWorkingRecords));

  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    std::vector<std::string> subjects;  // sorted
  };
  // Each case spoils one record, and the expected subjects show what is lost. Without record 0, S1
  // has its saved text. Without the deletion, S2 is back. With record 3 naming position 12345
  // instead of its own, N is gone altogether, since record 2 is already marked as superseded.
  // Without record 4, S3 has its saved text.
  const std::vector<Case> cases{
      {"StatusOfTheFirstRecord", [&](std::string& b) { b[at[0]] = 7; }, {"N edited", "S1", "S3 edited"}},
      {"ZeroedHeadOfTheDeletion", [&](std::string& b) { std::fill_n(b.begin() + at[1], kRecordHeadSize, '\0'); },
       {"N edited", "S1 edited", "S2", "S3 edited"}},
      {"EntryCopyNamingAnotherPlace", [&](std::string& b) { sys::StoreU32(b.data() + at[3] + 1 + 8, 12345u); },
       {"S1 edited", "S3 edited"}},
      {"LastLengthPastTheEnd", [&](std::string& b) { sys::StoreU32(b.data() + at[4] + 1 + 16, 1000000u); },
       {"N edited", "S1 edited", "S3"}},
  };
  // The saved files as they were before any recovery. They are put back after each case, so that
  // every case starts from the same set.
  const std::string saved[] = {Slurp(File(kExtIndex)), Slurp(File(kExtFolderList)), Slurp(File(kExtRecords))};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies from the case before would push the new one to a later name, and the names expected
    // below would not match.
    for (const char* copy : {".damaged", ".damaged2"}) std::filesystem::remove(File(kExtWorkingRecords) + copy);
    std::string bytes = whole;
    c.damage(bytes);
    Spit(File(kExtWorkingRecords), bytes);
    OpenResult r;
    NotesSet again = Open(&r);
    EXPECT_EQ(r.status, OpenStatus::Ok);
    // Damage of this kind is reported but does not lock the set: the notes can still be edited.
    EXPECT_FALSE(again.readOnly);
    EXPECT_EQ(r.workingMessage, static_cast<unsigned>(kMsgWorkingRecordsPartlyDamaged));
    EXPECT_EQ(r.workingCopy, File(kExtWorkingRecords) + ".damaged");
    EXPECT_EQ(Slurp(r.workingCopy), bytes);
    EXPECT_EQ(SortedSubjects(again), c.subjects);
    // The next write goes after everything: not one byte of the damaged file is cut.
    AddNote(again, "after", "written after the damage");
    // The old bytes must still be the start of the file. Here the new record goes behind the
    // damage, unlike after a torn tail, because records that were not read may hold someone's
    // text.
    EXPECT_EQ(Slurp(File(kExtWorkingRecords)).substr(0, bytes.size()), bytes);
    // The damage is still in the file, so this open reports it again and keeps a second copy, and
    // it must also find the record written behind the damage.
    NotesSet third = Open(&r);
    std::vector<std::string> more = c.subjects;
    more.push_back("after");
    std::sort(more.begin(), more.end());
    EXPECT_EQ(SortedSubjects(third), more);
    EXPECT_EQ(r.workingCopy, File(kExtWorkingRecords) + ".damaged2");
    Spit(File(kExtIndex), saved[0]);
    Spit(File(kExtFolderList), saved[1]);
    Spit(File(kExtRecords), saved[2]);
  }
}

TEST_F(NotesTest, WorkingRecordsOfWhichNothingCanBeReadAreKeptAndSaidSo) {
  NotesSet set = Open();
  AddNote(set, "only", "one record");
  std::string bytes = Slurp(File(kExtWorkingRecords));
  // The first byte is the status of the only record, and 9 makes that record unreadable. With
  // nothing to recover, the message is a different one from that for partial damage.
  bytes[0] = 9;
  Spit(File(kExtWorkingRecords), bytes);
  OpenResult r;
  NotesSet again = Open(&r);
  EXPECT_EQ(r.workingMessage, static_cast<unsigned>(kMsgWorkingRecordsUnreadable));
  EXPECT_EQ(Slurp(r.workingCopy), bytes);
  EXPECT_TRUE(again.entries.empty());
  AddNote(again, "next", "note");
  // Even with no readable record the file is not started afresh: the new note goes behind the old
  // bytes.
  EXPECT_EQ(Slurp(File(kExtWorkingRecords)).substr(0, bytes.size()), bytes);
}

}  // namespace
