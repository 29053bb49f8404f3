// The notes view's commands: New, Open, Save, Save As, recent files, the question to save,
// folders, marks, formats and the sort box.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/NotesSave.h"
#include "notes/NotesStrings.h"
#include "notes/ui/IdlePageCommit.h"
#include "notes/NoteSearch.h"
#include "notes/ui/NotePageFormatting.h"
#include "notes/ui/NoteSortDialog.h"
#include "notes/ui/NotesFileCommands.h"
#include "notes/ui/NotesSettings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace notes;

using NotesCommands = NotesViewTest;

// The name is asked for once, at the first save; after the restart the set is back under that name
// with no further question. Groceries was added first but is listed second, so the reopened set
// has its sort order as well.
TEST_F(NotesCommands, SaveAsThenARestartReopensTheSetAtItsNotes) {
  AddNote("Groceries", "milk");
  AddNote("Call Bob", "about the boat");
  std::string asked;
  // The hook takes the place of the file box. It receives the suggested name and returns the
  // chosen one.
  V().ask.saveName = [&](const std::string& initial) {
    asked = initial;
    return Set();
  };
  ASSERT_EQ(NotepadCommand(4004, 0), 1);  // untitled: Save runs Save As
  EXPECT_FALSE(asked.empty());
  EXPECT_EQ(B().set.name, Set());
  EXPECT_FALSE(B().set.modified);
  ASSERT_FALSE(V().recent.names.empty());
  EXPECT_EQ(V().recent.names.front(), Set());
  Stop();
  Start();
  EXPECT_EQ(B().set.name, Set());
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Call Bob", "Groceries"}));
  EXPECT_FALSE(B().blankPagePending);
}

TEST_F(NotesCommands, UnsavedPagesComeBackAfterTheProgramWasKilled) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("Saved", "kept");
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  AddNote("Unsaved", "typed after the save");
  // Killed: nothing is asked, nothing saved; the working records stay.
  DestroyWindow(main_);
  // The handle is dead after DestroyWindow and is cleared before Start makes a new window.
  main_ = nullptr;
  hv::test::PumpUntilIdle();
  // A new process would begin with an empty view. Without this reset the notes could come from
  // memory, and the test would prove nothing about the working records.
  notes::TheNotes() = notes::NotesView{};
  Start();
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Saved", "Unsaved"}));
  // The recovered note is not in the saved file yet, so the set must still count as changed.
  EXPECT_TRUE(B().set.modified);
}

// Killed while the page is still open: what was typed before the last pause in typing is back.
TEST_F(NotesCommands, APageStillOpenComesBackAfterAKillOnceTypingPaused) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("Saved", "kept");
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  // With the clock in the test's hands, the pause in typing can be placed exactly, without waiting
  // for it.
  hv::test::UseManualClock();
  ASSERT_EQ(NewNotePage(), 1);
  SetFocus(Subject());
  hv::test::TypeText(Subject(), "Open page");
  SetFocus(Body());
  hv::test::TypeText(Body(), "typed, never left");
  hv::test::PumpUntilIdle();
  // Stops 100 ms short of the pause. The next step of 200 ms ends 100 ms past it, so the store
  // must happen between the two checks.
  hv::test::AdvanceClock(kIdleCommitPauseMs - 100);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(B().blankPagePending);  // still typing: nothing stored yet
  hv::test::AdvanceClock(200);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(B().blankPagePending);
  EXPECT_EQ(GetFocus(), Body());  // the user goes on typing where they were
  hv::test::TypeText(Body(), " and more");
  hv::test::PumpUntilIdle();
  hv::test::AdvanceClock(kIdleCommitPauseMs + 100);
  hv::test::PumpUntilIdle();
  // The second store is seen by the cleared modify flag, because the page is no longer a blank one
  // after the first.
  EXPECT_EQ(SendMessageA(Body(), EM_GETMODIFY, 0, 0), 0);
  hv::test::UseRealClock();
  DestroyWindow(main_);  // killed: nothing asked, nothing saved
  main_ = nullptr;
  hv::test::PumpUntilIdle();
  notes::TheNotes() = notes::NotesView{};
  Start();
  ASSERT_EQ(Subjects(), (std::vector<std::string>{"Saved", "Open page"}));
  std::string subject, body;
  // The check of the subjects just above makes sure that the second entry of the folder is the
  // open page.
  ASSERT_TRUE(ReadNoteStreams(B().set, B().set.entries[static_cast<std::size_t>(B().rangeStart + 1)], subject, body));
  const std::string text = NoteStreamText(body).toStdString();
  EXPECT_NE(text.find("typed, never left and more"), std::string::npos) << text;
}

