// A simple list view: rows of text with columns (report style) or a plain list, selection and
// focus kept as item states, LVN_ITEMCHANGED for every state that changes however it changed,
// NM_DBLCLK on a double click. Icon views are shown as a list.
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>

#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

// Backs a list view window with a QTreeWidget whose top-level items are the rows, and answers the
// LVM_ messages from it. The caller's lParam sits in column 0 under kParamRole. Selection and
// focus are read live from Qt, while kStateRole remembers what the parent was last told. Sync
// compares the two and sends LVN_ITEMCHANGED for the rows that differ, whether the change came
// from Qt's signals or from SetState. The parent may delete rows or destroy the window inside a
// notification, so item pointers must not be relied on after one.
constexpr int kParamRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;  // the state last reported to the parent

class ListView : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    tree_ = new QTreeWidget;
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode((cs.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    bool report = (cs.style & LVS_TYPEMASK) == LVS_REPORT;
    tree_->setHeaderHidden(!report || (cs.style & LVS_NOCOLUMNHEADER));
    if (!report) tree_->header()->setStretchLastSection(true);
    // Selection and focus change through separate signals, so both lead to Sync. Sync records what
    // it reports, so a second signal for the same change finds nothing left to send.
    QObject::connect(tree_, &QTreeWidget::itemSelectionChanged, tree_, [this] { Sync(); });
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_, [this] { Sync(); });
    Attach(tree_);
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case LVM_GETITEMCOUNT: return tree_->topLevelItemCount();
      case LVM_INSERTCOLUMNA: return InsertColumn(static_cast<int>(wp), reinterpret_cast<const LVCOLUMNA*>(lp));
      case LVM_SETCOLUMNWIDTH: {
        int c = static_cast<int>(wp);
        // Tests the columns added by message, not Qt's count, which is 1 even before the first
        // LVM_INSERTCOLUMNA.
        if (c < 0 || c >= static_cast<int>(columns_)) return FALSE;
        tree_->setColumnWidth(c, static_cast<short>(LOWORD(lp)));
        return TRUE;
      }
      case LVM_GETCOLUMNWIDTH: return tree_->columnWidth(static_cast<int>(wp));
      case LVM_INSERTITEMA: return InsertItem(reinterpret_cast<const LVITEMA*>(lp));
      case LVM_SETITEMA: {
        auto* item = reinterpret_cast<const LVITEMA*>(lp);
        QTreeWidgetItem* it = item ? At(item->iItem) : nullptr;
        if (!it) return FALSE;
        if ((item->mask & LVIF_TEXT) && item->pszText) SetText(it, item->iSubItem, item->pszText);
        if (item->iSubItem == 0 && (item->mask & LVIF_PARAM)) it->setData(0, kParamRole, QVariant::fromValue<qlonglong>(item->lParam));
        // State comes last because SetState can notify the parent, which may delete the row; the
        // item pointer is not used after it. Data and state belong to the whole row and are taken
        // only with subitem 0, while text may go to another column.
        if (item->iSubItem == 0 && (item->mask & LVIF_STATE)) SetState(item->iItem, item->state, item->stateMask);
        return TRUE;
      }
      case LVM_GETITEMA: {
        auto* item = reinterpret_cast<LVITEMA*>(lp);
        QTreeWidgetItem* it = item ? At(item->iItem) : nullptr;
        if (!it) return FALSE;
        if (item->mask & LVIF_TEXT) CopyText(it, item);
        if (item->mask & LVIF_PARAM) item->lParam = static_cast<LPARAM>(it->data(0, kParamRole).toLongLong());
        if (item->mask & LVIF_STATE) item->state = StateOf(it) & item->stateMask;
        return TRUE;
      }
      case LVM_SETITEMTEXTA: {
        auto* item = reinterpret_cast<const LVITEMA*>(lp);
        QTreeWidgetItem* it = item ? At(static_cast<int>(wp)) : nullptr;
        if (!it || !item->pszText) return FALSE;
        SetText(it, item->iSubItem, item->pszText);
        return TRUE;
      }
      case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lp);
        QTreeWidgetItem* it = item ? At(static_cast<int>(wp)) : nullptr;
        if (!item) return 0;
        // A bad row still gives the caller an empty string, so a buffer that was never filled is
        // not read as text.
        if (!it) {
          if (item->pszText && item->cchTextMax > 0) item->pszText[0] = '\0';
          return 0;
        }
        return CopyText(it, item);
      }
      case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEMA*>(lp);
        if (!item) return FALSE;
        int i = static_cast<int>(wp);
        if (i == -1) {
          for (int r = 0; r < tree_->topLevelItemCount(); ++r) SetState(r, item->state, item->stateMask);
          return TRUE;
        }
        if (!At(i)) return FALSE;
        SetState(i, item->state, item->stateMask);
        return TRUE;
      }
      case LVM_GETITEMSTATE: {
        QTreeWidgetItem* it = At(static_cast<int>(wp));
        return it ? StateOf(it) & static_cast<UINT>(lp) : 0;
      }
      case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(tree_->selectedItems().size());
      case LVM_GETNEXTITEM: {
        UINT flags = LOWORD(lp);
        // Each flag asked for must be present in the row. With neither flag the mask is 0 and the
        // next row matches, whatever its state.
        UINT want = ((flags & LVNI_SELECTED) ? UINT{LVIS_SELECTED} : 0u) | ((flags & LVNI_FOCUSED) ? UINT{LVIS_FOCUSED} : 0u);
        // The search starts after wp, so -1 begins at row 0. With rows 1 and 4 selected,
        // LVNI_SELECTED from 2 returns 4, and from 4 returns -1.
        for (int r = static_cast<int>(wp) + 1; r < tree_->topLevelItemCount(); ++r) {
          if ((StateOf(At(r)) & want) == want) return r;
        }
        return -1;
      }
      case LVM_ENSUREVISIBLE:
        if (QTreeWidgetItem* it = At(static_cast<int>(wp))) tree_->scrollToItem(it);
        return TRUE;
      case LVM_DELETEITEM: {
        int i = static_cast<int>(wp);
        if (!At(i)) return FALSE;
        // The notification precedes the removal so that the row's lParam can still be read and
        // sent. takeTopLevelItem then passes ownership to the caller, hence the delete.
        NotifyDelete(LVN_DELETEITEM, i);
        delete tree_->takeTopLevelItem(i);
        return TRUE;
      }
      case LVM_DELETEALLITEMS: {
        bool each = !NotifyDelete(LVN_DELETEALLITEMS, -1);  // TRUE: no per-item notifications wanted
        // Removing from the end keeps the index in each notification equal to the row's position
        // at that moment. The count is read afresh on each pass.
        while (int n = tree_->topLevelItemCount()) {
          if (each) NotifyDelete(LVN_DELETEITEM, n - 1);
          delete tree_->takeTopLevelItem(n - 1);
        }
        return TRUE;
      }
      case WM_LBUTTONDBLCLK: {
        HWND self = hwnd();
        // Qt handles the click first, so selection and focus are up to date before the parent gets
        // NM_DBLCLK. That step can itself notify the parent and lead to the window's destruction,
        // hence the check on the saved handle.
        Control::Proc(msg, wp, lp);
        if (!IsWindow(self)) return 0;
        QPoint p(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        // The click is relative to the control, but itemAt expects viewport coordinates, which
        // start below a visible header. A click beside the rows is still reported, with item -1.
        QTreeWidgetItem* it = tree_->itemAt(tree_->viewport()->mapFrom(tree_, p));
        NMITEMACTIVATE nm{};
        nm.iItem = it ? tree_->indexOfTopLevelItem(it) : -1;
        nm.ptAction = POINT{p.x(), p.y()};
        if (it) nm.lParam = static_cast<LPARAM>(it->data(0, kParamRole).toLongLong());
        NotifyParent(NM_DBLCLK, &nm);
        return 0;
      }
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  // Null for an index outside the rows, so callers can pass on indexes from messages and test only
  // the result.
  QTreeWidgetItem* At(int i) const {
    return i >= 0 && i < tree_->topLevelItemCount() ? tree_->topLevelItem(i) : nullptr;
  }

  UINT StateOf(QTreeWidgetItem* it) const {
    return (it->isSelected() ? UINT{LVIS_SELECTED} : 0u) | (tree_->currentItem() == it ? UINT{LVIS_FOCUSED} : 0u);
  }

  // Qt adds columns only at the right end, so the texts from the insert position on are moved one
  // to the right to open a gap. Inserting at 1 into columns A and B moves B to 2 and writes the
  // new heading at 1. Positions out of range are clamped: 9 becomes 2 here.
  int InsertColumn(int at, const LVCOLUMNA* col) {
    if (!col) return -1;
    at = std::clamp(at, 0, static_cast<int>(columns_));
    ++columns_;
    tree_->setColumnCount(static_cast<int>(columns_));
    QTreeWidgetItem* header = tree_->headerItem();
    // Runs from right to left so that a text is copied onward before its cell is overwritten.
    for (int c = static_cast<int>(columns_) - 1; c > at; --c) {
      header->setText(c, header->text(c - 1));
      for (int r = 0; r < tree_->topLevelItemCount(); ++r) At(r)->setText(c, At(r)->text(c - 1));
    }
    header->setText(at, (col->mask & LVCF_TEXT) && col->pszText ? ToQt(col->pszText) : QString());
    for (int r = 0; r < tree_->topLevelItemCount(); ++r) At(r)->setText(at, QString());
    Qt::Alignment align = Qt::AlignLeft;
    if (col->mask & LVCF_FMT) {
      if ((col->fmt & 3) == LVCFMT_RIGHT) align = Qt::AlignRight;
      if ((col->fmt & 3) == LVCFMT_CENTER) align = Qt::AlignHCenter;
    }
    header->setTextAlignment(at, align | Qt::AlignVCenter);
    if (col->mask & LVCF_WIDTH) tree_->setColumnWidth(at, col->cx);
    return at;
  }

  int InsertItem(const LVITEMA* item) {
    if (!item || item->iSubItem != 0) return -1;
    QString text = (item->mask & LVIF_TEXT) && item->pszText ? ToQt(item->pszText) : QString();
    int n = tree_->topLevelItemCount();
    int at = std::clamp(item->iItem, 0, n);
    // The sort styles override the requested position. Equal texts go after the existing ones in
    // both directions. In a descending list of c and a, a new b passes c, stops before a and gets
    // row 1.
    if (style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
      bool down = style() & LVS_SORTDESCENDING;
      at = 0;
      while (at < n) {
        int cmp = QString::compare(text, At(at)->text(0), Qt::CaseInsensitive);
        if (down ? cmp > 0 : cmp < 0) break;
        ++at;
      }
    }
    auto* it = new QTreeWidgetItem;
    it->setText(0, text);
    it->setData(0, kParamRole, QVariant::fromValue<qlonglong>((item->mask & LVIF_PARAM) ? item->lParam : 0));
    // A new row counts as reported with no state, so if it becomes selected or focused the next
    // Sync sends that as a change.
    it->setData(0, kStateRole, 0u);
    // Qt keeps alignment per item, so a new row has to copy it from the header. Column 0 is left
    // at its default.
    for (int c = 1; c < static_cast<int>(columns_); ++c) {
      it->setTextAlignment(c, Qt::Alignment(tree_->headerItem()->textAlignment(c)));
    }
    // Keeps the insertion from running Sync halfway through. A state change that happens meanwhile
    // is not lost, since the next Sync compares all rows.
    tree_->blockSignals(true);
    tree_->insertTopLevelItem(at, it);
    tree_->blockSignals(false);
    if (item->mask & LVIF_STATE) SetState(at, item->state, item->stateMask);
    return at;
  }

  void SetText(QTreeWidgetItem* it, int sub, LPCSTR text) {
    // Before any column is inserted columns_ is 0, yet column 0 holds the row's text, hence the
    // lower limit of 1.
    if (sub < 0 || sub >= std::max(1, static_cast<int>(columns_))) return;
    if (text == LPSTR_TEXTCALLBACKA) return;  // callback texts are not kept
    it->setText(sub, ToQt(text));
  }

  int CopyText(QTreeWidgetItem* it, LVITEMA* item) {
    if (!item->pszText || item->cchTextMax <= 0) return 0;
    std::string text = item->iSubItem >= 0 ? FromQt(it->text(item->iSubItem)) : std::string();
    // One byte is kept for the terminator, and longer text is cut: "Hello" with cchTextMax 4
    // copies "Hel" and returns 3.
    size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::memcpy(item->pszText, text.data(), n);
    item->pszText[n] = '\0';
    return static_cast<int>(n);
  }

  // Selection and focus go to Qt; Sync reports what changed.
  void SetState(int i, UINT state, UINT mask) {
    QTreeWidgetItem* it = At(i);
    if (!it) return;
    // The selection model is used directly because its NoUpdate flag moves the focus without
    // touching the selection. Only the bits named in mask are changed.
    QItemSelectionModel* sel = tree_->selectionModel();
    QModelIndex index = tree_->model()->index(i, 0);
    auto rows = QItemSelectionModel::Rows;
    applying_ = true;  // one notification for focus and selection together
    if (mask & LVIS_FOCUSED) {
      if (state & LVIS_FOCUSED) sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
      else if (tree_->currentItem() == it) sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (mask & LVIS_SELECTED) {
      if ((state & LVIS_SELECTED) && (style() & LVS_SINGLESEL)) {
        // The selection model does not apply the widget's single selection mode by itself, so the
        // old selection must be cleared explicitly. The Rows flag extends the selection over all
        // columns.
        sel->select(index, QItemSelectionModel::ClearAndSelect | rows);
      } else {
        sel->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | rows);
      }
    }
    applying_ = false;
    // Must come after applying_ is cleared, or Sync would return at once and the change would go
    // unreported.
    Sync();
  }

  // Sends LVN_ITEMCHANGED for each item whose state differs from the one last reported.
  void Sync() {
    if (applying_) return;
    HWND self = hwnd();
    // The window is checked before tree_ is touched on each pass, and the row count is read again,
    // because the notification in the previous pass may have destroyed the one or changed the
    // other.
    for (int r = 0; IsWindow(self) && r < tree_->topLevelItemCount(); ++r) {
      QTreeWidgetItem* it = At(r);
      UINT was = it->data(0, kStateRole).toUInt();
      UINT now = StateOf(it);
      if (was == now) continue;
      // The new state is stored before the parent is told. If its handler changes the state again,
      // the nested Sync compares against the current value and does not repeat this change. A
      // focused row that becomes selected is sent with old state 1 and new state 3.
      it->setData(0, kStateRole, now);
      NMLISTVIEW nm{};
      nm.iItem = r;
      nm.uNewState = now;
      nm.uOldState = was;
      nm.uChanged = LVIF_STATE;
      nm.ptAction = POINT{-1, -1};
      nm.lParam = static_cast<LPARAM>(it->data(0, kParamRole).toLongLong());
      NotifyParent(LVN_ITEMCHANGED, &nm);
    }
  }

  LRESULT NotifyDelete(UINT code, int i) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    // Index -1, used for LVN_DELETEALLITEMS, matches no row and leaves lParam 0. The parent's
    // answer is returned, which decides whether notifications for single rows follow.
    if (QTreeWidgetItem* it = At(i)) nm.lParam = static_cast<LPARAM>(it->data(0, kParamRole).toLongLong());
    return NotifyParent(code, &nm);
  }

  QTreeWidget* tree_ = nullptr;
  // Columns added through LVM_INSERTCOLUMNA, which can be one fewer than the tree shows: a plain
  // list has 0 here and still one Qt column.
  size_t columns_ = 0;
  // Set while SetState changes focus and selection, so the signals raised in between do not report
  // a half-finished state.
  bool applying_ = false;
};

}  // namespace

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<ListView>(hwnd, msg, wp, lp); }

}  // namespace hv
