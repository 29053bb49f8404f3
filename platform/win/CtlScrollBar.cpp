// The scroll bar class over QScrollBar, and the scroll bars of ordinary windows (WS_VSCROLL,
// WS_HSCROLL). A scroll bar never moves by itself: it reports WM_VSCROLL/WM_HSCROLL and the
// program sets the new position, as the program code expects.
#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <map>

#include "platform/win/ControlImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {

// FrameChanged calls these two, in this order, before it positions the bars: the window's geometry
// first, then its children, then PlaceBars.
void ApplyGeometry(Window* w);
void RelayoutChildren(Window* w);

namespace {

// The state and Qt widget of one scroll bar, of a control or of a window.
class ScrollState {
 public:
  // notify is the window that receives the scroll messages and self is the window the bar belongs
  // to. For a scroll bar control they are parent and control; for the bars of an ordinary window
  // they are the same handle, and Send relies on that to tell the two cases apart.
  ScrollState(HWND notify, HWND self, bool vertical) : notify_(notify), self_(self), vertical_(vertical) {}

  // Connects the Qt bar to the state. Set may run before this, because Sync does nothing while
  // bar_ is null; the Sync here then copies the stored values into the new bar. The bar is also
  // the context object of the connections, so they end when it is destroyed.
  void Bind(QScrollBar* bar) {
    bar_ = bar;
    Sync();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this](int action) { Action(action); });
    QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [this](int v) {
      tracking_ = true;
      trackPos_ = v;
      Send(SB_THUMBTRACK, v);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this] {
      // A press and release without a drag never set tracking_, so it sends no thumb messages.
      if (!tracking_) return;
      // Cleared before the messages go out, so that a position the program sets while handling
      // them reaches the thumb. The final Sync returns the thumb to pos_ if the program left the
      // position alone.
      tracking_ = false;
      Send(SB_THUMBPOSITION, trackPos_);
      Send(SB_ENDSCROLL, 0);
      Sync();
    });
  }

  QScrollBar* bar() const { return bar_; }

  // Stores the fields named in fMask and returns the position after clamping. The order matters:
  // the page limit depends on the range, and the position limit on both. With range 0..99 and page
  // 20, a request for position 95 is stored and returned as 80.
  int Set(const SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
      min_ = si.nMin;
      // An inverted range collapses to the single value nMin, which keeps min_ <= max_ as
      // std::clamp needs.
      max_ = std::max(si.nMax, si.nMin);
    }
    if (si.fMask & SIF_PAGE) page_ = std::min<UINT>(si.nPage, static_cast<UINT>(max_ - min_ + 1));
    if (si.fMask & SIF_POS) pos_ = si.nPos;
    // Runs whatever the mask says, since a new range or page alone can leave the old position out
    // of bounds.
    pos_ = std::clamp(pos_, min_, MaxPos());
    // Sticky: once a call has asked for it, nothing here clears it, and later calls without the
    // flag keep the bar.
    if (si.fMask & SIF_DISABLENOSCROLL) disableNoScroll_ = true;
    Sync();
    return pos_;
  }

  void Get(SCROLLINFO& si) const {
    if (si.fMask & SIF_RANGE) si.nMin = min_, si.nMax = max_;
    if (si.fMask & SIF_PAGE) si.nPage = page_;
    if (si.fMask & SIF_POS) si.nPos = pos_;
    if (si.fMask & SIF_TRACKPOS) si.nTrackPos = tracking_ ? trackPos_ : pos_;
  }

  void Enable(UINT arrows) {
    disabledArrows_ = arrows;
    Sync();
  }

  // Strictly greater, so a page that covers the whole range counts as nothing to scroll: range
  // 0..99 with page 100 gives MaxPos 0, equal to min_.
  bool Scrollable() const { return MaxPos() > min_; }
  bool KeepsWhenIdle() const { return disableNoScroll_; }

 private:
  // The highest position the thumb can reach, where the last page ends exactly at max_: range
  // 0..99 with page 20 gives 80. Page 0 means no page, so all of max_ is reachable. The std::max
  // covers a page left larger than a range that shrank later: 0..9 with page 20 would give -10 and
  // yields 0.
  int MaxPos() const { return page_ ? std::max(min_, max_ - static_cast<int>(page_) + 1) : max_; }

  // Copies the stored state into the Qt bar. The stored fields are the authority and the widget
  // only mirrors them, so code that changes a field has to end here.
  void Sync() {
    if (!bar_) return;
    // Without the blocker, setting range and value would come back through the connected signals
    // as if the user had scrolled, and the program would be sent messages for its own change.
    QSignalBlocker block(bar_);
    bar_->setRange(min_, MaxPos());
    bar_->setPageStep(std::max<int>(static_cast<int>(page_), 1));
    bar_->setSingleStep(1);
    // During a drag the thumb stays under the mouse; pos_ may change meanwhile and is shown once
    // the drag ends.
    if (!tracking_) {
      bar_->setValue(pos_);
      bar_->setSliderPosition(pos_);
    }
    bool scrollable = MaxPos() > min_;
    // Only ESB_DISABLE_BOTH disables the bar; with a single arrow disabled it stays enabled. A bar
    // with nothing to scroll is greyed only when SIF_DISABLENOSCROLL was requested.
    bar_->setEnabled(disabledArrows_ != ESB_DISABLE_BOTH && (scrollable || !disableNoScroll_) &&
                     IsWindowEnabled(self_));
  }

  // Sends one scroll code synchronously. The position shares wParam with the code and keeps just
  // its low 16 bits, so 70000 arrives as 4464; the full value of a drag is available through
  // SIF_TRACKPOS.
  void Send(UINT code, int pos) {
    if (!IsWindow(notify_)) return;
    // lParam carries the control's handle, or null when the message comes from a window's own bar.
    HWND ctl = notify_ == self_ ? nullptr : self_;
    SendMessageA(notify_, vertical_ ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                 reinterpret_cast<LPARAM>(ctl));
  }

  void Action(int action) {
    UINT code;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      default: return;  // thumb drags come through sliderMoved
    }
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so resetting it here cancels Qt's own step. It must precede Send, whose handler may
    // set a new position that has to survive.
    bar_->setSliderPosition(pos_);  // the program decides where the thumb goes
    Send(code, 0);
    Send(SB_ENDSCROLL, 0);
  }

  HWND notify_;
  HWND self_;
  bool vertical_;
  QScrollBar* bar_ = nullptr;
  // The range 0..100 is where a window's own bar starts; ScrollBarCtl::Create replaces it with
  // 0..0.
  int min_ = 0, max_ = 100, pos_ = 0;
  UINT page_ = 0;
  bool tracking_ = false;
  int trackPos_ = 0;
  bool disableNoScroll_ = false;
  UINT disabledArrows_ = ESB_ENABLE_BOTH;
};