// A drag or a modal box holds the automatic store back until it is over.
TEST_F(NotesCommands, TheStoreAfterAPauseWaitsWhileTheMouseIsCaptured) {
  ASSERT_TRUE(B().blankPagePending);
  SetFocus(Subject());
  hv::test::TypeText(Subject(), "Dragging");
  hv::test::PumpUntilIdle();
  SetCapture(V().list);
  // Called directly, so the test needs no clock. The same call is refused during the capture and
  // stores the page after it.
  RunIdleCommit(V().pageWindow);
  EXPECT_TRUE(B().blankPagePending);
  ReleaseCapture();
  RunIdleCommit(V().pageWindow);
  EXPECT_FALSE(B().blankPagePending);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Dragging"}));
  EXPECT_TRUE(messages_.empty());
}

// A save drops the empty blank page; the page then shows the current note again, as the book
// says it does, so that a page typed next is a note of its own and the note before stays whole.
TEST_F(NotesCommands, AfterASaveDroppedTheBlankPageTheNextPageIsANoteOfItsOwn) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("First", "kept as typed");
  ASSERT_EQ(NotepadCommand(4108, 0), 1);
  ASSERT_TRUE(B().blankPagePending);
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  EXPECT_FALSE(B().blankPagePending);
  EXPECT_EQ(EditorPlainText(Subject()), "First");
  AddNote("Second", "typed after the save");
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"First", "Second"}));
  std::string subject, body;
  // Reads the stored record, not the editor, so a second page written over the first note would
  // show here.
  ASSERT_TRUE(ReadNoteStreams(B().set, B().set.entries[0], subject, body));
  EXPECT_EQ(NoteStreamText(body).toStdString(), "kept as typed");
}

TEST_F(NotesCommands, QuerySaveWithYesToAllSavesWithoutAsking) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("First", "1");
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  AddNote("Second", "2");
  messages_.clear();
  // 9 stands for yes to all: the set is saved with no message and the same value comes back.
  EXPECT_EQ(QuerySaveNotesInView(9), 9);
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(B().set.modified);
  NotesSet again;
  // Opens the saved name into a second set, so the count comes from what was stored and not from
  // the notes in view.
  ASSERT_EQ(OpenNotesSet(Set(), again, 1).status, OpenStatus::Ok);
  EXPECT_EQ(again.entries.size(), 2u);
}

TEST_F(NotesCommands, QuerySaveAsksAndCancelStopsTheClose) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("First", "1");
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  AddNote("Second", "2");
  answer_ = IDCANCEL;
  // 6 is IDYES, with which the question is still asked. Cancel gives 0, which stops the close; No
  // gives IDNO and leaves the set marked as changed.
  EXPECT_EQ(QuerySaveNotesInView(6), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("book"), std::string::npos);  // names the set
  answer_ = IDNO;
  EXPECT_EQ(QuerySaveNotesInView(6), IDNO);
  EXPECT_TRUE(B().set.modified);
}

