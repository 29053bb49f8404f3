// The files of a notes set byte by byte, and what opening makes of missing, tagged, older and
// foreign files.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteEntries.h"
#include "platform/sys/LittleEndian.h"

#include <unistd.h>

namespace {

using namespace notes;

// Offsets are written out as numbers here. A round trip alone would still pass if the encoder and
// the decoder moved a field together, and files already on disk would then be misread.
TEST_F(NotesTest, EntriesKeepEveryFieldAtItsOffset) {
  NoteFolderEntry f = MakeFolderEntry("Projects", 3, 2, 0x90, 7);
  char bytes[32];
  EncodeFolderEntry(f, bytes);
  // Nine bytes are compared so that the NUL after the eight letters is checked too. The explicit
  // length keeps that NUL inside the std::string.
  EXPECT_EQ(std::string(bytes, 9), std::string("Projects\0", 9));
  EXPECT_EQ(sys::LoadU16(bytes + 25), 3);
  EXPECT_EQ(sys::LoadU16(bytes + 27), 2);
  // Where char is signed, 0x90 would read as -112 and not equal 144, hence the cast.
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x90);
  EXPECT_EQ(sys::LoadU16(bytes + 30), 7);
  NoteFolderEntry back;
  ASSERT_TRUE(DecodeFolderEntry(bytes, back));
  EXPECT_EQ(back, f);

  // The numeric fields hold different values, so two swapped fields cannot pass unnoticed.
  NoteIndexEntry e{0x08, 7, 1234567, 99, 10, 20, 7654321, 0x1122334455667788ull};
  EncodeIndexEntry(e, bytes);
  EXPECT_EQ(bytes[0], 0x08);
  // The buffer still held the 'r' of "Projects" at this place, so a zero shows that the encoder
  // writes this byte and does not skip it.
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(sys::LoadU16(bytes + 2), 7);
  EXPECT_EQ(sys::LoadU32(bytes + 4), 1234567u);
  EXPECT_EQ(sys::LoadU32(bytes + 8), 99u);
  EXPECT_EQ(sys::LoadU32(bytes + 12), 10u);
  EXPECT_EQ(sys::LoadU32(bytes + 16), 20u);
  EXPECT_EQ(sys::LoadU32(bytes + 20), 7654321u);
  // The 64-bit identity is stored low half first: 0x55667788 at offset 24, then 0x11223344 at 28,
  // which fills the entry up to byte 32.
  EXPECT_EQ(sys::LoadU32(bytes + 24), 0x55667788u);
  EXPECT_EQ(sys::LoadU32(bytes + 28), 0x11223344u);
  EXPECT_EQ(DecodeIndexEntry(bytes), e);
}

TEST_F(NotesTest, FolderNamesAreCutOnACharacterBoundary) {
  // 23 ASCII bytes then a two-byte character: it does not fit the 24 bytes.
  NoteFolderEntry f = MakeFolderEntry(std::string(23, 'a') + "\xC3\xA9", 0, 0, 0, 1);
  // Filling the 24th byte would keep a lone \xC3, which is not valid UTF-8, so the whole character
  // goes and 23 bytes remain.
  EXPECT_EQ(f.name, std::string(23, 'a'));
}

TEST_F(NotesTest, FileNamesShareTheBaseAndUntitledLivesInTheDataFolder) {
  EXPECT_EQ(MakeNotesFileName(dir_ + "/book.hnf", kExtIndex), dir_ + "/book" + NotesString(kExtIndex));
  // Spaces before the extension are dropped, so this name leads to the same set of files as
  // "book.hnf".
  EXPECT_EQ(MakeNotesFileName(dir_ + "/book  .hnf", kExtRecords), dir_ + "/book" + NotesString(kExtRecords));
  // An empty name stands for the untitled notebook, whose files still need a real place on disk.
  EXPECT_EQ(MakeNotesFileName("", kExtFolderList), NotesDataFolder() + "Untitled" + NotesString(kExtFolderList));
}

TEST_F(NotesTest, MissingSetOpensAsTheDefaultFolderAndAnEmptyIndex) {
  OpenResult r;
  NotesSet set = Open(&r);
  EXPECT_EQ(r.status, OpenStatus::Ok);
  ASSERT_EQ(set.folders.size(), 1u);
  EXPECT_EQ(set.folders[0].flags, 0x90);
  EXPECT_EQ(set.folders[0].id, 0);
  EXPECT_EQ(set.folders[0].name, NotesString(kStrDefaultFolderName));
  EXPECT_TRUE(set.entries.empty());
  EXPECT_FALSE(set.readOnly);
  // Opening by itself leaves no working records behind; the first added note creates them, as the
  // check after AddNote shows.
  EXPECT_FALSE(std::filesystem::exists(File(kExtWorkingRecords)));
  AddNote(set, "s", "b");
  EXPECT_TRUE(std::filesystem::exists(File(kExtWorkingRecords)));
}

