// Damaged files of a notes set give a named message and a read-only set, never a crash, a hang
// or a save that wipes the notes.
#include "tests/notes/NotesTestSupport.h"

#include "platform/sys/LittleEndian.h"

#include <filesystem>
#include <random>

namespace {

using namespace notes;

class NotesDamage : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    NotesSet set = Open();
    set.folders.push_back(MakeFolderEntry("Two", 0, 0, 0x10, 2));
    AddNote(set, "one", "{\\rtf1 first}");
    AddNote(set, "two", "{\\rtf1 second}", 2);
    ASSERT_TRUE(SaveNotesFile(set, name_).ok);
    AddNote(set, "three", "unsaved");
    ASSERT_TRUE(WriteNoteRecord(set, 0, "one again", "changed", 2000));
  }
};

struct DamageCase {
  const char* name;
  unsigned file;
  std::function<void(std::string&)> damage;
  // A working folder list (the saved one) lies beside the set, as after a folder change.
  bool besideWorkingFolderList = false;
};

TEST_F(NotesDamage, EachDamageNamesItsFileAndOpensReadOnly) {
  const std::vector<DamageCase> cases{
      {"ShortIndex", kExtIndex, [](std::string& b) { b.resize(b.size() - 5); }},
      {"IndexCountPastTheFile", kExtIndex, [](std::string& b) { sys::StoreU32(b.data() + 6, 1000u); }},
      {"UntaggedIndex", kExtIndex, [](std::string& b) { b[0] = 'X'; }},
      {"OffsetOutsideTheRecords", kExtIndex, [](std::string& b) { sys::StoreU32(b.data() + 10 + 32 + 8, 99999u); }},
      {"EmptyIndexBesideTheRecords", kExtIndex, [](std::string& b) { b.clear(); }},
      {"NegativeSubjectLength", kExtIndex, [](std::string& b) { sys::StoreU32(b.data() + 10 + 32 + 12, 0xFFFFFFF0u); }},
      {"NegativeBodyLength", kExtIndex, [](std::string& b) { sys::StoreU32(b.data() + 10 + 16, 0xFFFFFFFFu); }},
      {"NoteOfAnUnknownFolder", kExtIndex, [](std::string& b) { sys::StoreU16(b.data() + 10 + 32 + 2, 77u); }},
      {"NoteOfAnUnknownFolderBesideAWorkingFolderList", kExtIndex,
       [](std::string& b) { sys::StoreU16(b.data() + 10 + 32 + 2, 77u); }, true},
      {"WorkingFolderListShort", kExtWorkingFolderList, [](std::string& b) { b.pop_back(); }, true},
      {"FolderSplitInTwoRuns", kExtIndex,
       [](std::string& b) {
         // Three notes: folder 0, folder 2, then folder 0 again.
         std::string third = b.substr(10, 32);
         sys::StoreU32(b.data() + 6, 3u);
         b += third;
       }},
      {"FolderNameNotTerminated", kExtFolderList, [](std::string& b) { std::fill(b.begin() + 2, b.begin() + 27, 'a'); }},
      {"DuplicateFolderIds", kExtFolderList, [](std::string& b) { sys::StoreU16(b.data() + 2 + 32 + 30, 0u); }},
      {"FolderListShort", kExtFolderList, [](std::string& b) { b.pop_back(); }},
  };
  const std::string index = Slurp(File(kExtIndex));
  const std::string folders = Slurp(File(kExtFolderList));
  const std::string records = Slurp(File(kExtRecords));
  const std::string working = Slurp(File(kExtWorkingRecords));
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Spit(File(kExtIndex), index);
    Spit(File(kExtFolderList), folders);
    Spit(File(kExtRecords), records);
    Spit(File(kExtWorkingRecords), working);
    std::filesystem::remove(File(kExtWorkingFolderList));
    if (c.besideWorkingFolderList) Spit(File(kExtWorkingFolderList), folders);
    std::string bytes = Slurp(File(c.file));
    c.damage(bytes);
    Spit(File(c.file), bytes);
    OpenResult r;
    NotesSet set = Open(&r);
    EXPECT_EQ(r.status, OpenStatus::Damaged);
    EXPECT_EQ(r.message, static_cast<unsigned>(kMsgNotesDamaged));
    EXPECT_EQ(r.file, File(c.file));
    EXPECT_TRUE(set.readOnly);
    // The next save under the set's own name is refused: the notes on disk stay, and so does the
    // unsaved work of the earlier run.
    EXPECT_FALSE(SaveNotesFile(set, name_).ok);
    EXPECT_EQ(Slurp(File(c.file)), bytes);
    EXPECT_EQ(Slurp(File(kExtRecords)), records);
    EXPECT_EQ(Slurp(File(kExtWorkingRecords)), working);
  }
}

