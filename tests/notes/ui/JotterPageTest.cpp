// The jotter page: its header, gutter and layout, the editors' keys, the list rows and the
// stepping between notes.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/NotesStrings.h"
#include "notes/ui/NoteEditorProcs.h"
#include "platform/maker/IntlFormat.h"

namespace {

using namespace notes;

using NotesJotterPage = NotesViewTest;

// Checks the jotter page at two levels: the rectangles that the layout functions compute, and what
// the live windows do when they get notifications, keys and clicks. Tests that draw grab a window
// into an image and compare pixels, because the gutter numbers and list rows exist only as paint.
// Notes come from AddNote or from a pending blank page, and moving to another row is what commits
// the page being left. Drawing and syncing finish in the idle pump, so checks before and after a
// pump can rightly differ.
int Height(const RECT& r) { return r.bottom - r.top; }

// Pixels of `image` inside `r` that are not the window colour.
int InkIn(const QImage& image, const RECT& r) {
  const QColor paper = QColor(GetRValue(GetSysColor(COLOR_WINDOW)), GetGValue(GetSysColor(COLOR_WINDOW)),
                              GetBValue(GetSysColor(COLOR_WINDOW)));
  int ink = 0;
  // The rectangle is clipped to the image, since pixelColor must not be asked for a point outside
  // it. An empty overlap gives 0.
  for (int y = std::max<int>(0, r.top); y < std::min<int>(image.height(), r.bottom); ++y)
    for (int x = std::max<int>(0, r.left); x < std::min<int>(image.width(), r.right); ++x)
      if (image.pixelColor(x, y) != paper) ++ink;
  return ink;
}

TEST_F(NotesJotterPage, ATenPixelSubjectRequestGivesATwentyTwoPixelHeader) {
  REQRESIZE request{};
  request.nmhdr.hwndFrom = Subject();
  request.nmhdr.idFrom = kSubjectEditId;
  request.nmhdr.code = EN_REQUESTRESIZE;
  request.rc = {0, 0, 200, 10};
  SendMessageA(V().pageWindow, WM_NOTIFY, kSubjectEditId, reinterpret_cast<LPARAM>(&request));
  // The request is kept as asked, while the header has a floor: 10 gives 22, not 14. Above the
  // floor the header is the request plus 4, so 30 gives 34.
  EXPECT_EQ(V().subjectHeight, 10);
  EXPECT_EQ(Height(CurrentJotterLayout().header), 22);
  request.rc = {0, 0, 200, 30};
  SendMessageA(V().pageWindow, WM_NOTIFY, kSubjectEditId, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(Height(CurrentJotterLayout().header), 34);
  RECT subject{};
  GetWindowRect(Subject(), &subject);
  EXPECT_EQ(Height(subject), 30);  // the editor follows its request
}

TEST_F(NotesJotterPage, TheBodySitsBelowTheRulerOrTwoPixelsBelowTheHeaderAndMovesForTheGutter) {
  const RECT client{0, 0, 500, 400};
  const JotterLayout withRuler = ComputeJotterLayout(client, 10, 50, 60, true, false);
  EXPECT_EQ(withRuler.bodyFrame.top, withRuler.header.bottom + 20);
  EXPECT_EQ(withRuler.ruler.top, withRuler.header.bottom + 2);
  EXPECT_EQ(Height(withRuler.ruler), 18);
  const JotterLayout plain = ComputeJotterLayout(client, 10, 50, 60, false, false);
  EXPECT_EQ(plain.bodyFrame.top, plain.header.bottom + 2);
  // The subject starts 8 right of the 50 given for the left side, and ends 66 short of the
  // client's right edge: the 60 given plus 6, so 434 of 500.
  EXPECT_EQ(plain.subject.left, 50 + 8);
  EXPECT_EQ(plain.subject.right, 500 - 66);
  const JotterLayout numbered = ComputeJotterLayout(client, 10, 50, 60, false, true);
  // The numbers cost the body 35 pixels. The gutter takes 33 of them and ends exactly where the
  // body starts.
  EXPECT_EQ(numbered.body.left, plain.body.left + 35);
  EXPECT_EQ(numbered.gutter.right, numbered.body.left);
  EXPECT_EQ(numbered.gutter.right - numbered.gutter.left, 33);
  EXPECT_EQ(numbered.gutter.top, numbered.body.top);
}

TEST_F(NotesJotterPage, HidingTheRulerMovesTheBodyEditorUp) {
  V().pageFlags &= ~kPageRulerShown;
  // Changing the flag moves nothing by itself; the editors are placed again only when the page is
  // laid out.
  LayoutJotterPage(FALSE);
  const JotterLayout l = CurrentJotterLayout();
  RECT body{};
  GetWindowRect(Body(), &body);
  POINT tl{body.left, body.top};
  ScreenToClient(V().pageWindow, &tl);
  // Two pixels lead from the header to the body's frame and two more from the frame to the editor.
  EXPECT_EQ(tl.y, l.header.bottom + 2 + 2);
}

TEST_F(NotesJotterPage, LineNumbersAreDrawnInTheGutter) {
  AddNote("Shopping", "milk\r\nbread\r\neggs\r\ncheese\r\napples");
  // Taken before the numbers are switched on, so that the shift of the body can be measured.
  const JotterLayout before = CurrentJotterLayout();
  SetFocus(Body());
  NotepadCommand(4173, 0);
  ASSERT_TRUE(V().pageFlags & kPageLineNumbers);
  const JotterLayout l = CurrentJotterLayout();
  EXPECT_EQ(l.body.left, before.body.left + 35);
  hv::test::PumpUntilIdle();
  const QImage page = hv::test::GrabWindow(V().pageWindow);
  EXPECT_GT(InkIn(page, l.gutter), 20);  // five numbers stand there
  hv::test::SavePng(page, "notes_line_numbers.png");
  NotepadCommand(4173, 0);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(V().pageFlags & kPageLineNumbers);
}

// Lines typed into the body get their numbers at once while the numbers are shown; typing
// while they are hidden leaves the gutter alone.
TEST_F(NotesJotterPage, LinesTypedIntoTheBodyAreNumberedAsTheyCome) {
  AddNote("Shopping", "milk");
  SetFocus(Body());
  // The caret goes behind the four letters of milk, so each Enter below adds a line at the end.
  SendMessageA(Body(), EM_SETSEL, 4, 4);
  NotepadCommand(4173, 0);
  ASSERT_TRUE(V().pageFlags & kPageLineNumbers);
  hv::test::PumpUntilIdle();
  const JotterLayout l = CurrentJotterLayout();
  const int one = InkIn(hv::test::GrabWindow(V().pageWindow), l.gutter);
  ASSERT_GT(one, 0);
  for (int i = 0; i < 4; ++i) hv::test::Key(Body(), Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  // Five numbers should leave about five times the ink of one. Digits differ in ink, so three
  // times is asked for, which one or two numbers would hardly reach.
  EXPECT_GT(InkIn(hv::test::GrabWindow(V().pageWindow), l.gutter), 3 * one);  // numbers 1 to 5
  NotepadCommand(4173, 0);
  hv::test::PumpUntilIdle();
  hv::test::Key(Body(), Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(V().pageFlags & kPageLineNumbers);
}

TEST_F(NotesJotterPage, EnterAndPageDownInTheSubjectGoToTheBody) {
  SetFocus(Subject());
  // The key carries its "\r" as a typed one does, so a subject editor that let it through would
  // have had something to insert.
  hv::test::Key(Subject(), Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), Body());
  EXPECT_EQ(EditorPlainText(Subject()), "");  // nothing was inserted
  SetFocus(Subject());
  hv::test::Key(Subject(), Qt::Key_PageDown);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), Body());
  SetFocus(Subject());
  hv::test::Key(Subject(), Qt::Key_PageUp);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), Subject());
}

