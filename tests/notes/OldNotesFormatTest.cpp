// Older notebooks: reading and converting them, writing them on Save As, and what damaged sets
// and killed processes leave behind.
#include "tests/notes/OldNotesTestSupport.h"

#include "notes/NoteSearch.h"
#include "notes/NoteTextStreams.h"
#include "platform/sys/File.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace {

using namespace notes;

// Fixture for the older format. Each test writes an older set under old_, sometimes damages its
// bytes, and then reads, converts or saves over it.
class NotesOldFormat : public NotesTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because old_ is built from dir_.
    NotesTest::SetUp();
    old_ = dir_ + "/older.hno";
  }
  std::string OldFile(unsigned ext) const { return MakeNotesFileName(old_, ext); }
  // The raw bytes of the three older files. Tests take them before and after an operation and
  // compare them, to show that reading or converting changed nothing on disk.
  std::vector<std::string> OldBytes() const {
    return {Slurp(OldFile(kExtOlderFolderList)), Slurp(OldFile(kExtOlderIndex)), Slurp(OldFile(kExtOlderTexts))};
  }
  static std::string Plain(const std::string& stream) { return NoteStreamText(stream).toStdString(); }
  // A note refers to its folder by id and not by position: "Work" is the second entry but has id
  // 3, so notes meant for it carry folderId 3.
  std::vector<NoteFolderEntry> TwoFolders() const {
    return {MakeFolderEntry("General", 0, 0, kDefaultFolderFlags, 0), MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 3)};
  }
  std::string old_;
};

// The limit itself is kept and one second more is moved: 4102444801 - 2208988800 = 1893456001.
// Stored values above the signed 32-bit range but not past the limit keep their bits and read as
// negative, so 3900000000 becomes -394967296.
TEST_F(NotesOldFormat, CreationTimesCountedFrom1900AreMovedBackOnly) {
  struct Case {
    std::uint32_t stored;
    std::int32_t read;
  } cases[] = {
      {1000u, 1000},
      {4102444800u, static_cast<std::int32_t>(4102444800u)},             // 2100 itself stays
      {4102444801u, static_cast<std::int32_t>(4102444801u - 2208988800u)},  // after 2100: moved back
      {3900000000u, static_cast<std::int32_t>(3900000000u)},
  };
  for (const Case& c : cases) EXPECT_EQ(AdjustOldCreationTime(c.stored), c.read) << c.stored;
}

TEST_F(NotesOldFormat, TheNameIsOlderOnlyWithTheOlderExtensionAndAnUntaggedIndex) {
  WriteOldSet(old_, TwoFolders(), {{0, "a\rb"}});
  EXPECT_TRUE(IsOldNotesName(old_));
  // The extension is matched whatever its case.
  EXPECT_TRUE(IsOldNotesName(dir_ + "/OLDER.HNO"));
  EXPECT_FALSE(IsOldNotesName(dir_ + "/older.hnf"));
  // The first six characters of the tag are enough to make the index count as tagged. From then on
  // the name is no longer older, although its extension still is .hno.
  SpitBytes(OldFile(kExtOlderIndex), NotesString(kStrIndexTag).substr(0, 6) + std::string(4, '\0'));
  EXPECT_TRUE(OldIndexHasTag(old_));
  EXPECT_FALSE(IsOldNotesName(old_));
}

