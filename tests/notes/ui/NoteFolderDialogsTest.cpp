// The folder boxes of the notes view, run as the commands run them.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/ui/NoteFolderDialogs.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

#include <QTimer>

namespace {

using namespace notes;

// These tests drive the folder boxes from inside the commands that open them. A command does not
// return while its box is open, so each test first queues its steps with OnBox and then calls
// NotepadCommand. The queued steps run while the command waits, and after it returns the test
// checks the folders, the notes and the recorded messages. A box that the queued steps left open
// would keep the command from returning, so the steps end with IDOK or IDCANCEL.
class NotesFolderDialogs : public NotesViewTest {
 protected:
  // Runs `act` on the box the next command opens.
  void OnBox(std::function<void(HWND)> act) {
    // The step is copied into the timer's function because OnBox returns before the timer fires.
    // What the step itself captures by reference stays alive, since the command runs inside the
    // test's own scope.
    QTimer::singleShot(20, [act] {
      HWND box = GetActiveWindow();
      act(box);
    });
  }
  static void Press(HWND box, int id, int code = BN_CLICKED) {
    // A press is the message the control would send to its box: the id in the low word, the
    // notification in the high word. Nothing is really clicked, so the state of the control itself
    // does not change.
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  }
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& f : B().set.folders) names.push_back(f.name);
    return names;
  }
};

TEST_F(NotesFolderDialogs, TheAddBoxAddsFoldersAndRefusesANameInAnotherCase) {
  AddNote("first", "x");
  // Starts as true so that the test fails if the queued step never runs. The button has to be
  // looked at while the box is open, so the answer is carried out in this variable.
  bool addEnabledForDuplicate = true;
  OnBox([&](HWND box) {
    // Differs from the existing General in case alone, which is enough for the Add button to be
    // disabled.
    SetDlgItemTextA(box, 11, "GENERAL");
    Press(box, 11, EN_CHANGE);
    addEnabledForDuplicate = IsWindowEnabled(GetDlgItem(box, 302));
    SetDlgItemTextA(box, 11, "Work");
    Press(box, 11, EN_CHANGE);
    Press(box, 302);
    SetDlgItemTextA(box, 11, "Home");
    Press(box, 11, EN_CHANGE);
    Press(box, 302);
    hv::test::SavePng(hv::test::GrabWindow(box), "folder_edit.png");
    Press(box, IDOK);
  });
  ASSERT_EQ(NotepadCommand(4050, 0), 1);
  EXPECT_FALSE(addEnabledForDuplicate);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"General", "Work", "Home"}));
  // The new folders take the next ids in the order they were added: Work 1, Home 2.
  EXPECT_EQ(B().set.folders[1].id, 1);
  EXPECT_EQ(B().set.folders[2].id, 2);
  EXPECT_EQ(B().currentFolder, 0);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"first"}));
  // Cancel leaves the folders as they are.
  OnBox([&](HWND box) {
    SetDlgItemTextA(box, 11, "Trips");
    Press(box, 302);
    Press(box, IDCANCEL);
  });
  NotepadCommand(4050, 0);
  EXPECT_EQ(FolderNames().size(), 3u);
}