TEST_F(NotesJotterPage, TypingASubjectRedrawsItsListRow) {
  AddNote("Alpha", "a");
  hv::test::PumpUntilIdle();
  // The list may be scrolled, so the row on screen is counted from the first visible note.
  const int row = B().currentNote - B().firstRow;
  const int h = NoteListRowHeight();
  const RECT rowRect{20, row * h, 200, (row + 1) * h};
  const QImage before = hv::test::GrabWindow(V().list);
  SetFocus(Subject());
  // The caret stands behind the five letters of Alpha, so the typed text completes it to "Alphabet
  // soup".
  SendMessageA(Subject(), EM_SETSEL, 5, 5);
  hv::test::TypeText(Subject(), "bet soup");
  hv::test::PumpUntilIdle();  // nothing but the subject's own procedure asks the list to redraw
  const QImage after = hv::test::GrabWindow(V().list);
  EXPECT_NE(before.copy(rowRect.left, rowRect.top, 180, h), after.copy(rowRect.left, rowRect.top, 180, h));
  // Starts as true so that the check below proves NoteListRowAt has written it.
  bool marked = true;
  EXPECT_EQ(NoteListRowAt(row, marked), "Alphabet soup");
  EXPECT_FALSE(marked);
}

TEST_F(NotesJotterPage, ASwitchMarksTheChangedPagesOldRecordOnlyOnceItsNewOneIsSynced) {
  AddNote("Alpha", "a");
  AddNote("Beta", "b");
  SelectNoteRow(0);
  hv::test::PumpUntilIdle();
  // A copy, not a reference: the commit may change the entry, and the old record's offset is
  // needed afterwards to find its status.
  const NoteIndexEntry old = B().set.entries[static_cast<std::size_t>(B().currentNote)];
  ASSERT_TRUE(old.flags & kEntryInWorkingFile);
  SetWindowTextA(Body(), "a changed");
  // Setting the text from code does not count as an edit, so the modify flag is raised by hand;
  // the switch would otherwise have no change to store.
  SendMessageA(Body(), EM_SETMODIFY, TRUE, 0);
  // Reads the working file anew at each call, so it tells what is on disk at that moment. The
  // answer is -1 when no record starts at the position.
  auto statusOf = [&](std::int64_t position) {
    for (const WorkingRecord& r : ScanWorkingFile(MakeNotesFileName(B().set.name, kExtWorkingRecords)).records)
      if (r.position == position) return static_cast<int>(r.status);
    return -1;
  };
  SelectNoteRow(1);
  EXPECT_EQ(EditorPlainText(Subject()), "Beta");
  // Checked before any pumping: the switch has already shown Beta, but the sync is still waiting.
  // If the old record were retired now, an interruption would leave neither version counted.
  EXPECT_TRUE(B().set.pendingSync);
  EXPECT_EQ(statusOf(old.offset), 0);  // the old record still counts while the new one syncs
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(B().set.pendingSync);
  EXPECT_EQ(statusOf(old.offset), 5);
  SelectNoteRow(0);
  EXPECT_EQ(EditorPlainText(Body()), "a changed");
}

