// The Search and Replace box driven by messages under the offscreen platform: Find Next through
// subjects then bodies then the next found note, Replace one at a time, Replace All from the
// hit cursor, and the inserted text never searched again. A picture goes to
// build/test-output/search_replace.png.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/ui/NoteReplaceDialog.h"
#include "notes/ui/NoteSearchDialog.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace {

using namespace notes;

class NotesReplaceDialog : public NotesViewTest {
 protected:
  void SetUp() override {
    NotesViewTest::SetUp();
    TheNoteSearch() = NoteSearchSession{};
    TheNoteReplace() = NoteReplaceSession{};
    AddNote("Alpha a", "a cat");
    AddNote("Beta", "nothing");
    AddNote("Gamma", "banana");
  }
  void TearDown() override {
    CloseNoteTools();
    TheNoteSearch() = NoteSearchSession{};
    TheNoteReplace() = NoteReplaceSession{};
    NotesViewTest::TearDown();
  }
  HWND Dialog() { return TheNoteReplace().dialog; }
  void Click(int id) { SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Type(int id, const char* text) {
    SetDlgItemTextA(Dialog(), id, text);
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
  }
  void OpenOverAllFolders(const char* find, const char* replacement) {
    ASSERT_EQ(NotepadCommand(4129, 0), 1);
    ASSERT_TRUE(IsWindow(Dialog()));
    Type(465, find);
    Type(466, replacement);
    Click(1578);
    Click(318);
  }
  std::string CurrentSubject() { return CachedSubjectOf(B().set.entries[static_cast<std::size_t>(B().currentNote)]); }
  std::string Stored(int i, bool subject) {
    std::string s, b;
    EXPECT_TRUE(ReadNoteStreams(B().set, B().set.entries[static_cast<std::size_t>(i)], s, b));
    return NoteStreamText(subject ? s : b).toStdString();
  }
  CHARRANGE Selection(HWND editor) {
    CHARRANGE r{};
    SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(NotesReplaceDialog, ReplaceAllReplacesEachOccurrenceThatWasThereOnce) {
  OpenOverAllFolders("a", "aa");
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(Dialog()), "search_replace.png");
  Click(468);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Stored(0, true), "aalphaa aa") << "without match case the capital is an occurrence too";
  EXPECT_EQ(Stored(0, false), "aa caat");
  EXPECT_EQ(Stored(1, false), "nothing");
  EXPECT_EQ(Stored(2, false), "baanaanaa");
  EXPECT_TRUE(TheNoteSearch().hits.hits.empty());
}

TEST_F(NotesReplaceDialog, FindNextWalksSubjectThenBodyThenTheNextNoteAndDoesNotWrap) {
  OpenOverAllFolders("cat", "dog");
  Type(465, "na");
  Click(1);  // prepares: Gamma is the one hit
  ASSERT_EQ(TheNoteSearch().hits.hits, std::vector<int>{2});
  EXPECT_EQ(CurrentSubject(), "Gamma");
  EXPECT_EQ(Selection(Body()).cpMin, 2);
  Click(1);
  EXPECT_EQ(Selection(Body()).cpMin, 4);
  hv::test::ClearMessageBoxes();
  Click(1);  // no further occurrence, no wrap: a beep, the page stays
  EXPECT_EQ(CurrentSubject(), "Gamma");
}

TEST_F(NotesReplaceDialog, ReplaceAllStartsAtTheHitCursorAndBodiesOnlyWhenSubjectsAreOff) {
  OpenOverAllFolders("a", "o");
  Click(310);
  CheckDlgButton(Dialog(), 310, BST_UNCHECKED);
  Click(1);  // prepared: hits Alpha and Gamma, the first occurrence of Alpha's body shown
  ASSERT_EQ(TheNoteSearch().hits.hits, (std::vector<int>{0, 2}));
  EXPECT_EQ(Selection(Body()).cpMin, 0) << "the subject is not searched";
  Click(1);
  Click(1);  // on to Gamma: the hit cursor moves past Alpha
  EXPECT_EQ(CurrentSubject(), "Gamma");
  Click(468);
  EXPECT_EQ(Stored(0, false), "a cat") << "a found note already passed is not replaced";
  EXPECT_EQ(Stored(0, true), "Alpha a");
  EXPECT_EQ(Stored(2, false), "bonono");
}

TEST_F(NotesReplaceDialog, ReplaceChangesTheSelectedOccurrenceAndMovesOn) {
  OpenOverAllFolders("an", "AN");
  Click(467);  // prepares, selects the first occurrence, replaces it
  EXPECT_EQ(CurrentSubject(), "Gamma");
  EXPECT_EQ(EditorPlainText(Body()), "bANana");
  EXPECT_EQ(Selection(Body()).cpMin, 3);
  Click(467);
  EXPECT_EQ(EditorPlainText(Body()), "bANANa");
  // A case change of the text keeps the prepared search; with match case it asks again.
  Type(465, "AN");
  EXPECT_TRUE(TheNoteReplace().prepared);
  Click(407);
  EXPECT_FALSE(TheNoteReplace().prepared);
  ASSERT_EQ(NotepadCommand(4129, 0), 1);
  EXPECT_TRUE(IsWindow(Dialog())) << "opening again keeps the one box";
}

}  // namespace