TEST_F(NotesOldFormat, ConversionKeepsEveryNoteOfAListedFolderAndLeavesTheOlderFilesAlone) {
  // 15360 characters, more than the 40 blocks of 256 bytes that are read for one note.
  const std::string big = std::string(60 * 256, 'x');
  // Folders 0 and 3 are listed and 7 is not, so the orphan is dropped and four of the five notes
  // remain. The folders alternate on purpose: the result must group them as 0, 0, 3, 3. The two
  // Café notes hold the same subject in different encodings and must come out equal.
  WriteOldSet(old_, TwoFolders(),
              {{0, "First\rline one\r\nline two", 2000, kEntryMarked},
               {7, "Orphan\rits folder is gone", 2001},
               {3, "Caf\xe9\rna\xefve", 2002},                      // Windows-1252
               {0, "Caf\xc3\xa9\rUTF-8 text", 4102444900u},         // UTF-8, time from 1900
               {3, "Big\r" + big, 2004, 0, 99}});                   // claims 99 blocks
  const auto before = OldBytes();
  NotesSet set;
  OpenResult r = ConvertOldNotesSet(old_, set, 5000, [] { return true; });
  ASSERT_EQ(r.status, OpenStatus::Ok) << r.file;
  // Conversion writes a new set beside the older one, under the same base name with the .hnf
  // extension, and must not touch its source.
  EXPECT_EQ(OldBytes(), before);
  EXPECT_EQ(set.name, dir_ + "/older.hnf");
  ASSERT_EQ(set.entries.size(), 4u);
  std::vector<std::pair<std::string, std::string>> got;
  for (std::size_t i = 0; i < set.entries.size(); ++i) got.emplace_back(Plain(SubjectOf(set, i)), Plain(BodyOf(set, i)));
  // Each folder's notes stand together, in the order they first appear.
  EXPECT_EQ(got[0], (std::pair<std::string, std::string>{"First", "line one\nline two"}));
  EXPECT_EQ(got[1], (std::pair<std::string, std::string>{"Caf\xc3\xa9", "UTF-8 text"}));
  EXPECT_EQ(got[2], (std::pair<std::string, std::string>{"Caf\xc3\xa9", "na\xc3\xafve"}));
  EXPECT_EQ(got[3].first, "Big");
  // 40 blocks are 10240 bytes, and "Big" with its CR takes 4 of them, which leaves 10236 for the
  // body.
  EXPECT_EQ(got[3].second.size(), 40u * 256 - 4) << "99 blocks are read as 40";
  EXPECT_EQ(set.entries[0].flags & kEntryMarked, kEntryMarked);
  // The stored time lies 100 seconds past the limit, so it is moved back to 1893456100.
  EXPECT_EQ(set.entries[1].created, static_cast<std::int32_t>(4102444900u - 2208988800u));
  EXPECT_EQ(set.entries[2].folderId, 3);
  // Work is at position 1 and got two notes, the second Café and Big. The count has to match the
  // notes taken over.
  EXPECT_EQ(set.folders[1].noteCount, 2);
  // The converted set is an ordinary set now: it reopens the same.
  NotesSet again;
  // Reading the set again from disk shows that the conversion wrote it out and did not just fill
  // the set in memory.
  ASSERT_EQ(OpenNotesSet(set.name, again, 6000).status, OpenStatus::Ok);
  EXPECT_EQ(again.entries.size(), 4u);
}

TEST_F(NotesOldFormat, OffsetsThatCannotBeReadAreRebuiltFromTheRunsOfText) {
  // Each text is shorter than 256 bytes and takes one block, so the true offsets are 0, 256 and
  // 512 in a texts file of 768 bytes.
  WriteOldSet(old_, TwoFolders(), {{0, "one\rbody one"}, {0, "two\rbody two"}, {0, "three\rbody three"}});
  std::string index = Slurp(OldFile(kExtOlderIndex));
  // The index is a 2-byte count followed by 16-byte entries with the offset at byte 7 of each. The
  // second entry starts at 18, so its offset is at 25.
  sys::StoreU32(index.data() + 2 + 16 + 7, 999999);  // the second note's offset lies past the end
  SpitBytes(OldFile(kExtOlderIndex), index);
  OldSetContent c = ReadOldNotesSet(old_);
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.notes.size(), 3u);
  EXPECT_EQ(c.notes[1].subject.toStdString(), "two");
  // The notes after the bad entry must also get their own text, not one shifted by a place.
  EXPECT_EQ(c.notes[2].body.toStdString(), "body three");
}