TEST_F(NotesJotterPage, SteppingWithHomeAndEndNeedsCtrlAndShift) {
  for (const char* s : {"a", "b", "c", "d"}) AddNote(s, "x");
  SetFocus(V().list);
  // rangeEnd is one past the last note, hence the minus one.
  const int first = B().rangeStart, last = B().rangeEnd - 1;
  SelectNoteRow(1);
  const int current = B().currentNote;
  hv::test::Key(V().list, Qt::Key_Home);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().currentNote, current);
  // Called directly with no modifier held, the step refuses and reports 0.
  EXPECT_EQ(StepCurrentNote(VK_HOME), 0);
  hv::test::Key(V().list, Qt::Key_Home, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().currentNote, current);
  hv::test::Key(V().list, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().currentNote, first);
  hv::test::Key(V().list, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().currentNote, last);
  EXPECT_EQ(EditorPlainText(Subject()), "d");
  EXPECT_EQ(StepCurrentNote(1001), 1);  // past the last note: stays on it
  EXPECT_EQ(B().currentNote, last);
}

TEST_F(NotesJotterPage, ATypedBlankPageIsStoredWhenARowIsClicked) {
  AddNote("Beta", "b");
  AddNote("Delta", "d");
  ASSERT_EQ(NewNotePage(), 1);
  ASSERT_TRUE(B().blankPagePending);
  SetFocus(Subject());
  hv::test::TypeText(Subject(), "Alpha");
  hv::test::PumpUntilIdle();
  // Counted after the page was opened and typed into, so the one extra entry below comes from the
  // click alone.
  const std::size_t count = B().set.entries.size();
  // Row 0 is the blank page, rows 1 and 2 the stored notes: click Delta.
  hv::test::Click(V().list, QPoint(60, NoteListRowHeight() * 2 + 3));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().set.entries.size(), count + 1);
  EXPECT_FALSE(B().blankPagePending);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Alpha", "Beta", "Delta"}));
  EXPECT_EQ(EditorPlainText(Subject()), "Delta");
}

