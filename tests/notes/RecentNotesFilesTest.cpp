// The recent notes list: order, its file, removable media and names too long to keep.
#include "tests/notes/NotesTestSupport.h"

#include "notes/RecentNotesFiles.h"

namespace {

using namespace notes;

// With five names for four places, "a" drops off the end and the order is e, d, c, b. Adding "c"
// again finds it at index 2, answers 2 and moves it, so the list does not grow.
TEST_F(NotesTest, RecentListKeepsFourMostRecentFirstAndMovesAKnownSetToTheFront) {
  RecentNotesList list;
  for (const char* n : {"a", "b", "c", "d", "e"}) EXPECT_EQ(AddRecentNotesFile(list, dir_ + "/" + n + ".hnf"), 0);
  ASSERT_EQ(list.names.size(), 4u);
  EXPECT_EQ(list.names[0], dir_ + "/e.hnf");
  EXPECT_EQ(list.names[3], dir_ + "/b.hnf");
  EXPECT_EQ(AddRecentNotesFile(list, dir_ + "/c.hnf"), 2);
  EXPECT_EQ(list.names, (std::vector<std::string>{dir_ + "/c.hnf", dir_ + "/e.hnf", dir_ + "/d.hnf", dir_ + "/b.hnf"}));
}

TEST_F(NotesTest, RecentNameTooLongForItsEntryIsRefusedNotCut) {
  RecentNotesList list;
  // The name has 305 characters, while an entry in the file has 268 bytes. A shortened name would
  // point to another file.
  EXPECT_EQ(AddRecentNotesFile(list, "/" + std::string(300, 'x') + ".hnf"), -1);
  EXPECT_TRUE(list.names.empty());
}

TEST_F(NotesTest, RecentListFileDropsVanishedSetsButKeepsRemovableMedia) {
  // An empty folder list is enough for name_ to count as present.
  Spit(File(kExtFolderList), "");
  RecentNotesList list;
  list.names = {name_, dir_ + "/gone.hnf", "/media/stick/notes.hnf", "/run/media/me/card/n.hnf"};
  const std::string path = dir_ + "/recent";
  ASSERT_TRUE(WriteRecentNotesFiles(path, list));
  // A 2-byte count and four entries of fixed size, 1074 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 2u + 4 * 268);
  RecentNotesList read = ReadRecentNotesFiles(path);
  EXPECT_EQ(read.names, (std::vector<std::string>{name_, "/media/stick/notes.hnf", "/run/media/me/card/n.hnf"}));
  // A damaged count reads no further than the file.
  std::string bytes = Slurp(path);
  // The count now claims 127 entries, while the file ends 10 bytes into the second. Just the one
  // whole entry may be read.
  bytes[0] = '\x7f';
  bytes.resize(2 + 268 + 10);
  Spit(path, bytes);
  EXPECT_EQ(ReadRecentNotesFiles(path).names, std::vector<std::string>{name_});
}

}  // namespace
