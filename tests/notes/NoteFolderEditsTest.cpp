// The folder dialogs' editing of the folder list and how an edited list is applied.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteFolderEdits.h"
#include "notes/NoteSearch.h"

namespace {

using namespace notes;

// Gives the tests a book with known folders and notes. Most of them edit a working list made from
// it and then apply that list to the book.
class NotesFolderEdits : public NotesTest {
 protected:
  // General (id 0, one note), Work (id 1, two notes), Home (id 2, one note); Work is current.
  NotesBook MakeBook() {
    NotesBook book;
    book.set = Open();
    // The opened set already has its first folder, with id 0, so it is renamed and only two more
    // are added.
    book.set.folders[0].name = "General";
    for (auto [name, id] : {std::pair{"Work", 1}, std::pair{"Home", 2}}) {
      NoteFolderEntry f;
      f.name = name;
      f.id = static_cast<std::int16_t>(id);
      f.flags = kDefaultFolderFlags;
      book.set.folders.push_back(f);
    }
    // The notes end up at 0 to 3 in folder order, with Work's at 1 and 2; the tests below rely on
    // these positions.
    AddNote(book.set, "g", "", 0);
    AddNote(book.set, "w1", "", 1);
    AddNote(book.set, "w2", "", 1);
    AddNote(book.set, "h", "", 2);
    RecountFolders(book.set);
    // The current folder has to be set before the recount, which works out that folder's range of
    // notes; the current note is then taken from the start of the range.
    book.currentFolder = 1;
    RecountNotes(book);
    book.currentNote = book.rangeStart;
    return book;
  }
  // Joins name and id, so one comparison shows the order, the spelling and whether the ids were
  // kept.
  static std::vector<std::string> Names(const NotesBook& b) {
    std::vector<std::string> n;
    for (const auto& f : b.set.folders) n.push_back(f.name + "#" + std::to_string(f.id));
    return n;
  }
};

TEST_F(NotesFolderEdits, ANameThatDiffersOnlyInCaseOrIsBlankIsRefused) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  // A refused name gives -1, an accepted one its position in the list, here 3 after General, Work
  // and Home.
  EXPECT_EQ(AddWorkingFolder(list, "WORK"), -1);
  EXPECT_EQ(AddWorkingFolder(list, "   "), -1);
  EXPECT_FALSE(RenameWorkingFolder(list, 0, "home"));
  EXPECT_EQ(AddWorkingFolder(list, "Trips"), 3);
  EXPECT_EQ(ListedFolderNames(list), (std::vector<std::string>{"General", "Work", "Home", "Trips"}));
}

TEST_F(NotesFolderEdits, ADeletedFolderAddedAgainComesBackWithItsIdAndNotes) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  ASSERT_TRUE(DeleteWorkingFolder(list, 1));
  EXPECT_EQ(AddWorkingFolder(list, "wORK"), 2);  // listed last
  std::vector<int> removed;
  // Nothing is removed, because the deletion and the new entry meet in the working list before it
  // is applied. The result counts folders, not notes: the test that deletes Work gets 1 although
  // two notes go.
  EXPECT_EQ(ApplyFolderChanges(book, list, false, [&](int p) { removed.push_back(p); }), 0);
  EXPECT_TRUE(removed.empty());
  // The folder comes back under its old spelling, Work, not the "wORK" that was typed.
  EXPECT_EQ(Names(book), (std::vector<std::string>{"General#0", "Home#2", "Work#1"}));
  EXPECT_EQ(book.set.entries.size(), 4u);
  EXPECT_EQ(book.set.folders[2].noteCount, 2);
  EXPECT_EQ(book.currentFolder, 2);  // Work stays current at its new place
  EXPECT_EQ(book.rangeEnd - book.rangeStart, 2);
}

TEST_F(NotesFolderEdits, AddingTwoAndDeletingOneKeepsEveryId) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  ASSERT_EQ(AddWorkingFolder(list, "A"), 3);
  ASSERT_EQ(AddWorkingFolder(list, "B"), 4);
  // Deleting A moves B up to position 3.
  ASSERT_TRUE(DeleteWorkingFolder(list, 3));
  ApplyFolderChanges(book, list, false, nullptr);
  // B gets id 3, the next after Home's 2; A was gone before the list was applied and uses up no
  // id.
  EXPECT_EQ(Names(book), (std::vector<std::string>{"General#0", "Work#1", "Home#2", "B#3"}));
  EXPECT_EQ(book.set.entries.size(), 4u);
}