class ScrollBarCtl : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    bool vertical = (cs.style & SBS_VERT) != 0;
    state_ = std::make_unique<ScrollState>(cs.hwndParent, hwnd(), vertical);
    // Set runs before any bar exists, so it only fills the fields. The range starts as 0..0,
    // leaving nothing to scroll until the program sets one.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
    state_->Set(si);
    // Size boxes and grips get no Qt bar, but keep state_ so that the SBM_ messages still have
    // something to work on.
    if (cs.style & (SBS_SIZEBOX | SBS_SIZEGRIP)) return;
    auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal);
    state_->Bind(bar);
    Attach(bar);
  }

  UINT ColorMessage() const override { return 0; }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_GETDLGCODE: return DLGC_WANTARROWS;
      case SBM_SETSCROLLINFO:
        return lp ? state_->Set(*reinterpret_cast<const SCROLLINFO*>(lp)) : 0;
      case SBM_GETSCROLLINFO:
        if (!lp) return FALSE;
        state_->Get(*reinterpret_cast<SCROLLINFO*>(lp));
        return TRUE;
      case SBM_SETPOS: {
        // The old position must be read before Set overwrites it, because the message returns it.
        SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
        state_->Get(old);
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wp), 0};
        state_->Set(si);
        return old.nPos;
      }
      case SBM_GETPOS: {
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
        state_->Get(si);
        return si.nPos;
      }
      // Only the range is in the mask, yet Set also pulls the current position into the new range.
      case SBM_SETRANGE: case SBM_SETRANGEREDRAW: {
        SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wp), static_cast<int>(lp), 0, 0, 0};
        state_->Set(si);
        return 0;
      }
      case SBM_GETRANGE: {
        SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
        state_->Get(si);
        if (wp) *reinterpret_cast<int*>(wp) = si.nMin;
        if (lp) *reinterpret_cast<int*>(lp) = si.nMax;
        return 0;
      }
      case SBM_ENABLE_ARROWS:
        state_->Enable(static_cast<UINT>(wp));
        return TRUE;
      case WM_ENABLE:
        // Enable ends in Sync, which asks IsWindowEnabled again and so updates the Qt bar.
        state_->Enable(ESB_ENABLE_BOTH);
        return 0;
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  std::unique_ptr<ScrollState> state_;
};

