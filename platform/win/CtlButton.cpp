// The button class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons. Check states belong to the control; the Qt widget only shows them.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

#include "platform/win/ControlImpl.h"
#include "platform/win/GdiImpl.h"

namespace hv {
namespace {

// The text of a group box: Qt would make its '&' a shortcut of its own.
QString PlainTitle(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the '&' and takes the next character as it is: "&File" gives "File" and "A && B" gives
    // "A & B". A single '&' at the very end is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Mnemonics belong to the dialog manager: the '&' stays underlined but Qt's shortcut goes.
void SetButtonText(QAbstractButton* b, const QString& text) {
  // The order matters: setText makes a shortcut from the '&', and clearing it only works
  // afterwards.
  b->setText(text);
  b->setShortcut(QKeySequence());
}

// Check boxes and radio buttons are as tall as their template says (often 10 dialog units):
// their box and circle take the classic 13 pixels, drawn two pixels in from the left edge, so that
// neither is clipped by the control. A group box is an etched frame with nothing filled inside,
// so that the controls in it stand on the dialog's colour like everything around them.
class IndicatorStyle : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p, const QWidget* w) const override {
    const auto* g = qstyleoption_cast<const QStyleOptionGroupBox*>(o);
    if (cc != CC_GroupBox || !g) return QProxyStyle::drawComplexControl(cc, o, p, w);
    const QFontMetrics& fm = g->fontMetrics;
    // The title begins 8 pixels from the left with 4 pixels added to its width. Empty text gives
    // width 0, so nothing is cut out and the top line runs through.
    QRect title(g->rect.left() + 8, g->rect.top(), g->text.isEmpty() ? 0 : fm.horizontalAdvance(g->text) + 4, fm.height());
    // The top line runs at half the title's height. The 2 pixels taken off make room for the
    // second rectangle: at width 100 the frame is 98 wide, drawRect covers columns 0 to 98, and
    // the copy moved by 1 ends at column 99.
    QRect frame = g->rect.adjusted(0, fm.height() / 2, -2, -2);
    p->save();
    p->setClipRegion(QRegion(g->rect) - QRegion(title));  // the title interrupts the top line
    p->setPen(g->palette.color(QPalette::Dark));
    p->drawRect(frame);
    // The light rectangle, one pixel right of and below the dark one, gives the etched look.
    p->setPen(g->palette.color(QPalette::Light));
    p->drawRect(frame.translated(1, 1));
    // The clip leaves out the title's area, so it must go before the text is drawn.
    p->setClipping(false);
    p->setPen(g->palette.color(QPalette::WindowText));
    p->drawText(title, Qt::AlignCenter | Qt::TextSingleLine, g->text);
    p->restore();
  }
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    switch (m) {
      case PM_IndicatorWidth: case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth: case PM_ExclusiveIndicatorHeight:
        return kIndicator;
      default:
        return QProxyStyle::pixelMetric(m, o, w);
    }
  }
  void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    const auto* b = qstyleoption_cast<const QStyleOptionButton*>(o);
    if ((e != CE_CheckBox && e != CE_RadioButton) || !b) return QProxyStyle::drawControl(e, o, p, w);
    // The option is const, so a copy is moved; box and label shift right together.
    QStyleOptionButton moved(*b);
    moved.rect.adjust(kInset, 0, 0, 0);
    QProxyStyle::drawControl(e, &moved, p, w);
  }

 private:
  static constexpr int kIndicator = 13;
  static constexpr int kInset = 2;
};

QStyle* ButtonIndicatorStyle() {
  // One style serves all these buttons, since setStyle takes no ownership. The QPointer turns null
  // when the application object deletes the style, and a later call then makes a new one.
  static QPointer<IndicatorStyle> style;
  if (!style) {
    style = new IndicatorStyle;
    style->setParent(qApp);  // lives as long as the application
  }
  return style.data();
}

// The label and the indicator paint on the parent's colour (WM_CTLCOLORSTATIC), as a static does.
void UseParentBackground(QAbstractButton* b) {
  b->setStyle(ButtonIndicatorStyle());
  // Window and WindowText are the roles that ApplyParentColors fills for WM_CTLCOLORSTATIC, so the
  // parent's colours show without further work.
  b->setBackgroundRole(QPalette::Window);
  b->setForegroundRole(QPalette::WindowText);
}

