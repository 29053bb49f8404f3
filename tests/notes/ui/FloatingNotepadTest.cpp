// The floating Notepad and the look-for box of the notes book.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/NoteLookFor.h"
#include "notes/ui/NoteSearchDialog.h"
#include "platform/win/Controls.h"

namespace {

using namespace notes;

// Drives the floating Notepad and the look-for box from outside, through window messages, command
// 4123 and real key events, and reads the result back from the subject editor and the window
// rectangles. LookFor fills the search, the search fills the combo, and the Notepad then steps
// through the same hits. Because posted work is finished only by PumpUntilIdle, a check that
// follows a key or click has to pump first.
class NotesFloatingNotepad : public NotesViewTest {
 protected:
  void TearDown() override {
    CloseNotepadWindow(true);
    NotesViewTest::TearDown();
  }
  // The key goes to the edit itself, so the search starts by the same route as a typed Enter.
  // Pumping here lets callers check the hits straight away.
  void LookFor(const char* text) {
    SetWindowTextA(NoteLookForEdit(), text);
    SetFocus(NoteLookForEdit());
    hv::test::Key(NoteLookForEdit(), Qt::Key_Return);
    hv::test::PumpUntilIdle();
  }
};

TEST_F(NotesFloatingNotepad, ADraggedWindowStaysInsideTheMainWindow) {
  const RECT bounds{0, 0, 800, 600};
  const RECT start{100, 100, 300, 300};
  struct Case {
    POINT to;
    RECT expected;
  } cases[] = {{{160, 120}, {110, 110, 310, 310}},   // the grip point follows the mouse
               {{-500, 120}, {0, 110, 200, 310}},    // stops at the left edge
               {{900, 900}, {600, 400, 800, 600}}};  // and at the right and bottom
  for (const Case& c : cases) {
    // The grip is at 150,110, so a mouse at 160,120 shifts the window by 10 and 10. A mouse at x
    // -500 would put the left edge at -550; it is held at 0 and the width stays 200.
    const RECT r = DraggedNotepadRect(start, POINT{150, 110}, c.to, bounds);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(NotesFloatingNotepad, TheNotepadCommandBeepsBeforeAnythingWasFound) {
  const int beeps = hv::test::BeepCount();
  ASSERT_EQ(NotepadCommand(4123, 0), 1);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_EQ(FloatingNotepadWindow(), nullptr);
}

TEST_F(NotesFloatingNotepad, LookingForASubjectShowsTheFirstAndTheNotepadListsTheHits) {
  AddNote("apple pie", "1");
  AddNote("banana", "2");
  AddNote("apple tart", "3");
  ASSERT_NE(NoteLookForEdit(), nullptr);
  LookFor("apple");
  EXPECT_EQ(TheNoteSearch().hits.hits.size(), 2u);
  EXPECT_EQ(EditorPlainText(Subject()), "apple pie");
  // The box lists the subjects found; choosing one shows its note. The look-for edit is the
  // box's own edit (child 1001).
  HWND box = NoteLookForCombo();
  ASSERT_EQ(GetDlgItem(box, 1001), NoteLookForEdit());
  ASSERT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 2);
  char listed[32] = {};
  SendMessageA(box, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(listed));
  EXPECT_STREQ(listed, "apple tart");
  SendMessageA(box, CB_SETCURSEL, 1, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the notification a person's choice would
  // cause is sent by hand.
  SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(kLookForEditId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  EXPECT_EQ(EditorPlainText(Subject()), "apple tart");
  // Back to the first hit, so that the button's step further down has a second one to reach.
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(kLookForEditId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  ASSERT_EQ(NotepadCommand(4123, 0), 1);
  HWND pad = FloatingNotepadWindow();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(GetParent(pad) == main_ || GetWindow(pad, GW_OWNER) == main_, true);
  ASSERT_NE(GetNotepadPane(3), nullptr);
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(pad), "floating_notepad.png");
  // The button goes to the next found note.
  RECT c{};
  GetClientRect(pad, &c);
  // The point is measured from the bottom right corner of the client area, 40 in and 12 up.
  SendMessageA(pad, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.right - 40, c.bottom - 12));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(EditorPlainText(Subject()), "apple tart");
  // Closed by the command, it comes back where it was.
  MoveWindow(pad, 120, 130, 200, 240, TRUE);
  // The same command closes an open Notepad and opens a closed one.
  ASSERT_EQ(NotepadCommand(4123, 0), 1);
  EXPECT_EQ(FloatingNotepadWindow(), nullptr);
  ASSERT_EQ(NotepadCommand(4123, 0), 1);
  RECT r{};
  GetWindowRect(FloatingNotepadWindow(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.right - r.left, 200);
  // Sized down, it keeps its least size.
  MoveWindow(FloatingNotepadWindow(), 120, 130, 20, 20, TRUE);
  GetWindowRect(FloatingNotepadWindow(), &r);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 80);
}

TEST_F(NotesFloatingNotepad, TheLookForBoxStepsThroughTheFolderWithItsKeys) {
  AddNote("a", "1");
  AddNote("b", "2");
  SelectNoteRow(0);
  SetFocus(NoteLookForEdit());
  hv::test::Key(NoteLookForEdit(), Qt::Key_Down);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(EditorPlainText(Subject()), "b");
  EXPECT_EQ(GetFocus(), NoteLookForEdit());
}

}  // namespace