TEST_F(NotesOldFormat, DamagedOrMissingFilesGiveAMessageNamingTheFile) {
  struct Case {
    const char* what;
    unsigned ext;
    std::string bytes;  // empty: removed
    // The message expected for the damage. A file that is there but cannot be right gives
    // kMsgNotesDamaged, a missing one kMsgCannotOpenNotes. The index case claims 9 entries, which
    // need 144 bytes, and has 20.
    unsigned message;
  } cases[] = {
      {"folder list cut", kExtOlderFolderList, std::string(5, '\1'), kMsgNotesDamaged},
      {"index shorter than its count", kExtOlderIndex, std::string("\x09\x00", 2) + std::string(20, '\0'), kMsgNotesDamaged},
      {"texts missing", kExtOlderTexts, "", kMsgCannotOpenNotes},
      {"folder list missing", kExtOlderFolderList, "", kMsgCannotOpenNotes},
  };
  for (const Case& c : cases) {
    // Every case starts from a whole set, so the damage of the case before is gone and the file
    // named in the result can only be this one.
    WriteOldSet(old_, TwoFolders(), {{0, "a\rb"}});
    if (c.bytes.empty()) std::filesystem::remove(OldFile(c.ext));
    else SpitBytes(OldFile(c.ext), c.bytes);
    NotesSet set;
    // A marker in the caller's set: a refused conversion must leave the set it was given as it
    // was.
    set.name = "untouched";
    OpenResult r = ConvertOldNotesSet(old_, set, 1, [] { return true; });
    EXPECT_EQ(r.status, OpenStatus::Refused) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.file, OldFile(c.ext)) << c.what;
    EXPECT_EQ(set.name, "untouched") << c.what;
    // A refusal must also leave no index of today's format behind, not even a partial one.
    EXPECT_FALSE(sys::FileExists(dir_ + "/older.hni")) << c.what;
  }
}

TEST_F(NotesOldFormat, ConversionOverTodaysSetAsksFirstAndNoChangesNothing) {
  WriteOldSet(old_, TwoFolders(), {{0, "old\rnote"}});
  NotesSet current = NewNotesSet();
  current.name = dir_ + "/older.hnf";
  // Today's set already stands at the name the conversion would write to, which is what makes it
  // ask.
  AddNote(current, PlainTextToNoteStream("mine"), PlainTextToNoteStream("keep me"));
  ASSERT_TRUE(SaveNotesFileForTest(current));
  const std::string index = Slurp(dir_ + "/older.hni");
  NotesSet set;
  int asked = 0;
  // The callback counts its calls and answers No. It must be asked exactly once, and the refusal
  // must come before anything is written over the index.
  OpenResult r = ConvertOldNotesSet(old_, set, 1, [&] { ++asked; return false; });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.status, OpenStatus::Refused);
  EXPECT_EQ(Slurp(dir_ + "/older.hni"), index);
}

TEST_F(NotesOldFormat, ANoteOf10238CharactersStaysWholeAnd10239Splits) {
  // Creation time for the pieces after the first. The first piece keeps the note's own time, and
  // each later one takes the value of next and moves it on by one, so the pieces of a note differ
  // in time.
  std::uint32_t next = 9000;
  OldNoteIndexEntry base;
  base.folderId = 3;
  base.created = 100;
  // kEntryInWorkingFile describes where today's set keeps the note and means nothing in an older
  // file, so the pieces must come out without it.
  base.flags = kEntryMarked | kEntryInWorkingFile;
  std::vector<OldPiece> one;
  // Subject and body are 7 + 10231 = 10238 characters, and the CR makes 10239. With one byte to
  // spare that fills 40 blocks exactly: 10239 / 256 + 1 = 40. The call answers 0 because nothing
  // was split, and next is left at 9000.
  EXPECT_EQ(SplitOldNote("Subject", std::string(10238 - 7, 'b'), base, next, one), 0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].entry.blocks, 40);
  EXPECT_EQ(one[0].entry.flags, kEntryMarked);
  std::vector<OldPiece> two;
  // One character more than before: 7 + 10212 + 20 = 10239, and with the CR 10240, which leaves no
  // spare byte in 40 blocks. The words at the end offer places to cut.
  std::string body = std::string(10239 - 7 - 20, 'c') + " tail words here....";
  EXPECT_EQ(SplitOldNote("Subject", body, base, next, two), 1);
  ASSERT_EQ(two.size(), 2u);
  // rfind with position 0 matches only at the start, so this checks that the text begins with the
  // numbered subject.
  EXPECT_EQ(two[0].text.rfind("Subject (part 1)\r", 0), 0u);
  EXPECT_EQ(two[1].text.rfind("Subject (part 2)\r", 0), 0u);
  EXPECT_EQ(two[0].entry.created, 100u);
  EXPECT_EQ(two[1].entry.created, 9000u);
  EXPECT_EQ(next, 9001u);
  for (const OldPiece& p : two) EXPECT_LE(p.text.size(), 10239u);
  // The pieces' bodies put together are the body.
  std::string joined;
  // Everything up to the first CR is the subject with its part number. What follows, joined in
  // order, shows that the cut neither lost nor repeated a character.
  for (const OldPiece& p : two) joined += p.text.substr(p.text.find('\r') + 1);
  EXPECT_EQ(joined, body);
}

