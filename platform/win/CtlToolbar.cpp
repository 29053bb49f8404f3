// The toolbar class over QToolBar: buttons from an image strip, states, separators, tooltips
// asked of the parent, customisation (add, remove, reorder, reset) and the layout saved in and
// restored from the settings store.
#include <QAction>
#include <QHelpEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <cstring>

#include "platform/sys/LastError.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"
#include "platform/win/CtlImageList.h"
#include "platform/win/CtlToolbar.h"
#include "platform/win/GdiImpl.h"

namespace hv {
namespace {

// One saved button: what TB_SAVERESTORE writes per button, in this order.
struct SavedButton {
  std::int32_t iBitmap;
  std::int32_t idCommand;
  BYTE fsState;
  BYTE fsStyle;
  // Spelled out and written as zeros, so the stored bytes hold no indeterminate padding.
  BYTE pad[2];
};
// The struct goes to the registry as raw bytes, 4 + 4 + 1 + 1 + 2 per button. Changing its layout
// changes how values already saved are read, so kSaveMagic would have to change with it.
static_assert(sizeof(SavedButton) == 12);
constexpr std::uint32_t kSaveMagic = 0x31425448;  // "HTB1"

// Answers Qt's tooltip event for the tool buttons. Rebuild installs it on each one; it reads the
// command id back from the button's action and has the toolbar ask the parent for the text.
class ToolTipFilter : public QObject {
 public:
  explicit ToolTipFilter(Toolbar* owner) : owner_(owner) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return false;
    auto* b = qobject_cast<QToolButton*>(o);
    if (!b || !b->defaultAction()) return false;
    std::string text = owner_->TipFor(b->defaultAction()->data().toInt());
    // True ends the event here, so a button without text shows nothing and Qt's own tooltip
    // handling is skipped.
    if (text.empty()) return true;
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), ToQt(text.c_str()), b);
    return true;
  }

 private:
  Toolbar* owner_;
};

}  // namespace

void Toolbar::Create(const CREATESTRUCTA&) {
  bar_ = new QToolBar;
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setIconSize(QSize(bitmapSize_.width(), bitmapSize_.height()));
  bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Attach(bar_);
  // A click on a button leaves the focus where it was (the editor a format button acts on).
  bar_->setFocusPolicy(Qt::NoFocus);
  tipFilter_ = new ToolTipFilter(this);
  // As a child of the bar the filter is deleted along with it.
  tipFilter_->setParent(bar_);
}

// Sends TTN_NEEDTEXTA to the window set by TB_SETPARENT, or else to the parent, and accepts the
// three forms of answer: a string resource id, a pointer, or text in szText. The struct starts
// zeroed, so no answer gives an empty string.
std::string Toolbar::TipFor(int id) {
  if (!(style() & TBSTYLE_TOOLTIPS)) return {};
  TOOLTIPTEXTA tt{};
  tt.hdr.hwndFrom = hwnd();
  tt.hdr.idFrom = static_cast<UINT_PTR>(id);
  tt.hdr.code = TTN_NEEDTEXTA;
  HWND p = notify_ ? notify_ : parent();
  if (IsWindow(p)) SendMessageA(p, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&tt));
  // A resource id travels in the pointer field as a small number. This test has to come before the
  // plain pointer case, which would read the id as an address.
  if (tt.lpszText && IS_INTRESOURCE(tt.lpszText)) {
    char buf[256] = {};
    if (tt.hinst) LoadStringA(tt.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(tt.lpszText)), buf, sizeof buf);
    return buf;
  }
  if (tt.lpszText) return tt.lpszText;
  // The parent may have filled szText to its last byte.
  tt.szText[sizeof tt.szText - 1] = '\0';
  return tt.szText;
}

// Takes the picture from the image lists once a normal list is set, and otherwise cuts it from the
// strip built by TB_ADDBITMAP. In the strip case an index with no picture gives an empty icon, so
// the button still exists.
QIcon Toolbar::IconFor(int index) const {
  if (IsImageList(images_)) {
    QIcon icon(QPixmap::fromImage(ImageListImage(images_, index)));
    // A mode without a picture of its own is left for Qt to derive from the normal one.
    if (QImage hot = ImageListImage(hotImages_, index); !hot.isNull()) icon.addPixmap(QPixmap::fromImage(hot), QIcon::Active);
    if (QImage off = ImageListImage(disabledImages_, index); !off.isNull()) icon.addPixmap(QPixmap::fromImage(off), QIcon::Disabled);
    return icon;
  }
  int w = bitmapSize_.width(), h = bitmapSize_.height();
  // With pictures 16 wide and a strip of 160, index 9 ends at 160 and passes, while index 10 would
  // end at 176 and is refused.
  if (index < 0 || strip_.isNull() || (index + 1) * w > strip_.width()) return QIcon();
  QImage img = strip_.copy(index * w, 0, w, std::min(h, strip_.height())).convertToFormat(QImage::Format_ARGB32);
  // The strip's light grey is the transparent colour of button images.
  QRgb key = qRgb(192, 192, 192);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // The mask leaves alpha out of the comparison. A matching pixel becomes 0, which is fully
      // transparent in ARGB32; a near grey such as 191 stays opaque.
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
  }
  return QIcon(QPixmap::fromImage(img));
}

