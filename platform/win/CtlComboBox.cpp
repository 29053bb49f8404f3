// The combo box class over QComboBox: drop-down and drop-down list (a simple combo box is shown
// as a drop-down), sorted or not, item data, owner-drawn items and the CBN_ notifications.
// A drop-down box's text field is an edit window of its own (child id 1001) laid over the
// QComboBox's field: programs subclass it, send it edit messages and give it the focus; the
// box forwards its text messages there and turns the edit's notifications into its own.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStylePainter>
#include <algorithm>

#include "platform/win/CtlOwnerDraw.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// Answers Win32 combo box messages with a QComboBox. Messages enter through Combo::Proc, while the
// ComboWidget calls back into its Combo when the list opens or closes and when an owner-drawn
// field needs painting. Boxes other than drop-down lists also have an edit child: the current item
// is copied into it, and its notifications and list keys come back to the box. Both directions
// share the quiet_ flag, which keeps changes made by the program from being reported as the
// user's. Create has to run before WM_CREATE is handled, because that step uses the widget and the
// field height set there.
class Combo;

class ComboWidget : public QComboBox {
 public:
  explicit ComboWidget(Combo* owner) : owner_(owner) {}
  // Overriding the two virtuals catches a list opened by a click inside Qt as well as one opened
  // by a message or a key, so dropped_ and the notifications follow both.
  void showPopup() override;
  void hidePopup() override;
  // Set by Combo::Create after construction; together with editChild it picks one of three ways to
  // paint in paintEvent.
  bool ownerDraw = false;
  bool editChild = false;  // the field is covered by the box's edit window

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // Used without a null check when the list opens or closes and when an owner-drawn field is
  // painted, so the Combo has to exist as long as those can happen.
  Combo* owner_;
};