// Scroll bars of ordinary windows: a Qt scroll bar in a strip beside the client area.
struct WindowBars {
  std::unique_ptr<ScrollState> vert, horz;
};

std::map<HWND, WindowBars>& Bars() {
  static std::map<HWND, WindowBars> bars;
  return bars;
}

// Positions both bars and shows each one according to its style bit. The vertical bar starts where
// the client area ends: with a left margin of 2 and a client width of 300 its x is 302. A hidden
// bar is positioned too, ready to be shown.
void PlaceBars(HWND hwnd) {
  auto it = Bars().find(hwnd);
  Window* w = FindWindowObj(hwnd);
  if (it == Bars().end() || !w || !w->widget) return;
  // The bars sit in the strips NonClientMargins keeps outside the client area.
  QMargins m = NonClientMargins(w);
  QSize client = ClientSize(w);
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  QScrollBar* v = it->second.vert ? it->second.vert->bar() : nullptr;
  QScrollBar* h = it->second.horz ? it->second.horz->bar() : nullptr;
  bool showV = v && (w->style & WS_VSCROLL), showH = h && (w->style & WS_HSCROLL);
  if (v) {
    v->setGeometry(m.left() + client.width(), m.top(), cx, client.height());
    v->setVisible(showV);
    v->raise();
  }
  if (h) {
    h->setGeometry(m.left(), m.top() + client.height(), client.width(), cy);
    h->setVisible(showH);
    h->raise();
  }
}

// A bar appeared or went: the client area changed size, and the window hears of it.
void FrameChanged(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return;
  ApplyGeometry(w);
  RelayoutChildren(w);
  PlaceBars(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  SendMessageA(hwnd, WM_SIZE, IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(rc.right), static_cast<WORD>(rc.bottom)));
}

// Sets or clears a window's bar style; true when it changed.
bool SetBarStyle(HWND hwnd, DWORD bits, bool show) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return false;
  DWORD next = show ? (w->style | bits) : (w->style & ~bits);
  if (next == w->style) return false;
  w->style = next;
  return true;
}

// Keeps a window's bars along its client edges when the window changes size.
class BarPlacer : public QObject {
 public:
  BarPlacer(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) PlaceBars(hwnd_);
    return false;
  }

 private:
  HWND hwnd_;
};