// Throws away the bar's actions and makes them again from buttons_, which holds the real state. It
// must follow each change to the number, order or pictures of the buttons, because ShowState and
// TB_GETITEMRECT use one index for both buttons_ and actions_.
void Toolbar::Rebuild() {
  bar_->clear();
  actions_.clear();
  for (auto& b : buttons_) {
    QAction* a = nullptr;
    if (b.fsStyle & TBSTYLE_SEP) {
      a = bar_->addSeparator();
    } else {
      a = bar_->addAction(IconFor(b.iBitmap), QString());
      a->setData(b.idCommand);
      // The handler keeps the id, not a reference or an index, since buttons_ may be reordered or
      // reallocated before the click.
      int id = b.idCommand;
      QObject::connect(a, &QAction::triggered, bar_, [this, id] { Clicked(id); });
      if (auto* tb = qobject_cast<QToolButton*>(bar_->widgetForAction(a))) {
        tb->installEventFilter(tipFilter_);
        tb->setFocusPolicy(Qt::NoFocus);
        tb->setAutoRaise(style() & TBSTYLE_FLAT);
      }
    }
    // Separators are stored too, which keeps positions equal: after New, separator, Save,
    // actions_[2] is Save. The push comes before ShowState, which reads the new entry.
    actions_.push_back(a);
    ShowState(static_cast<int>(actions_.size()) - 1);
  }
}

// Copies one button's fsState to its action. It changes only what is shown, and setChecked does
// not emit triggered, so calling it cannot start Clicked.
void Toolbar::ShowState(int i) {
  const TBBUTTON& b = buttons_[static_cast<size_t>(i)];
  QAction* a = actions_[static_cast<size_t>(i)];
  a->setVisible(!(b.fsState & TBSTATE_HIDDEN));
  if (b.fsStyle & TBSTYLE_SEP) return;
  a->setEnabled(b.fsState & TBSTATE_ENABLED);
  // A check has an effect only on a checkable action, so this comes first. A plain button that is
  // pressed is drawn by setDown below instead.
  a->setCheckable(b.fsStyle & TBSTYLE_CHECK);
  a->setChecked(b.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED));
  if (auto* tb = qobject_cast<QToolButton*>(bar_->widgetForAction(a))) tb->setDown(b.fsState & TBSTATE_PRESSED);
}

// Finds the position of a command id, or -1. Separators are passed over because their idCommand
// could equal a real button's; with duplicate ids the first one wins.
int Toolbar::IndexOf(int id) const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (!(buttons_[i].fsStyle & TBSTYLE_SEP) && buttons_[i].idCommand == id) return static_cast<int>(i);
  }
  return -1;
}

// Runs when Qt reports a click: it updates fsState, shows it, and only then sends WM_COMMAND, so a
// parent that asks for the check state in its handler gets the new one.
void Toolbar::Clicked(int id) {
  int i = IndexOf(id);
  if (i < 0) return;
  TBBUTTON& b = buttons_[static_cast<size_t>(i)];
  if ((b.fsStyle & TBSTYLE_CHECK)) {
    if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP && (b.fsStyle & TBSTYLE_CHECK)) {
      for (auto& o : buttons_) {
        if (&o != &b && (o.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) o.fsState &= ~TBSTATE_CHECKED;
      }
      // A grouped button is set rather than flipped, so clicking the one already checked leaves it
      // checked.
      b.fsState |= TBSTATE_CHECKED;
    } else {
      b.fsState ^= TBSTATE_CHECKED;
    }
    // Qt has toggled the clicked action by itself before this point. Showing fsState again
    // overrides that, for example for a group button that was already checked and that Qt has just
    // unchecked.
    for (size_t k = 0; k < buttons_.size(); ++k) ShowState(static_cast<int>(k));
  } else {
    ShowState(i);
  }
  HWND p = notify_ ? notify_ : parent();
  // Only the low 16 bits of the id fit in wParam. The send comes last because the handler may
  // change the buttons, which would leave b dangling.
  if (IsWindow(p)) SendMessageA(p, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd()));
}