TEST_F(NotesCommands, SaveOnReadOnlyNotesOpensSaveAs) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("Locked", "x");
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  // The flag is set on the open set after a normal save, so no file permissions are involved.
  B().set.readOnly = true;
  int asked = 0;
  const std::string other = dir_ + "/copy.hnf";
  // Replaces the first hook, so the count covers just the save of the read-only set.
  V().ask.saveName = [&](const std::string&) {
    ++asked;
    return other;
  };
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(B().set.name, other);
  EXPECT_FALSE(B().set.readOnly);
  struct stat st {};
  // The new name must exist on disk, not just in the view: the index file is looked up directly.
  EXPECT_EQ(::stat(MakeNotesFileName(other, kExtIndex).c_str(), &st), 0);
  hv::test::SavePng(hv::test::GrabWindow(main_), "notes_save_as.png");
}

TEST_F(NotesCommands, SaveAsUnderTheReadOnlySetsOwnNameIsRefusedAndAsksAgain) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("Locked", "x");
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  B().set.readOnly = true;
  // One answer for each expected question: the set's own name, which is refused, then an empty
  // name, which ends the asking. A third question would read past the end of this vector.
  std::vector<std::string> names{Set(), std::string()};
  std::size_t asked = 0;
  V().ask.saveName = [&](const std::string&) { return names[asked++]; };
  messages_.clear();
  EXPECT_EQ(OpenOrSaveNotesAs(false, false), 0);
  EXPECT_EQ(asked, 2u);
  // The single message belongs to the refused name; giving no name adds none.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], NotesString(kMsgReadOnlySaveOwnName));
}

TEST_F(NotesCommands, OpenReplacesTheNotebookAndANameWithoutNotesExtensionIsRefused) {
  V().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("In book", "x");
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  ASSERT_EQ(NotepadCommand(4000, 0), 1);  // New: nothing changed since the save, nothing asked
  EXPECT_TRUE(B().set.name.empty());
  EXPECT_TRUE(B().set.entries.empty());
  EXPECT_TRUE(B().blankPagePending);
  V().ask.openName = [&] { return dir_ + "/book"; };  // the extension is added
  ASSERT_EQ(NotepadCommand(4001, 0), 1);
  EXPECT_EQ(B().set.name, Set());
  EXPECT_EQ(Subjects(), std::vector<std::string>{"In book"});
  messages_.clear();
  // A name with a foreign extension must be turned down before the open notebook is given up, so
  // the set's name is checked again afterwards.
  V().ask.openName = [&] { return dir_ + "/picture.png"; };
  NotepadCommand(4001, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("picture.png"), std::string::npos);
  EXPECT_EQ(B().set.name, Set());  // the notebook in place stays
}

TEST_F(NotesCommands, RecentFilesPutTheOpenedSetFirstAndOpenByMenuPosition) {
  for (const char* name : {"a", "b"}) {
    // The name is captured by value because the hook stays in the view after this turn of the loop
    // has ended.
    V().ask.saveName = [&, name](const std::string&) { return dir_ + "/" + name + ".hnf"; };
    AddNote(name, name);
    ASSERT_EQ(NotepadCommand(4003, 0), 1);
  }
  ASSERT_GE(V().recent.names.size(), 2u);
  EXPECT_EQ(V().recent.names[0], dir_ + "/b.hnf");
  EXPECT_EQ(V().recent.names[1], dir_ + "/a.hnf");
  // 115 opens the entry at index 1, here a.hnf, and opening it moves it to the front of the list.
  ASSERT_EQ(NotepadCommand(115, 0), 1);
  EXPECT_EQ(B().set.name, dir_ + "/a.hnf");
  EXPECT_EQ(V().recent.names[0], dir_ + "/a.hnf");
  SaveRecentNotesFilesNow();
  // Reads the list back from its file and compares it with the one in memory, order included.
  const RecentNotesList read = ReadRecentNotesFiles(RecentNotesFilePath());
  EXPECT_EQ(read.names, V().recent.names);
}

TEST_F(NotesCommands, NewPageTwiceWithNothingTypedDoesNothingTheSecondTime) {
  AddNote("One", "1");
  EXPECT_EQ(NewNotePage(), 1);
  EXPECT_TRUE(B().blankPagePending);
  EXPECT_EQ(NewNotePage(), 0);
  // A blank page has no entry until something is stored, so the count stays at the one real note.
  EXPECT_EQ(B().set.entries.size(), 1u);
}

