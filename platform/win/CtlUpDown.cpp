// The up-down control: two arrow buttons that step a position within a range, ask the parent
// first (UDN_DELTAPOS), report WM_VSCROLL or WM_HSCROLL, and can write the position into a buddy.
#include <QBoxLayout>
#include <QToolButton>
#include <algorithm>

#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

// Keeps pos_ between lo_ and hi_, which may be set in either order. With UDS_SETBUDDYINT the
// buddy's text is a second copy of the position that the user can edit: ReadBuddy fetches it
// before a step or a query, and ShowInBuddy writes it back after a change.
class UpDown : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    horizontal_ = cs.style & UDS_HORZ;
    auto* w = new QWidget;
    auto* box = new QBoxLayout(horizontal_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* up = new QToolButton;
    auto* down = new QToolButton;
    up->setArrowType(horizontal_ ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horizontal_ ? Qt::LeftArrow : Qt::DownArrow);
    for (auto* b : {up, down}) {
      // While a button is held down Qt keeps emitting clicked, so each repeat runs Step again.
      b->setAutoRepeat(true);
      // Clicking an arrow leaves the keyboard focus where it was, for example in the buddy's edit
      // field.
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Horizontal: left arrow first.
    box->addWidget(horizontal_ ? down : up);
    box->addWidget(horizontal_ ? up : down);
    QObject::connect(up, &QToolButton::clicked, up, [this] { Step(1); });
    QObject::connect(down, &QToolButton::clicked, down, [this] { Step(-1); });
    Attach(w);
    if (cs.style & UDS_AUTOBUDDY) SetBuddy(GetWindow(hwnd(), GW_HWNDPREV));
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      // The maximum is in the low word and the minimum in the high word, both signed:
      // MAKELONG(100, -5) sets lo_ to -5 and hi_ to 100.
      case UDM_SETRANGE: lo_ = static_cast<SHORT>(HIWORD(lp)); hi_ = static_cast<SHORT>(LOWORD(lp)); Clamp(); return 0;
      case UDM_SETRANGE32: lo_ = static_cast<int>(wp); hi_ = static_cast<int>(lp); Clamp(); return 0;
      case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(hi_), static_cast<WORD>(lo_));
      case UDM_GETRANGE32:
        if (wp) *reinterpret_cast<int*>(wp) = lo_;
        if (lp) *reinterpret_cast<int*>(lp) = hi_;
        return 0;
      case UDM_SETPOS: case UDM_SETPOS32: {
        int old = pos_;
        pos_ = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lp)) : static_cast<int>(lp);
        Clamp();
        ShowInBuddy();
        return old;
      }
      // Only the low 16 bits of the position fit; a zero high word means no error.
      case UDM_GETPOS: ReadBuddy(); return MAKELONG(static_cast<WORD>(pos_), 0);
      case UDM_GETPOS32: ReadBuddy(); if (lp) *reinterpret_cast<BOOL*>(lp) = FALSE; return pos_;
      case UDM_SETBUDDY: {
        HWND old = buddy_;
        SetBuddy(reinterpret_cast<HWND>(wp));
        return reinterpret_cast<LRESULT>(old);
      }
      case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy_);
      default: return Control::Proc(msg, wp, lp);
    }
  }

 private:
  void Clamp() {
    // Put in order first, as std::clamp requires its low bound not to exceed the high one.
    int a = std::min(lo_, hi_), b = std::max(lo_, hi_);
    pos_ = std::clamp(pos_, a, b);
  }

  // One step; a range set high to low turns the arrows round, as documented.
  void Step(int delta) {
    ReadBuddy();
    // With the initial range of 100 to 0 the up arrow counts down: from 50 it goes to 49.
    if (lo_ > hi_) delta = -delta;
    NMUPDOWN nm{{}, pos_, delta};
    if (NotifyParent(UDN_DELTAPOS, &nm)) return;  // the parent refused
    int a = std::min(lo_, hi_), b = std::max(lo_, hi_);
    // The parent may also have changed iDelta in its handler, so the step is taken from nm and not
    // from delta.
    int next = pos_ + nm.iDelta;
    // In a range of 0 to 10, a step up from 10 gives 11, which becomes 0 with UDS_WRAP. Without it
    // the result is 10 again, and the check below returns without a message.
    if (next > b) next = (style() & UDS_WRAP) ? a : b;
    if (next < a) next = (style() & UDS_WRAP) ? b : a;
    if (next == pos_) return;
    pos_ = next;
    ShowInBuddy();
    HWND p = parent();
    if (IsWindow(p)) {
      // The position is cut to 16 bits here; a parent with a larger range has to ask with
      // UDM_GETPOS32.
      SendMessageA(p, horizontal_ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos_)),
                   reinterpret_cast<LPARAM>(hwnd()));
      SendMessageA(p, horizontal_ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(pos_)),
                   reinterpret_cast<LPARAM>(hwnd()));
    }
  }

  void SetBuddy(HWND b) {
    buddy_ = IsWindow(b) ? b : nullptr;
    if (!buddy_ || !(style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    // The arrows sit beside the buddy, which gives up their width.
    RECT br, mine;
    GetWindowRect(buddy_, &br);
    GetWindowRect(hwnd(), &mine);
    // GetWindowRect gives screen coordinates, but MoveWindow places a child relative to its
    // parent.
    MapWindowPoints(nullptr, GetParent(buddy_), reinterpret_cast<POINT*>(&br), 2);
    int w = mine.right - mine.left;
    int h = br.bottom - br.top;
    if (style() & UDS_ALIGNRIGHT) {
      // A buddy from 10 to 110 with arrows 16 wide shrinks to 84, and the arrows start at 94.
      MoveWindow(buddy_, br.left, br.top, br.right - br.left - w, h, TRUE);
      MoveWindow(hwnd(), br.right - w, br.top, w, h, TRUE);
    } else {
      MoveWindow(buddy_, br.left + w, br.top, br.right - br.left - w, h, TRUE);
      MoveWindow(hwnd(), br.left, br.top, w, h, TRUE);
    }
  }

  void ShowInBuddy() {
    if (buddy_ && (style() & UDS_SETBUDDYINT)) SetWindowTextA(buddy_, std::to_string(pos_).c_str());
  }

  void ReadBuddy() {
    if (!buddy_ || !(style() & UDS_SETBUDDYINT)) return;
    char buf[32] = {};
    GetWindowTextA(buddy_, buf, sizeof buf);
    char* end = nullptr;
    long v = std::strtol(buf, &end, 10);
    // Text without a leading number keeps the old position, while "42abc" reads as 42.
    if (end != buf) {
      pos_ = static_cast<int>(v);
      Clamp();
    }
  }

  bool horizontal_ = false;
  int lo_ = 100, hi_ = 0, pos_ = 0;
  HWND buddy_ = nullptr;
};

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<UpDown>(hwnd, msg, wp, lp); }

}  // namespace hv