bool Toolbar::Insert(int at, const TBBUTTON& b) {
  // A position outside the list appends: with 5 buttons, both -1 and 9 become 5.
  if (at < 0 || at > static_cast<int>(buttons_.size())) at = static_cast<int>(buttons_.size());
  buttons_.insert(buttons_.begin() + at, b);
  Rebuild();
  return true;
}

// Changes one flag and leaves the others, then refreshes just that button, as neither count nor
// order has changed. An unknown id gives false, which the sender sees as FALSE.
bool Toolbar::SetStateBit(int id, BYTE bit, bool on) {
  int i = IndexOf(id);
  if (i < 0) return false;
  BYTE& s = buttons_[static_cast<size_t>(i)].fsState;
  s = on ? (s | bit) : (s & ~bit);
  ShowState(i);
  return true;
}

// Fills the header and sends the notification. Without a valid target window the result is 0,
// which the customisation dialog takes as a refusal or as the end of the offered buttons.
LRESULT Toolbar::Notify(UINT code, NMTOOLBARA* nm) {
  nm->hdr.hwndFrom = hwnd();
  nm->hdr.idFrom = static_cast<UINT_PTR>(id());
  nm->hdr.code = code;
  HWND p = notify_ ? notify_ : parent();
  return IsWindow(p) ? SendMessageA(p, WM_NOTIFY, nm->hdr.idFrom, reinterpret_cast<LPARAM>(nm)) : 0;
}