TEST_F(NotesFolderEdits, DeletingTheCurrentFolderShowsTheLastAndDropsItsNotesAndHits) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  ASSERT_TRUE(DeleteWorkingFolder(list, 1));
  std::vector<int> hits{0, 1, 2, 3};  // every note was a hit
  NoteSearchHits h;
  h.hits = hits;
  std::vector<int> removed;
  // The callback keeps the hits in step with the notes. The hit is dropped before the rest are
  // shifted; the other way round, the hit at 3 would become 2 and be confused with the one being
  // removed.
  EXPECT_EQ(ApplyFolderChanges(book, list, false, [&](int p) {
              removed.push_back(p);
              DropSearchHit(h, p);
              ShiftSearchHits(h.hits, p, -1);
            }),
            1);
  // The notes go from the highest position down, so removing 2 leaves 1 where it was. The hits go
  // from 0,1,2,3 to 0,1,2 and then to 0,1.
  EXPECT_EQ(removed, (std::vector<int>{2, 1}));
  EXPECT_EQ(h.hits, (std::vector<int>{0, 1}));  // General's and Home's notes, renumbered
  EXPECT_EQ(Names(book), (std::vector<std::string>{"General#0", "Home#2"}));
  // Position 1 is now Home, the last folder left.
  EXPECT_EQ(book.currentFolder, 1);
  EXPECT_EQ(SubjectOf(book.set, static_cast<std::size_t>(book.currentNote)), "h");
  // The deletion survives a reopening of the working files.
  NotesSet again = Open();
  EXPECT_EQ(again.folders.size(), 2u);
  EXPECT_EQ(again.entries.size(), 2u);
}

TEST_F(NotesFolderEdits, AFolderWhoseNotesCannotBeDeletedStaysWithThem) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  ASSERT_TRUE(DeleteWorkingFolder(list, 2));  // Home
  // The working records cannot be written: a folder stands where the file was.
  const std::string working = File(kExtWorkingRecords);
  std::filesystem::remove(working);
  // A directory of the same name cannot be opened as a file for writing, so deleting Home's note
  // fails.
  std::filesystem::create_directory(working);
  ApplyFolderChanges(book, list, false, nullptr);
  // Home is back in the book although the working list no longer has it; otherwise its note would
  // belong to no folder.
  EXPECT_EQ(Names(book), (std::vector<std::string>{"General#0", "Work#1", "Home#2"}));
  EXPECT_EQ(book.set.entries.size(), 4u);
  EXPECT_EQ(book.set.folders[2].noteCount, 1);
}

TEST_F(NotesFolderEdits, TheLastListedFolderCannotBeDeleted) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  EXPECT_TRUE(DeleteWorkingFolder(list, 0));
  // Position 0 is a different folder each time: first General, then Work. Home is then the only
  // one left and is refused.
  EXPECT_TRUE(DeleteWorkingFolder(list, 0));
  EXPECT_FALSE(DeleteWorkingFolder(list, 0));
  EXPECT_EQ(ListedFolderNames(list), (std::vector<std::string>{"Home"}));
}

TEST_F(NotesFolderEdits, FoldersComeOutSortedByNameOrInTheListedOrder) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  ASSERT_TRUE(RenameWorkingFolder(list, 0, "zeta"));
  ASSERT_EQ(AddWorkingFolder(list, "alpha"), 3);
  // Copied before the first apply, so both applies start from the same edited list.
  WorkingFolderList unsorted = list;
  ApplyFolderChanges(book, list, true, nullptr);
  // Sorting ignores case: by character codes, Home and Work would come before alpha. The renamed
  // folder keeps its id 0.
  EXPECT_EQ(Names(book), (std::vector<std::string>{"alpha#3", "Home#2", "Work#1", "zeta#0"}));
  NotesBook other = MakeBook();
  ApplyFolderChanges(other, unsorted, false, nullptr);
  EXPECT_EQ(Names(other), (std::vector<std::string>{"zeta#0", "Work#1", "Home#2", "alpha#3"}));
}

TEST_F(NotesFolderEdits, ReorderingKeepsTheCurrentFolderCurrent) {
  NotesBook book = MakeBook();
  WorkingFolderList list = MakeWorkingFolderList(book.set);
  // The first folder has nothing above it to change places with, so the move is refused.
  EXPECT_FALSE(SwapWorkingFolders(list, 0, -1));
  EXPECT_TRUE(SwapWorkingFolders(list, 1, 1));  // Work below Home
  ApplyFolderOrder(book, list);
  EXPECT_EQ(Names(book), (std::vector<std::string>{"General#0", "Home#2", "Work#1"}));
  // Work has moved from position 1 to 2, so the current folder's index has to follow it.
  EXPECT_EQ(book.set.folders[static_cast<std::size_t>(book.currentFolder)].name, "Work");
  EXPECT_TRUE(book.set.modified);
}

}  // namespace
