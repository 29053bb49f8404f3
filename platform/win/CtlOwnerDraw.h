// Items of list boxes and combo boxes: the Qt model roles that hold the program's item data,
// and the delegate that paints owner-drawn items through WM_DRAWITEM and lays out tab stops.
#pragma once

#include <QStyledItemDelegate>
#include <vector>

#include "platform/win/ControlImpl.h"

namespace hv {

constexpr int kItemDataRole = Qt::UserRole + 1;    // ULONG_PTR item data
constexpr int kItemHeightRole = Qt::UserRole + 2;  // height of a variable owner-drawn item

class ItemDelegate : public QStyledItemDelegate {
 public:
  // ctlType: ODT_LISTBOX or ODT_COMBOBOX; owner: the control whose parent draws the items.
  ItemDelegate(HWND owner, UINT ctlType, bool ownerDraw, QObject* parent)
      : QStyledItemDelegate(parent), owner_(owner), ctlType_(ctlType), ownerDraw_(ownerDraw) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  int fixedHeight = 0;            // owner-drawn fixed: from WM_MEASUREITEM; 0 = from the font
  int columnWidth = 0;            // a multi-column list's column width (LB_SETCOLUMNWIDTH); 0 = natural
  std::vector<int> tabStops;      // pixels; empty: text drawn as it is
  bool expandTabs = false;
  bool hasFocus = false;

 private:
  HWND owner_;
  UINT ctlType_;
  bool ownerDraw_;
};

// Sends WM_MEASUREITEM for one item and returns the height the parent gave.
int MeasureItem(HWND ctl, UINT ctlType, int item, ULONG_PTR data, int defaultHeight);

}  // namespace hv
