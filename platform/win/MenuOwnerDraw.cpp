/*
 * Puts owner-drawn menu entries into a Qt menu as small widgets whose size and picture come from
 * the owner window. Building an entry asks the owner for its size once; each paint lets it draw
 * into a temporary image, which is then copied to the widget. A click either posts the command or
 * leaves its id in one shared variable, then closes the open menus. Code that runs a menu without
 * posting must empty that variable before opening and read it after closing.
 */
#include "platform/win/MenuOwnerDraw.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/win/Controls.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/WindowImpl.h"

namespace hv {

namespace {

UINT g_choice = 0;

class OwnerDrawnItem : public QWidget {
 public:
  OwnerDrawnItem(HMENU menu, const MenuEntry& e, HWND owner, bool postCommands)
      : menu_(menu), id_(e.id), data_(e.data), owner_(owner), post_(postCommands), enabled_(!(e.state & (MF_GRAYED | MF_DISABLED))) {
    setMouseTracking(true);
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = id_;
    mis.itemData = data_;
    // Defaults for an owner that does not answer: a font 16 high gives an entry of 20 by 100.
    mis.itemHeight = static_cast<UINT>(fontMetrics().height() + 4);
    mis.itemWidth = 100;
    if (IsWindow(owner_)) SendMessageA(owner_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    size_ = QSize(static_cast<int>(mis.itemWidth), static_cast<int>(mis.itemHeight));
  }
  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage img(size(), QImage::Format_RGB32);
    // Whatever the owner leaves undrawn keeps the menu's background colour.
    img.fill(palette().color(QPalette::Window));
    HDC dc = CreateDcOver(&img, 96);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = id_;
    dis.itemAction = ODA_DRAWENTIRE;
    // A disabled entry is never drawn as selected, even under the mouse.
    dis.itemState = (hot_ && enabled_ ? UINT{ODS_SELECTED} : 0u) | (enabled_ ? 0u : UINT{ODS_GRAYED | ODS_DISABLED});
    dis.hwndItem = reinterpret_cast<HWND>(menu_);
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, width(), height()};
    dis.itemData = data_;
    if (IsWindow(owner_)) SendMessageA(owner_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    DeleteDC(dc);
    QPainter p(this);
    p.drawImage(0, 0, img);
  }
  void enterEvent(QEnterEvent*) override { Hot(true); }
  void leaveEvent(QEvent*) override { Hot(false); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !enabled_ || !rect().contains(e->position().toPoint())) return;
    if (post_) {
      if (IsWindow(owner_)) PostMessageA(owner_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id_), 0), 0);
    } else {
      // Stored before the menus close, because TrackPopupMenuEx reads it as soon as exec returns.
      g_choice = id_;
    }
    // The whole chain of open menus closes, as after a click on any entry.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (auto* m = qobject_cast<QMenu*>(w)) m->close();
  }

 private:
  void Hot(bool on) {
    hot_ = on;
    // update() only schedules the paint, so the owner hears WM_MENUSELECT before the WM_DRAWITEM
    // for the new state.
    update();
    if (on && IsWindow(owner_))
      SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id_), MF_OWNERDRAW | MF_HILITE),
                   reinterpret_cast<LPARAM>(menu_));
  }

  HMENU menu_;
  UINT id_;
  ULONG_PTR data_;
  HWND owner_;
  bool post_;
  bool enabled_;
  bool hot_ = false;
  QSize size_;
};

}  // namespace

// The action owns the widget and the menu owns the action, so clearing the menu frees both.
QWidgetAction* AddOwnerDrawnEntry(QMenu* qmenu, HMENU menu, const MenuEntry& e, HWND owner, bool postCommands) {
  auto* action = new QWidgetAction(qmenu);
  action->setDefaultWidget(new OwnerDrawnItem(menu, e, owner, postCommands));
  action->setData(static_cast<uint>(e.id));
  action->setEnabled(!(e.state & (MF_GRAYED | MF_DISABLED)));
  qmenu->addAction(action);
  return action;
}

UINT TakeOwnerDrawnChoice() {
  const UINT c = g_choice;
  g_choice = 0;
  return c;
}

}  // namespace hv
