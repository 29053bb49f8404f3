// Window scroll bars (WS_VSCROLL, WS_HSCROLL) live beside the client area, and the window hears
// of it when one appears or goes.
#include <QScrollBar>

#include "WinTestFixture.h"
#include "platform/win/Controls.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace {

class WindowBarsTest : public WinTest {
 protected:
  RECT Client(HWND h) {
    RECT rc{};
    GetClientRect(h, &rc);
    return rc;
  }
  // The client size the last WM_SIZE reported, or (-1, -1).
  QSize LastSize(HWND h) {
    QSize s(-1, -1);
    for (const auto& m : log) {
      if (m.hwnd == h && m.msg == WM_SIZE) s = QSize(LOWORD(m.lp), HIWORD(m.lp));
    }
    return s;
  }
  QScrollBar* Bar(HWND h, Qt::Orientation o) {
    for (auto* b : hv::FindWindowObj(h)->widget->findChildren<QScrollBar*>()) {
      if (b->orientation() == o) return b;
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(WindowBarsTest, BarsTakeTheirStripOutOfTheClientArea) {
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  HWND plain = MakeLoggedWindow(WS_OVERLAPPEDWINDOW, 200, 120);
  HWND both = MakeLoggedWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 200, 120);
  RECT p = Client(plain), b = Client(both);
  EXPECT_EQ(b.right, p.right - cx);
  EXPECT_EQ(b.bottom, p.bottom - cy);
  EXPECT_EQ(LastSize(both), QSize(b.right, b.bottom));  // the first WM_SIZE already counts them

  // The bars are shown from the start, outside the client area.
  ShowWindow(both, SW_SHOW);
  QScrollBar* v = Bar(both, Qt::Vertical);
  QScrollBar* h = Bar(both, Qt::Horizontal);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(v->isVisible());
  POINT origin{0, 0};
  ClientToScreen(both, &origin);
  QPoint clientOnWidget = hv::FindWindowObj(both)->widget->mapFromGlobal(QPoint(origin.x, origin.y));
  EXPECT_EQ(v->geometry().left(), clientOnWidget.x() + b.right);
  EXPECT_EQ(h->geometry().top(), clientOnWidget.y() + b.bottom);

  // As documented, the frame computation leaves scroll bars out.
  RECT a{0, 0, 100, 100}, c{0, 0, 100, 100};
  AdjustWindowRect(&a, WS_OVERLAPPEDWINDOW | WS_VSCROLL, FALSE);
  AdjustWindowRect(&c, WS_OVERLAPPEDWINDOW, FALSE);
  EXPECT_EQ(a.right, c.right);
}

TEST_F(WindowBarsTest, BarComesAndGoesWithTheRangeAndTheWindowIsTold) {
  const int cx = GetSystemMetrics(SM_CXVSCROLL);
  HWND w = MakeLoggedWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL, 200, 120);
  ShowWindow(w, SW_SHOW);
  const int narrow = Client(w).right;

  // Nothing to scroll: the bar goes and the client area widens.
  SetScrollRange(w, SB_VERT, 0, 0, TRUE);
  EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(Client(w).right, narrow + cx);
  EXPECT_EQ(LastSize(w).width(), narrow + cx);
  EXPECT_FALSE(Bar(w, Qt::Vertical)->isVisible());

  // A page smaller than the range brings it back.
  log.clear();
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 40, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(Client(w).right, narrow);
  EXPECT_EQ(LastSize(w).width(), narrow);
  EXPECT_TRUE(Bar(w, Qt::Vertical)->isVisible());

  // A page covering the range hides it, unless the program asks it to stay disabled.
  si.nPage = 100;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_EQ(Client(w).right, narrow + cx);
  si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_EQ(Client(w).right, narrow);
  EXPECT_FALSE(Bar(w, Qt::Vertical)->isEnabled());

  // Setting the position alone changes nothing about the frame.
  log.clear();
  SetScrollPos(w, SB_VERT, 10, TRUE);
  EXPECT_EQ(LastSize(w), QSize(-1, -1));
  ShowScrollBar(w, SB_VERT, FALSE);
  EXPECT_EQ(LastSize(w).width(), narrow + cx);
}
