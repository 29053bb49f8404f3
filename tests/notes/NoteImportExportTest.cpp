// Notes from text files and notes out to a text file: decoding, the notes an import makes,
// the notes an export takes and the text it writes.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteExport.h"
#include "notes/NoteImport.h"
#include "notes/NoteSearch.h"
#include "notes/NoteTextStreams.h"
#include "notes/NotesToolStrings.h"
#include "platform/sys/AtomicFile.h"

#include <random>

namespace {

using namespace notes;

// Reduces a note stream to its bare text in UTF-8, so the tests compare wording and not the
// formatting around it.
std::string Plain(const std::string& stream) { return NoteStreamText(stream).toStdString(); }

TEST(NotesImportDecoding, EachEncodingAndLineEndReadsAsItsText) {
  struct Case {
    const char* what;
    // A std::string with an explicit length, since the UTF-16 cases contain NUL bytes at which a C
    // string would end.
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8", "Gr\xc3\xbc\xc3\x9f" "e\r\nzwei", "Gr\xc3\xbc\xc3\x9f" "e\nzwei"},
      {"UTF-8 with BOM", "\xEF\xBB\xBFnaive\nline", "naive\nline"},
      {"UTF-16 LE with BOM", std::string("\xFF\xFEh\0i\0\r\0\n\0\xe9\0", 12), "hi\n\xc3\xa9"},
      {"UTF-16 BE with BOM", std::string("\xFE\xFF\0o\0k", 6), "ok"},
      {"Windows-1252", "caf\xe9\rend", "caf\xc3\xa9\nend"},
      {"CR LF, LF and CR mixed", "a\r\nb\nc\rd", "a\nb\nc\nd"},
  };
  // The Windows-1252 case has no BOM, and \xe9 followed by a carriage return is not valid UTF-8,
  // so the byte is read as one character and becomes \xc3\xa9. Every kind of line end comes out as
  // a single \n.
  for (const Case& c : cases) {
    DecodedImport d = DecodeImportFile(c.bytes, false);
    ASSERT_TRUE(d.ok) << c.what;
    EXPECT_EQ(Plain(d.stream), c.text) << c.what;
  }
}

TEST(NotesImportDecoding, BadFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string bytes;
    // The caller says whether the file is rich text. "just words" is refused because of this flag;
    // as plain text it would have no header to lack.
    bool rtf;
    unsigned reason;
  } cases[] = {
      {"a NUL byte", std::string("text\0more", 9), false, kStrImportNulByte},
      {"too long", std::string(kMaxBodyCharacters + 1, 'x'), false, kStrImportTooLong},
      {"rich text without header", "just words", true, kStrImportNotRtf},
      {"rich text ending inside a group", "{\\rtf1\\ansi {\\b bold", true, kStrImportRtfCut},
  };
  for (const Case& c : cases) {
    DecodedImport d = DecodeImportFile(c.bytes, c.rtf);
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_EQ(d.reason, c.reason) << c.what;
  }
  // The counterpart of the cut file: with each group closed the same kind of text is accepted. The
  // closing \par adds no empty line to the result.
  DecodedImport rtf = DecodeImportFile("{\\rtf1\\ansi {\\b bold} plain\\par}", true);
  ASSERT_TRUE(rtf.ok);
  EXPECT_EQ(Plain(rtf.stream), "bold plain");
}

TEST(NotesImportDecoding, ThousandsOfDamagedFilesGiveErrorsNeverACrash) {
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
  std::mt19937 rng(103);
  const std::string seeds[] = {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 hello {\\b world}\\par second\\par}",
                               "plain text\r\nwith lines\r\n", "\xFF\xFEh\0i\0"};
  int refused = 0;
  for (int run = 0; run < 3000; ++run) {
    std::string bytes = seeds[run % 3];
    // Each file gets one to five damages: a cut, an overwritten byte or an inserted character that
    // matters to the rich text reader.
    const int cuts = 1 + static_cast<int>(rng() % 5);
    for (int k = 0; k < cuts; ++k) {
      switch (rng() % 3) {
        case 0: bytes.resize(rng() % (bytes.size() + 1)); break;
        // An earlier cut may have left no bytes, and the modulo by the size would then divide by
        // zero.
        case 1: if (!bytes.empty()) bytes[rng() % bytes.size()] = static_cast<char>(rng()); break;
        default: bytes.insert(rng() % (bytes.size() + 1), 1, "{}\\\0"[rng() % 4]);
      }
    }
    // The seed changes with run % 3 and the flag with run % 2, so within six runs each seed is
    // read both as rich text and as plain text.
    DecodedImport d = DecodeImportFile(bytes, run % 2 == 0);
    if (!d.ok) {
      EXPECT_NE(d.reason, 0u);
      ++refused;
    } else {
      EXPECT_FALSE(d.stream.empty());
    }
  }
  // A lower bound, so that the test cannot pass with damage too mild to be refused. 300 is a tenth
  // of the runs.
  EXPECT_GT(refused, 300);
}

