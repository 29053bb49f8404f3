// The static class: text, icons and bitmaps, frames and rectangles, and owner-drawn statics.
#include <QFrame>
#include <QLabel>

#include "platform/win/ControlImpl.h"
#include "platform/win/Cursors.h"
#include "platform/win/GdiImpl.h"

namespace hv {
namespace {

// The text as shown: "&x" marks a mnemonic (the '&' is not drawn) and "&&" is one '&'.
QString ShownText(const QString& text, bool noPrefix) {
  if (noPrefix) return text;
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the '&' and lets the next character through, whatever it is: "&Cut && Paste" becomes
    // "Cut & Paste". An '&' at the very end has nothing to mark and is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A static shows itself through a QFrame, a QLabel or, when owner-drawn, no Qt widget at all.
// label_ is set only in the QLabel case, so code that touches it has to check it first.
class Static : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    type_ = static_cast<UINT>(cs.style) & SS_TYPEMASK;
    // A resource ordinal passed as the name is a small number rather than a pointer to characters,
    // so it must not be read as a string.
    text_ = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
    inst_ = cs.hInstance;
    switch (type_) {
      case SS_OWNERDRAW:
        // No widget is attached; WM_PAINT passes the drawing to PaintOwnerDrawn instead.
        return;
      case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT: case SS_BLACKFRAME: case SS_GRAYFRAME:
      case SS_WHITEFRAME: case SS_ETCHEDHORZ: case SS_ETCHEDVERT: case SS_ETCHEDFRAME: {
        auto* f = new QFrame;
        ShapeFrame(f);
        Attach(f);
        return;
      }
      default: {
        auto* l = new QLabel;
        label_ = l;
        DWORD s = static_cast<DWORD>(cs.style);
        Qt::Alignment h = type_ == SS_CENTER ? Qt::AlignHCenter : type_ == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        l->setAlignment(h | ((s & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        // Only these three types wrap; other label types, such as SS_LEFTNOWORDWRAP, keep each
        // line whole.
        l->setWordWrap(type_ == SS_LEFT || type_ == SS_CENTER || type_ == SS_RIGHT);
        // QLabel otherwise guesses the format, and text such as "<b>" would be taken as markup
        // instead of shown as typed.
        l->setTextFormat(Qt::PlainText);
        if (s & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Attach(l);
        if (type_ == SS_ICON || type_ == SS_BITMAP) {
          LoadImageFromText();
        } else {
          l->setText(ShownText(ToQt(text_.c_str()), s & SS_NOPREFIX));
        }
        return;
      }
    }
  }

  UINT ColorMessage() const override { return WM_CTLCOLORSTATIC; }
  bool IsDecoration() const override {
    // The range test relies on the black, grey and white frame styles having consecutive values.
    // Filled rectangles and etched lines do not count.
    return type_ >= SS_BLACKFRAME && type_ <= SS_WHITEFRAME ? true : type_ == SS_ETCHEDFRAME;
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      case WM_NCHITTEST:
        // Without SS_NOTIFY the static is transparent to the mouse, so clicks go to the window
        // beneath it.
        return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
      case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd(), msg, wp, lp);
        text_ = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        // On an icon or bitmap static the new text is stored but the image stays, since setting
        // text on the label would replace its pixmap.
        if (label_ && type_ != SS_ICON && type_ != SS_BITMAP) {
          label_->setText(ShownText(ToQt(text_.c_str()), style() & SS_NOPREFIX));
        }
        InvalidateRect(hwnd(), nullptr, TRUE);
        return r;
      }
      case STM_SETICON:
        return SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wp));
      case STM_GETICON:
        return reinterpret_cast<LRESULT>(image_);
      case STM_SETIMAGE:
        return SetImage(static_cast<UINT>(wp), reinterpret_cast<HANDLE>(lp));
      case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(image_);
      case WM_LBUTTONDOWN:
        if (style() & SS_NOTIFY) NotifyCommand(STN_CLICKED);
        return 0;
      case WM_LBUTTONDBLCLK:
        if (style() & SS_NOTIFY) NotifyCommand(STN_DBLCLK);
        return 0;
      case WM_ENABLE:
        if (style() & SS_NOTIFY) NotifyCommand(wp ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
      case WM_PAINT:
        if (type_ == SS_OWNERDRAW) {
          PaintOwnerDrawn(ODT_STATIC, 0);
          return 0;
        }
        break;
      default:
        break;
    }
    return Control::Proc(msg, wp, lp);
  }

 private:
  // Filled rectangles take their colour from the Window role and need autoFillBackground to paint
  // it; plain frames draw their line in WindowText. The etched types set no colour and use a
  // sunken line or box.
  void ShapeFrame(QFrame* f) {
    QColor c = type_ == SS_BLACKRECT || type_ == SS_BLACKFRAME ? QColor(0, 0, 0)
               : type_ == SS_GRAYRECT || type_ == SS_GRAYFRAME ? QColorFrom(GetSysColor(COLOR_BTNSHADOW))
                                                               : QColor(255, 255, 255);
    QPalette pal = f->palette();
    switch (type_) {
      case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT:
        pal.setColor(QPalette::Window, c);
        f->setAutoFillBackground(true);
        break;
      case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME:
        pal.setColor(QPalette::WindowText, c);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
      case SS_ETCHEDHORZ: f->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
      case SS_ETCHEDVERT: f->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
      default: f->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
    }
    // palette() gave a copy, so the changes take effect only once it is set back.
    f->setPalette(pal);
  }

  // An icon or bitmap static names its image by the text: "#id" or a resource name.
  void LoadImageFromText() {
    if (text_.empty()) return;
    // The text "#101" becomes the resource ordinal 101; anything not starting with '#' is looked
    // up by name.
    LPCSTR name = text_[0] == '#' ? MAKEINTRESOURCEA(static_cast<WORD>(std::atoi(text_.c_str() + 1))) : text_.c_str();
    HANDLE h = type_ == SS_ICON ? static_cast<HANDLE>(LoadIconA(inst_, name))
                                : static_cast<HANDLE>(LoadBitmapA(inst_, name));
    if (h) SetImage(type_ == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP, h);
  }

  // Records the new handle and returns the previous one, which is not freed here. The handle is
  // recorded even without a label, so the get messages still return it. The kind comes from the
  // message and not from type_, and every kind but IMAGE_BITMAP is treated as an icon.
  LRESULT SetImage(UINT kind, HANDLE h) {
    HANDLE old = image_;
    image_ = h;
    if (!label_) return reinterpret_cast<LRESULT>(old);
    // Stays empty if the bitmap handle is null or unknown, which clears the label. Otherwise the
    // label holds its own pixmap, so later drawing into the bitmap shows only after the image is
    // set again.
    QPixmap pm;
    if (kind == IMAGE_BITMAP) {
      if (auto* bmp = FindHandle<GdiBitmap>(h, HandleKind::Bitmap)) pm = QPixmap::fromImage(bmp->image);
    } else {
      pm = QPixmap::fromImage(IconImage(static_cast<HICON>(h)));
    }
    label_->setPixmap(pm);
    return reinterpret_cast<LRESULT>(old);
  }

  UINT type_ = SS_LEFT;
  std::string text_;
  HINSTANCE inst_ = nullptr;
  QLabel* label_ = nullptr;
  HANDLE image_ = nullptr;
};

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<Static>(hwnd, msg, wp, lp); }

}  // namespace hv
