// The ruler over the page's body, and the Paragraph and Tab Stops boxes.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/ui/NoteRuler.h"
#include "platform/win/Controls.h"

#include <QTimer>

namespace {

using namespace notes;

class NotesRuler : public NotesViewTest {
 protected:
  PARAFORMAT BodyParagraph() {
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALL;
    SendMessageA(Body(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return pf;
  }
  void Mouse(UINT msg, int x, int y) {
    SendMessageA(V().ruler, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
};

TEST_F(NotesRuler, AClickSetsATabAndDraggingItBelowTakesItAway) {
  SetWindowTextA(Body(), "one\ttwo");
  SetFocus(Body());
  hv::test::PumpUntilIdle();
  ASSERT_TRUE(IsNoteRulerShown());
  Mouse(WM_LBUTTONDOWN, 4 + 96 + 1, 8);  // one inch, snapped
  Mouse(WM_LBUTTONUP, 4 + 96 + 1, 8);
  PARAFORMAT pf = BodyParagraph();
  ASSERT_EQ(pf.cTabCount, 1);
  EXPECT_EQ(pf.rgxTabs[0], 1440);
  EXPECT_EQ(NoteRulerState().tabs, (std::vector<int>{96}));
  // The left indent marker dragged to half an inch.
  Mouse(WM_LBUTTONDOWN, 4 + 2, 10);
  Mouse(WM_MOUSEMOVE, 4 + 48, 10);
  Mouse(WM_LBUTTONUP, 4 + 48, 10);
  EXPECT_EQ(BodyParagraph().dxOffset, 720);  // the other lines start half an inch in
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(V().ruler), "ruler.png");
  // The tab dragged below the ruler is gone.
  RECT c{};
  GetClientRect(V().ruler, &c);
  Mouse(WM_LBUTTONDOWN, 4 + 96 + 1, 8);
  Mouse(WM_MOUSEMOVE, 4 + 96, c.bottom + 10);
  Mouse(WM_LBUTTONUP, 4 + 96, c.bottom + 10);
  EXPECT_EQ(BodyParagraph().cTabCount, 0);
}

TEST_F(NotesRuler, TheParagraphBoxTakesAHangingIndentAndTheRulerFollows) {
  SetWindowTextA(Body(), "para");
  SetFocus(Body());
  QTimer::singleShot(20, [] {
    HWND box = GetActiveWindow();
    SetDlgItemTextA(box, 415, "1.00");
    SetDlgItemTextA(box, 417, "-0.50");
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(NotepadCommand(4143, 0), 1);
  const PARAFORMAT pf = BodyParagraph();
  EXPECT_EQ(pf.dxStartIndent, 720);
  EXPECT_EQ(pf.dxOffset, 720);
  EXPECT_EQ(NoteRulerState().first, 48);
  EXPECT_EQ(NoteRulerState().left, 96);
  // Values below five inches left of the margin are refused; the box stays.
  const int beeps = hv::test::BeepCount();
  QTimer::singleShot(20, [] {
    HWND box = GetActiveWindow();
    SetDlgItemTextA(box, 417, "-5.5");
    SendMessageA(box, WM_COMMAND, IDOK, 0);
    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_EQ(NotepadCommand(4143, 0), 1);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_EQ(BodyParagraph().dxOffset, 720);
}

TEST_F(NotesRuler, TheTabStopsBoxRefusesAStopTwice) {
  SetWindowTextA(Body(), "tabs");
  SetFocus(Body());
  const int beeps = hv::test::BeepCount();
  QTimer::singleShot(20, [] {
    HWND box = GetActiveWindow();
    SetDlgItemTextA(box, 419, "1.50");
    SendMessageA(box, WM_COMMAND, IDOK, 0);
    SendMessageA(box, WM_COMMAND, IDOK, 0);
    SetDlgItemTextA(box, 419, "0.5");
    SendMessageA(box, WM_COMMAND, IDOK, 0);
    SendMessageA(box, WM_COMMAND, 38, 0);
  });
  ASSERT_EQ(NotepadCommand(4141, 0), 1);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  const PARAFORMAT pf = BodyParagraph();
  ASSERT_EQ(pf.cTabCount, 2);
  EXPECT_EQ(pf.rgxTabs[0], 720);
  EXPECT_EQ(pf.rgxTabs[1], 2160);
}

int BodyScrollPosition(HWND body) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  GetScrollInfo(body, SB_HORZ, &si);
  return si.nPos;
}

// At a restart the note is shown before the window has its size: a caret on a centred line kept
// in a view of no width scrolled the body, and the ruler kept that scroll once the window grew.
TEST_F(NotesRuler, AfterARestartTheRulerAndTheTextStartAtTheLeftEdgeOfThePage) {
  ASSERT_TRUE(B().blankPagePending);
  SetWindowTextA(Subject(), "Centred");
  SetWindowTextA(Body(), "{\\rtf1\\ansi\\qc A centred title\\par\\ql and a left line\\par}");
  SendMessageA(Subject(), EM_SETMODIFY, TRUE, 0);
  SendMessageA(Body(), EM_SETMODIFY, TRUE, 0);
  ASSERT_EQ(CommitCurrentPage(), 1);
  V().ask.saveName = [&](const std::string&) { return Set(); };
  ASSERT_EQ(NotepadCommand(4004, 0), 1);
  Stop();
  // As the frame starts: the book made in a window without a size, the body focused, then sized.
  main_ = CreateWindowExA(0, "NotesViewTestMain", "Notes", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr,
                          nullptr, nullptr, nullptr);
  book_ = CreateNoteBookWindow(nullptr, main_);
  ASSERT_NE(book_, nullptr);
  ShowWindow(main_, SW_SHOW);
  ShowWindow(book_, SW_SHOW);
  SetFocus(Body());
  hv::test::PumpUntilIdle();
  MoveWindow(main_, 0, 0, 900, 560, TRUE);
  RECT client{};
  GetClientRect(main_, &client);
  MoveWindow(book_, 0, 0, client.right, client.bottom, TRUE);
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(main_), "notes_ruler_restart.png");
  EXPECT_EQ(BodyScrollPosition(Body()), 0) << "the text is shown from the left";
  EXPECT_EQ(NoteRulerScroll(), BodyScrollPosition(Body())) << "the ruler is drawn where the text is";
}

TEST_F(NotesRuler, ScrollingTheBodySidewaysMovesTheRuler) {
  MoveWindow(book_, 0, 0, 600, 400, TRUE);  // the page narrower than the text width
  SetWindowTextA(Body(), "words");
  hv::test::PumpUntilIdle();
  SendMessageA(Body(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
  ASSERT_EQ(BodyScrollPosition(Body()), 40);
  EXPECT_EQ(NoteRulerScroll(), 40);
  SendMessageA(Body(), WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(NoteRulerScroll(), 0);
}

}  // namespace