// Finds the state of a window's bar, making state and Qt bar on first use if create is set.
// Without create the result is null for a bar that was never made. Each lookup also places the
// bars again.
ScrollState* WindowBar(HWND hwnd, int bar, bool create) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !w->widget) return nullptr;
  WindowBars& b = Bars()[hwnd];
  auto& slot = bar == SB_VERT ? b.vert : b.horz;
  if (!slot && create) {
    slot = std::make_unique<ScrollState>(hwnd, hwnd, bar == SB_VERT);
    auto* q = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, w->widget);
    q->setFocusPolicy(Qt::NoFocus);
    slot->Bind(q);
    // The window's widget owns the Qt bars, and the map owns the states that point to them.
    // Dropping the entry when a bar dies keeps bar_ from outliving its widget; the first bar to go
    // removes the states of both.
    QObject::connect(q, &QObject::destroyed, [hwnd] { Bars().erase(hwnd); });
    // The new slot is already filled, so this holds only for the first of the two bars. One filter
    // per window is enough, as PlaceBars handles both.
    if (!b.vert || !b.horz) w->widget->installEventFilter(new BarPlacer(hwnd, q));
  }
  PlaceBars(hwnd);
  return slot.get();
}

// Returns null for SB_CTL, SB_BOTH and unknown values; callers split SB_BOTH into two calls.
ScrollState* StateFor(HWND hwnd, int bar, bool create) {
  if (bar == SB_CTL) return nullptr;
  if (bar != SB_VERT && bar != SB_HORZ) return nullptr;
  return WindowBar(hwnd, bar, create);
}

}  // namespace

// Makes the bars a window asks for in its style bits, so they exist before the program first sets
// scroll info.
void CreateWindowBars(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  if (style & WS_VSCROLL) StateFor(hwnd, SB_VERT, true);
  if (style & WS_HSCROLL) StateFor(hwnd, SB_HORZ, true);
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return ControlProc<ScrollBarCtl>(hwnd, msg, wp, lp);
}

}  // namespace hv

using namespace hv;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  (void)redraw;
  if (!info || !IsWindow(hwnd)) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  ScrollState* s = StateFor(hwnd, bar, true);
  if (!s) return 0;
  // The position is saved before FrameChanged, whose WM_SIZE can run program code that calls back
  // into this function.
  int pos = s->Set(*info);
  // As on the platform, a bar appears when there is something to scroll and goes when there
  // is not, unless asked to stay (disabled).
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    if (SetBarStyle(hwnd, bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL, s->Scrollable() || s->KeepsWhenIdle())) {
      FrameChanged(hwnd);
    }
  }
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info || !IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  ScrollState* s = StateFor(hwnd, bar, false);
  if (!s) {
    // Without a bar of its own, the window may still be a control that can report scroll values
    // itself. If it reports none, the requested fields are zeroed and the call fails.
    if (Control* c = FindControl(hwnd); c && c->ScrollInfo(bar, *info)) return TRUE;
    if (info->fMask & SIF_RANGE) info->nMin = info->nMax = 0;
    if (info->fMask & SIF_PAGE) info->nPage = 0;
    if (info->fMask & SIF_POS) info->nPos = 0;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = 0;
    return FALSE;
  }
  s->Get(*info);
  return TRUE;
}

// Returns the previous position, which stays 0 if it could not be read.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &old);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &si);
  return si.nPos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(hwnd, bar, &si);
  // The outputs are written even when the call fails, and are then 0. Either pointer may be null.
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return ok;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // The style changes before StateFor, because the PlaceBars inside it reads the style to decide
  // visibility.
  bool changed = SetBarStyle(hwnd, bits, show);
  if (bar == SB_BOTH || bar == SB_VERT) StateFor(hwnd, SB_VERT, true);
  if (bar == SB_BOTH || bar == SB_HORZ) StateFor(hwnd, SB_HORZ, true);
  if (changed) FrameChanged(hwnd);
  else PlaceBars(hwnd);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  // Creates the bar if needed so the arrow state is remembered, but leaves the style alone: a bar
  // without its style bit stays hidden.
  if (bar == SB_BOTH || bar == SB_VERT) if (ScrollState* s = StateFor(hwnd, SB_VERT, true)) s->Enable(arrows);
  if (bar == SB_BOTH || bar == SB_HORZ) if (ScrollState* s = StateFor(hwnd, SB_HORZ, true)) s->Enable(arrows);
  return TRUE;
}
