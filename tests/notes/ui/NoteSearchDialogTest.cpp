// The Find Notes box and the walk through its hits, driven by messages under the offscreen
// platform; a picture of the box goes to build/test-output/note_search.png.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/NotesSave.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotesSettings.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

#include <set>

namespace {

using namespace notes;

class NotesSearchDialog : public NotesViewTest {
 protected:
  void SetUp() override {
    NotesViewTest::SetUp();
    TheNoteSearch() = NoteSearchSession{};
    TheNoteSearch().askWrap = [this](const std::string& text) {
      questions_.push_back(text);
      return wrapAnswer_;
    };
    AddNote("Alpha", "the plan here");
    AddNote("Beta", "nothing to see");
    AddNote("Gamma", "plan one, plan two");
  }
  void TearDown() override {
    CloseNoteSearch();
    TheNoteSearch() = NoteSearchSession{};
    NotesViewTest::TearDown();
  }
  HWND Dialog() { return TheNoteSearch().dialog; }
  void Click(int id) { SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::string CurrentSubject() { return CachedSubjectOf(B().set.entries[static_cast<std::size_t>(B().currentNote)]); }
  CHARRANGE Selection(HWND editor) {
    CHARRANGE r{};
    SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }

  std::vector<std::string> questions_;
  bool wrapAnswer_ = false;
};

TEST_F(NotesSearchDialog, AnExpandedFindListsTheHitsAndShowsTheFirstOccurrence) {
  ASSERT_EQ(OpenNoteSearch(), 1);
  ASSERT_TRUE(IsWindow(Dialog()));
  SetDlgItemTextA(Dialog(), 309, "plan");
  Click(1578);  // expanded
  Click(318);   // all folders
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(Dialog()), "note_search.png");
  EXPECT_EQ(IsDlgButtonChecked(Dialog(), 318), BST_CHECKED);
  Click(317);
  EXPECT_EQ(Dialog(), nullptr) << "a search in the expanded box that found hits closes it";
  EXPECT_EQ(TheNoteSearch().hits.hits, (std::vector<int>{0, 2}));
  EXPECT_EQ(CurrentSubject(), "Alpha");
  EXPECT_EQ(Selection(Body()).cpMin, 4);
  EXPECT_EQ(Selection(Body()).cpMax, 8);