class NotesImport : public NotesTest {
 protected:
  NotesBook Book() {
    NotesBook book;
    book.set = NewNotesSet();
    book.set.name = name_;
    // The folder stands at position 1 but has id 2, so code that mixes up position and id fails
    // the folderId checks.
    book.set.folders.push_back(MakeFolderEntry("Work", 0, 0, kFolderAscending, 2));  // by date
    book.currentFolder = 1;
    RecountNotes(book);
    return book;
  }
  // The returned function holds a reference to the set and reads the records at each call. The set
  // must outlive it, and notes added later are seen too. The type is qualified because plain
  // SubjectOf is used in these tests as a helper taking a set and a position.
  static notes::SubjectOf Subjects(const NotesSet& set) {
    return [&set](const NoteIndexEntry& e) {
      std::string s, b;
      ReadNoteStreams(set, e, s, b);
      return Plain(s);
    };
  }
};

TEST_F(NotesImport, ThreeFilesMakeThreeNotesOneSecondApartAndTheLastIsCurrent) {
  NotesBook book = Book();
  std::vector<std::string> files;
  for (const char* n : {"one.txt", "two.rtf", "bad.rtf", "missing.txt", "three.txt"}) files.push_back(dir_ + "/" + n);
  Spit(files[0], "first file");
  Spit(files[1], "{\\rtf1\\ansi second {\\i file}\\par}");
  // files[3] is left unwritten on purpose; it is the missing file of the second expected error.
  Spit(files[2], "not rich text at all");
  Spit(files[4], "third\r\nfile");
  ImportReport r = ImportTextFiles(book, files, 7000, Subjects(book.set));
  EXPECT_EQ(r.added, 3);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].file, files[2]);
  EXPECT_EQ(r.errors[0].reason, kStrImportNotRtf);
  EXPECT_EQ(r.errors[1].file, files[3]);
  EXPECT_EQ(r.errors[1].reason, kMsgImportMissing);
  ASSERT_EQ(book.set.entries.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Refused files use up no second: the fifth file becomes the third note and gets 7002, not
    // 7004.
    EXPECT_EQ(book.set.entries[static_cast<std::size_t>(i)].created, 7000 + i);
    EXPECT_EQ(book.set.entries[static_cast<std::size_t>(i)].folderId, 2);
  }
  // An imported note takes the full path of its file as subject.
  EXPECT_EQ(Plain(SubjectOf(book.set, 0)), files[0]);
  EXPECT_EQ(Plain(BodyOf(book.set, 1)), "second file");
  EXPECT_EQ(Plain(BodyOf(book.set, 2)), "third\nfile");
  EXPECT_EQ(book.currentNote, 2);
  EXPECT_EQ(book.set.folders[1].noteCount, 3);
  EXPECT_TRUE(book.set.modified);
  // The same files are used again, two of which are known to fail, so a count of 0 must come from
  // the read-only flag, as three of them imported before.
  book.set.readOnly = true;
  EXPECT_EQ(ImportTextFiles(book, files, 8000, Subjects(book.set)).added, 0) << "a read-only notebook imports nothing";
}

TEST_F(NotesImport, ImportedNotesTakeTheFolderOrderAndTheLastImportedStaysCurrent) {
  NotesBook book = Book();
  book.set.folders[1].flags = kFolderBySubject;  // by subject, descending
  const std::string existing = dir_ + "/m.txt";
  std::vector<std::string> files = {dir_ + "/z.txt", dir_ + "/a.txt"};
  for (const std::string& f : files) Spit(f, "text");
  Spit(existing, "already there");
  // Imported in a call of its own, so that the next import has to place its notes around one that
  // is already there.
  ASSERT_EQ(ImportTextFiles(book, {existing}, 6000, Subjects(book.set)).added, 1);
  ASSERT_EQ(ImportTextFiles(book, files, 7000, Subjects(book.set)).added, 2);
  ASSERT_EQ(book.set.entries.size(), 3u);
  std::vector<std::string> subjects;
  for (std::size_t i = 0; i < 3; ++i) subjects.push_back(Plain(SubjectOf(book.set, i)));
  // The paths share their folder, so the letter decides: z, m, a in descending order. Appending
  // the new notes in file order would have given m, z, a.
  EXPECT_EQ(subjects, (std::vector<std::string>{files[0], existing, files[1]}));
  EXPECT_EQ(book.currentNote, 2) << "the last file imported";
}

