// The combo box class over QComboBox: drop-down and drop-down list (a simple combo box is shown
// as a drop-down), sorted or not, item data, owner-drawn items and the CBN_ notifications.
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

namespace hv {
namespace {

class Combo;

class ComboWidget : public QComboBox {
 public:
  explicit ComboWidget(Combo* owner) : owner_(owner) {}
  void showPopup() override;
  void hidePopup() override;
  bool ownerDraw = false;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Combo* owner_;
};

class Combo : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    DWORD s = static_cast<DWORD>(cs.style);
    ownerDraw_ = (s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    strings_ = !ownerDraw_ || (s & CBS_HASSTRINGS);
    listHeight_ = cs.cy;
    auto* c = new ComboWidget(this);
    combo_ = c;
    c->ownerDraw = ownerDraw_;
    c->setEditable((s & 3) != CBS_DROPDOWNLIST);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(std::max(3, cs.cy / std::max(1, QFontMetrics(c->font()).height() + 2) - 1));
    delegate_ = new ItemDelegate(hwnd(), ODT_COMBOBOX, ownerDraw_, c);
    c->setItemDelegate(delegate_);
    if (c->lineEdit()) {
      c->lineEdit()->setFrame(false);
      QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this] {
        NotifyCommand(CBN_EDITUPDATE);
        NotifyCommand(CBN_EDITCHANGE);
      });
    }
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [this] {
      if (!quiet_) NotifyCommand(CBN_SELCHANGE);
    });
    QObject::connect(c, &QComboBox::activated, c, [this] { NotifyCommand(CBN_SELENDOK); });
    Attach(c);
    if (ownerDraw_) {
      itemHeight_ = MeasureItem(hwnd(), ODT_COMBOBOX, 0, 0, QFontMetrics(c->font()).height() + 2);
      delegate_->fixedHeight = itemHeight_;
      fieldHeight_ = MeasureItem(hwnd(), ODT_COMBOBOX, static_cast<int>(-1), 0, itemHeight_) + 6;
    }
  }

  UINT ColorMessage() const override { return WM_CTLCOLOREDIT; }

  void DroppedDown(bool down) {
    dropped_ = down;
    NotifyCommand(down ? CBN_DROPDOWN : CBN_CLOSEUP);
  }

  // Draws the selection field of an owner-drawn combo box through the parent.
  void PaintField(QPainter& p, const QRect& r) {
    int cur = combo_->currentIndex();
    QImage img(r.size(), QImage::Format_RGB32);
    img.fill(combo_->palette().color(QPalette::Base));
    HDC dc = CreateDcOver(&img, 96);
    SetViewportOrgEx(dc, -r.left(), -r.top(), nullptr);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(id());
    dis.itemID = static_cast<UINT>(cur);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = UINT{ODS_COMBOBOXEDIT} | (GetFocus() == hwnd() ? UINT{ODS_SELECTED | ODS_FOCUS} : 0u) |
                    (IsWindowEnabled(hwnd()) ? 0u : UINT{ODS_DISABLED});
    dis.hwndItem = hwnd();
    dis.hDC = dc;
    dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    dis.itemData = cur >= 0 ? ItemData(cur) : 0;
    SendMessageA(parent(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    DeleteDC(dc);
    p.drawImage(r.topLeft(), img);
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    int count = combo_->count();
    auto validIndex = [&](WPARAM i) { return static_cast<INT_PTR>(i) >= 0 && static_cast<INT_PTR>(i) < count; };
    switch (msg) {
      case WM_CREATE: {
        // The window is as high as the selection field; the template's height is the list's.
        int field = fieldHeight_ ? fieldHeight_ : combo_->sizeHint().height();
        RECT rc;
        GetWindowRect(hwnd(), &rc);
        SetWindowPos(hwnd(), nullptr, 0, 0, rc.right - rc.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS |
               ((lp && reinterpret_cast<const MSG*>(lp)->message == WM_KEYDOWN && dropped_ &&
                 (reinterpret_cast<const MSG*>(lp)->wParam == VK_RETURN || reinterpret_cast<const MSG*>(lp)->wParam == VK_ESCAPE))
                    ? DLGC_WANTMESSAGE
                    : 0);
      case CB_ADDSTRING:
        return Insert(-1, lp, (style() & CBS_SORT) != 0);
      case CB_INSERTSTRING:
        return Insert(static_cast<int>(static_cast<INT_PTR>(wp)), lp, false);
      case CB_DELETESTRING:
        if (!validIndex(wp)) return CB_ERR;
        DeleteItem(static_cast<int>(wp));
        return combo_->count();
      case CB_RESETCONTENT: {
        while (combo_->count()) DeleteItem(combo_->count() - 1);
        Quiet q(this);
        if (combo_->lineEdit()) combo_->lineEdit()->clear();
        return CB_OKAY;
      }
      case CB_GETCOUNT:
        return count;
      case CB_GETCURSEL:
        return combo_->currentIndex() >= 0 ? combo_->currentIndex() : CB_ERR;
      case CB_SETCURSEL: {
        Quiet q(this);
        INT_PTR i = static_cast<INT_PTR>(wp);
        if (i < 0 || i >= count) {
          combo_->setCurrentIndex(-1);
          if (combo_->lineEdit()) combo_->lineEdit()->clear();
          return CB_ERR;
        }
        combo_->setCurrentIndex(static_cast<int>(i));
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
        if (msg == CB_SELECTSTRING && found >= 0) {
          Quiet q(this);
          combo_->setCurrentIndex(found);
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
        if (combo_->lineEdit()) combo_->lineEdit()->setMaxLength(wp ? static_cast<int>(std::min<WPARAM>(wp, 32767)) : 32767);
        return TRUE;
      case CB_GETEDITSEL: {
        QLineEdit* e = combo_->lineEdit();
        if (!e) return CB_ERR;
        int a = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        int b = e->hasSelectedText() ? a + static_cast<int>(e->selectedText().size()) : a;
        a = static_cast<int>(FromQt(e->text().left(a)).size());
        b = static_cast<int>(FromQt(e->text().left(b)).size());
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(a);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(b);
        return MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
      }
      case CB_SETEDITSEL: {
        QLineEdit* e = combo_->lineEdit();
        if (!e) return CB_ERR;
        int a = static_cast<SHORT>(LOWORD(lp)), b = static_cast<SHORT>(HIWORD(lp));
        int len = static_cast<int>(e->text().size());
        if (a < 0) {
          e->deselect();
          return TRUE;
        }
        a = static_cast<int>(ToQt(FromQt(e->text()).substr(0, static_cast<size_t>(a)).c_str()).size());
        b = b < 0 ? len : static_cast<int>(ToQt(FromQt(e->text()).substr(0, static_cast<size_t>(b)).c_str()).size());
        e->setSelection(a, b - a);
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
        if (combo_->lineEdit()) {
          Quiet q(this);
          combo_->lineEdit()->setText(t);
          return TRUE;
        }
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
        NotifyCommand(CBN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        if (dropped_) combo_->hidePopup();
        NotifyCommand(CBN_KILLFOCUS);
        return 0;
      case WM_KEYDOWN:
        if (wp == VK_F4 || ((wp == VK_DOWN || wp == VK_UP) && GetKeyState(VK_MENU) < 0)) {
          if (dropped_) combo_->hidePopup();
          else combo_->showPopup();
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case WM_NCDESTROY:
        while (combo_ && combo_->count()) DeleteItem(combo_->count() - 1);
        return Control::Proc(msg, wp, lp);
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  struct Quiet {
    explicit Quiet(Combo* c) : c_(c), was_(c->quiet_) { c->quiet_ = true; }
    ~Quiet() { c_->quiet_ = was_; }
    Combo* c_;
    bool was_;
  };

  std::string CurrentText() const {
    if (combo_->lineEdit()) return FromQt(combo_->lineEdit()->text());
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
      at = n;
      for (int r = 0; r < n; ++r) {
        int cmp;
        if (strings_) {
          cmp = QString::compare(text, combo_->itemText(r), Qt::CaseInsensitive);
        } else {
          COMPAREITEMSTRUCT ci{ODT_COMBOBOX, static_cast<UINT>(id()), hwnd(), static_cast<UINT>(-1), data,
                               static_cast<UINT>(r), ItemData(r), 0};
          cmp = static_cast<int>(SendMessageA(parent(), WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci)));
        }
        if (cmp < 0) { at = r; break; }
      }
    }
    if (at < 0 || at > n) {
      if (at != -1) return CB_ERR;
      at = n;
    }
    Quiet q(this);
    QString keep = combo_->lineEdit() ? combo_->lineEdit()->text() : QString();
    combo_->insertItem(at, text);
    combo_->setItemData(at, QVariant::fromValue<qulonglong>(data), kItemDataRole);
    // Adding items never selects one, as it would in Qt.
    if (n == 0) {
      combo_->setCurrentIndex(-1);
      if (combo_->lineEdit()) combo_->lineEdit()->setText(keep);
    }
    return at;
  }

  void DeleteItem(int row) {
    ULONG_PTR data = ItemData(row);
    if (data || ownerDraw_) {
      DELETEITEMSTRUCT di{ODT_COMBOBOX, static_cast<UINT>(id()), static_cast<UINT>(row), hwnd(), data};
      HWND p = parent();
      if (IsWindow(p)) SendMessageA(p, WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    }
    Quiet q(this);
    combo_->removeItem(row);
  }

  int Find(int after, LPARAM lp, bool exact) {
    int n = combo_->count();
    if (n == 0) return CB_ERR;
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
  ItemDelegate* delegate_ = nullptr;
  bool ownerDraw_ = false;
  bool strings_ = true;
  bool quiet_ = false;
  bool dropped_ = false;
  bool extendedUi_ = false;
  int listHeight_ = 100;
  int itemHeight_ = 0;
  int fieldHeight_ = 0;
};

void ComboWidget::showPopup() {
  owner_->DroppedDown(true);
  QComboBox::showPopup();
}

void ComboWidget::hidePopup() {
  QComboBox::hidePopup();
  owner_->DroppedDown(false);
}

void ComboWidget::paintEvent(QPaintEvent* e) {
  if (!ownerDraw) {
    QComboBox::paintEvent(e);
    return;
  }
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

}  // namespace hv
