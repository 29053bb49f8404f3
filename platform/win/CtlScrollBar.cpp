// The scroll bar class over QScrollBar. A scroll bar never moves by itself: it reports
// WM_VSCROLL/WM_HSCROLL and the program sets the new position, as the program code expects.
#include <QScrollBar>
#include <algorithm>
#include <map>

#include "platform/win/ControlImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// The state and Qt widget of a scroll bar control.
class ScrollState {
 public:
  ScrollState(HWND notify, HWND self, bool vertical) : notify_(notify), self_(self), vertical_(vertical) {}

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
      if (!tracking_) return;
      tracking_ = false;
      Send(SB_THUMBPOSITION, trackPos_);
      Send(SB_ENDSCROLL, 0);
      Sync();
    });
  }

  QScrollBar* bar() const { return bar_; }

  int Set(const SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
      min_ = si.nMin;
      max_ = std::max(si.nMax, si.nMin);
    }
    if (si.fMask & SIF_PAGE) page_ = std::min<UINT>(si.nPage, static_cast<UINT>(max_ - min_ + 1));
    if (si.fMask & SIF_POS) pos_ = si.nPos;
    pos_ = std::clamp(pos_, min_, MaxPos());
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

 private:
  int MaxPos() const { return page_ ? std::max(min_, max_ - static_cast<int>(page_) + 1) : max_; }

  void Sync() {
    if (!bar_) return;
    QSignalBlocker block(bar_);
    bar_->setRange(min_, MaxPos());
    bar_->setPageStep(std::max<int>(static_cast<int>(page_), 1));
    bar_->setSingleStep(1);
    if (!tracking_) {
      bar_->setValue(pos_);
      bar_->setSliderPosition(pos_);
    }
    bool scrollable = MaxPos() > min_;
    bar_->setEnabled(disabledArrows_ != ESB_DISABLE_BOTH && (scrollable || !disableNoScroll_) &&
                     IsWindowEnabled(self_));
  }

  void Send(UINT code, int pos) {
    if (!IsWindow(notify_)) return;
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
    bar_->setSliderPosition(pos_);  // the program decides where the thumb goes
    Send(code, 0);
    Send(SB_ENDSCROLL, 0);
  }

  HWND notify_;
  HWND self_;
  bool vertical_;
  QScrollBar* bar_ = nullptr;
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
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
    state_->Set(si);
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
        state_->Enable(ESB_ENABLE_BOTH);
        return 0;
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  std::unique_ptr<ScrollState> state_;
};

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return ControlProc<ScrollBarCtl>(hwnd, msg, wp, lp);
}

}  // namespace hv