// Qt must not change the check state itself: the click goes through the button's procedure.
class FixedCheckBox : public QCheckBox {
 protected:
  // Qt calls this on a click, before it emits clicked. Doing nothing leaves the mark as it is
  // until Button::SetCheck sets it.
  void nextCheckState() override {}
};
class FixedRadioButton : public QRadioButton {
 protected:
  void nextCheckState() override {}
};

// Qt's clicked signal, the space bar, BM_CLICK and the owner-drawn mouse path all end in Click,
// which first updates check_ and then tells the parent. Types without a Qt widget go through
// OwnerDrawnProc instead.
class Button : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    type_ = static_cast<UINT>(cs.style) & BS_TYPEMASK;
    // The name can be a resource number in place of a pointer, and reading that as a string would
    // fail; such a name counts as empty text.
    QString text = ToQt(cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "");
    switch (type_) {
      case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: {
        auto* b = new FixedCheckBox;
        b->setTristate(type_ == BS_3STATE || type_ == BS_AUTO3STATE);
        UseParentBackground(b);
        SetButtonText(b, text);
        Hook(b);
        break;
      }
      case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: {
        auto* b = new FixedRadioButton;
        // Groups follow WS_GROUP and are handled in CheckInGroup; Qt must not choose by itself
        // which button loses its mark.
        b->setAutoExclusive(false);
        UseParentBackground(b);
        SetButtonText(b, text);
        Hook(b);
        break;
      }
      case BS_GROUPBOX: {
        auto* g = new QGroupBox(PlainTitle(text));
        // Together with HTTRANSPARENT in WM_NCHITTEST this lets clicks inside the frame reach the
        // controls it surrounds.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->setStyle(ButtonIndicatorStyle());
        Attach(g);
        break;
      }
      case BS_OWNERDRAW: case BS_USERBUTTON:
        break;  // drawn by the parent through WM_DRAWITEM
      default: {
        auto* b = new QPushButton;
        SetButtonText(b, text);
        // Which button is the default is decided through BM_SETSTYLE; with auto-default on, Qt
        // could move that role along with the focus.
        b->setAutoDefault(false);
        b->setDefault(type_ == BS_DEFPUSHBUTTON);
        Hook(b);
        break;
      }
    }
  }

  bool IsDecoration() const override { return type_ == BS_GROUPBOX; }
  // Check boxes, radio buttons and group boxes ask for a static's colours, push buttons for a button's.
  UINT ColorMessage() const override {
    // 0 makes both Attach and the router's paint step skip the colour request, as the parent
    // paints these buttons itself.
    if (type_ == BS_OWNERDRAW || type_ == BS_USERBUTTON) return 0;
    return (IsCheckBox() || IsRadio() || type_ == BS_GROUPBOX) ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN;
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_NCHITTEST:
        return type_ == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
      case WM_GETDLGCODE:
        // The dialog manager learns from this which button is the default one and which are radio
        // buttons. A group box answers as a static, so it is not treated as something to press.
        switch (type_) {
          case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
          case BS_PUSHBUTTON: case BS_OWNERDRAW: case BS_USERBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
          case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
          case BS_GROUPBOX: return DLGC_STATIC;
          default: return DLGC_BUTTON;
        }
      case BM_GETCHECK:
        return check_;
      case BM_SETCHECK:
        SetCheck(static_cast<UINT>(wp));
        return 0;
      case BM_GETSTATE:
        // The check state takes the low two bits, with pushed (4) and focus (8) added: checked
        // with the focus gives 1 + 8 = 9.
        return check_ | (pushed_ ? UINT{BST_PUSHED} : 0u) | (GetFocus() == hwnd() ? UINT{BST_FOCUS} : 0u);
      case BM_SETSTATE:
        // Changes the look only: no click follows and the parent hears nothing.
        pushed_ = wp != 0;
        if (auto* b = qobject_cast<QAbstractButton*>(widget())) b->setDown(pushed_);
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
      case BM_SETSTYLE: {
        UINT t = static_cast<UINT>(wp) & BS_TYPEMASK;
        // Only the change between plain and default push button is accepted, because the Qt widget
        // was made for its type. For other requests type_ stays, and the style written below gets
        // the old type bits back.
        if ((type_ == BS_PUSHBUTTON || type_ == BS_DEFPUSHBUTTON) && (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON)) {
          type_ = t;
          if (auto* b = qobject_cast<QPushButton*>(widget())) b->setDefault(t == BS_DEFPUSHBUTTON);
        }
        SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>((style() & ~BS_TYPEMASK) | type_));
        return 0;
      }
      case BM_CLICK:
        if (IsWindowEnabled(hwnd())) Click();
        return 0;
      case BM_SETIMAGE: {
        // The previous handle is returned, so its owner can free it; the button only remembers
        // handles and deletes none.
        LRESULT old = reinterpret_cast<LRESULT>(image_);
        image_ = reinterpret_cast<HANDLE>(lp);
        if (auto* b = qobject_cast<QAbstractButton*>(widget())) {
          // A handle that doesn't resolve to a bitmap removes the icon, while image_ still keeps
          // it for BM_GETIMAGE.
          if (auto* bmp = FindHandle<GdiBitmap>(image_, HandleKind::Bitmap)) {
            b->setIcon(QIcon(QPixmap::fromImage(bmp->image)));
            b->setIconSize(bmp->image.size());
          } else {
            b->setIcon(QIcon());
          }
        }
        return old;
      }
      case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(image_);
      case WM_SETTEXT: {
        // The default procedure handles the window's own text first; the Qt widget is then given
        // its display form. At most one of the two casts below succeeds.
        LRESULT r = DefWindowProcA(hwnd(), msg, wp, lp);
        QString text = ToQt(reinterpret_cast<LPCSTR>(lp));
        if (auto* b = qobject_cast<QAbstractButton*>(widget())) SetButtonText(b, text);
        if (auto* g = qobject_cast<QGroupBox*>(widget())) g->setTitle(PlainTitle(text));
        InvalidateRect(hwnd(), nullptr, TRUE);
        return r;
      }
      case WM_KEYDOWN:
        // Handled here because Control::Replay drops Space at the key-down as a character key.
        // Auto-repeat just sets the same state again.
        if (wp == VK_SPACE && type_ != BS_GROUPBOX) {
          pushed_ = true;
          if (auto* b = qobject_cast<QAbstractButton*>(widget())) b->setDown(true);
          InvalidateRect(hwnd(), nullptr, FALSE);
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case WM_KEYUP:
        // Clicks only if Space went down here and the focus hasn't left since. pushed_ is cleared
        // before Click, so the parent's handler already sees a released button.
        if (wp == VK_SPACE && pushed_) {
          pushed_ = false;
          if (auto* b = qobject_cast<QAbstractButton*>(widget())) b->setDown(false);
          InvalidateRect(hwnd(), nullptr, FALSE);
          Click();
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case WM_SETFOCUS:
        if (style() & BS_NOTIFY) NotifyCommand(BN_SETFOCUS);
        // Without a Qt widget the focus is visible only in what the parent draws, so it must be
        // asked to draw again.
        if (!widget()) InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
      case WM_KILLFOCUS:
        // Losing the focus cancels a press: a later release of Space finds pushed_ false and
        // doesn't click.
        if (pushed_) {
          pushed_ = false;
          if (auto* b = qobject_cast<QAbstractButton*>(widget())) b->setDown(false);
        }
        if (style() & BS_NOTIFY) NotifyCommand(BN_KILLFOCUS);
        if (!widget()) InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
      case WM_ENABLE:
        if (!widget()) InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
      default:
        break;
    }
    // No Qt widget means an owner-drawn button, which handles paint and mouse itself.
    if (!widget()) return OwnerDrawnProc(msg, wp, lp);
    return Control::Proc(msg, wp, lp);
  }

 private:
  void Hook(QAbstractButton* b) {
    b->setFocusPolicy(Qt::ClickFocus);
    // The widget is the connection's context, so the connection ends when the widget is destroyed.
    QObject::connect(b, &QAbstractButton::clicked, b, [this] { Click(); });
    Attach(b);
  }

  bool IsRadio() const { return type_ == BS_RADIOBUTTON || type_ == BS_AUTORADIOBUTTON; }
  bool IsCheckBox() const {
    return type_ == BS_CHECKBOX || type_ == BS_AUTOCHECKBOX || type_ == BS_3STATE || type_ == BS_AUTO3STATE;
  }

  void SetCheck(UINT state) {
    // Two-state buttons have no third state, so BST_INDETERMINATE counts as checked.
    if (type_ != BS_3STATE && type_ != BS_AUTO3STATE && state == BST_INDETERMINATE) state = BST_CHECKED;
    check_ = state & 3;
    if (auto* c = qobject_cast<QCheckBox*>(widget())) {
      // Setting the state from code doesn't emit clicked, so this can't lead back into Click or
      // notify the parent.
      c->setCheckState(check_ == BST_CHECKED ? Qt::Checked : check_ == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                                         : Qt::Unchecked);
    } else if (auto* r = qobject_cast<QRadioButton*>(widget())) {
      r->setChecked(check_ == BST_CHECKED);
    }
    // The radio button that holds the check is the one Tab stops at.
    if (IsRadio() && type_ == BS_AUTORADIOBUTTON) {
      DWORD s = style();
      DWORD next = check_ ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP);
      // Written only on a change, which spares needless style messages.
      if (next != s) SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>(next));
    }
  }

  void Click() {
    // The check state changes before BN_CLICKED goes out, so a handler that asks BM_GETCHECK gets
    // the new value. Types without AUTO keep their state; the program sets it with BM_SETCHECK.
    HWND self = hwnd();
    switch (type_) {
      case BS_AUTOCHECKBOX: SetCheck(check_ ? BST_UNCHECKED : BST_CHECKED); break;
      // Goes round unchecked (0), checked (1), indeterminate (2) and back to unchecked.
      case BS_AUTO3STATE: SetCheck(check_ == BST_UNCHECKED ? BST_CHECKED : check_ == BST_CHECKED ? BST_INDETERMINATE
                                                                                              : BST_UNCHECKED);
        break;
      case BS_AUTORADIOBUTTON: CheckInGroup(); break;
      default: break;
    }
    if (IsWindow(self)) NotifyCommand(BN_CLICKED);
  }

  // Checks this auto radio button and clears the others of its group.
  void CheckInGroup() {
    HWND self = hwnd();
    HWND first = self;
    // Walks back to the nearest window with WS_GROUP, or to the first sibling. For A (group), B,
    // C, D (group), a click on C goes back to A; the loop below then visits A, B and C and stops
    // at D.
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
      HWND prev = GetWindow(first, GW_HWNDPREV);
      if (!prev) break;
      first = prev;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
      if (h == self) continue;
      // Siblings of other classes and other button types may stand within the group; they are
      // passed over.
      auto* other = dynamic_cast<Button*>(FindControl(h));
      if (other && other->type_ == BS_AUTORADIOBUTTON && other->check_) other->SetCheck(BST_UNCHECKED);
    }
    // Comes last, so two buttons of the group are never checked at once. SetCheck also moves
    // WS_TABSTOP here from the cleared button.
    SetCheck(BST_CHECKED);
  }

  LRESULT OwnerDrawnProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_PAINT:
        PaintOwnerDrawn(ODT_BUTTON, (pushed_ ? UINT{ODS_SELECTED} : 0u) | (GetFocus() == hwnd() ? UINT{ODS_FOCUS} : 0u));
        return 0;
      case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
        pushed_ = true;
        // With the capture the release arrives here even when the pointer has left the button.
        SetCapture(hwnd());
        if (GetFocus() != hwnd()) SetFocus(hwnd());
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
      case WM_LBUTTONUP: {
        // Must be read before ReleaseCapture, after which GetCapture no longer names this window.
        // If the capture was lost in between, the press doesn't count.
        bool was = pushed_ && GetCapture() == hwnd();
        pushed_ = false;
        ReleaseCapture();
        InvalidateRect(hwnd(), nullptr, FALSE);
        RECT rc;
        GetClientRect(hwnd(), &rc);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // A release outside the button cancels the click. Click comes last because the parent's
        // handler may destroy the button.
        if (was && PtInRect(&rc, pt)) Click();
        return 0;
      }
      case WM_ERASEBKGND:
        // Claims the background as erased: the parent draws the whole button, and erasing first
        // would flicker.
        return 1;
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

  // Set in Create and changed later only by BM_SETSTYLE between the two push button types.
  UINT type_ = BS_PUSHBUTTON;
  UINT check_ = BST_UNCHECKED;
  // Shared by the keyboard, the owner-drawn mouse path and BM_SETSTATE; BM_GETSTATE and owner
  // drawing read it.
  bool pushed_ = false;
  HANDLE image_ = nullptr;
};

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<Button>(hwnd, msg, wp, lp); }

}  // namespace hv
