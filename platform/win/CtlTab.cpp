// The tab control: a row of tabs over a framed display area. A click or an arrow key asks the
// parent first (TCN_SELCHANGING, refusable), then reports the new tab (TCN_SELCHANGE);
// TCM_SETCURSEL changes the tab quietly, as documented.
#include <QFrame>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

// Shows a QTabBar over an empty frame and answers the tab messages on top of it. Proc checks or
// clamps the index a message brings and keeps params_ and images_ in step with the tabs, one entry
// per tab at the same position. Mouse and arrow input goes through Choose, which asks the parent
// before it moves the tab and tells it afterwards, while TCM_SETCURSEL sets the bar directly.
// Create has to run first, because Proc uses bar_ without testing it.
constexpr int kFrame = 2;  // width of the display area's border

class TabControl : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA&) override {
    auto* w = new QWidget;
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    bar_ = new QTabBar;
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    // Qt's focus stays off the bar, as the arrow keys are handled in Proc from WM_KEYDOWN.
    bar_->setFocusPolicy(Qt::NoFocus);
    auto* page = new QFrame;
    page->setFrameShape(QFrame::StyledPanel);
    box->addWidget(bar_);
    box->addWidget(page, 1);
    Attach(w);
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case TCM_GETITEMCOUNT: return bar_->count();
      case TCM_GETCURSEL: return bar_->currentIndex();
      case TCM_SETCURSEL: {
        int old = bar_->currentIndex();
        int i = static_cast<int>(wp);
        if (i < 0 || i >= bar_->count()) return -1;
        bar_->setCurrentIndex(i);
        return old;
      }
      case TCM_INSERTITEMA: {
        auto* item = reinterpret_cast<const TCITEMA*>(lp);
        if (!item) return -1;
        // An index past the end appends: with 3 tabs, 10 becomes 3. Both vectors and the bar then
        // insert at this same i, so later lookups by index still match.
        int i = std::clamp(static_cast<int>(wp), 0, bar_->count());
        params_.insert(params_.begin() + i, (item->mask & TCIF_PARAM) ? item->lParam : 0);
        images_.insert(images_.begin() + i, (item->mask & TCIF_IMAGE) ? item->iImage : -1);
        // QTabBar makes the first tab inserted the current one and would signal that; the block
        // keeps the insertion silent.
        bar_->blockSignals(true);
        bar_->insertTab(i, (item->mask & TCIF_TEXT) && item->pszText ? ToQt(item->pszText) : QString());
        bar_->blockSignals(false);
        return i;
      }
      case TCM_SETITEMA: case TCM_GETITEMA: {
        int i = static_cast<int>(wp);
        auto* item = reinterpret_cast<TCITEMA*>(lp);
        if (!item || i < 0 || i >= bar_->count()) return FALSE;
        if (msg == TCM_SETITEMA) {
          if ((item->mask & TCIF_TEXT) && item->pszText) bar_->setTabText(i, ToQt(item->pszText));
          if (item->mask & TCIF_PARAM) params_[i] = item->lParam;
          if (item->mask & TCIF_IMAGE) images_[i] = item->iImage;
          return TRUE;
        }
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          std::string text = FromQt(bar_->tabText(i));
          // One byte is kept for the terminator: with cchTextMax 5, "General" comes back as
          // "Gene".
          size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
          std::memcpy(item->pszText, text.data(), n);
          item->pszText[n] = '\0';
        }
        if (item->mask & TCIF_PARAM) item->lParam = params_[i];
        if (item->mask & TCIF_IMAGE) item->iImage = images_[i];
        if (item->mask & TCIF_STATE) item->dwState = 0;
        return TRUE;
      }
      case TCM_DELETEITEM: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= bar_->count()) return FALSE;
        bar_->blockSignals(true);
        bar_->removeTab(i);
        bar_->blockSignals(false);
        params_.erase(params_.begin() + i);
        images_.erase(images_.begin() + i);
        return TRUE;
      }
      case TCM_DELETEALLITEMS:
        bar_->blockSignals(true);
        while (bar_->count()) bar_->removeTab(0);
        bar_->blockSignals(false);
        params_.clear();
        images_.clear();
        return TRUE;
      case TCM_GETITEMRECT: {
        int i = static_cast<int>(wp);
        auto* rc = reinterpret_cast<RECT*>(lp);
        if (!rc || i < 0 || i >= bar_->count()) return FALSE;
        // tabRect is relative to the bar, so the bar's own position is added. QRect::right() is
        // the last column inside, while RECT wants the one after it: a tab 50 wide at 0 has
        // right() 49 and reports 50.
        QRect r = bar_->tabRect(i).translated(bar_->pos());
        *rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return TRUE;
      }
      case TCM_ADJUSTRECT: {
        auto* rc = reinterpret_cast<RECT*>(lp);
        if (!rc) return 0;
        // With a bar 24 high, top is 26, and a window rectangle 0,0,200,100 becomes the display
        // rectangle 2,26,198,98. A nonzero wp runs the same steps backwards.
        int top = BarHeight() + kFrame;
        int sign = wp ? -1 : 1;  // TRUE: from a display rectangle to the window's
        rc->left += sign * kFrame;
        rc->right -= sign * kFrame;
        rc->top += sign * top;
        rc->bottom -= sign * kFrame;
        return 0;
      }
      case WM_LBUTTONDOWN: {
        // The casts to short keep positions left of or above the window negative.
        QPoint p(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        SetFocus(hwnd());
        int i = bar_->tabAt(p - bar_->pos());
        if (i >= 0) Choose(i);
        return 0;
      }
      case WM_LBUTTONDBLCLK: case WM_LBUTTONUP: case WM_MOUSEMOVE:
        return 0;
      case WM_KEYDOWN:
        if (wp == VK_LEFT || wp == VK_RIGHT) {
          // The selection does not wrap: on the last of 3 tabs, Right gives 3 and nothing happens,
          // though the key still counts as handled.
          int i = bar_->currentIndex() + (wp == VK_LEFT ? -1 : 1);
          if (i >= 0 && i < bar_->count()) Choose(i);
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case WM_GETDLGCODE:
        // Without this answer a dialog would use the arrow keys to move between its controls.
        return DLGC_WANTARROWS;
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  int BarHeight() const {
    int h = bar_->sizeHint().height();
    // When the size hint has no height, the text height plus 8 stands in, so TCM_ADJUSTRECT still
    // leaves room for a row.
    return h > 0 ? h : bar_->fontMetrics().height() + 8;
  }

  void Choose(int i) {
    if (i == bar_->currentIndex()) return;
    // Copied because the parent may destroy the control while it handles TCN_SELCHANGING; the test
    // below must not read a member first.
    HWND self = hwnd();
    NMHDR nm{};
    if (NotifyParent(TCN_SELCHANGING, &nm)) return;  // the parent keeps the current tab
    // The parent may also have deleted tabs meanwhile, so i is checked against the count again.
    if (!IsWindow(self) || i >= bar_->count()) return;
    bar_->setCurrentIndex(i);
    NMHDR done{};
    NotifyParent(TCN_SELCHANGE, &done);
  }

  QTabBar* bar_ = nullptr;
  std::vector<LPARAM> params_;
  std::vector<int> images_;
};

}  // namespace

LRESULT TabControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return ControlProc<TabControl>(hwnd, msg, wp, lp);
}

}  // namespace hv