TEST_F(NotesFolderDialogs, DeletingTheCurrentFolderAsksThenShowsTheLastFolder) {
  B().set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  B().set.folders.push_back(MakeFolderEntry("Home", 0, 0, kDefaultFolderFlags, 2));
  ASSERT_EQ(NotepadCommand(4107, 2), 1);
  AddNote("home note", "h");
  ASSERT_EQ(NotepadCommand(4107, 1), 1);
  AddNote("work note", "w");
  // Set before the command runs, because the question comes up during it.
  answer_ = IDYES;
  OnBox([&](HWND box) {
    Press(box, 304);  // the current folder (Work) is selected
    Press(box, IDOK);
  });
  ASSERT_EQ(NotepadCommand(4051, 0), 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Delete the folder"), std::string::npos);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"General", "Home"}));
  // Home moved up from position 2 to 1 when Work went, so position 1 now means Home. The subject
  // on the page confirms it, and the one entry left shows that the work note went with its folder.
  EXPECT_EQ(B().currentFolder, 1);
  EXPECT_EQ(EditorPlainText(Subject()), "home note");
  EXPECT_EQ(B().set.entries.size(), 1u);
}

TEST_F(NotesFolderDialogs, GoToFolderShowsTheChosenFolderAndMoveTakesEveryNote) {
  AddNote("a", "1");
  AddNote("b", "2");
  B().set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  OnBox([&](HWND box) {
    SendDlgItemMessageA(box, 12, LB_SETCURSEL, 1, 0);
    Press(box, 353);
    // Press tells the box about the choice but does not check the radio button, so the button is
    // set here as well, in time for OK to read it.
    CheckRadioButton(box, 350, 353, 353);
    Press(box, IDOK);
  });
  ASSERT_EQ(NotepadCommand(4113, 0), 1);
  EXPECT_EQ(NotesCommandOption(), 353);
  EXPECT_EQ(B().set.folders[0].noteCount, 0);
  EXPECT_EQ(B().set.folders[1].noteCount, 2);
  OnBox([&](HWND box) {
    SendDlgItemMessageA(box, 12, LB_SETCURSEL, 1, 0);
    Press(box, IDOK);
  });
  ASSERT_EQ(NotepadCommand(4126, 0), 1);
  EXPECT_EQ(B().currentFolder, 1);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NotesFolderDialogs, ARowDraggedOntoAFolderTabMovesTheNoteAndWithCtrlCopiesIt) {
  AddNote("alpha", "a");
  AddNote("beta", "b");
  B().set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  // The folder was pushed straight into the set, so the tabs have to be built again before
  // FolderTabRect(1) can give a place to drop on.
  RebuildFolderTabs();
  hv::test::PumpUntilIdle();
  auto drag = [&](int row, WPARAM keys) {
    const int h = NoteListRowHeight();
    // Presses in the middle of the row: with rows 20 high, row 1 is pressed at y = 30 and the move
    // goes to y = 50.
    SendMessageA(V().list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, row * h + h / 2));
    SendMessageA(V().list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, row * h + h / 2 + 20));
    const RECT tab = FolderTabRect(1);
    POINT p{tab.left + 5, tab.top + 8};
    // The list took the press and gets the release too, so the point on the tab must be given in
    // the list's coordinates.
    MapWindowPoints(V().tabs, V().list, &p, 1);
    SendMessageA(V().list, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    hv::test::PumpUntilIdle();
  };
  drag(0, MK_CONTROL);  // alpha copied
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(B().set.folders[1].noteCount, 1);
  // The copy left alpha in its row, so beta is still row 1.
  drag(1, 0);  // beta moved; the view follows it
  EXPECT_EQ(B().set.folders[0].noteCount, 1);
  EXPECT_EQ(B().set.folders[1].noteCount, 2);
  ASSERT_EQ(NotepadCommand(4107, 1), 1);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"alpha", "beta"}));
  // The copy has a record and an identity of its own.
  ASSERT_EQ(NotepadCommand(4107, 0), 1);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"alpha"}));
  const NoteIndexEntry& original = B().set.entries[static_cast<std::size_t>(B().rangeStart)];
  // Entries of General come before those of Work, so the order is alpha, the copied alpha, beta.
  // The check of folderId guards this index.
  const NoteIndexEntry& copy = B().set.entries[1];
  ASSERT_EQ(copy.folderId, 1);
  EXPECT_EQ(CachedSubjectOf(copy), "alpha");
  EXPECT_NE(original.identity, copy.identity);
  EXPECT_NE(original.offset, copy.offset);
}

TEST_F(NotesFolderDialogs, ReorderMovesTheSelectedFolderAndBeepsAtTheTop) {
  B().set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  const int beeps = hv::test::BeepCount();
  OnBox([&](HWND box) {
    SendDlgItemMessageA(box, 12, LB_SETCURSEL, 1, 0);
    Press(box, 463);  // Work up
    Press(box, 463);  // already at the top
    Press(box, IDOK);
  });
  ASSERT_EQ(NotepadCommand(4124, 0), 1);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Work", "General"}));
  // General was current at position 0 and is now at 1, so the current position must have moved
  // with it.
  EXPECT_EQ(B().set.folders[static_cast<std::size_t>(B().currentFolder)].name, "General");
}

}  // namespace
