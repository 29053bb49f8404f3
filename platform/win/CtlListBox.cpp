// The list box class over QListWidget: single, multiple and extended selection, sorted or not,
// item data, owner-drawn fixed and variable items, tab stops and the LBN_ notifications.
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include "platform/win/CtlOwnerDraw.h"

namespace hv {
namespace {

// Puts a QListWidget behind the LB_ messages: Create builds the widget from the window style, and
// Proc turns each message into calls on it. Create has to run first, because Proc reads list_ on
// every message. Text, item data and row heights live in the QListWidgetItems themselves, so a row
// number is valid only until the next insert or delete. Qt's selection signals become LBN_
// notifications to the parent, and the quiet_ flag holds back LBN_SELCHANGE while a message
// handler changes the selection. Owner-drawn lists also ask the parent to measure, compare and
// release items.
class ListBox : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    DWORD s = static_cast<DWORD>(cs.style);
    ownerDraw_ = (s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    variable_ = (s & LBS_OWNERDRAWVARIABLE) != 0;
    // An owner-drawn list without LBS_HASSTRINGS has no text. The LPARAM given on insertion is
    // then the item itself, and sorting, searching and LB_GETTEXT all work on that value.
    strings_ = !ownerDraw_ || (s & LBS_HASSTRINGS);
    auto* l = new QListWidget;
    list_ = l;
    l->setFrameShape(QFrame::NoFrame);
    // With uniform sizes Qt measures one item and uses the result for the rest, so this must stay
    // off when items have their own heights.
    l->setUniformItemSizes(!variable_);
    // The order of the tests settles combined styles: LBS_NOSEL wins over the others, and
    // LBS_EXTENDEDSEL wins over LBS_MULTIPLESEL.
    l->setSelectionMode((s & LBS_NOSEL)           ? QAbstractItemView::NoSelection
                        : (s & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                        : (s & LBS_MULTIPLESEL)   ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy((s & WS_VSCROLL) ? ((s & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded)
                                                   : Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy((s & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (s & LBS_MULTICOLUMN) {
      l->setFlow(QListView::TopToBottom);
      l->setWrapping(true);
    }
    delegate_ = new ItemDelegate(hwnd(), ODT_LISTBOX, ownerDraw_, l);
    delegate_->expandTabs = (s & LBS_USETABSTOPS) != 0;
    l->setItemDelegate(delegate_);
    // Qt emits this signal for changes made by code as well as by the user. The quiet_ test
    // separates the two, so a handler that changes the selection without a Quiet guard does notify
    // the parent.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this] {
      if (!quiet_ && (style() & LBS_NOTIFY)) NotifyCommand(LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this] {
      if (style() & LBS_NOTIFY) NotifyCommand(LBN_DBLCLK);
    });
    Attach(l);
    // Fixed-height items are measured once, here, with index 0 and data 0 because no item exists
    // yet. Variable ones are measured one at a time in Insert.
    if (ownerDraw_ && !variable_) delegate_->fixedHeight = MeasureItem(hwnd(), ODT_LISTBOX, 0, 0, DefaultHeight());
  }

  UINT ColorMessage() const override { return WM_CTLCOLORLISTBOX; }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    // This is the count on entry. Cases that delete items or call the parent must read
    // list_->count() again afterwards, as LB_DELETESTRING does for its result.
    int count = list_->count();
    // The cast to a signed type makes a WPARAM of -1 negative, so it is refused instead of passing
    // as a huge index.
    auto validIndex = [&](WPARAM i) { return static_cast<INT_PTR>(i) >= 0 && static_cast<INT_PTR>(i) < count; };
    switch (msg) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case LB_ADDSTRING:
        return Insert(-1, lp, (style() & LBS_SORT) != 0);
      // An explicit position overrides LBS_SORT, so this can leave a sorted list out of order; -1
      // appends.
      case LB_INSERTSTRING:
        return Insert(static_cast<int>(static_cast<INT_PTR>(wp)), lp, false);
      case LB_DELETESTRING: {
        if (!validIndex(wp)) return LB_ERR;
        DeleteItem(static_cast<int>(wp));
        return list_->count();
      }
      // Items go from the last to the first, so the row number sent with each WM_DELETEITEM is
      // still the item's real position.
      case LB_RESETCONTENT:
        while (list_->count()) DeleteItem(list_->count() - 1);
        return 0;
      case LB_GETCOUNT:
        return count;
      case LB_GETTEXT: {
        if (!validIndex(wp)) return LB_ERR;
        if (!strings_) {
          ULONG_PTR d = ItemData(static_cast<int>(wp));
          if (lp) std::memcpy(reinterpret_cast<void*>(lp), &d, sizeof d);
          return sizeof(ULONG_PTR);
        }
        std::string t = FromQt(list_->item(static_cast<int>(wp))->text());
        // The message carries no buffer size, so the caller must provide LB_GETTEXTLEN plus one
        // bytes. The terminator is copied but not counted: "abc" writes 4 bytes and returns 3.
        if (lp) std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
      }
      case LB_GETTEXTLEN:
        if (!validIndex(wp)) return LB_ERR;
        return strings_ ? static_cast<LRESULT>(FromQt(list_->item(static_cast<int>(wp))->text()).size())
                        : static_cast<LRESULT>(sizeof(ULONG_PTR));
      case LB_GETITEMDATA:
        return validIndex(wp) ? static_cast<LRESULT>(ItemData(static_cast<int>(wp))) : LB_ERR;
      case LB_SETITEMDATA:
        if (!validIndex(wp)) return LB_ERR;
        list_->item(static_cast<int>(wp))->setData(kItemDataRole, QVariant::fromValue<qulonglong>(static_cast<ULONG_PTR>(lp)));
        return 0;
      case LB_SETCURSEL: {
        if (Multi()) return LB_ERR;
        Quiet q(this);
        INT_PTR i = static_cast<INT_PTR>(wp);
        if (i < 0 || i >= count) {
          list_->clearSelection();
          list_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
          return i == -1 ? 0 : LB_ERR;
        }
        list_->setCurrentRow(static_cast<int>(i), QItemSelectionModel::ClearAndSelect);
        list_->scrollToItem(list_->item(static_cast<int>(i)));
        return i;
      }
      case LB_GETCURSEL: {
        // With multiple selection the answer is the caret row, selected or not, and 0 if there is
        // none. With single selection it is the selected row, or LB_ERR.
        if (Multi()) return list_->currentRow() >= 0 ? list_->currentRow() : 0;
        auto sel = list_->selectedItems();
        return sel.isEmpty() ? LB_ERR : list_->row(sel.first());
      }
      case LB_SETSEL: {
        if (!Multi()) return LB_ERR;
        Quiet q(this);
        INT_PTR i = static_cast<INT_PTR>(lp);
        // Index -1 applies the change to all rows and leaves the caret where it was; a single
        // index also moves the caret to that row.
        if (i == -1) {
          for (int r = 0; r < count; ++r) list_->item(r)->setSelected(wp != 0);
          return 0;
        }
        if (i < 0 || i >= count) return LB_ERR;
        list_->item(static_cast<int>(i))->setSelected(wp != 0);
        // NoUpdate moves the caret only. Without it Qt would apply its own selection rule for a
        // new current row and could undo the line above.
        list_->setCurrentRow(static_cast<int>(i), QItemSelectionModel::NoUpdate);
        return 0;
      }
      case LB_GETSEL:
        if (!validIndex(wp)) return LB_ERR;
        return list_->item(static_cast<int>(wp))->isSelected() ? 1 : 0;
      case LB_GETSELCOUNT:
        if (!Multi()) return LB_ERR;
        return list_->selectedItems().size();
      case LB_GETSELITEMS: {
        if (!Multi()) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lp);
        int n = 0;
        // Rows come out in ascending order, at most wp of them. With rows 1, 3 and 5 selected and
        // wp 2, the buffer gets 1 and 3 and the result is 2.
        for (int r = 0; r < count && n < static_cast<int>(wp); ++r) {
          if (list_->item(r)->isSelected()) {
            if (out) out[n] = r;
            ++n;
          }
        }
        return n;
      }
      case LB_SELITEMRANGE: case LB_SELITEMRANGEEX: {
        if (!Multi()) return LB_ERR;
        Quiet q(this);
        int a, b;
        bool on;
        if (msg == LB_SELITEMRANGE) {
          a = LOWORD(lp), b = HIWORD(lp), on = wp != 0;
        } else {
          // The order of the ends carries the meaning here: first to last selects, last to first
          // deselects. With wp 5 and lp 2, on is false and the swap below makes it rows 2 to 5. It
          // must therefore be worked out before the swap.
          a = static_cast<int>(wp), b = static_cast<int>(lp), on = a <= b;
        }
        if (a > b) std::swap(a, b);
        // Clamping lets a range reach past either end of the list. On an empty list the upper
        // bound is -1 and the loop does not run.
        for (int r = std::max(a, 0); r <= std::min(b, count - 1); ++r) list_->item(r)->setSelected(on);
        return 0;
      }
      case LB_FINDSTRING: case LB_FINDSTRINGEXACT: case LB_SELECTSTRING: {
        int found = Find(static_cast<int>(static_cast<INT_PTR>(wp)), lp, msg == LB_FINDSTRINGEXACT);
        if (msg == LB_SELECTSTRING && found >= 0) {
          if (Multi()) return LB_ERR;
          Quiet q(this);
          list_->setCurrentRow(found, QItemSelectionModel::ClearAndSelect);
        }
        return found;
      }
      case LB_GETTOPINDEX: {
        QListWidgetItem* top = list_->itemAt(2, 2);
        return top ? list_->row(top) : 0;
      }
      case LB_SETTOPINDEX:
        // Index 0 is accepted on an empty list, where there is nothing to scroll.
        if (!validIndex(wp) && !(wp == 0 && count == 0)) return LB_ERR;
        if (count) list_->scrollToItem(list_->item(static_cast<int>(wp)), QAbstractItemView::PositionAtTop);
        return 0;
      case LB_GETITEMRECT: {
        if (!validIndex(wp) || !lp) return LB_ERR;
        QRect r = list_->visualItemRect(list_->item(static_cast<int>(wp)));
        QPoint o = list_->viewport()->mapTo(list_, QPoint(0, 0));
        // visualItemRect is relative to the viewport, while callers expect coordinates of the
        // control, so the viewport's offset is added. QRect::right() and bottom() name the last
        // pixel inside and RECT wants the one after it: an item 100 wide at x 0 has right() 99 and
        // yields 100.
        r.translate(o);
        *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return 0;
      }
      case LB_ITEMFROMPOINT: {
        QPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        QPoint vp = list_->viewport()->mapFrom(list_, pt);
        QListWidgetItem* it = list_->itemAt(vp);
        if (it) return MAKELONG(static_cast<WORD>(list_->row(it)), 0);
        // A high word of 1 says the point is on no item. The low word is then the last row, or 0
        // for an empty list.
        return MAKELONG(static_cast<WORD>(std::max(count - 1, 0)), 1);
      }
      case LB_SETCARETINDEX:
        if (!validIndex(wp)) return LB_ERR;
        list_->setCurrentRow(static_cast<int>(wp), QItemSelectionModel::NoUpdate);
        return 0;
      case LB_GETCARETINDEX:
        return list_->currentRow() >= 0 ? list_->currentRow() : 0;
      case LB_SETANCHORINDEX:
        anchor_ = static_cast<int>(wp);
        return 0;
      case LB_GETANCHORINDEX:
        return anchor_;
      case LB_SETITEMHEIGHT:
        if (variable_) {
          if (!validIndex(wp)) return LB_ERR;
          // The height is kept with the item when heights vary. Otherwise one value in the
          // delegate serves all rows, and wp is ignored.
          list_->item(static_cast<int>(wp))->setData(kItemHeightRole, static_cast<int>(LOWORD(lp)));
        } else {
          delegate_->fixedHeight = LOWORD(lp);
          list_->doItemsLayout();
        }
        return 0;
      case LB_GETITEMHEIGHT:
        if (variable_ && validIndex(wp)) return list_->item(static_cast<int>(wp))->data(kItemHeightRole).toInt();
        return delegate_->fixedHeight > 0 ? delegate_->fixedHeight : DefaultHeight();
      case LB_SETTABSTOPS: {
        delegate_->tabStops.clear();
        QSize bu = DialogBaseUnits(DialogOf(hwnd()));
        auto* stops = reinterpret_cast<const int*>(lp);
        if (wp == 1 && stops) {
          // Tab stops arrive in dialog units, a quarter of the base width each: with a base width
          // of 8 pixels, a stop at 32 lands at 64.
          delegate_->tabStops.push_back(stops[0] * bu.width() / 4);
        } else {
          for (WPARAM i = 0; stops && i < wp; ++i) delegate_->tabStops.push_back(stops[i] * bu.width() / 4);
        }
        list_->viewport()->update();
        return TRUE;
      }
      case LB_SETCOLUMNWIDTH:
        if (style() & LBS_MULTICOLUMN) {
          delegate_->columnWidth = static_cast<int>(wp);
          list_->doItemsLayout();
        }
        return 0;
      case LB_SETHORIZONTALEXTENT: case LB_SETLOCALE:
        return 0;
      case LB_GETHORIZONTALEXTENT:
        return 0;
      case LB_INITSTORAGE:
        return count + static_cast<LRESULT>(wp);
      case LB_SETCOUNT: case LB_DIR: case LB_ADDFILE:
        return LB_ERR;
      case WM_SETREDRAW:
        list_->setUpdatesEnabled(wp != 0);
        // setUpdatesEnabled stops only the Qt widget from painting; the default procedure still
        // has to see the message for the window itself.
        return DefWindowProcA(hwnd(), msg, wp, lp);
      case WM_SETFOCUS:
        if (style() & LBS_NOTIFY) NotifyCommand(LBN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        if (style() & LBS_NOTIFY) NotifyCommand(LBN_KILLFOCUS);
        return 0;
      case WM_KEYDOWN:
        if (style() & LBS_WANTKEYBOARDINPUT) {
          // The handle is copied because the parent may destroy this control while it handles the
          // message. After that no member may be touched, so IsWindow is asked about the local
          // copy.
          HWND self = hwnd();
          LRESULT r = SendMessageA(parent(), WM_VKEYTOITEM,
                                   MAKEWPARAM(static_cast<WORD>(wp), static_cast<WORD>(std::max(list_->currentRow(), 0))),
                                   reinterpret_cast<LPARAM>(self));
          if (!IsWindow(self) || r == -2) return 0;
          // A row number from the parent replaces the key's usual effect, and -2 above means the
          // parent has dealt with the key. Other answers, such as -1 or a row past the end, fall
          // through to normal key handling. The count is read again because the parent may have
          // changed the list.
          if (r >= 0 && r < list_->count()) {
            if (Multi()) {
              list_->setCurrentRow(static_cast<int>(r), QItemSelectionModel::NoUpdate);
            } else {
              list_->setCurrentRow(static_cast<int>(r), QItemSelectionModel::ClearAndSelect);
            }
            return 0;
          }
        }
        return Control::Proc(msg, wp, lp);
      // Items are deleted while the window handle can still be named in WM_DELETEITEM, so the
      // parent gets the chance to free what their data points to.
      case WM_NCDESTROY:
        while (list_ && list_->count()) DeleteItem(list_->count() - 1);
        return Control::Proc(msg, wp, lp);
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  // Holds back LBN_SELCHANGE for the length of a scope. It restores the earlier value instead of
  // false, so an inner guard does not end an outer one. It keeps a plain pointer, so the ListBox
  // must outlive it.
  struct Quiet {
    explicit Quiet(ListBox* l) : l_(l), was_(l->quiet_) { l->quiet_ = true; }
    ~Quiet() { l_->quiet_ = was_; }
    ListBox* l_;
    bool was_;
  };

  bool Multi() const { return (style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  int DefaultHeight() const { return QFontMetrics(list_->font()).height() + 2; }

  ULONG_PTR ItemData(int row) const {
    return static_cast<ULONG_PTR>(list_->item(row)->data(kItemDataRole).toULongLong());
  }

  // Finds the first row the new item sorts before, or the end. Equal items go after those already
  // there: adding "B" to a, b, c compares as greater, equal, less and returns 2. The scan relies
  // on the rows being in order already.
  int SortedPosition(const QString& text, ULONG_PTR data) {
    int n = list_->count();
    for (int r = 0; r < n; ++r) {
      int cmp;
      if (strings_) {
        cmp = QString::compare(text, list_->item(r)->text(), Qt::CaseInsensitive);
      } else {
        // Only the parent can order items without strings. The new item has no row yet, so its
        // index is given as -1.
        COMPAREITEMSTRUCT ci{ODT_LISTBOX, static_cast<UINT>(id()), hwnd(), static_cast<UINT>(-1), data,
                             static_cast<UINT>(r), ItemData(r), 0};
        cmp = static_cast<int>(SendMessageA(parent(), WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci)));
      }
      if (cmp < 0) return r;
    }
    return n;
  }

  LRESULT Insert(int at, LPARAM lp, bool sorted) {
    QString text;
    ULONG_PTR data = 0;
    if (strings_) {
      text = ToQt(reinterpret_cast<LPCSTR>(lp));
    } else {
      data = static_cast<ULONG_PTR>(lp);
    }
    int n = list_->count();
    if (sorted) at = SortedPosition(text, data);
    // Only -1 means append; other negative positions and those beyond the end fail. A position
    // equal to the count is valid and also appends.
    if (at < 0 || at > n) {
      if (at != -1) return LB_ERR;
      at = n;
    }
    auto* item = new QListWidgetItem(text);
    // Data and height are set before insertItem, so they are already there when the view first
    // lays out or draws the row.
    item->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
    if (variable_) item->setData(kItemHeightRole, MeasureItem(hwnd(), ODT_LISTBOX, at, data, DefaultHeight()));
    Quiet q(this);
    list_->insertItem(at, item);
    return at;
  }

  void DeleteItem(int row) {
    ULONG_PTR data = ItemData(row);
    // The parent hears of a deletion if the list is owner-drawn or the item has nonzero data. The
    // message goes out before the row is removed, so the row number still fits.
    if (data || ownerDraw_) {
      DELETEITEMSTRUCT di{ODT_LISTBOX, static_cast<UINT>(id()), static_cast<UINT>(row), hwnd(), data};
      HWND p = parent();
      if (IsWindow(p)) SendMessageA(p, WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    }
    Quiet q(this);
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete list_->takeItem(row);
  }

  int Find(int after, LPARAM lp, bool exact) {
    int n = list_->count();
    if (n == 0) return LB_ERR;
    // The search begins after the given row and wraps round, ending with that row itself. With 5
    // rows and after 3 it visits 4, 0, 1, 2, 3. A negative or too large value starts at row 0.
    int start = (after < 0 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
      int r = (start + k) % n;
      if (!strings_) {
        if (ItemData(r) == static_cast<ULONG_PTR>(lp)) return r;
        continue;
      }
      QString want = ToQt(reinterpret_cast<LPCSTR>(lp));
      QString have = list_->item(r)->text();
      bool hit = exact ? QString::compare(have, want, Qt::CaseInsensitive) == 0
                       : have.startsWith(want, Qt::CaseInsensitive);
      if (hit) return r;
    }
    return LB_ERR;
  }

  QListWidget* list_ = nullptr;
  ItemDelegate* delegate_ = nullptr;
  bool ownerDraw_ = false;
  bool variable_ = false;
  bool strings_ = true;
  bool quiet_ = false;
  int anchor_ = 0;
};

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<ListBox>(hwnd, msg, wp, lp); }

}  // namespace hv