class NotesExport : public NotesTest {
 protected:
  static std::string S(const char* t) { return PlainTextToNoteStream(QString::fromUtf8(t)); }
  NotesBook Book() {
    NotesBook book;
    book.set = NewNotesSet();
    book.set.name = name_;
    book.set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
    // The subjects are added in ascending order within each folder, so no note pushes an earlier
    // one aside: a, b, k and m stand at positions 0 to 3, and the flags set below by position
    // reach b, k and m.
    AddNote(book.set, S("a"), S("alpha"), 0, 1);
    AddNote(book.set, S("b"), S("beta\nsecond line"), 0, 2);
    AddNote(book.set, S("k"), S(""), 1, 3);
    AddNote(book.set, S("m"), S("mu"), 1, 4);
    book.set.entries[1].flags |= kEntryMarked;
    book.set.entries[2].flags |= kEntryMarked;
    book.set.entries[3].flags |= kEntryMarked;
    book.currentFolder = 0;
    RecountNotes(book);
    book.currentNote = 1;
    return book;
  }
};

TEST_F(NotesExport, EachScopeTakesItsNotesInItsOrder) {
  NotesBook book = Book();
  struct Case {
    ExportScope scope;
    // All three lists hold positions: folders in the folder list, hits and want in the note index.
    std::vector<int> folders, hits, want;
  } cases[] = {
      {ExportScope::CurrentNote, {}, {}, {1}},
      {ExportScope::Folders, {1, 0}, {}, {2, 3, 0, 1}},
      {ExportScope::MarkedOfFolders, {0, 1}, {}, {1, 2, 3}},
      {ExportScope::Hits, {}, {3, 0, 2}, {3, 0, 2}},
  };
  for (const Case& c : cases) {
    NoteExportRequest request;
    request.scope = c.scope;
    request.folders = c.folders;
    // The order asked for wins over the index order: folders {1, 0} give {2, 3, 0, 1}, and hits
    // {3, 0, 2} stay unsorted. Marked notes of folders {0, 1} leave out position 0, the one
    // unmarked note.
    EXPECT_EQ(NotesToExport(book, request, c.hits), c.want) << static_cast<int>(c.scope);
  }
}

TEST_F(NotesExport, TheFileHoldsLabelSubjectAndBodyEachFollowedByTheSeparator) {
  NotesBook book = Book();
  QTextDocument withSubjects, bodiesOnly;
  ASSERT_TRUE(BuildExportDocument(book.set, {1, 2}, true, withSubjects));
  ASSERT_TRUE(BuildExportDocument(book.set, {1, 2}, false, bodiesOnly));
  // Note k has an empty body but still gets its separator, hence the bare line end at the close.
  // The \n inside the body of b is written as CR LF like the separators.
  EXPECT_EQ(ExportPlainText(withSubjects), " Subject: b\r\nbeta\r\nsecond line\r\n Subject: k\r\n\r\n");
  EXPECT_EQ(ExportPlainText(bodiesOnly), "beta\r\nsecond line\r\n\r\n");
  const std::string path = dir_ + "/out.txt";
  Spit(path, "previous");
  ASSERT_TRUE(WriteExportFile(path, ExportPlainText(bodiesOnly)));
  EXPECT_EQ(Slurp(path), "beta\r\nsecond line\r\n\r\n");
  // Makes the write step fail on demand. It is set back to None below, since it would otherwise
  // reach later writes in the same process.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Write);
  EXPECT_FALSE(WriteExportFile(path, "never"));
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_EQ(Slurp(path), "beta\r\nsecond line\r\n\r\n") << "a failed export leaves the old file";
}

TEST(NotesSaveBodyAs, TheProposedNameReplacesPathCharacters) {
  // The dot is replaced as well, so the one before "rtf" is the sole dot in the name.
  EXPECT_EQ(ProposedBodyFileName("a/b.c"), "a-b-c.rtf");
  EXPECT_EQ(ProposedBodyFileName("x\\y?z:w"), "x-y-z-w.rtf");
  EXPECT_EQ(ProposedBodyFileName(std::string(80, 'n')), std::string(75, 'n') + ".rtf");
  // The replacement leaves 74 letters, then one two-byte character. The result has 75 characters
  // but 76 bytes, so the limit counts characters and does not split one.
  EXPECT_EQ(ProposedBodyFileName(std::string(80, 'n').replace(74, 2, "\xc3\xa9")), std::string(74, 'n') + "\xc3\xa9.rtf");
}

}  // namespace
