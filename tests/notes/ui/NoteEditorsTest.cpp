// A note's editors: its streams in and out through the set, the printed page's text width,
// sizes and bullets.
#include "notes/NotesFileName.h"
#include "notes/NoteIndexOrder.h"
#include "notes/ui/NoteEditorServices.h"
#include "notes/ui/NoteEditorStreams.h"
#include "notes/ui/NotePageCommit.h"
#include "notes/ui/NotePageFormatting.h"
#include "notes/NotesStrings.h"
#include "platform/win/RichEdit.h"
#include "platform/win/TestSupport.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace notes;

// Takes a note from the editors to disk and back, using real rich edit windows on a bare test page
// and a notes set in a temporary folder. The first group writes page records, reads them into the
// same editors and checks text, formats and the helpers for sizes, bullets and searching. The
// second adds a NotesBook and a NotePage on top and checks when a commit adds, moves, drops or
// saves a note. The set must be open before anything is written, and an entry must exist before
// its record is.
LRESULT CALLBACK PageProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class NotesEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
    // the X's.
    char tmpl[] = "/tmp/noteseditors-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The folders are redirected before any window or set exists, so nothing reads or writes the
    // person's own files.
    halvern_test::PointUserFoldersInto(dir_ + "/user");
    SetNotesDataFolder(dir_);
    hv::test::Init();
    // A class name can be registered only once in a process, while SetUp runs for each test.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = PageProc;
      wc.lpszClassName = "NotesEditorsTestPage";
      RegisterClassA(&wc);
      registered = true;
    }
    page_ = CreateWindowExA(0, "NotesEditorsTestPage", "", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr, nullptr,
                            nullptr);
    subject_ = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_SAVESEL,
                               0, 0, 400, 22, page_, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    body_ = CreateWindowExA(0, RICHEDIT_CLASSA, "",
                            WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | ES_NOHIDESEL | ES_SAVESEL, 0, 30, 400, 300,
                            page_, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the page destroys its child editors too, so they need no calls of their own.
    DestroyWindow(page_);
    std::filesystem::remove_all(dir_);
  }
  std::string Text(HWND h) const {
    // WM_GETTEXT writes a closing zero and counts it in the size, so one byte more is reserved
    // here and cut off again below.
    std::string s(static_cast<size_t>(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    SendMessageA(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(s.size() - 1);
    return s;
  }
  std::string dir_;
  HWND page_ = nullptr;
  HWND subject_ = nullptr;
  HWND body_ = nullptr;
};

// A page whose subject alone changed keeps its stored body stream; a touched body is the editor's.
TEST_F(NotesEditors, AChangedSubjectKeepsTheStoredBodyAndAChangedBodyIsWrittenFromTheEditor) {
  NotesBook book;
  ASSERT_EQ(OpenNotesSet(dir_ + "/book.hnf", book.set, 1).status, OpenStatus::Ok);
  book.set.entries.push_back(NewNoteIndexEntry(book, 100));
  // Written by hand in a form the editor would not produce itself, so finding the same bytes later
  // proves the stored body was carried over and not streamed out again.
  const std::string stored = "{\\rtf1\\ansi Stored {\\b body}\\par}";
  ASSERT_TRUE(WriteNoteRecord(book.set, 0, "{\\rtf1 Old}", stored, 100));
  ASSERT_TRUE(ReadNoteRecord(book.set, book.set.entries[0], subject_, body_));
  SetWindowTextA(subject_, "New");
  // With true the body is taken from the old record. The later call passes false, and the typed
  // body is stored.
  ASSERT_TRUE(WriteNotePageRecord(book.set, 0, subject_, body_, 200, true));
  std::string subject, body;
  ASSERT_TRUE(ReadNoteStreams(book.set, book.set.entries[0], subject, body));
  EXPECT_EQ(body, stored);
  ASSERT_TRUE(ReadNoteRecord(book.set, book.set.entries[0], subject_, body_));
  EXPECT_EQ(Text(subject_), "New");
  SetWindowTextA(body_, "Typed");
  ASSERT_TRUE(WriteNotePageRecord(book.set, 0, subject_, body_, 300, false));
  ASSERT_TRUE(ReadNoteRecord(book.set, book.set.entries[0], subject_, body_));
  EXPECT_EQ(Text(body_), "Typed");
}

TEST_F(NotesEditors, APageGoesIntoTheSetAndComesBackWithItsFormats) {
  NotesBook book;
  ASSERT_EQ(OpenNotesSet(dir_ + "/book.hnf", book.set, 1).status, OpenStatus::Ok);
  SetWindowTextA(subject_, "Lunch plans");
  SetWindowTextA(body_, "Bring the cake\r\nand candles");
  // Characters 0 to 5 are the word "Bring", the only bold part.
  SendMessageA(body_, EM_SETSEL, 0, 5);
  ToggleCharEffect(body_, CFE_BOLD);
  book.set.entries.push_back(NewNoteIndexEntry(book, 100));
  ASSERT_TRUE(WriteNotePageRecord(book.set, 0, subject_, body_, 100));
  EXPECT_EQ(book.set.entries[0].flags & kEntryFromPage, kEntryFromPage);
  // Storing the page also clears the editor's modify flag, so the same text does not count as a
  // change again.
  EXPECT_EQ(SendMessageA(body_, EM_GETMODIFY, 0, 0), 0);

  // Emptied so that the text checked below can only have come from the record.
  SetWindowTextA(subject_, "");
  SetWindowTextA(body_, "");
  // A second set on the same path finds the note although the first was never explicitly saved.
  NotesSet again;
  ASSERT_EQ(OpenNotesSet(dir_ + "/book.hnf", again, 1).status, OpenStatus::Ok);
  ASSERT_EQ(again.entries.size(), 1u);
  ASSERT_TRUE(ReadNoteRecord(again, again.entries[0], subject_, body_));
  EXPECT_EQ(Text(subject_), "Lunch plans");
  EXPECT_EQ(Text(body_), "Bring the cake\r\nand candles");
  // Looks at the "r", well inside the bold word, so neither edge of the format matters.
  SendMessageA(body_, EM_SETSEL, 1, 2);
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD;
  SendMessageA(body_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  // An entry without a record empties the editors.
  NoteIndexEntry none;
  ASSERT_TRUE(ReadNoteRecord(again, none, subject_, body_));
  EXPECT_EQ(Text(subject_), "");
  EXPECT_EQ(Text(body_), "");
}

TEST_F(NotesEditors, PrintedPageWidthIsMarginsOffThePageAndSixAndAHalfInchesWithoutAPrinter) {
  // Page and margins are in hundredths of an inch and an inch has 1440 twips: 850 less 200 is 6.5
  // inches, or 9360. For 827 it is 6.27 inches, 9028.8, and the fraction is cut off.
  EXPECT_EQ(PageTextWidthTwips(850, 100, 100), 9360);
  EXPECT_EQ(PageTextWidthTwips(827, 100, 100), 9028);
  EXPECT_EQ(NotePageTextWidth(), 9360);  // no printer yet
}

TEST_F(NotesEditors, SizesClampToSixAndSeventyTwoPoints) {
  SetWindowTextA(body_, "sized text");
  SendMessageA(body_, EM_SETSEL, 0, -1);
  // The return value is the size really set, so a caller can show 72 after asking for 80.
  EXPECT_EQ(SetSelectionSize(body_, 80), 72);
  EXPECT_EQ(SetSelectionSize(body_, 4), 6);
  EXPECT_EQ(SetSelectionSize(body_, 14), 14);
}

TEST_F(NotesEditors, BulletsHangByThreeHundredFiftyTwipsAndOffLeavesNone) {
  SetWindowTextA(body_, "item");
  // Asks the editor afresh at each call, so it can be used before and after the toggle.
  auto offset = [&] {
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_OFFSET | PFM_NUMBERING;
    SendMessageA(body_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return pf.dxOffset;
  };
  ToggleBullets(body_);
  EXPECT_TRUE(IsBulletOn(body_));
  EXPECT_EQ(offset(), 350);
  ToggleBullets(body_);
  EXPECT_FALSE(IsBulletOn(body_));
  EXPECT_EQ(offset(), 0);
}

TEST_F(NotesEditors, DefaultFormatsAndFindWork) {
  SetDefaultNoteCharFormat(subject_, 10, true, nullptr);
  SetDefaultNoteParagraph(body_);
  SetWindowTextA(subject_, "bold subject");
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_SIZE;
  SendMessageA(subject_, EM_SETSEL, 1, 2);
  SendMessageA(subject_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  // Heights are in twips, 20 to the point, so 10 points are 200.
  EXPECT_EQ(cf.yHeight, 200);
  SetWindowTextA(body_, "one Two two");
  // With 0x10 the case has to match, so the "Two" at 4 is passed over for the "two" at 8. Without
  // it the first one counts.
  EXPECT_EQ(FindTextInNote(body_, "two", 0, -1, 0x10), 8);
  EXPECT_EQ(FindTextInNote(body_, "two", 0, -1, 0), 4);
  SetNoteSelection(body_, 4, 7);
  LONG a = -1, b = -1;
  EXPECT_EQ(GetNoteSelection(body_, &a, &b), 4);
  EXPECT_EQ(b, 7);
  // The page is no rich edit and cannot answer. The result is 0, and b is reset as well instead of
  // keeping its 7.
  EXPECT_EQ(GetNoteSelection(page_, &a, &b), 0);
  EXPECT_EQ(b, 0);
}

}  // namespace

namespace {

using namespace notes;

// Adds a book with an open set and a page of three editors. Each test starts with a blank page
// pending, so the first commit of typed text makes a new note.
class NotesCommit : public NotesEditors {
 protected:
  void SetUp() override {
    NotesEditors::SetUp();
    // Stored subjects are read through this extra editor, so checking them leaves the page's own
    // subject alone.
    scratch_ = CreateWindowExA(0, RICHEDIT_CLASSA, "", ES_AUTOHSCROLL, 0, 0, 100, 20, page_, nullptr, nullptr, nullptr);
    page.subject = subject_;
    page.body = body_;
    page.scratchSubject = scratch_;
    ASSERT_EQ(OpenNotesSet(dir_ + "/book.hnf", book.set, 1).status, OpenStatus::Ok);
    RecountNotes(book);
    book.blankPagePending = true;
  }
  void Type(const char* subject, const char* body) {
    SetWindowTextA(subject_, subject);
    SetWindowTextA(body_, body);
    // Text set from code leaves the modify flags down, and the commit would take the page for
    // unchanged.
    SendMessageA(subject_, EM_SETMODIFY, TRUE, 0);
    SendMessageA(body_, EM_SETMODIFY, TRUE, 0);
  }
  std::string StoredSubject(std::size_t i) { return ReadNoteSubject(book.set, book.set.entries[i], scratch_); }
  HWND scratch_ = nullptr;
  NotesBook book;
  NotePage page;
};

TEST_F(NotesCommit, ATypedBlankPageBecomesANoteInSubjectOrder) {
  Type("pear", "p");
  ASSERT_TRUE(CommitNotePage(book, page, 10));
  EXPECT_FALSE(book.blankPagePending);
  // Raised again by hand, or the next commit would rewrite "pear" instead of adding a note.
  book.blankPagePending = true;
  Type("apple", "a");
  ASSERT_TRUE(CommitNotePage(book, page, 11));
  ASSERT_EQ(book.set.entries.size(), 2u);
  // "apple" sorts before "pear", so the new note lands at 0 and the current note follows it there.
  EXPECT_EQ(book.currentNote, 0);
  EXPECT_EQ(StoredSubject(0), "apple");
  EXPECT_EQ(StoredSubject(1), "pear");
  // Renaming the shown note re-places it.
  Type("zebra", "a");
  // No blank page is pending now, so the commit rewrites the current note. "zebra" sorts last,
  // which moves it to 1, and the count stays at 2.
  ASSERT_TRUE(CommitNotePage(book, page, 12));
  EXPECT_EQ(book.currentNote, 1);
  EXPECT_EQ(StoredSubject(1), "zebra");
  EXPECT_EQ(book.set.folders[0].noteCount, 2);
}

TEST_F(NotesCommit, AnEmptyBlankPageIsDroppedAndAnUnchangedPageWritesNothing) {
  Type("", "");
  ASSERT_TRUE(CommitNotePage(book, page, 10));
  EXPECT_FALSE(book.blankPagePending);
  EXPECT_TRUE(book.set.entries.empty());
  // The working file comes into being only with a first record, so its absence shows that nothing
  // was written.
  EXPECT_FALSE(std::filesystem::exists(MakeNotesFileName(dir_ + "/book.hnf", kExtWorkingRecords)));
}

TEST_F(NotesCommit, QuerySaveWithYesToAllSavesWithoutAsking) {
  Type("kept", "body");
  int asked = 0;
  // The callback would answer No, so the save below can only come from the 9 passed in. The 9 is
  // also handed back, which lets a caller pass it on to the next question.
  EXPECT_EQ(QuerySaveNotes(book, page, 9, [&] { ++asked; return IDNO; }, 20), 9);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(book.set.modified);
  EXPECT_TRUE(std::filesystem::exists(MakeNotesFileName(dir_ + "/book.hnf", kExtIndex)));
  // Changed again: the question is asked, and Cancel stops.
  Type("changed", "body");
  // Passing 1 does ask. Cancel gives 0, which tells the caller to stop what it was about to do.
  EXPECT_EQ(QuerySaveNotes(book, page, 1, [&] { ++asked; return IDCANCEL; }, 21), 0);
  EXPECT_EQ(asked, 1);
}

}  // namespace
