/*
 * Sizes and paints list and combo items, leaving owner-drawn ones to the control's parent through
 * window messages. Heights reach the view through sizeHint, and paint then works inside the
 * rectangle the view passes it. Without owner drawing, paint defers to Qt unless tabs must be
 * expanded, when it places each segment itself. With it, the parent draws through a GDI context
 * over a temporary image, which is then copied to the Qt painter.
 */
#include "platform/win/CtlOwnerDraw.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "platform/win/GdiImpl.h"

namespace hv {

int MeasureItem(HWND ctl, UINT ctlType, int item, ULONG_PTR data, int defaultHeight) {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ctlType;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(ctl));
  mis.itemID = static_cast<UINT>(item);
  RECT rc;
  GetClientRect(ctl, &rc);
  mis.itemWidth = static_cast<UINT>(rc.right);
  // Preset, so a parent that leaves the field alone gets the default height.
  mis.itemHeight = static_cast<UINT>(defaultHeight);
  mis.itemData = data;
  HWND p = GetParent(ctl);
  if (IsWindow(p)) SendMessageA(p, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // A reply of 0 falls back to the default; a larger one is capped, so 300 comes back as 255.
  return mis.itemHeight > 0 ? static_cast<int>(std::min<UINT>(mis.itemHeight, 255)) : defaultHeight;
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  if (ownerDraw_) {
    QVariant h = index.data(kItemHeightRole);
    // A height stored on the item wins over fixedHeight even when it is 0, which then means the
    // font's height plus 2.
    int height = h.isValid() ? h.toInt() : fixedHeight;
    if (height <= 0) height = option.fontMetrics.height() + 2;
    s.setHeight(height);
  } else {
    s.setHeight(option.fontMetrics.height() + 2);
  }
  if (columnWidth > 0) s.setWidth(columnWidth);
  return s;
}

void ItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  bool selected = option.state & QStyle::State_Selected;
  if (!ownerDraw_) {
    QString text = index.data(Qt::DisplayRole).toString();
    if (!expandTabs || !text.contains('\t')) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    // Tab stops: each segment starts at the next stop.
    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    p->fillRect(option.rect, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    p->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    p->setFont(option.font);
    int x = option.rect.left() + 2;
    const QStringList parts = text.split('\t');
    for (int i = 0; i < parts.size(); ++i) {
      if (i > 0) {
        int rel = x - option.rect.left();
        int next = -1;
        for (int stop : tabStops) {
          // Strictly greater: text ending exactly on a stop moves on to the following one. The
          // first match is taken, so the stops must ascend.
          if (stop > rel) { next = stop; break; }
        }
        if (next < 0) {
          // Past the last stop, its position becomes the interval: with stops 40 and 100, rel 130
          // gives (130 / 100 + 1) * 100 = 200.
          int every = tabStops.size() == 1 ? tabStops[0] : tabStops.empty() ? 32 : tabStops.back();
          if (every <= 0) every = 32;
          next = (rel / every + 1) * every;
        }
        x = option.rect.left() + next;
      }
      p->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                  Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, parts[i]);
      x += option.fontMetrics.horizontalAdvance(parts[i]);
    }
    return;
  }
  // The parent draws the item into an image of the item's size, in the control's coordinates.
  QRect r = option.rect;
  if (r.isEmpty()) return;
  QImage img(r.size(), QImage::Format_RGB32);
  // A new QImage is uninitialised; this colour shows wherever the parent paints nothing.
  img.fill(option.palette.color(QPalette::Base));
  HDC dc = CreateDcOver(&img, 96);
  // Shifts the origin so that control coordinates land in the image: for an item at top 40, y = 40
  // hits image row 0.
  SetViewportOrgEx(dc, -r.left(), -r.top(), nullptr);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ctlType_;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(owner_));
  dis.itemID = static_cast<UINT>(index.row());
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = (selected ? UINT{ODS_SELECTED} : 0u) | ((option.state & QStyle::State_HasFocus) ? UINT{ODS_FOCUS} : 0u) |
                  ((option.state & QStyle::State_Enabled) ? 0u : UINT{ODS_DISABLED});
  if (index.data(Qt::UserRole + 3).toBool()) dis.itemState |= ODS_COMBOBOXEDIT;
  dis.hwndItem = owner_;
  dis.hDC = dc;
  // QRect's right and bottom are inclusive, RECT's exclusive, hence the + 1.
  dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  dis.itemData = static_cast<ULONG_PTR>(index.data(kItemDataRole).toULongLong());
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(owner_, WM_GETFONT, 0, 0)));
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  HWND parent = GetParent(owner_);
  if (IsWindow(parent)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  DeleteDC(dc);
  p->drawImage(r.topLeft(), img);
}

}  // namespace hv