TEST_F(NotesTest, TagInAnotherCaseReadsAndZeroModificationTimeIsTheOpeningTime) {
  NoteIndexEntry e{0, 0, 100, kNoRecord, 0, 0, 0, 42};
  std::string index = EncodeIndex({e});
  // Just the tag bytes are lowered. The entries behind them are binary and would be damaged by a
  // change of case.
  for (std::size_t i = 0; i < kIndexTagSize; ++i) index[i] = static_cast<char>(std::tolower(index[i]));
  Spit(File(kExtIndex), index);
  Spit(File(kExtFolderList), EncodeFolderList({DefaultFolder()}));
  OpenResult r;
  // The stored modification time is 0 and 5555 occurs nowhere in the files, so finding it in the
  // entry proves it came from this argument.
  NotesSet set = Open(&r, 5555);
  EXPECT_EQ(r.status, OpenStatus::Ok);
  ASSERT_EQ(set.entries.size(), 1u);
  EXPECT_EQ(set.entries[0].modified, 5555);
  EXPECT_EQ(set.entries[0].identity, 42u);
  // The test edits nothing, yet the set counts as modified, because what opening filled in differs
  // from what is on disk.
  EXPECT_TRUE(set.modified);
}

TEST_F(NotesTest, OlderEntriesWithoutIdentityGetUniqueOnes) {
  // The last value, the identity, is 0, which is how an entry without one looks. kNoRecord keeps
  // it from pointing into a records file, as none is written here.
  NoteIndexEntry a{0, 0, 100, kNoRecord, 0, 0, 9, 0};
  Spit(File(kExtIndex), EncodeIndex({a, a}));  // two notes of one second
  NotesSet set = Open();
  ASSERT_EQ(set.entries.size(), 2u);
  EXPECT_NE(set.entries[0].identity, 0u);
  // Both entries are equal in every field, so an identity worked out from the entry's content
  // alone would come out the same twice and fail here.
  EXPECT_NE(set.entries[0].identity, set.entries[1].identity);
}

TEST_F(NotesTest, NameWithoutTheNotesExtensionIsRefusedAndNothingChanges) {
  NotesSet set = NewNotesSet();
  // The set gets a name first, so that a refusal which cleared or replaced the caller's set would
  // show.
  set.name = "kept";
  OpenResult r = OpenNotesSet(dir_ + "/letter.txt", set, 1);
  EXPECT_EQ(r.status, OpenStatus::Refused);
  EXPECT_EQ(r.message, static_cast<unsigned>(kMsgCannotOpenNotes));
  EXPECT_EQ(set.name, "kept");
  EXPECT_FALSE(NotesString(kMsgCannotOpenNotes).empty());
}

TEST_F(NotesTest, PathTooLongIsRefusedNeverCut) {
  NotesSet set = NewNotesSet();
  const std::string longName = dir_ + "/" + std::string(300, 'x') + ".hnf";
  // A path cut to fit could name some other file, so the whole name is refused and the set keeps
  // its empty name.
  EXPECT_EQ(OpenNotesSet(longName, set, 1).status, OpenStatus::PathTooLong);
  EXPECT_TRUE(set.name.empty());
}

TEST_F(NotesTest, SetsAreTheSameWhenTheirPathsNameOneFile) {
  Spit(File(kExtFolderList), EncodeFolderList({DefaultFolder()}));
  const std::string link = dir_ + "/other.hnf";
  ASSERT_EQ(::symlink(File(kExtFolderList).c_str(), link.c_str()), 0);
  // The two paths differ as text and meet only through the link, so comparing the strings would
  // not be enough.
  EXPECT_TRUE(IsSameNotesFile(name_, link));
  // Another case is another file when the first exists as written.
  Spit(dir_ + "/BOOK.hnf", EncodeFolderList({DefaultFolder()}));
  EXPECT_FALSE(IsSameNotesFile(name_, dir_ + "/BOOK.hnf"));
  EXPECT_TRUE(IsSameNotesFile(name_, name_));
}

TEST_F(NotesTest, UtfEightNamesRoundTrip) {
  name_ = dir_ + "/Notizen \xC3\xBC\xC3\xA4.hnf";
  NotesSet set = Open();
  AddNote(set, "Betreff", "Inhalt");
  set.folders[0].name = "B\xC3\xBCro";
  ASSERT_TRUE(std::filesystem::exists(File(kExtWorkingRecords)));
  // Nothing was saved in between, so the note has to come back from the working records found
  // under the non-ASCII name.
  NotesSet again = Open();
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(SubjectOf(again, 0), "Betreff");
}

}  // namespace