  // Find Next: the next hit's occurrences one by one, then the wrap question.
  EXPECT_EQ(NotepadCommand(4105, 0), 1);
  EXPECT_EQ(CurrentSubject(), "Gamma");
  EXPECT_EQ(Selection(Body()).cpMin, 0);
  NotepadCommand(4105, 0);
  EXPECT_EQ(Selection(Body()).cpMin, 10);
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(FindNextHit(true), 0);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(FindNextHit(true), 0) << "No leaves the cursor past the end: asked again";
  EXPECT_EQ(questions_.size(), 2u);
  wrapAnswer_ = true;
  EXPECT_EQ(FindNextHit(true), 1);
  EXPECT_EQ(CurrentSubject(), "Alpha");
  // Backward from the first hit: the question for the other end.
  wrapAnswer_ = true;
  EXPECT_EQ(FindNextHit(false), 1);
  EXPECT_EQ(CurrentSubject(), "Gamma");
  EXPECT_EQ(Selection(Body()).cpMin, 10) << "going backward, the last occurrence first";
}

TEST_F(NotesSearchDialog, ACollapsedFindTestsTheCurrentNoteThenWalksItsOccurrences) {
  SelectNoteRow(1);  // Beta: no plan in it
  ASSERT_EQ(CurrentSubject(), "Beta");
  ASSERT_EQ(OpenNoteSearch(), 1);
  SetDlgItemTextA(Dialog(), 309, "plan");
  Click(317);
  ASSERT_EQ(messages_.size(), 1u) << "no hit in the current note";
  EXPECT_TRUE(TheNoteSearch().hits.hits.empty());
  SetDlgItemTextA(Dialog(), 309, "see");
  Click(317);
  EXPECT_EQ(TheNoteSearch().hits.hits, std::vector<int>{1});
  Click(317);  // the same criteria: Find Next
  EXPECT_EQ(Selection(Body()).cpMin, 11);
  EXPECT_TRUE(IsWindow(Dialog()));
}

// Found nothing, Find again with the same criteria (expanded, no folder chosen: the current note
// only) searches again and says so; the box stays open.
TEST_F(NotesSearchDialog, FindingNothingTwiceSaysSoTwiceAndKeepsTheBoxOpen) {
  SelectNoteRow(1);  // Beta: no plan in it
  ASSERT_EQ(OpenNoteSearch(), 1);
  SetDlgItemTextA(Dialog(), 309, "plan");
  Click(317);
  ASSERT_EQ(messages_.size(), 1u);
  Click(1578);  // expanded, no folder chosen
  Click(317);
  EXPECT_EQ(messages_.size(), 2u) << "the empty result is reported again";
  EXPECT_TRUE(IsWindow(Dialog()));
  EXPECT_EQ(CurrentSubject(), "Beta");
}

TEST_F(NotesSearchDialog, HitsFollowANoteTheCommitMoves) {
  ASSERT_EQ(OpenNoteSearch(), 1);
  SetDlgItemTextA(Dialog(), 309, "plan");
  Click(1578);
  Click(318);
  Click(317);
  ASSERT_EQ(TheNoteSearch().hits.hits, (std::vector<int>{0, 2}));
  ASSERT_EQ(CurrentSubject(), "Alpha");
  // Renamed, Alpha sorts after Gamma: the hits follow.
  SetWindowTextA(Subject(), "Zeta");
  SendMessageA(Subject(), EM_SETMODIFY, TRUE, 0);
  ASSERT_EQ(CommitCurrentPage(), 1);
  EXPECT_EQ(TheNoteSearch().hits.hits, (std::vector<int>{2, 1}));
  EXPECT_EQ(CachedSubjectOf(B().set.entries[2]), "Zeta");
}

// A notebook another program wrote, whose streams make letters out of hex escapes, Unicode
// characters (with and without fallback bytes, one that folds into k) and runs split by groups
// and control words in another code page: Find finds every such note by the letters its text
// holds, though its raw bytes lack them, and passes by the note that holds none of them.
TEST_F(NotesSearchDialog, NotesWrittenElsewhereAreFoundByTheLettersTheirEscapesMake) {
  Stop();
  const std::string name = dir_ + "/elsewhere.hnf";
  {
    NotesSet set;
    ASSERT_EQ(OpenNotesSet(name, set, 1).status, OpenStatus::Ok);
    const std::pair<const char*, const char*> notes[] = {
        {"{\\rtf1 hex}", "{\\rtf1\\ansi \\'6Aa\\'7a\\'7A}"},
        {"{\\rtf1 unicode}", "{\\rtf1\\ansi \\u106?a\\u122?\\u90?}"},
        {"{\\rtf1 no fallback}", "{\\rtf1\\ansi\\uc0\\u106 azz}"},
        {"{\\rtf1 split}", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 C;}}\\f0 j{\\b a}z\\i z\\i0}"},
        {"{\\rtf1 none}", "{\\rtf1\\ansi\\ansicpg1251 plain words}"},
        {"{\\rtf1\\ansi \\u8490?ilo}", "{\\rtf1 x}"},
    };
    for (const auto& [subject, body] : notes) {
      NoteIndexEntry e;
      e.created = 500;
      e.identity = NewNoteIdentity();
      set.entries.push_back(e);
      ASSERT_TRUE(WriteNoteRecord(set, set.entries.size() - 1, subject, body, 500));
    }
    ASSERT_TRUE(SaveNotesFile(set, name).ok);
  }
  RememberNotesFile(name);
  Start();
  ASSERT_EQ(B().set.entries.size(), 6u);
  auto find = [this](const char* body, const char* subject) {
    if (!Dialog()) OpenNoteSearch();
    if (!TheNoteSearch().expanded) Click(1578);
    if (IsDlgButtonChecked(Dialog(), 318) != BST_CHECKED) Click(318);
    SetDlgItemTextA(Dialog(), 309, body);
    SetDlgItemTextA(Dialog(), 310, subject);
    Click(317);
    std::set<std::string> found;
    for (int hit : TheNoteSearch().hits.hits) found.insert(CachedSubjectOf(B().set.entries[static_cast<std::size_t>(hit)]));
    return found;
  };
  EXPECT_EQ(find("jazz", ""), (std::set<std::string>{"hex", "unicode", "no fallback", "split"}));
  EXPECT_EQ(find("", "KILO"), std::set<std::string>{"\xE2\x84\xAAilo"});
}

}  // namespace