TEST_F(NotesCommands, MarksToggleAndMarkAllFollowsTheFolder) {
  AddNote("One", "1");
  AddNote("Two", "2");
  ASSERT_EQ(ToggleNoteMark(), 1);
  EXPECT_TRUE(IsCurrentNoteMarked());
  EXPECT_EQ(NotepadCommand(4111, 0), 1);
  EXPECT_FALSE(AnyNoteMarked(false, false));
  EXPECT_EQ(NotepadCommand(4112, 0), 1);
  EXPECT_FALSE(AnyNoteMarked(true, false));
  // A mark survives a crash: it is in the working records.
  ToggleNoteMark();
  NotesSet again;
  // This test never saves, so a second set opened under the same name can learn of the mark from
  // the working records alone.
  ASSERT_EQ(OpenNotesSet(B().set.name, again, 1).status, OpenStatus::Ok);
  int marked = 0;
  for (const auto& e : again.entries) marked += (e.flags & kEntryMarked) ? 1 : 0;
  // One of two notes: the toggle must touch the current note and leave the other as it was.
  EXPECT_EQ(marked, 1);
}

TEST_F(NotesCommands, FormatCommandsActOnTheFocusedEditorOnly) {
  AddNote("Fmt", "some body text");
  SetFocus(Body());
  // Selects the first four characters, "some"; the bold effect is then read back from that
  // selection.
  SendMessageA(Body(), EM_SETSEL, 0, 4);
  EXPECT_EQ(NotepadCommand(4133, 0), 1);
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  SendMessageA(Body(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  NotepadCommand(4140, 0);
  EXPECT_TRUE(IsBulletOn(Body()));
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  SendMessageA(Body(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  EXPECT_EQ(pf.dxOffset, kBulletOffsetTwips);
  NotepadCommand(4138, 0);
  SendMessageA(Body(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  EXPECT_EQ(pf.wAlignment, PFA_CENTER);
  SetFocus(V().list);
  const int beeps = hv::test::BeepCount();
  // With the focus in the list there is no editor to format, so the command returns 0 and beeps
  // once.
  EXPECT_EQ(NoteFormatCommand(4133), 0);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
}

TEST_F(NotesCommands, UndoAndSelectAllWorkOnThePageEditors) {
  SetFocus(Body());
  hv::test::TypeText(Body(), "hello");
  // The typed text has to be handled before Select All, or the selection would not cover all of
  // it.
  hv::test::PumpUntilIdle();
  NotepadCommand(4099, 0);
  CHARRANGE r{};
  SendMessageA(Body(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.cpMin, 0);
  // The end of a selection is the position after its last character, so the five letters of
  // "hello" give 0 to 5.
  EXPECT_EQ(r.cpMax, 5);
  EXPECT_EQ(V().lastChangedEditor, Body());
  NotepadCommand(4100, 0);
  // Checks that something was taken back, without fixing how much text a single undo covers.
  EXPECT_NE(EditorPlainText(Body()), "hello");
}

TEST_F(NotesCommands, SortByTheBoxReordersTheFolderAndKeepsItsFlags) {
  for (const char* s : {"banana", "apple", "cherry"}) AddNote(s, s);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"apple", "banana", "cherry"}));
  std::uint8_t shownFlags = 0;
  V().ask.sortFlags = [&](std::uint8_t flags) {
    shownFlags = flags;
    // The ascending flag is left out, and that alone makes the order descending.
    return kSortBySubject;  // by subject, descending
  };
  ASSERT_EQ(NotepadCommand(4117, 0), 1);
  EXPECT_EQ(shownFlags, kDefaultFolderFlags);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"cherry", "banana", "apple"}));
  // Masks out the other flags: the subject bit must be set and the ascending bit clear.
  EXPECT_EQ(B().set.folders[0].flags & (kFolderBySubject | kFolderAscending), kFolderBySubject);
  AddNote("blueberry", "b");  // the folder's new order places it
  // Descending by subject, "blueberry" falls between "cherry" and "banana", since "bl" is greater
  // than "ba".
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"cherry", "blueberry", "banana", "apple"}));
}