TEST_F(NotesJotterPage, WithABlankPagePendingTheFirstRowShowsTheTypedSubjectAndTheNextTheStoredNote) {
  AddNote("Beta", "b");
  ASSERT_EQ(NewNotePage(), 1);
  SetWindowTextA(Subject(), "Typed");
  bool marked = true;
  EXPECT_EQ(NoteListRowAt(0, marked), "Typed");
  EXPECT_FALSE(marked);
  EXPECT_EQ(NoteListRowAt(1, marked), "Beta");
}

TEST_F(NotesJotterPage, AnEmptyBlankPageIsDroppedAndTheClickedRowCountsOneHigher) {
  AddNote("Beta", "b");
  AddNote("Delta", "d");
  ASSERT_EQ(NewNotePage(), 1);
  const std::size_t count = B().set.entries.size();
  // The blank page still fills row 0 at the moment of the click, so row 2 is the second stored
  // note, Delta. Once the page is dropped Delta is in row 1, and taking the clicked row as it
  // stands would miss it.
  hv::test::Click(V().list, QPoint(60, NoteListRowHeight() * 2 + 3));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(B().set.entries.size(), count);
  EXPECT_EQ(EditorPlainText(Subject()), "Delta");
}

TEST_F(NotesJotterPage, TheHeaderShowsTodayOnABlankPageAndTheNotesDateOtherwise) {
  ASSERT_TRUE(B().blankPagePending);
  EXPECT_EQ(TestCurrentNoteRow(0), 1);
  char today[64] = {};
  IntlFormatDateTime(today, NotesNow(), INTL_STYLE_SHORT_DATE);
  EXPECT_EQ(PageHeaderDateText(), today);
  AddNote("Old note", "from long ago");
  // Only the entry in memory is changed; the header takes its date from there.
  B().set.entries[static_cast<std::size_t>(B().currentNote)].created = 946728000;  // 1 January 2000, noon
  char then[64] = {};
  IntlFormatDateTime(then, 946728000, INTL_STYLE_SHORT_DATE);
  EXPECT_EQ(PageHeaderDateText(), then);
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(main_), "notes_page.png");
}

TEST_F(NotesJotterPage, ARightClickMovesTheCaretAndOpensThePagesContextMenu) {
  AddNote("Right click", "some words in the body");
  std::vector<HWND> shown;
  V().ask.contextMenu = [&](HWND editor, LPARAM, int position) {
    EXPECT_EQ(position, 1);
    shown.push_back(editor);
  };
  // The caret starts at 0, so any later position must come from the click.
  SendMessageA(Body(), EM_SETSEL, 0, 0);
  hv::test::Click(Body(), QPoint(150, 8), Qt::RightButton);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(shown, std::vector<HWND>{Body()});
  EXPECT_EQ(GetFocus(), Body());
  CHARRANGE r{};
  SendMessageA(Body(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_GT(r.cpMin, 0);  // the caret went to the click
}

TEST_F(NotesJotterPage, ASubjectLongerThan255CharactersCannotBeTyped) {
  SetWindowTextA(Subject(), std::string(300, 'x').c_str());
  // Everything is selected first, so the 300 new characters replace the text instead of adding to
  // it, and the length left shows the limit.
  SendMessageA(Subject(), EM_SETSEL, 0, -1);
  SendMessageA(Subject(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string(300, 'y').c_str()));
  EXPECT_LE(EditorPlainText(Subject()).size(), 255u);
}

}  // namespace
