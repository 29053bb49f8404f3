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

}  // namespace