class Combo : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    DWORD s = static_cast<DWORD>(cs.style);
    ownerDraw_ = (s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    // An owner-drawn box without CBS_HASSTRINGS keeps no text: the lp of CB_ADDSTRING is the
    // item's data. Adding 0x1234 there stores an empty text and the data 0x1234, and searching and
    // reading go by that value.
    strings_ = !ownerDraw_ || (s & CBS_HASSTRINGS);
    // Kept because WM_CREATE shrinks the window to the field; CB_GETDROPPEDCONTROLRECT still needs
    // the full height.
    listHeight_ = cs.cy;
    auto* c = new ComboWidget(this);
    combo_ = c;
    c->ownerDraw = ownerDraw_;
    // The text field of a drop-down box is the edit child made at WM_CREATE.
    c->editChild = (s & 3) != CBS_DROPDOWNLIST;
    c->setEditable(false);
    c->setInsertPolicy(QComboBox::NoInsert);
    // The rows that fit the given height, less one for the field. With a font height of 16 a row
    // is 18, so a height of 100 gives 100 / 18 - 1 = 4 rows; the result is at least 3.
    c->setMaxVisibleItems(std::max(3, cs.cy / std::max(1, QFontMetrics(c->font()).height() + 2) - 1));
    delegate_ = new ItemDelegate(hwnd(), ODT_COMBOBOX, ownerDraw_, c);
    c->setItemDelegate(delegate_);
    // Qt sends this signal for changes made by code too, hence the quiet_ test. The edit is filled
    // before the parent is told, so a CBN_SELCHANGE handler that reads the text finds the new
    // item.
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [this] {
      if (quiet_) return;
      ShowSelectionInEdit();
      NotifyCommand(CBN_SELCHANGE);
    });
    // Qt emits activated just for a choice by the user, even of the item already current, so it
    // needs no quiet_ test.
    QObject::connect(c, &QComboBox::activated, c, [this] { NotifyCommand(CBN_SELENDOK); });
    Attach(c);
    if (c->editChild) c->setFocusPolicy(Qt::NoFocus);  // the edit takes the focus
    if (ownerDraw_) {
      itemHeight_ = MeasureItem(hwnd(), ODT_COMBOBOX, 0, 0, QFontMetrics(c->font()).height() + 2);
      delegate_->fixedHeight = itemHeight_;
      // Index -1 stands for the selection field. The 6 pixels of padding are the same in
      // CB_SETITEMHEIGHT and are taken off again in CB_GETITEMHEIGHT: a measured 20 makes a field
      // of 26.
      fieldHeight_ = MeasureItem(hwnd(), ODT_COMBOBOX, static_cast<int>(-1), 0, itemHeight_) + 6;
    }
  }

  UINT ColorMessage() const override { return WM_CTLCOLOREDIT; }

  // The window is tested on each call because a program can destroy the edit by itself. Null also
  // means a drop-down list, and callers then work on the list's current item instead.
  HWND Edit() const { return edit_ && IsWindow(edit_) ? edit_ : nullptr; }

  // Keys the edit child leaves to its box: F4 and Alt+Up/Down open or close the list, Up and
  // Down step through it, and Enter or Esc close an open list.
  bool EditKey(UINT vk) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    // F4 counts without Alt here, which leaves Alt+F4 to close the window.
    if ((vk == VK_F4 && !alt) || ((vk == VK_DOWN || vk == VK_UP) && alt)) {
      if (dropped_) combo_->hidePopup();
      else combo_->showPopup();
      return true;
    }
    if ((vk == VK_RETURN || vk == VK_ESCAPE) && dropped_) {
      combo_->hidePopup();
      if (vk == VK_RETURN) NotifyCommand(CBN_SELENDOK);
      return true;
    }
    if (vk == VK_UP || vk == VK_DOWN) {
      const int n = combo_->count();
      // The key is used up even with an empty list, so the edit does not move its caret with it.
      if (n == 0) return true;
      const int cur = combo_->currentIndex();
      // With five items and row 4 current, Down gives clamp(5, 0, 4) = 4 and nothing is sent. With
      // no current item either key picks row 0.
      const int next = cur < 0 ? 0 : std::clamp(cur + (vk == VK_DOWN ? 1 : -1), 0, n - 1);
      if (next != cur) combo_->setCurrentIndex(next);  // shows the item and tells the parent
      return true;
    }
    return false;
  }

  // The edit's focus notifications are the box's: it has the focus while the edit has it.
  void EditFocus(bool got) {
    if (got) {
      // A focus that went from the edit to the box and back was not reported as lost, so it must
      // not be reported as gained again.
      if (!hasFocus_) {
        hasFocus_ = true;
        NotifyCommand(CBN_SETFOCUS);
      }
      return;
    }
    // A move between the box and its own edit is no loss of focus for the parent, so the present
    // focus window decides.
    const HWND now = GetFocus();
    if (now == hwnd() || (now && now == Edit())) return;
    hasFocus_ = false;
    // Closing the list first makes CBN_CLOSEUP arrive before CBN_KILLFOCUS.
    if (dropped_) combo_->hidePopup();
    NotifyCommand(CBN_KILLFOCUS);
  }

  void DroppedDown(bool down) {
    // Set before the notification, so a handler that sends CB_GETDROPPEDSTATE gets the new state.
    dropped_ = down;
    NotifyCommand(down ? CBN_DROPDOWN : CBN_CLOSEUP);
  }

  // Draws the selection field of an owner-drawn combo box through the parent.
  void PaintField(QPainter& p, const QRect& r) {
    int cur = combo_->currentIndex();
    QImage img(r.size(), QImage::Format_RGB32);
    // The parent may leave parts of the field undrawn; those show the base colour instead of
    // uninitialised pixels.
    img.fill(combo_->palette().color(QPalette::Base));
    HDC dc = CreateDcOver(&img, 96);
    // The image starts at 0,0 but the parent draws in the box's coordinates. For a field at 3,3
    // the shifted origin puts the logical point 3,3 on pixel 0,0.
    SetViewportOrgEx(dc, -r.left(), -r.top(), nullptr);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(id());
    // With no current item this becomes 0xFFFFFFFF, and itemData below is 0.
    dis.itemID = static_cast<UINT>(cur);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = UINT{ODS_COMBOBOXEDIT} | (GetFocus() == hwnd() ? UINT{ODS_SELECTED | ODS_FOCUS} : 0u) |
                    (IsWindowEnabled(hwnd()) ? 0u : UINT{ODS_DISABLED});
    dis.hwndItem = hwnd();
    dis.hDC = dc;
    // QRect's right and bottom are inclusive while RECT's are not: a field from 3 with width 100
    // has right() 102 and needs 103.
    dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    dis.itemData = cur >= 0 ? ItemData(cur) : 0;
    SendMessageA(parent(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    DeleteDC(dc);
    p.drawImage(r.topLeft(), img);
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Taken before the message acts. CB_DELETESTRING therefore asks the widget again for the count
    // it returns.
    int count = combo_->count();
    // The signed comparison refuses a wp of -1, which would otherwise be a huge index.
    auto validIndex = [&](WPARAM i) { return static_cast<INT_PTR>(i) >= 0 && static_cast<INT_PTR>(i) < count; };
    switch (msg) {
      case WM_CREATE: {
        // The window is as high as the selection field; the template's height is the list's.
        int field = fieldHeight_ ? fieldHeight_ : combo_->sizeHint().height();
        RECT rc;
        GetWindowRect(hwnd(), &rc);
        SetWindowPos(hwnd(), nullptr, 0, 0, rc.right - rc.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Made after the resize, since the edit is placed by the client area of the final field.
        if (combo_->editChild) CreateEditChild();
        return 0;
      }
      case WM_SIZE:
        PlaceEdit(LOWORD(lp), HIWORD(lp));
        return Control::Proc(msg, wp, lp);
      case WM_ENABLE:
        // The edit has an enabled state of its own, which also decides whether it asks for edit or
        // static colours.
        if (HWND e = Edit()) EnableWindow(e, static_cast<BOOL>(wp));
        return Control::Proc(msg, wp, lp);
      case WM_SETFONT:
        if (HWND e = Edit()) SendMessageA(e, WM_SETFONT, wp, lp);
        return Control::Proc(msg, wp, lp);
      case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC:
        // The edit asks its box; the box's parent answers for the box.
        return SendMessageA(parent(), msg, wp, reinterpret_cast<LPARAM>(hwnd()));
      case WM_COMMAND:
        // Commands from other windows go on to the base class. From the edit, notifications
        // without a case here, such as EN_MAXTEXT, end at the box.
        if (HWND e = Edit(); e && reinterpret_cast<HWND>(lp) == e) {
          switch (HIWORD(wp)) {
            // A single-line edit reports text set by the program too. Picking an item fills the
            // edit and so raises EN_CHANGE, which would look like typing to the parent without
            // this test.
            case EN_CHANGE: if (!quiet_) NotifyCommand(CBN_EDITCHANGE); break;
            case EN_UPDATE: if (!quiet_) NotifyCommand(CBN_EDITUPDATE); break;
            case EN_SETFOCUS: EditFocus(true); break;
            case EN_KILLFOCUS: EditFocus(false); break;
            default: break;
          }
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case WM_GETDLGCODE:
        // Enter and Esc are claimed just while the list is open; otherwise a dialog uses them for
        // its default and cancel buttons.
        return DLGC_WANTCHARS | DLGC_WANTARROWS |
               ((lp && reinterpret_cast<const MSG*>(lp)->message == WM_KEYDOWN && dropped_ &&
                 (reinterpret_cast<const MSG*>(lp)->wParam == VK_RETURN || reinterpret_cast<const MSG*>(lp)->wParam == VK_ESCAPE))
                    ? DLGC_WANTMESSAGE
                    : 0);
      case CB_ADDSTRING:
        // Sorting applies to CB_ADDSTRING alone; CB_INSERTSTRING puts the item where it is told
        // even in a sorted box.
        return Insert(-1, lp, (style() & CBS_SORT) != 0);
      case CB_INSERTSTRING:
        return Insert(static_cast<int>(static_cast<INT_PTR>(wp)), lp, false);
      case CB_DELETESTRING:
        if (!validIndex(wp)) return CB_ERR;
        DeleteItem(static_cast<int>(wp));
        return combo_->count();
      // Items go from the last to the first, so the remaining rows keep their numbers while the
      // parent receives WM_DELETEITEM for each.
      case CB_RESETCONTENT: {
        while (combo_->count()) DeleteItem(combo_->count() - 1);
        SetEditText("");
        return CB_OKAY;
      }
      case CB_GETCOUNT:
        return count;
      case CB_GETCURSEL:
        return combo_->currentIndex() >= 0 ? combo_->currentIndex() : CB_ERR;
      case CB_SETCURSEL: {
        // A selection made by the program sends no CBN_SELCHANGE.
        Quiet q(this);
        INT_PTR i = static_cast<INT_PTR>(wp);
        // An index out of range clears the selection as -1 does: with three items, 3 leaves
        // nothing selected and returns CB_ERR.
        if (i < 0 || i >= count) {
          combo_->setCurrentIndex(-1);
          SetEditText("");
          return CB_ERR;
        }
        combo_->setCurrentIndex(static_cast<int>(i));
        // The signal handler that normally fills the edit is muted by q, so it is done here.
        ShowSelectionInEdit();
        return i;
      }
      case CB_GETLBTEXT: {
        if (!validIndex(wp)) return CB_ERR;
        if (!strings_) {
          ULONG_PTR d = ItemData(static_cast<int>(wp));
          if (lp) std::memcpy(reinterpret_cast<void*>(lp), &d, sizeof d);
          return sizeof(ULONG_PTR);
        }
        std::string t = FromQt(combo_->itemText(static_cast<int>(wp)));
        // The message carries no buffer size: the caller must have room for CB_GETLBTEXTLEN plus
        // one byte for the terminating zero.
        if (lp) std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
      }
      case CB_GETLBTEXTLEN:
        if (!validIndex(wp)) return CB_ERR;
        return strings_ ? static_cast<LRESULT>(FromQt(combo_->itemText(static_cast<int>(wp))).size())
                        : static_cast<LRESULT>(sizeof(ULONG_PTR));
      case CB_GETITEMDATA:
        return validIndex(wp) ? static_cast<LRESULT>(ItemData(static_cast<int>(wp))) : CB_ERR;
      case CB_SETITEMDATA:
        if (!validIndex(wp)) return CB_ERR;
        combo_->setItemData(static_cast<int>(wp), QVariant::fromValue<qulonglong>(static_cast<ULONG_PTR>(lp)), kItemDataRole);
        return CB_OKAY;
      case CB_FINDSTRING: case CB_FINDSTRINGEXACT: case CB_SELECTSTRING: {
        int found = Find(static_cast<int>(static_cast<INT_PTR>(wp)), lp, msg == CB_FINDSTRINGEXACT);
        // This search matches beginnings, like CB_FINDSTRING. A miss returns CB_ERR and leaves the
        // selection as it was.
        if (msg == CB_SELECTSTRING && found >= 0) {
          Quiet q(this);
          combo_->setCurrentIndex(found);
          ShowSelectionInEdit();
        }
        return found;
      }
      case CB_SHOWDROPDOWN:
        if (wp) combo_->showPopup();
        else combo_->hidePopup();
        return TRUE;
      case CB_GETDROPPEDSTATE:
        return dropped_;
      case CB_GETDROPPEDCONTROLRECT: {
        if (!lp) return CB_ERR;
        RECT rc;
        GetWindowRect(hwnd(), &rc);
        rc.bottom = rc.top + listHeight_;
        *reinterpret_cast<RECT*>(lp) = rc;
        return CB_OKAY;
      }
      case CB_LIMITTEXT:
        if (HWND e = Edit()) SendMessageA(e, EM_LIMITTEXT, wp, 0);
        return TRUE;
      case CB_GETEDITSEL: {
        HWND e = Edit();
        if (!e) return CB_ERR;
        DWORD a = 0, b = 0;
        SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        if (wp) *reinterpret_cast<DWORD*>(wp) = a;
        if (lp) *reinterpret_cast<DWORD*>(lp) = b;
        // The return value has 16 bits for each position; larger ones come whole through the two
        // pointers.
        return MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
      }
      case CB_SETEDITSEL: {
        HWND e = Edit();
        if (!e) return CB_ERR;
        // The halves are read as signed so that -1 keeps its meaning: 0 and 0xFFFF become 0 and
        // -1, which the edit takes as its whole text. Read unsigned, the end would be position
        // 65535.
        const int a = static_cast<SHORT>(LOWORD(lp)), b = static_cast<SHORT>(HIWORD(lp));
        SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(a)), b);
        return TRUE;
      }
      case CB_SETITEMHEIGHT:
        if (static_cast<INT_PTR>(wp) == -1) {
          fieldHeight_ = LOWORD(lp) + 6;
          RECT rc;
          GetWindowRect(hwnd(), &rc);
          SetWindowPos(hwnd(), nullptr, 0, 0, rc.right - rc.left, fieldHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
          itemHeight_ = LOWORD(lp);
          delegate_->fixedHeight = itemHeight_;
        }
        return CB_OKAY;
      case CB_GETITEMHEIGHT:
        if (static_cast<INT_PTR>(wp) == -1) {
          RECT rc;
          GetClientRect(hwnd(), &rc);
          return rc.bottom - 6;
        }
        // Zero means that no height was measured or set, so the font's row height serves, the same
        // value Create offers as the default when it measures.
        return itemHeight_ ? itemHeight_ : QFontMetrics(combo_->font()).height() + 2;
      case CB_SETEXTENDEDUI:
        extendedUi_ = wp != 0;
        return CB_OKAY;
      case CB_GETEXTENDEDUI:
        return extendedUi_;
      case CB_SETDROPPEDWIDTH:
        combo_->view()->setMinimumWidth(static_cast<int>(wp));
        return static_cast<LRESULT>(wp);
      case CB_GETDROPPEDWIDTH:
        return std::max(combo_->view()->minimumWidth(), combo_->width());
      case CB_GETTOPINDEX: case CB_SETTOPINDEX: case CB_SETHORIZONTALEXTENT: case CB_GETHORIZONTALEXTENT:
      case CB_SETLOCALE: case CB_GETLOCALE:
        return 0;
      case CB_INITSTORAGE:
        return count + static_cast<LRESULT>(wp);
      case CB_DIR:
        return CB_ERR;
      case WM_SETTEXT: {
        DefWindowProcA(hwnd(), msg, wp, lp);
        QString t = ToQt(reinterpret_cast<LPCSTR>(lp));
        if (Edit()) {
          SetEditText(lp ? reinterpret_cast<LPCSTR>(lp) : "");
          return TRUE;
        }
        // Without an edit, setting the text selects the item that equals it, ignoring case.
        // Unknown text returns CB_ERR and keeps the selection.
        int i = combo_->findText(t, Qt::MatchFixedString);
        if (i < 0) return CB_ERR;
        Quiet q(this);
        combo_->setCurrentIndex(i);
        return TRUE;
      }
      case WM_GETTEXT:
        return CopyOut(CurrentText(), reinterpret_cast<LPSTR>(lp), static_cast<int>(wp));
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(CurrentText().size());
      case WM_SETFOCUS:
        if (HWND e = Edit()) {
          // The box hands the focus on to its edit, all of its text selected.
          SendMessageA(e, EM_SETSEL, 0, -1);
          // The edit answers with EN_SETFOCUS, from which EditFocus sends CBN_SETFOCUS; sending it
          // here as well would report the focus twice.
          SetFocus(e);
          return 0;
        }
        hasFocus_ = true;
        NotifyCommand(CBN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        if (Edit()) {
          // wp is the window that gets the focus; a hand-over to the box's own edit is not a loss.
          if (reinterpret_cast<HWND>(wp) != Edit()) EditFocus(false);
          return 0;
        }
        hasFocus_ = false;
        if (dropped_) combo_->hidePopup();
        NotifyCommand(CBN_KILLFOCUS);
        return 0;
      case WM_KEYDOWN:
        if (Edit()) {
          // A key declined here goes to the edit, which asks EditKey once more through
          // ComboEditKey. It is declined again and then handled as an ordinary edit key.
          if (EditKey(static_cast<UINT>(wp))) return 0;
          return SendMessageA(Edit(), msg, wp, lp);
        }
        if (wp == VK_F4 || ((wp == VK_DOWN || wp == VK_UP) && GetKeyState(VK_MENU) < 0)) {
          if (dropped_) combo_->hidePopup();
          else combo_->showPopup();
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case WM_CHAR: case WM_KEYUP:
        // Keys that reach the box of a drop-down go to its text field.
        if (HWND e = Edit()) return SendMessageA(e, msg, wp, lp);
        return Control::Proc(msg, wp, lp);
      case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
        if (HWND e = Edit(); e && GetFocus() != e) SetFocus(e);
        return Control::Proc(msg, wp, lp);
      // The items go before the base class ends the window, while WM_DELETEITEM can still name it
      // and its parent can free the item data.
      case WM_NCDESTROY:
        while (combo_ && combo_->count()) DeleteItem(combo_->count() - 1);
        return Control::Proc(msg, wp, lp);
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  // Sets quiet_ for a scope and puts back the former value, not false. CB_SETCURSEL holds one
  // while SetEditText makes another; ending the inner one must not let notifications through
  // early.
  struct Quiet {
    explicit Quiet(Combo* c) : c_(c), was_(c->quiet_) { c->quiet_ = true; }
    ~Quiet() { c_->quiet_ = was_; }
    Combo* c_;
    bool was_;
  };

  void CreateEditChild() {
    DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    if (style() & CBS_UPPERCASE) es |= ES_UPPERCASE;
    if (style() & CBS_LOWERCASE) es |= ES_LOWERCASE;
    // The id, together with the parent's class name, is how the edit knows that it belongs to a
    // combo box. It starts with no size; PlaceEdit gives it one.
    edit_ = CreateWindowExA(0, "Edit", "", es, 0, 0, 0, 0, hwnd(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), nullptr, nullptr);
    // The box still works without the edit: Edit() stays null and text and keys are handled on the
    // list.
    if (!edit_) return;
    // Children go below their siblings; the edit lies over the box's own field.
    if (Window* w = FindWindowObj(edit_); w && w->widget) w->widget->raise();
    if (font_) SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    RECT rc;
    GetClientRect(hwnd(), &rc);
    PlaceEdit(rc.right, rc.bottom);
  }

  // The edit covers the field of the box as the style draws an editable one.
  void PlaceEdit(int width, int height) {
    HWND e = Edit();
    if (!e) return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo_);
    // The QComboBox itself is not editable, so the flag is set by hand. paintEvent draws the frame
    // with the same flag; the two must agree or the edit would not fit the drawn field.
    opt.editable = true;
    opt.rect = QRect(0, 0, width, height);
    QRect f = combo_->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo_);
    MoveWindow(e, f.left(), f.top(), f.width(), f.height(), TRUE);
  }

  void SetEditText(const char* text) {
    HWND e = Edit();
    if (!e) return;
    Quiet q(this);
    SetWindowTextA(e, text);
  }

  // The list's current item shown in the edit, all of it selected.
  void ShowSelectionInEdit() {
    HWND e = Edit();
    if (!e) return;
    const int cur = combo_->currentIndex();
    // The temporary string lives until the call returns; its c_str() must not be kept in a
    // variable beyond this statement.
    SetEditText(cur >= 0 && strings_ ? FromQt(combo_->itemText(cur)).c_str() : "");
    if (cur >= 0) SendMessageA(e, EM_SETSEL, 0, -1);
  }

  std::string CurrentText() const {
    if (HWND e = Edit()) {
      // GetWindowTextA counts the terminating zero in the buffer size but not in its result: five
      // characters need a buffer of 6, and the string is then cut back to 5.
      std::string t(static_cast<size_t>(GetWindowTextLengthA(e)) + 1, '\0');
      t.resize(static_cast<size_t>(GetWindowTextA(e, t.data(), static_cast<int>(t.size()))));
      return t;
    }
    int i = combo_->currentIndex();
    return i >= 0 && strings_ ? FromQt(combo_->itemText(i)) : std::string();
  }

  ULONG_PTR ItemData(int row) const {
    return static_cast<ULONG_PTR>(combo_->itemData(row, kItemDataRole).toULongLong());
  }

  LRESULT Insert(int at, LPARAM lp, bool sorted) {
    QString text;
    ULONG_PTR data = 0;
    if (strings_) text = ToQt(reinterpret_cast<LPCSTR>(lp));
    else data = static_cast<ULONG_PTR>(lp);
    int n = combo_->count();
    if (sorted) {
      // The new item goes before the first one that is greater, so equal items keep the order in
      // which they were added: "b" added to a, B, c lands at row 2.
      at = n;
      for (int r = 0; r < n; ++r) {
        int cmp;
        if (strings_) {
          cmp = QString::compare(text, combo_->itemText(r), Qt::CaseInsensitive);
        } else {
          // The new item has no row yet, hence -1 for the first one. A negative answer from the
          // parent puts it before row r.
          COMPAREITEMSTRUCT ci{ODT_COMBOBOX, static_cast<UINT>(id()), hwnd(), static_cast<UINT>(-1), data,
                               static_cast<UINT>(r), ItemData(r), 0};
          cmp = static_cast<int>(SendMessageA(parent(), WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci)));
        }
        if (cmp < 0) { at = r; break; }
      }
    }
    if (at < 0 || at > n) {
      // Just -1 means the end. With three items, 3 is a valid place too, while -2 and 4 are
      // refused.
      if (at != -1) return CB_ERR;
      at = n;
    }
    Quiet q(this);
    combo_->insertItem(at, text);
    combo_->setItemData(at, QVariant::fromValue<qulonglong>(data), kItemDataRole);
    // Adding items never selects one, as it would in Qt.
    if (n == 0) combo_->setCurrentIndex(-1);
    return at;
  }

  void DeleteItem(int row) {
    ULONG_PTR data = ItemData(row);
    if (data || ownerDraw_) {
      // Sent before the row is removed, so the parent can free what the data points to. Plain
      // boxes send it as well when the item has data.
      DELETEITEMSTRUCT di{ODT_COMBOBOX, static_cast<UINT>(id()), static_cast<UINT>(row), hwnd(), data};
      HWND p = parent();
      if (IsWindow(p)) SendMessageA(p, WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    }
    // Removing a row can move Qt's current index, which must not be reported as a choice.
    Quiet q(this);
    combo_->removeItem(row);
  }

  int Find(int after, LPARAM lp, bool exact) {
    int n = combo_->count();
    if (n == 0) return CB_ERR;
    // The search starts after the given row and wraps round, so that row comes last: with five
    // items and 3 given, the order is 4, 0, 1, 2, 3. An index out of range starts at row 0.
    int start = (after < 0 || after >= n) ? 0 : after + 1;
    QString want = strings_ ? ToQt(reinterpret_cast<LPCSTR>(lp)) : QString();
    for (int k = 0; k < n; ++k) {
      int r = (start + k) % n;
      if (!strings_) {
        if (ItemData(r) == static_cast<ULONG_PTR>(lp)) return r;
        continue;
      }
      QString have = combo_->itemText(r);
      bool hit = exact ? QString::compare(have, want, Qt::CaseInsensitive) == 0 : have.startsWith(want, Qt::CaseInsensitive);
      if (hit) return r;
    }
    return CB_ERR;
  }

  ComboWidget* combo_ = nullptr;
  HWND edit_ = nullptr;
  bool hasFocus_ = false;
  ItemDelegate* delegate_ = nullptr;
  bool ownerDraw_ = false;
  bool strings_ = true;
  // Changed through Quiet alone; while it is set, neither index changes nor the edit's text
  // changes reach the parent.
  bool quiet_ = false;
  bool dropped_ = false;
  bool extendedUi_ = false;
  int listHeight_ = 100;
  int itemHeight_ = 0;
  int fieldHeight_ = 0;
};

void ComboWidget::showPopup() {
  // The parent hears first, so a program that fills the list on CBN_DROPDOWN does so before Qt
  // sizes and shows it. Closing runs the other way round: the list is gone when CBN_CLOSEUP
  // arrives.
  owner_->DroppedDown(true);
  QComboBox::showPopup();
}

void ComboWidget::hidePopup() {
  QComboBox::hidePopup();
  owner_->DroppedDown(false);
}

void ComboWidget::paintEvent(QPaintEvent* e) {
  if (editChild && !ownerDraw) {
    // The frame and button of an editable box; the edit window draws the text.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.editable = true;
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    return;
  }
  if (!ownerDraw) {
    QComboBox::paintEvent(e);
    return;
  }
  // The frame and button are drawn first and the parent's image is then laid over the field; in
  // the other order the frame would cover it.
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  owner_->PaintField(p, field);
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<Combo>(hwnd, msg, wp, lp); }

bool ComboEditKey(HWND combo, UINT vk) {
  // The handle may belong to a window that is not a Combo; the result is then false and the edit
  // keeps the key.
  auto* c = dynamic_cast<Combo*>(FindControl(combo));
  return c && c->EditKey(vk);
}

LRESULT ComboEditDialogCode(HWND combo, LPARAM msg) {
  // Just this one bit is passed on, because the edit adds it to a dialog code of its own.
  return IsWindow(combo) ? SendMessageA(combo, WM_GETDLGCODE, 0, msg) & DLGC_WANTMESSAGE : 0;
}

}  // namespace hv
