// A window's own scroll bars: Qt scroll bars in the non-client area that show the program's
// values and report the user's actions as WM_HSCROLL and WM_VSCROLL. As with the platform's
// bars, the thumb stays where the program puts it; only dragging moves it ahead of the program.
#include <QScrollBar>

#include "platform/win/Controls.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {

// Notify raises this count for the length of each message it sends.
extern int g_callDepth;
void ApplyGeometry(Window* w);
void RelayoutChildren(Window* w);

namespace {

// The highest position the thumb can take: the one where the last page begins. Range 0 to 99 with
// page 10 gives 99 - 9 = 90. A page of 0 counts as 1, and a page larger than the range gives
// `min`, so the result is never below `min`.
int MaxPos(const ScrollBarState& s) {
  return std::max(s.min, s.max - std::max(static_cast<int>(s.page) - 1, 0));
}

// Range 0 to 99 holds 100 positions: page 99 still leaves one step to scroll, page 100 leaves
// none. The first test rules out a single-position range, which would pass the second one with
// page 0.
bool NeedsScrolling(const ScrollBarState& s) { return s.max > s.min && static_cast<long>(s.page) <= static_cast<long>(s.max) - s.min; }

// Copies the program's values onto the Qt bar. Signals are blocked because moving the slider from
// code would otherwise fire actionTriggered and reach the program as a user's drag. The range goes
// in before the position, since Qt clamps positions to the range it has.
void ShowValues(Window* w, int which) {
  auto* bar = static_cast<QScrollBar*>(w->scroll[which].bar);
  if (!bar) return;
  const ScrollBarState& s = w->scroll[which];
  QSignalBlocker block(bar);
  bar->setRange(s.min, MaxPos(s));
  bar->setPageStep(std::max<int>(static_cast<int>(s.page), 1));
  bar->setSingleStep(1);
  bar->setSliderPosition(s.pos);
  bar->setValue(s.pos);
  bar->setEnabled(s.enabled && NeedsScrolling(s));
}

// Both directions use these codes, as SB_LINELEFT has the same value as SB_LINEUP and so on.
// SB_ENDSCROLL from the default case tells the caller that there is nothing to report.
UINT CodeFor(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
  }
}

// Sends at once and returns after the program has handled the message, which may have destroyed
// the window. The position travels in 16 bits, so 70000 arrives as 4464; a program with a longer
// range reads the drag position with SIF_TRACKPOS.
void Notify(HWND hwnd, int which, UINT code, int pos) {
  ++g_callDepth;
  Send(hwnd, which == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
  --g_callDepth;
}

// Makes a direction's bar once; later calls return early. The window's widget is its parent and
// deletes it. The handlers keep the handle rather than the Window pointer and look it up at each
// use, because the program's own code runs between those uses.
void MakeBar(Window* w, int which) {
  if (w->scroll[which].bar || !w->widget) return;
  auto* bar = new QScrollBar(which == SB_VERT ? Qt::Vertical : Qt::Horizontal, w->widget);
  bar->setFocusPolicy(Qt::NoFocus);
  w->scroll[which].bar = bar;
  HWND hwnd = w->hwnd;
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [hwnd, which, bar](int action) {
    Window* win = FindWindowObj(hwnd);
    if (!win) return;
    UINT code = CodeFor(action);
    if (code == SB_ENDSCROLL) return;
    // Qt has already moved the slider position for this action but not yet the value, so this is
    // where the user wants to go.
    int pos = bar->sliderPosition();
    // Stored before the message goes out, so that a handler asking for SIF_TRACKPOS gets this
    // drag's position.
    if (code == SB_THUMBTRACK) win->scroll[which].track = pos;
    Notify(hwnd, which, code, code == SB_THUMBTRACK ? pos : 0);
    // A line, page or end step is over once the program has answered: the thumb goes back to the
    // program's position, which Qt then takes as the value. A drag skips this, or the thumb would
    // jump away from the pointer.
    if (code != SB_THUMBTRACK) {
      if (Window* again = FindWindowObj(hwnd)) ShowValues(again, which);
      Notify(hwnd, which, SB_ENDSCROLL, 0);
    }
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [hwnd, which, bar] {
    // Read before the first message, as a handler that sets the scroll position moves the slider
    // too.
    int pos = bar->sliderPosition();
    Notify(hwnd, which, SB_THUMBPOSITION, pos);
    Notify(hwnd, which, SB_ENDSCROLL, 0);
    // A program that ignored the drop sees the thumb return to its old position.
    if (Window* win = FindWindowObj(hwnd)) ShowValues(win, which);
  });
  ShowValues(w, which);
}

// Shows or hides a bar; the client area changes size, so the window hears WM_SIZE.
void SetShown(Window* w, int which, bool shown) {
  ScrollBarState& s = w->scroll[which];
  // Callers may ask on each change of range; without this, each call would send another WM_SIZE.
  if (s.shown == shown) return;
  s.shown = shown;
  DWORD flag = which == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  w->style = shown ? (w->style | flag) : (w->style & ~flag);
  if (shown) MakeBar(w, which);
  ApplyGeometry(w);
  RelayoutChildren(w);
  // Measured after the style and geometry have changed, so WM_SIZE carries the new client size.
  QSize c = ClientSize(w);
  Send(w->hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.width()), static_cast<WORD>(c.height())));
}

// Null for SB_CTL and SB_BOTH as well as for a dead handle, so a caller that gets a window can
// index `scroll` with `which`.
Window* BarWindow(HWND hwnd, int which) {
  Window* w = FindWindowObj(hwnd);
  return (w && (which == SB_HORZ || which == SB_VERT)) ? w : nullptr;
}

}  // namespace