// The index cut to nothing, or gone, beside a records file full of notes: no index says which
// streams are notes, so the set is damaged. Nothing writes to it, a save under its name is
// refused and Save As elsewhere leaves its files and its unsaved work where they are.
TEST_F(NotesTest, AnEmptyOrMissingIndexBesideSavedNotesIsDamageAndNothingIsCompactedAway) {
  NotesSet set = Open();
  for (int i = 0; i < 10; ++i) AddNote(set, "note " + std::to_string(i), std::string(9500, static_cast<char>('a' + i)));
  ASSERT_TRUE(SaveNotesFile(set, name_).ok);
  AddNote(set, "unsaved", "typed after the save");
  const std::string records = Slurp(File(kExtRecords));
  const std::string working = Slurp(File(kExtWorkingRecords));
  ASSERT_GT(records.size(), 90000u);
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing index" : "empty index");
    if (missing) std::filesystem::remove(File(kExtIndex));
    else Spit(File(kExtIndex), "");
    OpenResult r;
    NotesSet damaged = Open(&r);
    EXPECT_EQ(r.status, OpenStatus::Damaged);
    EXPECT_EQ(r.message, static_cast<unsigned>(kMsgNotesDamaged));
    EXPECT_EQ(r.file, File(kExtIndex));
    EXPECT_TRUE(damaged.readOnly);
    EXPECT_TRUE(damaged.entries.empty());
    damaged.entries.push_back(NoteIndexEntry{});
    EXPECT_FALSE(WriteNoteRecord(damaged, 0, "new", "note", 1));
    damaged.entries.clear();
    EXPECT_FALSE(SaveNotesFile(damaged, name_).ok);
    ASSERT_TRUE(SaveNotesFile(damaged, dir_ + "/elsewhere" + std::to_string(missing) + ".hnf").ok);
    EXPECT_EQ(Slurp(File(kExtRecords)), records);
    EXPECT_EQ(Slurp(File(kExtWorkingRecords)), working);
    EXPECT_EQ(std::filesystem::exists(File(kExtIndex)), !missing);
  }
}

TEST_F(NotesDamage, ThousandsOfRandomDamagesNeverCrash) {
  const std::vector<unsigned> files{kExtFolderList, kExtIndex, kExtRecords, kExtWorkingRecords, kExtWorkingFolderList};
  std::map<unsigned, std::string> originals;
  for (unsigned f : files) originals[f] = Slurp(File(f));
  std::mt19937 rng(4242);
  int damaged = 0;
  for (int round = 0; round < 3000; ++round) {
    for (unsigned f : files) Spit(File(f), originals[f]);
    const unsigned f = files[rng() % files.size()];
    std::string bytes = originals[f];
    switch (rng() % 4) {
      case 0:
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0 && !bytes.empty(); --k)
          bytes[rng() % bytes.size()] = static_cast<char>(rng());
        break;
      case 1: bytes.resize(bytes.empty() ? 0 : rng() % bytes.size()); break;
      case 2: for (int k = static_cast<int>(rng() % 64); k > 0; --k) bytes.push_back(static_cast<char>(rng())); break;
      default:
        if (bytes.size() >= 4) {
          sys::StoreU32(bytes.data() + rng() % (bytes.size() - 3), static_cast<std::uint32_t>(rng()));
        }
    }
    Spit(File(f), bytes);
    OpenResult r;
    NotesSet set = Open(&r);
    ASSERT_TRUE(r.status == OpenStatus::Ok || r.status == OpenStatus::Damaged);
    if (r.status == OpenStatus::Damaged) {
      ++damaged;
      EXPECT_TRUE(set.readOnly);
    }
    // Whatever opened reads within its files.
    for (const NoteIndexEntry& e : set.entries) {
      std::string s, b;
      if (ReadNoteStreams(set, e, s, b)) {
        EXPECT_EQ(s.size() + b.size(), static_cast<std::size_t>(e.StreamBytes()));
      }
    }
  }
  EXPECT_GT(damaged, 300);
}

}  // namespace