TEST_F(NotesOldFormat, ABodyWithoutBreaksStillEndsAndTheLastChunkTakesTheRest) {
  std::uint32_t next = 1;
  std::vector<OldPiece> pieces;
  // There is no space or line end to cut at, so the split must fall back to cutting at the size
  // limit instead of searching on without end. A piece has 240 + 9 + 1 characters of subject,
  // suffix and CR, which leaves 9989 for the body, so 35000 need at least four pieces.
  const std::string body(35000, 'z');
  const std::string subject(250, 's');  // too long to keep whole with the suffix: 240 are used
  SplitOldNote(subject, body, {}, next, pieces);
  ASSERT_EQ(pieces.size(), 4u);
  std::string joined;
  for (const OldPiece& p : pieces) {
    EXPECT_LE(p.text.size(), 10239u);
    // The suffix is added after the subject was shortened, so the part number survives: the CR
    // stands at 240 + 9 = 249.
    EXPECT_EQ(p.text.find('\r'), 240u + std::string(" (part 1)").size());
    joined += p.text.substr(p.text.find('\r') + 1);
  }
  EXPECT_EQ(joined, body);
  // A CR LF pair is never cut.
  pieces.clear();
  // Lines of 9 characters, 12006 in all. The head "S (part 1)" and its CR take 11 of the 10239,
  // leaving 10228, which is 1136 whole lines and 4 characters. The cut therefore has to move back
  // to a line end.
  std::string lines;
  while (lines.size() < 12000) lines += "abcdefg\r\n";
  SplitOldNote("S", lines, {}, next, pieces);
  ASSERT_GE(pieces.size(), 2u);
  const std::string& first = pieces[0].text;
  EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
}

TEST_F(NotesOldFormat, AnOlderFormatSaveReopensAsTheSameNotes) {
  NotesSet set = NewNotesSet();
  set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 4));
  set.name = name_;
  AddNote(set, PlainTextToNoteStream("Alpha"), PlainTextToNoteStream("first line\nsecond line"), 0, 700);
  // The literal is in two parts because b and e are hex digits and would otherwise be read as part
  // of the \x9c escape. The body of 12000 characters is too long for one older note.
  AddNote(set, PlainTextToNoteStream("\xc3\x9c" "ber"), PlainTextToNoteStream(QString(12000, u'w')), 4, 701);
  set.entries[0].flags |= kEntryMarked;
  // The answers are 0 for a save that was not made, 1 for one that was, and -1 when the user says
  // No. No callback is needed here because there is nothing to write over.
  EXPECT_EQ(SaveNotesInOldFormat(set, dir_ + "/copy.hnf", 5000, {}), 0) << "not the older extension";
  ASSERT_EQ(SaveNotesInOldFormat(set, dir_ + "/copy.hno", 5000, {}), 1);
  const std::string copy = dir_ + "/copy.hno";
  OldSetContent c = ReadOldNotesSet(copy);
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.notes.size(), 3u);  // the long note split in two
  EXPECT_EQ(c.notes[0].subject.toStdString(), "Alpha");
  EXPECT_EQ(c.notes[0].body.toStdString(), "first line\nsecond line");
  // Compared as a whole and not by mask, so no flag besides the mark may get into the older file.
  EXPECT_EQ(c.notes[0].entry.flags, kEntryMarked);
  EXPECT_EQ(c.notes[0].entry.created, 700u);
  EXPECT_EQ(c.notes[1].subject.toStdString(), "\xc3\x9c" "ber (part 1)");
  // The two parts together hold the 12000 characters again. They stay two notes, as reading does
  // not join parts.
  EXPECT_EQ((c.notes[1].body + c.notes[2].body).size(), 12000);
  EXPECT_EQ(c.notes[2].entry.folderId, 4);
  EXPECT_EQ(c.folders, set.folders);
  // A second save over it asks; No leaves the files alone and answers -1.
  const std::string texts = Slurp(MakeNotesFileName(copy, kExtOlderTexts));
  // With one note fewer a save that went ahead would write other texts, so the comparison below
  // could not pass by chance.
  set.entries.pop_back();
  EXPECT_EQ(SaveNotesInOldFormat(set, copy, 5000, [] { return false; }), -1);
  EXPECT_EQ(Slurp(MakeNotesFileName(copy, kExtOlderTexts)), texts);
}