// Writes the magic followed by one 12-byte record per button, so 3 buttons take 4 + 36 = 40 bytes.
// dwData and iString are not stored; Restore takes them from the current buttons.
bool Toolbar::Save(const TBSAVEPARAMSA& sp) {
  std::vector<BYTE> data(sizeof kSaveMagic);
  std::memcpy(data.data(), &kSaveMagic, sizeof kSaveMagic);
  for (const auto& b : buttons_) {
    // Pressed is a passing state, so a restored button does not come back held down.
    SavedButton s{b.iBitmap, b.idCommand, static_cast<BYTE>(b.fsState & ~TBSTATE_PRESSED), b.fsStyle, {0, 0}};
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    data.insert(data.end(), p, p + sizeof s);
  }
  HKEY key = nullptr;
  if (RegCreateKeyExA(sp.hkr, sp.pszSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return false;
  LONG r = RegSetValueExA(key, sp.pszValueName, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// Reads the whole value into a separate list before touching buttons_, so each early return leaves
// the toolbar unchanged. A size of 40 passes the check, since 36 divides by 12, and 41 fails. A
// value holding just the magic restores an empty toolbar.
bool Toolbar::Restore(const TBSAVEPARAMSA& sp) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(sp.hkr, sp.pszSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  // The first query, without a buffer, only gets the size; the second fetches the bytes.
  LONG r = RegQueryValueExA(key, sp.pszValueName, nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size);
  if (r == ERROR_SUCCESS && size) r = RegQueryValueExA(key, sp.pszValueName, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  // A damaged value leaves the toolbar as it is.
  if (r != ERROR_SUCCESS || type != REG_BINARY || size < sizeof kSaveMagic ||
      (size - sizeof kSaveMagic) % sizeof(SavedButton) != 0) {
    return false;
  }
  std::uint32_t magic = 0;
  std::memcpy(&magic, data.data(), sizeof magic);
  if (magic != kSaveMagic) return false;
  std::vector<TBBUTTON> next;
  for (size_t off = sizeof kSaveMagic; off < size; off += sizeof(SavedButton)) {
    SavedButton s;
    std::memcpy(&s, data.data() + off, sizeof s);
    TBBUTTON b{};
    b.iBitmap = s.iBitmap;
    b.idCommand = s.idCommand;
    b.fsState = s.fsState;
    b.fsStyle = s.fsStyle;
    // Keep what the program attached to a button it still has.
    if (int i = IndexOf(b.idCommand); i >= 0 && !(b.fsStyle & TBSTYLE_SEP)) {
      b.dwData = buttons_[static_cast<size_t>(i)].dwData;
      b.iString = buttons_[static_cast<size_t>(i)].iString;
    }
    next.push_back(b);
  }
  // The swap has to wait until the loop is done, because IndexOf searches the old layout for the
  // data to carry over.
  buttons_ = std::move(next);
  Rebuild();
  return true;
}

// Messages that change the list, its pictures or its order end in Rebuild; those that change one
// button's state end in ShowState. TB_DELETEBUTTON, TB_GETBUTTON and TB_GETITEMRECT take a
// position, while the state messages take a command id.
LRESULT Toolbar::Proc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case TB_BUTTONSTRUCTSIZE:
      return 0;
    case TB_SETBITMAPSIZE:
      bitmapSize_ = QSize(LOWORD(lp), HIWORD(lp));
      bar_->setIconSize(bitmapSize_);
      // The width decides where each picture starts in the strip, so the icons have to be cut
      // again.
      Rebuild();
      return TRUE;
    case TB_SETBUTTONSIZE:
      return TRUE;
    case TB_ADDBITMAP: {
      auto* ab = reinterpret_cast<const TBADDBITMAP*>(lp);
      if (!ab) return -1;
      // With a module, nID is a resource id; without one it is the bitmap handle itself.
      HBITMAP bmp = ab->hInst ? LoadBitmapA(ab->hInst, MAKEINTRESOURCEA(static_cast<WORD>(ab->nID)))
                              : reinterpret_cast<HBITMAP>(ab->nID);
      auto* b = FindHandle<GdiBitmap>(bmp, HandleKind::Bitmap);
      if (!b) return -1;
      // The index of the first picture added, which is also the result: a strip of 160 with
      // pictures 16 wide gives 10. The max avoids dividing by a width of zero.
      int first = strip_.isNull() ? 0 : strip_.width() / std::max(1, bitmapSize_.width());
      QImage next(strip_.width() + b->image.width(), std::max(strip_.height(), b->image.height()), QImage::Format_RGB32);
      // Filling with the transparent grey makes the space under a shorter bitmap vanish from the
      // icons.
      next.fill(qRgb(192, 192, 192));
      QPainter p(&next);
      if (!strip_.isNull()) p.drawImage(0, 0, strip_);
      p.drawImage(strip_.isNull() ? 0 : strip_.width(), 0, b->image);
      p.end();
      strip_ = next;
      // Only the bitmap loaded here is deleted; a handle passed in still belongs to the sender.
      if (ab->hInst) DeleteObject(bmp);
      Rebuild();
      return first;
    }
    case TB_ADDBUTTONSA: {
      auto* b = reinterpret_cast<LPCTBBUTTON>(lp);
      if (!b) return FALSE;
      // lp has to point at wp consecutive entries. They are added together, so one Rebuild serves
      // them all.
      buttons_.insert(buttons_.end(), b, b + wp);
      Rebuild();
      return TRUE;
    }
    case TB_INSERTBUTTONA:
      return lp ? Insert(static_cast<int>(wp), *reinterpret_cast<LPCTBBUTTON>(lp)) : FALSE;
    case TB_DELETEBUTTON:
      if (wp >= buttons_.size()) return FALSE;
      buttons_.erase(buttons_.begin() + static_cast<ptrdiff_t>(wp));
      Rebuild();
      return TRUE;
    case TB_GETBUTTON:
      if (wp >= buttons_.size() || !lp) return FALSE;
      *reinterpret_cast<TBBUTTON*>(lp) = buttons_[wp];
      return TRUE;
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(buttons_.size());
    case TB_COMMANDTOINDEX:
      // The customisation dialog relies on the -1 for an absent id to tell which offered buttons
      // it can still list.
      return IndexOf(static_cast<int>(wp));
    case TB_ENABLEBUTTON:
      return SetStateBit(static_cast<int>(wp), TBSTATE_ENABLED, LOWORD(lp) != 0);
    case TB_CHECKBUTTON:
      return SetStateBit(static_cast<int>(wp), TBSTATE_CHECKED, LOWORD(lp) != 0);
    case TB_PRESSBUTTON:
      return SetStateBit(static_cast<int>(wp), TBSTATE_PRESSED, LOWORD(lp) != 0);
    case TB_HIDEBUTTON:
      return SetStateBit(static_cast<int>(wp), TBSTATE_HIDDEN, LOWORD(lp) != 0);
    case TB_INDETERMINATE:
      return SetStateBit(static_cast<int>(wp), TBSTATE_INDETERMINATE, LOWORD(lp) != 0);
    case TB_ISBUTTONENABLED: case TB_ISBUTTONCHECKED: case TB_ISBUTTONPRESSED: case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
      int i = IndexOf(static_cast<int>(wp));
      if (i < 0) return FALSE;
      BYTE bit = msg == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                 : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED : msg == TB_ISBUTTONHIDDEN ? TBSTATE_HIDDEN
                                                                                          : TBSTATE_INDETERMINATE;
      return (buttons_[static_cast<size_t>(i)].fsState & bit) ? TRUE : FALSE;
    }
    case TB_GETSTATE: {
      int i = IndexOf(static_cast<int>(wp));
      return i < 0 ? -1 : buttons_[static_cast<size_t>(i)].fsState;
    }
    case TB_SETSTATE: {
      int i = IndexOf(static_cast<int>(wp));
      if (i < 0) return FALSE;
      buttons_[static_cast<size_t>(i)].fsState = static_cast<BYTE>(LOWORD(lp));
      ShowState(i);
      return TRUE;
    }
    case TB_GETITEMRECT: {
      if (wp >= buttons_.size() || !lp) return FALSE;
      QRect r = bar_->actionGeometry(actions_[wp]);
      *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      return TRUE;
    }
    case TB_SAVERESTOREA:
      if (!lp) return FALSE;
      return wp ? Save(*reinterpret_cast<const TBSAVEPARAMSA*>(lp)) : Restore(*reinterpret_cast<const TBSAVEPARAMSA*>(lp));
    case TB_CUSTOMIZE:
      RunToolbarCustomize(this);
      return 0;
    case TB_AUTOSIZE: {
      // Across the top of the parent's client area, as high as the buttons.
      RECT rc;
      GetClientRect(parent(), &rc);
      int h = bar_->sizeHint().height();
      // The client rectangle starts at 0, so rc.right is its full width.
      if (!(style() & CCS_NORESIZE)) SetWindowPos(hwnd(), nullptr, 0, 0, rc.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case TB_SETPARENT: {
      HWND old = notify_ ? notify_ : parent();
      // This redirects the toolbar's messages without moving the window; a null handle sends them
      // to the real parent again.
      notify_ = reinterpret_cast<HWND>(wp);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_SETIMAGELIST: case TB_SETHOTIMAGELIST: case TB_SETDISABLEDIMAGELIST: {
      // The reference lets the same code serve all three lists. The old list is returned to the
      // sender and not destroyed here.
      HIMAGELIST& slot = msg == TB_SETIMAGELIST ? images_ : msg == TB_SETHOTIMAGELIST ? hotImages_ : disabledImages_;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lp);
      int cx = 0, cy = 0;
      // Only the normal list sets the picture size; the hot and disabled lists have to fit it.
      if (msg == TB_SETIMAGELIST && ImageList_GetIconSize(slot, &cx, &cy)) {
        bitmapSize_ = QSize(cx, cy);
        bar_->setIconSize(bitmapSize_);
      }
      Rebuild();
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(hotImages_);
    case TB_GETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(disabledImages_);
    case TB_GETTOOLTIPS: case TB_SETTOOLTIPS: case TB_ADDSTRINGA: case TB_SETROWS: case TB_GETROWS:
      return 0;
    case WM_ERASEBKGND:
      if (style() & TBSTYLE_CUSTOMERASE) {
        NMCUSTOMDRAW cd{};
        cd.dwDrawStage = CDDS_PREERASE;
        cd.hdc = reinterpret_cast<HDC>(wp);
        GetClientRect(hwnd(), &cd.rc);
        // The parent has painted the background itself, and 1 tells Windows that erasing is done.
        if (NotifyParent(NM_CUSTOMDRAW, &cd) & CDRF_SKIPDEFAULT) return 1;
      }
      return Control::Proc(msg, wp, lp);
    default:
      return Control::Proc(msg, wp, lp);
  }
}

LRESULT ToolbarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<Toolbar>(hwnd, msg, wp, lp); }

}  // namespace hv

// The order of the messages matters: the picture size before the bitmap, whose index is worked out
// from that size, then the buttons, and TB_AUTOSIZE last, because the height comes from the
// finished bar.
HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int bitmaps, HINSTANCE bmInst, UINT_PTR bmId,
                     LPCTBBUTTON buttons, int count, int, int, int dxBitmap, int dyBitmap, UINT) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAME, "", style | WS_CHILD, 0, 0, 100, 30, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  if (!tb) return nullptr;
  // If either size is 0, the toolbar keeps its default of 16 by 15.
  if (dxBitmap && dyBitmap) SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELPARAM(static_cast<WORD>(dxBitmap), static_cast<WORD>(dyBitmap)));
  if (bitmaps > 0) {
    TBADDBITMAP ab{bmInst, bmId};
    SendMessageA(tb, TB_ADDBITMAP, static_cast<WPARAM>(bitmaps), reinterpret_cast<LPARAM>(&ab));
  }
  if (buttons && count > 0) SendMessageA(tb, TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons));
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  return tb;
}

void InitCommonControls() { hv::RegisterControlClasses(); }
