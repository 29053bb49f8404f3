// The order of the note index and the operations that keep it.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteIndexOrder.h"

#include <map>

namespace {

using namespace notes;

struct OrderCase {
  // Ends up in the name of the generated test, so it must be unique and made of letters, digits or
  // underscores, as GoogleTest requires.
  const char* name;
  // The folder's order in bits, as the cases use them: 0x80 sorts by subject and not by time, 0x10
  // sorts ascending.
  std::uint8_t flags;
  std::vector<std::pair<std::string, std::int32_t>> existing;  // subject, creation time
  std::pair<std::string, std::int32_t> added;
  int position;
};

class NotesOrder : public NotesTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(NotesOrder, NewEntryLandsWhereTheOrderRuleSays) {
  const OrderCase& c = GetParam();
  std::map<std::uint64_t, std::string> subjects;
  std::vector<NoteIndexEntry> entries;
  std::uint64_t id = 1;
  for (const auto& [subject, created] : c.existing) {
    NoteIndexEntry e;
    e.created = created;
    e.offset = 0;  // has a record: its subject is read
    e.identity = id;
    subjects[id++] = subject;
    entries.push_back(e);
  }
  NoteIndexEntry other;
  other.folderId = 5;
  // Makes the end of the run differ from the end of the index: "zz" must land at 2, between "pear"
  // and this entry, and not at 3.
  entries.push_back(other);  // another folder's run after this one
  NoteIndexEntry added;
  added.created = c.added.second;
  // Identity 99 is not in the map. The new note's subject is not stored yet, so it is handed over
  // as a separate argument; looking it up would yield an empty string.
  added.identity = 99;
  auto subjectOf = [&](const NoteIndexEntry& e) { return subjects[e.identity]; };
  EXPECT_EQ(InsertNoteEntry(entries, added, c.flags, subjectOf, c.added.first), c.position);
}

// Subjects compare without regard to case: "pear" ties with "Pear" and goes in front of it, at 1.
// Descending, "peach" sorts below "pear" and above "apple", so it lands at 2. A time tie also goes
// in front: 20 against {30, 20} gives 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, NotesOrder,
    ::testing::Values(
        OrderCase{"SubjectAscendingTieGoesInFront", 0x90, {{"apple", 1}, {"Pear", 2}, {"zoo", 3}}, {"pear", 9}, 1},
        OrderCase{"SubjectAscendingAtTheEndOfTheRun", 0x90, {{"apple", 1}, {"pear", 2}}, {"zz", 9}, 2},
        OrderCase{"SubjectDescending", 0x80, {{"zoo", 1}, {"pear", 2}, {"apple", 3}}, {"peach", 9}, 2},
        OrderCase{"TimeAscending", 0x10, {{"", 10}, {"", 20}, {"", 30}}, {"", 20}, 1},
        OrderCase{"TimeDescendingNewestFirst", 0x00, {{"", 30}, {"", 20}, {"", 10}}, {"", 40}, 0},
        OrderCase{"TimeDescendingTie", 0x00, {{"", 30}, {"", 20}}, {"", 20}, 1}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(NotesTest, AFoldersFirstNoteGoesToTheEndOfTheIndex) {
  std::vector<NoteIndexEntry> entries(2);
  entries[0].folderId = 1;
  entries[1].folderId = 2;
  NoteIndexEntry added;
  added.folderId = 0;
  // Folder 0 has no run yet, so there is no subject to compare and a null subject function must
  // do. The result is 2 although 0 is the lowest id: runs are not ordered by folder id.
  EXPECT_EQ(InsertNoteEntry(entries, added, 0x90, nullptr, "a"), 2);
}

TEST_F(NotesTest, DeletingAFoldersOnlyNoteLeavesAPendingBlankPage) {
  NotesBook book;
  book.set = Open();
  book.set.folders.push_back(MakeFolderEntry("Other", 0, 0, 0x90, 1));
  // The note of the other folder is added first and takes position 0, so the range of folder 0
  // starts at 1 and not at a trivial zero.
  AddNote(book.set, "other", "", 1);
  AddNote(book.set, "only", "", 0);
  book.currentFolder = 0;
  RecountNotes(book);
  book.currentNote = book.rangeStart;
  ASSERT_TRUE(DeleteCurrentNote(book));
  EXPECT_TRUE(book.blankPagePending);
  // The emptied range keeps its place behind "other" as 1 to 1, and the current note points there,
  // where a note for the blank page would go.
  EXPECT_EQ(book.rangeStart, 1);
  EXPECT_EQ(book.rangeEnd, 1);
  EXPECT_EQ(book.currentNote, 1);
  EXPECT_EQ(book.set.folders[0].noteCount, 0);
  // The upper 16 bits of the extent hold the number of rows.
  EXPECT_EQ(NoteListExtent(book) >> 16, 1);  // the blank page's row
}

TEST_F(NotesTest, DeletionAsksPerNoteAndKeepsTheRefused) {
  NotesBook book;
  book.set = Open();
  for (const char* s : {"a", "b", "c"}) AddNote(book.set, s, "");
  for (auto& e : book.set.entries) e.flags |= kEntryMarked;
  RecountNotes(book);
  int asked = 0;
  // The counter is 0 at the first question, so the answer for "a" is no, and yes for "b" and "c".
  // A refusal must skip that one note and not end the run.
  int n = RunNoteDeletion(book, DeletionScope::Marked, {}, [&](const NoteIndexEntry&) { return asked++ != 0; });
  EXPECT_EQ(n, 2);
  ASSERT_EQ(book.set.entries.size(), 1u);
  EXPECT_EQ(SubjectOf(book.set, 0), "a");
  EXPECT_EQ(Open().entries.size(), 1u);  // the deletions are on disk
}

TEST_F(NotesTest, SortingOrdersTheFolderAndSortingOneNoteKeepsItsFlags) {
  NotesBook book;
  book.set = Open();
  // This folder starts with flags 0x00 and gets a single note, to show that a sort over all
  // folders leaves it as it is.
  book.set.folders.push_back(MakeFolderEntry("One", 0, 0, 0x00, 1));
  for (const char* s : {"pear", "Apple", "zoo"}) AddNote(book.set, s, "");
  AddNote(book.set, "alone", "", 1);
  RecountNotes(book);
  // Reads from book.set by reference, so it gives the right subject for an entry wherever the sort
  // has moved it.
  auto subjectOf = [&](const NoteIndexEntry& e) {
    std::string s, b;
    ReadNoteStreams(book.set, e, s, b);
    return s;
  };
  ASSERT_TRUE(SortNotes(book, kSortBySubject | kSortAscending | kSortAllFolders, subjectOf));
  EXPECT_EQ(SubjectOf(book.set, 0), "Apple");
  EXPECT_EQ(SubjectOf(book.set, 1), "pear");
  EXPECT_EQ(SubjectOf(book.set, 2), "zoo");
  EXPECT_EQ(book.set.folders[0].flags, 0x90);
  EXPECT_EQ(book.set.folders[1].flags, 0x00);
  // Without kSortAllFolders the current folder is sorted, here still the first one, and its flags
  // take the new order.
  ASSERT_TRUE(SortNotes(book, 0, subjectOf));  // by date, descending
  EXPECT_EQ(book.set.folders[0].flags, 0x00);
}

TEST_F(NotesTest, MovingMarkedNotesTakesOnlyThoseIntoTheTargetsRun) {
  NotesBook book;
  book.set = Open();
  // Position 1 and id 7 differ: the move is asked for by position, while the moved entries must
  // carry the id.
  book.set.folders.push_back(MakeFolderEntry("Target", 0, 0, 0x90, 7));
  for (const char* s : {"a", "b", "c"}) AddNote(book.set, s, "");
  book.set.entries[0].flags |= kEntryMarked;
  book.set.entries[2].flags |= kEntryMarked;
  RecountNotes(book);
  auto subjectOf = [&](const NoteIndexEntry& e) {
    std::string s, b;
    ReadNoteStreams(book.set, e, s, b);
    return s;
  };
  ASSERT_TRUE(MoveNotesToFolder(book, 1, true, subjectOf, 100));
  EXPECT_EQ(book.currentFolder, 1);
  EXPECT_EQ(book.rangeEnd - book.rangeStart, 2);
  EXPECT_EQ(book.set.folders[0].noteCount, 1);
  EXPECT_EQ(book.set.folders[1].noteCount, 2);
  // The target folder was put straight into the set in memory, so its list must be written before
  // reopening; the files would otherwise know nothing of id 7.
  WriteWorkingFolderList(book.set);
  NotesSet again = Open();
  int moved = 0;
  for (const auto& e : again.entries) moved += e.folderId == 7;
  EXPECT_EQ(moved, 2);
  // Three notes in total show that the two were moved and not copied.
  EXPECT_EQ(again.entries.size(), 3u);
}

TEST_F(NotesTest, FolderRowsSkipDeletedFolders) {
  std::vector<NoteFolderEntry> folders{MakeFolderEntry("a", 0, 0, 0, 0), MakeFolderEntry("b", 0, 0, kFolderDeleted, 1),
                                       MakeFolderEntry("c", 0, 0, 0, 2)};
  // Index 1 is deleted and has no row, so row 1 is index 2, and index 2 maps back to row 1 below.
  EXPECT_EQ(FolderRowToIndex(folders, 1), 2);
  EXPECT_EQ(FolderIndexToRow(folders, 2), 1);
  EXPECT_EQ(FolderIndexToRow(folders, 0), 0);
}

TEST_F(NotesTest, ListRowsShowTheTypedSubjectOfABlankPageFirst) {
  NotesBook book;
  book.set = Open();
  AddNote(book.set, "stored\tsubject", "");
  RecountNotes(book);
  book.blankPagePending = true;
  book.firstRow = 0;
  // One past the single stored note, the place a pending page has when it follows the existing
  // notes.
  book.currentNote = 1;
  auto subjectOf = [&](const NoteIndexEntry& e) {
    std::string s, b;
    ReadNoteStreams(book.set, e, s, b);
    return s;
  };
  // Starts as true, so that false afterwards proves the call sets it for the blank page's row.
  bool marked = true;
  EXPECT_EQ(NoteListRowText(book, 0, "typed", subjectOf, marked), "typed");
  EXPECT_FALSE(marked);
  // The blank page takes row 0 and moves the stored note down to row 1. The tab in its subject is
  // shown as a space.
  EXPECT_EQ(NoteListRowText(book, 1, "typed", subjectOf, marked), "stored subject");
  book.currentNote = 0;  // a new page in a folder with notes: the page stands at the first row
  EXPECT_EQ(NoteListRowText(book, 1, "typed", subjectOf, marked), "stored subject");
}

}  // namespace