// Converting over today's set of the same name: the older files' stale temporaries go, and the
// working files of the set being replaced never come back into the converted notes.
TEST_F(NotesOldFormat, AConversionTakesInNoWorkingFilesOfTheSetItReplacesAndClearsTemporaries) {
  WriteOldSet(old_, TwoFolders(), {{0, "Older\rfrom the older set"}});
  NotesSet current = NewNotesSet();
  current.name = dir_ + "/older.hnf";
  AddNote(current, "Replaced", "saved");
  ASSERT_TRUE(SaveNotesFile(current, current.name).ok);
  // Added after the save, so this note is in the working records of the replaced set but not in
  // its saved files. If those records outlived the conversion, the next open would recover it into
  // the converted notes.
  AddNote(current, "Foreign", "unsaved work of the replaced set");
  // Names as a killed write of an older file leaves them: a dot, the file's name, another dot and
  // six characters.
  const std::vector<std::string> stale{".older.hno.Ab3xYz", ".older.hnx.K1lled", ".older.hnt.zZ9zZ9"};
  for (const auto& n : stale) SpitBytes(dir_ + "/" + n, "half a file");
  NotesSet set;
  ASSERT_EQ(ConvertOldNotesSet(old_, set, 5000, [] { return true; }).status, OpenStatus::Ok);
  ASSERT_EQ(set.entries.size(), 1u);
  EXPECT_EQ(Plain(SubjectOf(set, 0)), "Older");
  EXPECT_FALSE(std::filesystem::exists(MakeNotesFileName(current.name, kExtWorkingRecords)));
  for (const auto& n : stale) EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + n)) << n;
}

TEST_F(NotesOldFormat, ThousandsOfDamagedOlderSetsGiveMessagesNeverACrash) {
  // A fixed seed gives the same damage on each run of the test, so a failure can be repeated.
  std::mt19937 rng(26);
  std::string body;
  for (int i = 0; i < 300; ++i) body += "word ";
  // The 8 in the second layout fills flags and not blocks, which stays -1 and is worked out from
  // the text.
  const std::vector<OldNoteLayout> layouts = {{0, "a\r" + body, 5}, {3, "b\rsecond", 6, 8}, {0, "c\r" + body + body, 7}};
  int opened = 0, refused = 0;
  for (int run = 0; run < 2000; ++run) {
    WriteOldSet(old_, TwoFolders(), layouts);
    const unsigned exts[] = {kExtOlderFolderList, kExtOlderIndex, kExtOlderTexts};
    const unsigned ext = exts[rng() % 3];
    std::string bytes = Slurp(OldFile(ext));
    switch (rng() % 3) {
      case 0:
        // The remainder is below the size, so a file that is not empty gets at least one byte
        // shorter and may become empty.
        bytes.resize(bytes.empty() ? 0 : rng() % bytes.size());
        break;
      case 1:
        // The bound is drawn anew on every pass, so one to eight bytes are overwritten, with few
        // more likely than many.
        for (int k = 0; k < 1 + static_cast<int>(rng() % 8) && !bytes.empty(); ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        break;
      default:
        // Up to 599 copies of one random byte. The count may be 0, which leaves the file whole, so
        // this run may well open.
        bytes += std::string(rng() % 600, static_cast<char>(rng()));
    }
    SpitBytes(OldFile(ext), bytes);
    // Taken after the damage: the check at the end of the run is that reading and converting did
    // not change the files, damaged as they are.
    const auto before = OldBytes();
    OldSetContent c = ReadOldNotesSet(old_);
    if (c.ok) {
      // The limit of 40 blocks, 10240 bytes, has to hold also when the block count in the index is
      // damaged.
      for (const OldNote& n : c.notes) EXPECT_LE(n.body.toUtf8().size(), 40 * 256);
      ++opened;
    } else {
      // A refusal must be complete: a message and the file it is about.
      EXPECT_NE(c.message, 0u);
      EXPECT_FALSE(c.file.empty());
      ++refused;
    }
    // Every fiftieth damaged set, 40 in all, also goes through the full conversion. Its result is
    // not checked here, only that it returns and leaves the older files alone.
    if (run % 50 == 0) {
      NotesSet set;
      ConvertOldNotesSet(old_, set, 1, [] { return true; });
    }
    EXPECT_EQ(OldBytes(), before);
  }
  // Both outcomes must be frequent. Otherwise the damage would be too mild or too harsh, and one
  // of the branches above would hardly be tested.
  EXPECT_GT(opened, 100);
  EXPECT_GT(refused, 100);
}

// A child repeats `work` until it is killed at a random moment; `check` looks at what is left.
template <typename Work, typename Check>
void KillRepeatedly(int runs, Work work, Check check) {
  std::mt19937 rng(7);
  for (int run = 0; run < runs; ++run) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot return into the test and run the rest of it
      // a second time. The parent lets it work for about 0.2 to 20 milliseconds.
      for (;;) work();
    }
    ::usleep(200 + rng() % 20000);
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure that it is gone and writes no more before check looks at
    // the files. It also keeps dead children from piling up.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    check();
  }
}