// Sets `shown` directly instead of through SetShown, so no WM_SIZE is sent from here.
void CreateScrollBars(Window* w) {
  if (w->style & WS_VSCROLL) {
    w->scroll[SB_VERT].shown = true;
    MakeBar(w, SB_VERT);
  }
  if (w->style & WS_HSCROLL) {
    w->scroll[SB_HORZ].shown = true;
    MakeBar(w, SB_HORZ);
  }
}

// Places the bars just outside the client area. With margins 4 and 24 and a client of 200 by 100,
// the vertical bar sits at (204, 24), 16 wide and 100 high. Where both bars meet, the corner is
// covered by neither.
void LayoutScrollBars(Window* w) {
  if (!w->widget) return;
  QMargins m = NonClientMargins(w);
  QSize client = ClientSize(w);
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  for (int which : {SB_HORZ, SB_VERT}) {
    QWidget* bar = w->scroll[which].bar;
    if (!bar) continue;
    bar->setVisible(w->scroll[which].shown);
    if (which == SB_VERT) bar->setGeometry(m.left() + client.width(), m.top(), cx, client.height());
    else bar->setGeometry(m.left(), m.top() + client.height(), client.width(), cy);
  }
}

}  // namespace hv

using namespace hv;

// The window's own bars ignore `redraw` and show new values at once; the flag matters just for
// SB_CTL, where the control gets the message. The result is the position after clamping, which can
// differ from the one asked for.
int SetScrollInfo(HWND hwnd, int which, LPCSCROLLINFO info, BOOL redraw) {
  if (which == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  Window* w = BarWindow(hwnd, which);
  if (!w || !info) return 0;
  ScrollBarState& s = w->scroll[which];
  // A maximum below the minimum collapses the range to the single position `nMin`.
  if (info->fMask & SIF_RANGE) s.min = info->nMin, s.max = std::max(info->nMin, info->nMax);
  if (info->fMask & SIF_PAGE) s.page = std::min<UINT>(info->nPage, static_cast<UINT>(s.max - s.min + 1));
  if (info->fMask & SIF_POS) s.pos = info->nPos;
  // Runs whatever the mask holds, because a new range or page can strand the old position: at 90
  // in 0 to 99, a page growing from 10 to 50 pulls it back to 50.
  s.pos = std::clamp(s.pos, s.min, MaxPos(s));
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    // With this flag a bar that has nothing to scroll stays visible and ShowValues disables it;
    // without it the bar is hidden. A call that sets just the position never shows or hides a bar.
    if (info->fMask & SIF_DISABLENOSCROLL) {
      SetShown(w, which, true);
    } else {
      SetShown(w, which, NeedsScrolling(s));
    }
  }
  if (Window* again = FindWindowObj(hwnd)) ShowValues(again, which);
  return s.pos;
}

// Fills the fields named in the mask and leaves the others as they were. The track position is
// that of the last drag and remains after the release.
BOOL GetScrollInfo(HWND hwnd, int which, LPSCROLLINFO info) {
  if (which == SB_CTL) return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  Window* w = BarWindow(hwnd, which);
  if (!w || !info) return FALSE;
  const ScrollBarState& s = w->scroll[which];
  if (info->fMask & SIF_RANGE) info->nMin = s.min, info->nMax = s.max;
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.track;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int which, int pos, BOOL redraw) {
  if (which == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  Window* w = BarWindow(hwnd, which);
  if (!w) return 0;
  int old = w->scroll[which].pos;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, which, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int which) {
  if (which == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_GETPOS, 0, 0));
  Window* w = BarWindow(hwnd, which);
  return w ? w->scroll[which].pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int which, int minPos, int maxPos, BOOL redraw) {
  // The comma discards the control's reply: the result is TRUE for a live window.
  if (which == SB_CTL) return IsWindow(hwnd) && (SendMessageA(hwnd, SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos), TRUE);
  if (!BarWindow(hwnd, which)) return FALSE;
  // The page keeps its old size, so the new range may show or hide the bar.
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, which, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int which, LPINT minPos, LPINT maxPos) {
  if (which == SB_CTL) return IsWindow(hwnd) && (SendMessageA(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos)), TRUE);
  Window* w = BarWindow(hwnd, which);
  if (!w || !minPos || !maxPos) return FALSE;
  *minPos = w->scroll[which].min;
  *maxPos = w->scroll[which].max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int which, BOOL show) {
  Window* w = FindWindowObj(hwnd);
  if (!w || which == SB_CTL) return FALSE;
  if (which == SB_HORZ || which == SB_BOTH) SetShown(w, SB_HORZ, show);
  // Showing the horizontal bar sends WM_SIZE, and its handler may destroy the window; `w` is used
  // again after the handle proves still live.
  if ((which == SB_VERT || which == SB_BOTH) && IsWindow(hwnd)) SetShown(w, SB_VERT, show);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT which, UINT arrows) {
  Window* w = FindWindowObj(hwnd);
  if (!w || which == static_cast<UINT>(SB_CTL)) return FALSE;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (which == static_cast<UINT>(b) || which == static_cast<UINT>(SB_BOTH)) {
      // Disabling one arrow leaves the bar enabled. An enabled bar still shows as disabled while
      // its range fits on one page.
      w->scroll[b].enabled = arrows != ESB_DISABLE_BOTH;
      ShowValues(w, b);
    }
  }
  return TRUE;
}

namespace hv::test {
// Null until the bar is first made; a bar hidden later is still returned.
QWidget* ScrollBarOf(HWND hwnd, int which) {
  Window* w = BarWindow(hwnd, which);
  return w ? w->scroll[which].bar : nullptr;
}
}  // namespace hv::test
