// Internal base of the controls: each control window keeps one Control object, whose procedure
// is the class's default window procedure. Controls shown by a Qt widget route that widget's
// keyboard and mouse input through the message queue and hand it back only from here.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/WindowImpl.h"

namespace hv {

class Control {
 public:
  explicit Control(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND hwnd() const { return hwnd_; }
  DWORD style() const;
  int id() const { return GetDlgCtrlID(hwnd_); }
  HWND parent() const { return GetParent(hwnd_); }
  QWidget* widget() const { return widget_.data(); }

  // Called once on WM_NCCREATE/WM_CREATE.
  virtual void Create(const CREATESTRUCTA&) {}
  // The class's default procedure. The base handles fonts, focus notifications, enabling and
  // hands routed input back to the Qt widget.
  virtual LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp);
  // The WM_CTLCOLOR* message whose answer colours the Qt widget, or 0.
  virtual UINT ColorMessage() const { return 0; }
  // Group boxes and frames are drawn behind the controls they surround and let clicks through.
  virtual bool IsDecoration() const { return false; }
  // A control that scrolls its own content answers GetScrollInfo for its bars here.
  virtual bool ScrollInfo(int /*bar*/, SCROLLINFO& /*info*/) const { return false; }
  // A tab character that reaches the control (WM_CHAR 9) is typed into its text.
  virtual bool TypesTabCharacters() const { return false; }

 protected:
  // Makes `w` the control's Qt widget: it fills the client area and its input is routed.
  void Attach(QWidget* w);
  void NotifyCommand(UINT code);
  LRESULT NotifyParent(UINT code, void* nmhdr);  // WM_NOTIFY with the header filled in
  // Hands a routed key or mouse message back to the Qt widget.
  void Replay(UINT msg, WPARAM wp, LPARAM lp);
  // A left button-down gives the control the focus, as it does a control one types in or tabs to.
  void FocusOnClick();
  virtual void ApplyFont(const QFont&);
  // WM_PAINT of an owner-drawn control: the parent draws the whole client area (WM_DRAWITEM).
  void PaintOwnerDrawn(UINT ctlType, UINT state);
  HFONT font_ = nullptr;

 private:
  HWND hwnd_;
  QPointer<QWidget> widget_;
  std::string pendingChar_;  // a multi-byte character arriving byte by byte
  QPointer<QWidget> mouseTarget_;
};

Control* FindControl(HWND hwnd);
void AttachControl(HWND hwnd, std::unique_ptr<Control> ctl);
void DetachControl(HWND hwnd);

// The default procedure of a control class whose objects are T.
template <class T>
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto ctl = std::make_unique<T>(hwnd);
    T* raw = ctl.get();
    AttachControl(hwnd, std::move(ctl));
    if (lp) raw->Create(*reinterpret_cast<CREATESTRUCTA*>(lp));
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  Control* ctl = FindControl(hwnd);
  if (!ctl) return DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    LRESULT r = ctl->Proc(msg, wp, lp);
    DetachControl(hwnd);
    return r;
  }
  return ctl->Proc(msg, wp, lp);
}

// The modifiers held with the key message `msg` being handled (as the key was typed, else the
// keyboard state).
Qt::KeyboardModifiers CurrentModifiers(UINT msg);
// Qt text and colours between the program's text and COLORREF.
QColor QColorFrom(COLORREF c);
QFont QFontFromHandle(HFONT font);
// What an edit (plain or rich) asks of the dialog manager: a multi-line one wants every key
// except Esc, Tab and, without ES_WANTRETURN, Enter.
LRESULT EditDialogCode(bool multiLine, DWORD style, LPARAM msg);
// Asks the parent for the control's colours (WM_CTLCOLOR*) and applies them to the palette.
void ApplyParentColors(HWND hwnd, QWidget* w, UINT ctlColorMsg);
// Dialog units of a dialog's font.
QSize DialogBaseUnits(HWND dlg);
// The edit window inside a drop-down combo box: its id, the keys it leaves to the box (true when
// the box took the key) and what the box adds to the edit's dialog code (an open list keeps
// Enter and Esc).
inline constexpr int kComboEditId = 1001;
bool ComboEditKey(HWND combo, UINT vk);
LRESULT ComboEditDialogCode(HWND combo, LPARAM msg);
// The dialog around a control (its nearest dialog ancestor outside child dialog pages).
HWND DialogOf(HWND hwnd);

}  // namespace hv