TEST_F(NotesOldFormat, AKilledConversionLeavesTheOlderFilesWholeAndConvertsAgain) {
  std::vector<OldNoteLayout> layouts;
  // Sixty notes of about 900 characters, alternating between the two folders, so that a conversion
  // has enough to write to be killed halfway.
  for (int i = 0; i < 60; ++i) layouts.push_back({i % 2 ? 3 : 0, "n" + std::to_string(i) + "\r" + std::string(900, 'q'), 100u + i});
  WriteOldSet(old_, TwoFolders(), layouts);
  const auto before = OldBytes();
  KillRepeatedly(
      40,
      [&] {
        NotesSet set;
        ConvertOldNotesSet(old_, set, 1, [] { return true; });
      },
      [&] {
        // An ASSERT in this lambda ends only the lambda, so the remaining kills still run after a
        // failure.
        ASSERT_EQ(OldBytes(), before);
        NotesSet set;
        // Converting in the parent over whatever the child left must succeed, whether that is
        // nothing, part of a set or a whole one. The count of 60 shows that no leftovers are mixed
        // in.
        OpenResult r = ConvertOldNotesSet(old_, set, 2, [] { return true; });
        ASSERT_EQ(r.status, OpenStatus::Ok);
        ASSERT_EQ(set.entries.size(), 60u);
      });
}

TEST_F(NotesOldFormat, AKilledOlderFormatSaveLeavesEachOlderFileOldOrNewNeverTorn) {
  NotesSet set = NewNotesSet();
  set.name = name_;
  for (int i = 0; i < 40; ++i) AddNote(set, PlainTextToNoteStream(QString("s%1").arg(i)), PlainTextToNoteStream(QString(3000, u'k')), 0, 10 + i);
  ASSERT_TRUE(SaveNotesFileForTest(set));
  const std::string copy = dir_ + "/copy.hno";
  WriteOldSet(copy, TwoFolders(), {{0, "previous\rcopy"}});
  // The order must be that of newBytes below, since names, old bytes and new bytes are compared by
  // the same position.
  const std::vector<std::string> names = {MakeNotesFileName(copy, kExtOlderTexts), MakeNotesFileName(copy, kExtOlderIndex),
                                          MakeNotesFileName(copy, kExtOlderFolderList)};
  std::vector<std::string> oldBytes, newBytes;
  for (const auto& n : names) oldBytes.push_back(Slurp(n));
  const std::string other = dir_ + "/reference.hno";
  // The same set saved undisturbed under another name gives the bytes a finished save must have.
  // The time argument is 50 here and in the killed saves, so that the results can be compared byte
  // for byte.
  ASSERT_EQ(SaveNotesInOldFormat(set, other, 50, {}), 1);
  for (unsigned ext : {kExtOlderTexts, kExtOlderIndex, kExtOlderFolderList}) newBytes.push_back(Slurp(MakeNotesFileName(other, ext)));
  // The index of the set that is open. Saving a copy in the older format must not write to it,
  // killed or not.
  const std::string openIndex = Slurp(File(kExtIndex));
  KillRepeatedly(
      40, [&] { SaveNotesInOldFormat(set, copy, 50, [] { return true; }); },
      [&] {
        for (std::size_t i = 0; i < names.size(); ++i) {
          const std::string now = Slurp(names[i]);
          // Each file is judged by itself. A kill between two files may leave a new texts file
          // beside an old index, and this check allows it.
          EXPECT_TRUE(now == oldBytes[i] || now == newBytes[i]) << names[i];
        }
        EXPECT_EQ(Slurp(File(kExtIndex)), openIndex);
      });
}

}  // namespace