TEST_F(NotesCommands, TheSortBoxShowsTheFolderOrderAndAnswersItsFlags) {
  AddNote("x", "x");
  static HINSTANCE texts = LoadLibraryA("uitext.dll");
  // Created without a modal loop, so the test goes on and can look at the buttons directly. The
  // folder's flags are handed over as the start parameter, and DestroyWindow ends the box.
  HWND box = CreateDialogParamA(texts, MAKEINTRESOURCEA(RID_DIALOG(4508)), main_, NoteSortDlgProc, kDefaultFolderFlags);
  ASSERT_NE(box, nullptr);
  ShowWindow(box, SW_SHOW);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(IsDlgButtonChecked(box, 370), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(box, 372), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(box, 371), BST_UNCHECKED);
  hv::test::SavePng(hv::test::GrabWindow(box), "notes_sort.png");
  DestroyWindow(box);
}

TEST_F(NotesCommands, SwitchingFoldersShowsTheFoldersOwnNotesAndItsBlankPage) {
  AddNote("General note", "g");
  B().set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  // The folder was added behind the view's back, so the tabs are built again for the click further
  // down.
  RebuildFolderTabs();
  ASSERT_EQ(NotepadCommand(4107, 1), 1);
  EXPECT_EQ(B().currentFolder, 1);
  // Work has no notes yet, so switching to it shows an empty page; the note typed there must take
  // Work's id.
  EXPECT_TRUE(B().blankPagePending);
  EXPECT_EQ(EditorPlainText(Subject()), "");
  AddNote("Work note", "w");
  EXPECT_EQ(B().set.entries[static_cast<std::size_t>(B().currentNote)].folderId, 1);
  // A click on the first tab goes back.
  hv::test::PumpUntilIdle();
  const RECT tab = FolderTabRect(0);
  hv::test::Click(V().tabs, QPoint(tab.left + 5, tab.top + 8));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().currentFolder, 0);
  EXPECT_EQ(EditorPlainText(Subject()), "General note");
}

TEST_F(NotesCommands, CtrlPageDownStepsToTheNextFolderAndBeepsOnTheLast) {
  AddNote("General note", "g");
  // Ids and positions differ on purpose: Gone is at position 1 with id 2, Work at position 2 with
  // id 1. The checks of currentFolder therefore tell a position from an id.
  B().set.folders.push_back(MakeFolderEntry("Gone", 0, 0, kDefaultFolderFlags | kFolderDeleted, 2));
  B().set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  SetFocus(V().list);
  hv::test::Key(V().list, Qt::Key_PageDown, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().currentFolder, 2);  // the deleted folder has no tab
  EXPECT_TRUE(B().blankPagePending);
  const int beeps = hv::test::BeepCount();
  hv::test::Key(V().list, Qt::Key_PageDown, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_EQ(B().currentFolder, 2);
  hv::test::Key(V().list, Qt::Key_PageUp, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  // Going back also skips the deleted folder, from position 2 straight to 0.
  EXPECT_EQ(B().currentFolder, 0);
  EXPECT_EQ(EditorPlainText(Subject()), "General note");
}

TEST_F(NotesCommands, TheSubjectHeightIsWrittenOnlyWhenItChanges) {
  WriteSubjectHeightSetting(17);
  EXPECT_EQ(ReadSubjectHeightSetting(), 17);
  const std::string path = sys::SettingsFilePath();
  // Give the file an old time, then write the same height again: the file is not touched.
  struct timespec old[2] = {{1, 0}, {1, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), old, 0);
  // A write here would give the file the present time, so a modification time still at 1 second
  // shows that the file was left alone.
  WriteSubjectHeightSetting(17);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, 1);
  // A different height must still reach the file, so the skipped write above is not simply a
  // setting that can no longer be written.
  WriteSubjectHeightSetting(19);
  EXPECT_EQ(ReadSubjectHeightSetting(), 19);
}

}  // namespace
