// Dialog boxes: creation from templates in dialog units, the default dialog procedure, the modal
// loop and EndDialog.
#include <QApplication>
#include <QFontMetrics>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/sys/ResourceLoaders.h"
#include "platform/win/ControlImpl.h"
#include "platform/win/DialogImpl.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// One state for each dialog window, made at WM_NCCREATE or on first use and erased at
// WM_NCDESTROY. References into an unordered_map survive the insertion of other dialogs, so a
// pointer to a state holds until that dialog is destroyed.
std::unordered_map<HWND, DialogState>& States() {
  static std::unordered_map<HWND, DialogState> states;
  return states;
}

// The dialog procedure of the dialog being created, picked up by its first message.
DLGPROC g_pendingProc = nullptr;

// Rounds halves away from zero: 7 * 6 / 4 is 10.5 and gives 11, and -7 gives -11. The product is
// formed in 64 bits so that it cannot overflow.
int MulDivRound(int v, int num, int den) {
  long long p = static_cast<long long>(v) * num;
  return static_cast<int>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}

DLGPROC ProcOf(HWND dlg) { return reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dlg, DWLP_DLGPROC)); }

// For these messages the dialog procedure's return value is itself the answer, such as a brush or
// a comparison result. For others a nonzero return only means "handled", and the answer is in
// DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_COMPAREITEM:
    case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_QUERYDRAGICON: case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

// Sets own to true only for a font created here, which has to be deleted later; the stock font
// must not be.
HFONT MakeDialogFont(const sys::DialogTemplate& tpl, bool* own) {
  *own = false;
  if (tpl.fontName.empty() || tpl.fontSize == 0) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTA lf{};
  // Points to pixels at 96 per inch: size 8 gives 10.67, rounded to 11. The minus sign asks for
  // character height instead of cell height.
  lf.lfHeight = -MulDivRound(tpl.fontSize, 96, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied into the zeroed structure, so a long name is cut
  // but still terminated.
  std::strncpy(lf.lfFaceName, tpl.fontName.c_str(), LF_FACESIZE - 1);
  HFONT f = CreateFontIndirectA(&lf);
  if (!f) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  *own = true;
  return f;
}

HWND TopLevelOf(HWND h) {
  while (h && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

// While a modal dialog runs, the desktop activating or focusing its disabled owner brings the
// dialog forward instead, as the owner cannot take input.
class OwnerGuard : public QObject {
 public:
  // The filter sits on the application and so sees the events of every widget. If the owner has no
  // widget, no filter is installed and the guard does nothing.
  OwnerGuard(HWND owner, HWND dlg) : dlg_(dlg) {
    Window* w = FindWindowObj(owner);
    if (w && w->widget) owner_ = w->widget.data();
    if (owner_) qApp->installEventFilter(this);
  }
  ~OwnerGuard() override {
    if (owner_) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    QEvent::Type t = e->type();
    if (t != QEvent::ActivationChange && t != QEvent::WindowActivate && t != QEvent::FocusIn) return false;
    auto* w = qobject_cast<QWidget*>(o);
    // Events for other windows, the dialog among them, pass through untouched.
    if (!w || !owner_ || w->window() != owner_.data()) return false;
    // The dialog is not activated again if it already is, nor while it is hidden.
    if (owner_->isActiveWindow() && IsWindowVisible(dlg_) && GetActiveWindow() != dlg_) SetActiveWindow(dlg_);
    // The event is swallowed even when the dialog was not brought forward.
    return true;
  }

 private:
  HWND dlg_;
  // Becomes null by itself if the owner's widget is destroyed while the dialog runs.
  QPointer<QWidget> owner_;
};

}  // namespace

DialogState* FindDialogState(HWND dlg) {
  auto it = States().find(dlg);
  return it == States().end() ? nullptr : &it->second;
}
// Adds an empty state if there is none, so use FindDialogState merely to ask whether a window is a
// dialog.
DialogState& DialogStateFor(HWND dlg) { return States()[dlg]; }
void EraseDialogState(HWND dlg) { States().erase(dlg); }

QSize BaseUnitsOf(HFONT font) {
  QFontMetrics fm(QFontFromHandle(font));
  int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The width is the average over 52 letters, rounded: 338 pixels give 13 for each pair and (13 +
  // 1) / 2 = 7. Neither unit drops below 1, so scaling cannot collapse to zero.
  return QSize(std::max(1, (width / 26 + 1) / 2), std::max(1, fm.height()));
}

QSize DialogBaseUnits(HWND dlg) {
  if (DialogState* s = FindDialogState(dlg)) return s->baseUnits;
  return BaseUnitsOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

void RegisterDialogClass() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProcA;
  // These extra bytes hold the dialog procedure and its message result, which DefDlgProcA reads
  // and writes.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_DIALOG;
  RegisterClassA(&wc);
}

// Creates the window hidden, then its controls, sends WM_INITDIALOG and only then shows it. The
// program's handlers run during several of these steps and may destroy the dialog, so it is
// checked again after them; the result is null if it is gone.
HWND CreateDialogFromTemplate(HINSTANCE inst, const sys::DialogTemplate& tpl, HWND owner, DLGPROC proc,
                              LPARAM param) {
  RegisterControlClasses();
  DWORD style = tpl.style;
  DWORD exStyle = tpl.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    // A dialog embedded in another loses its caption and becomes a child; WS_EX_CONTROLPARENT lets
    // Tab reach the controls inside it.
    style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
    exStyle |= WS_EX_CONTROLPARENT;
  }
  bool child = (style & WS_CHILD) != 0;
  if (child && !IsWindow(owner)) return nullptr;
  bool ownFont = false;
  HFONT font = MakeDialogFont(tpl, &ownFont);
  // The font has to come first, because every size and position in the template is measured in
  // units of it.
  QSize bu = BaseUnitsOf(font);
  // A unit is a quarter of the base width and an eighth of the base height: with a 6x13 base, 200
  // by 100 units become 300 by 163 pixels. This is the client area; the frame and menu are added
  // next.
  RECT rc{0, 0, MulDivRound(tpl.cx, bu.width(), 4), MulDivRound(tpl.cy, bu.height(), 8)};
  AdjustWindowRectEx(&rc, style, tpl.menuId != 0, exStyle);
  int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  POINT pos{MulDivRound(tpl.x, bu.width(), 4), MulDivRound(tpl.y, bu.height(), 8)};
  // A top-level window needs screen coordinates, while the template counts from the owner's client
  // area. A child's position is already relative to its parent.
  if (!child && IsWindow(owner)) ClientToScreen(owner, &pos);
  if (!child && (style & (DS_CENTER | DS_CENTERMOUSE))) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (IsWindow(owner)) GetWindowRect(TopLevelOf(owner), &area);
    // Centred over the owner's top-level window or else the screen, but not past the left or top
    // edge: 400 wide on a 1920 screen starts at 760.
    pos.x = std::max(0, static_cast<int>(area.left + (area.right - area.left - cx) / 2));
    pos.y = std::max(0, static_cast<int>(area.top + (area.bottom - area.top - cy) / 2));
  }
  HMENU menu = tpl.menuId ? LoadMenuA(inst, MAKEINTRESOURCEA(static_cast<WORD>(tpl.menuId))) : nullptr;
  if (child) menu = nullptr;
  LPCSTR cls = tpl.className.empty() ? WC_DIALOG : tpl.className.c_str();
  // Set only around the creation call, so that DefDlgProcA can install the procedure at
  // WM_NCCREATE and it sees the messages that follow during creation.
  g_pendingProc = proc;
  HWND dlg = CreateWindowExA(exStyle, cls, tpl.caption.c_str(), style & ~WS_VISIBLE, pos.x, pos.y, cx, cy,
                             child ? owner : (owner ? TopLevelOf(owner) : nullptr), menu, inst, nullptr);
  g_pendingProc = nullptr;
  if (!dlg) {
    // No dialog state holds the font yet, so it has to be deleted here.
    if (ownFont) DeleteObject(font);
    return nullptr;
  }
  DialogState& st = DialogStateFor(dlg);
  st.font = font;
  st.ownFont = ownFont;
  st.baseUnits = bu;
  // Needed when the template names a class whose window procedure did not pass WM_NCCREATE to
  // DefDlgProcA.
  if (!ProcOf(dlg) && proc) SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (style & DS_SETFONT) SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const auto& c : tpl.controls) {
    int x = MulDivRound(c.x, bu.width(), 4), y = MulDivRound(c.y, bu.height(), 8);
    int w = MulDivRound(c.cx, bu.width(), 4), h = MulDivRound(c.cy, bu.height(), 8);
    HWND ctl = CreateWindowExA(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className.c_str(), c.text.c_str(),
                               c.style | WS_CHILD, x, y, w, h, dlg,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), inst, nullptr);
    // Creating or setting up a control can run the dialog's handlers; if one destroyed the dialog,
    // st no longer refers to anything.
    if (!IsWindow(dlg)) return nullptr;
    // A control of a class that is not there is left out; the dialog still works without it.
    if (ctl) SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The low four bits give the button type, but other classes use them for something else, so
    // the class is checked too.
    if (ctl && (c.style & 0x0F) == BS_DEFPUSHBUTTON && FindControl(ctl) && FindWindowObj(ctl)->cls &&
        FindWindowObj(ctl)->cls->name == WC_BUTTON) {
      st.defId = c.id;
    }
  }

  // Group boxes and frames go behind the controls inside them.
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    Control* ctl = FindControl(c);
    Window* w = FindWindowObj(c);
    if (ctl && ctl->IsDecoration() && w && w->widget) {
      w->widget->lower();
      // Clicks pass through a frame to what lies under it instead of stopping there.
      w->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
  }

  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // TRUE asks for the default focus; a dialog procedure that has set the focus itself returns
  // FALSE.
  if (SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg)) {
    HWND target = first ? first : nullptr;
    if (target) SetDialogFocus(dlg, target);
  }
  if (!IsWindow(dlg)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

// Runs messages until EndDialog marks the dialog as ended, its window is destroyed or the program
// quits, then destroys the dialog if it still exists. Returns the result from EndDialog, or -1 if
// the window is already gone.
INT_PTR RunModalLoop(HWND dlg, HWND owner) {
  DialogState* st = FindDialogState(dlg);
  if (!st) return -1;
  st->modal = true;
  owner = TopLevelOf(owner);
  bool reenable = false;
  // Only an owner that was enabled is disabled and later enabled again; one disabled by someone
  // else stays as it was.
  if (IsWindow(owner) && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    reenable = true;
    st->ownerToEnable = owner;
  }
  OwnerGuard guard(owner, dlg);
  // Modal for the whole program, as the desktop sees it too: no other window of ours (the
  // owner's menu bar included) takes input while the dialog is up.
  if (Window* dw = FindWindowObj(dlg); dw && dw->widget && !(dw->style & WS_CHILD) &&
                                       dw->widget->windowModality() != Qt::ApplicationModal) {
    if (dw->widget->isVisible()) dw->widget->hide();  // modality is taken when a window is shown
    dw->widget->setWindowModality(Qt::ApplicationModal);
  }
  // EndDialog may have been called during WM_INITDIALOG; the dialog is then never shown.
  if (!st->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    if (IsWindow(dlg) && GetActiveWindow() != dlg) SetActiveWindow(dlg);
  }
  MSG msg{};
  // IsWindow has to be asked first, because the state is erased with the window and the lookup
  // would give null.
  while (IsWindow(dlg) && !FindDialogState(dlg)->ended) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {  // the program is ending: leave the quit request for the outer loop
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    // IsDialogMessageA takes the dialog's keyboard handling, such as Tab and Enter. Messages for
    // other windows are dispatched here as well, so they go on painting and running timers.
    if (!IsWindow(dlg) || !IsDialogMessageA(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  INT_PTR result = -1;
  // Looked up afresh, as st is no longer valid if the dialog was destroyed in the loop.
  if (DialogState* s = FindDialogState(dlg); s && IsWindow(dlg)) result = s->result;
  if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
  // The owner is activated only if the dialog was active or is gone, so a window the user has
  // switched to keeps its place.
  if (IsWindow(owner) && (!IsWindow(dlg) || GetActiveWindow() == dlg)) SetActiveWindow(owner);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

void SetDialogFocus(HWND dlg, HWND ctl) {
  (void)dlg;
  if (!IsWindow(ctl)) return;
  // A control that reports DLGC_HASSETSEL, such as an edit field, gets its whole text selected, so
  // typing replaces it.
  if (SendMessageA(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(ctl, EM_SETSEL, 0, -1);
  SetFocus(ctl);
}

// Climbs from a control to its dialog and goes on past a dialog that is a child with
// WS_EX_CONTROLPARENT. A control on an embedded page thus belongs to the outer dialog, and Tab can
// move across both.
HWND DialogOf(HWND hwnd) {
  HWND dlg = nullptr;
  for (HWND h = GetParent(hwnd); h; h = GetParent(h)) {
    if (FindDialogState(h)) {
      dlg = h;
      if (!(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) || !(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
    }
    if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return dlg;
}

}  // namespace hv

using namespace hv;

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(templateName)) {
    UINT id = 0;
    // A string name works only as a number after '#': "#102" means template 102, and other names
    // fail with -1.
    if (!templateName || templateName[0] != '#') return -1;
    id = static_cast<UINT>(std::atoi(templateName + 1));
    templateName = MAKEINTRESOURCEA(static_cast<WORD>(id));
  }
  auto tpl = sys::LoadDialogTemplate(inst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)));
  if (!tpl) return -1;
  sys::DialogTemplate t = *tpl;
  // The child styles go because a child of the owner would be disabled together with it.
  t.style &= ~(WS_CHILD | DS_CONTROL | WS_VISIBLE);  // the modal loop shows it, modal
  HWND top = owner;
  while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  HWND dlg = CreateDialogFromTemplate(inst, t, top, proc, param);
  if (!dlg) return -1;
  return RunModalLoop(dlg, top);
}

HWND CreateDialogParamA(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(templateName)) {
    if (!templateName || templateName[0] != '#') return nullptr;
    templateName = MAKEINTRESOURCEA(static_cast<WORD>(std::atoi(templateName + 1)));
  }
  auto tpl = sys::LoadDialogTemplate(inst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)));
  if (!tpl) return nullptr;
  // Modeless: the call returns at once, the caller's own loop feeds the dialog, and the template's
  // WS_VISIBLE decides whether it is shown.
  return CreateDialogFromTemplate(inst, *tpl, owner, proc, param);
}

// Does not destroy the dialog, so the handler that calls it can finish its work. A modal dialog is
// hidden here and destroyed by RunModalLoop; for a modeless one only the result and the ended mark
// are set.
BOOL EndDialog(HWND dlg, INT_PTR result) {
  DialogState* st = FindDialogState(dlg);
  if (!st || !IsWindow(dlg)) return FALSE;
  st->ended = true;
  st->result = result;
  if (st->modal) {
    // The owner comes back before the dialog goes, so that it takes the activation.
    if (IsWindow(st->ownerToEnable)) EnableWindow(st->ownerToEnable, TRUE);
    ShowWindow(dlg, SW_HIDE);
  }
  // An empty message wakes GetMessageA, so that the modal loop looks at ended at once and does not
  // wait for the next input.
  PostMessageA(nullptr, WM_NULL, 0, 0);
  return TRUE;
}

LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Installs the waiting procedure and makes the state before the procedure is called for the
  // first time, so both are there for all later messages.
  if (msg == WM_NCCREATE && g_pendingProc && !GetWindowLongPtrA(dlg, DWLP_DLGPROC)) {
    SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(g_pendingProc));
    DialogStateFor(dlg);
  }
  if (DLGPROC proc = ProcOf(dlg)) {
    // Cleared so that the answer to an earlier message is not returned. A message sent to the same
    // dialog from within the procedure clears it too, so the procedure has to set its result last,
    // just before returning.
    SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
    INT_PTR r = CallWindowProcA(reinterpret_cast<WNDPROC>(proc), dlg, msg, wp, lp);
    if (r) {
      if (ReturnsDirectly(msg)) return r;
      // The result lies in the window's extra bytes, which are gone once the procedure has
      // destroyed the window.
      return IsWindow(dlg) ? GetWindowLongPtrA(dlg, DWLP_MSGRESULT) : 0;
    }
    if (!IsWindow(dlg)) return 0;
  }
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      // Closing counts as pressing Cancel, so a disabled Cancel button blocks it. Without such a
      // button the command is still posted, with a null control; it is up to the dialog procedure
      // to end the dialog.
      if (!cancel || IsWindowEnabled(cancel)) {
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    case WM_ERASEBKGND: {
      // Sent to the dialog itself, so its procedure can choose the background by answering
      // WM_CTLCOLORDLG.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageA(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg)));
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT rc;
      GetClientRect(dlg, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, brush);
      return 1;
    }
    case WM_CTLCOLORDLG: {
      SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE: {
      DialogState* st = FindDialogState(dlg);
      if (!st) return DefWindowProcA(dlg, msg, wp, lp);
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        // Remembered so that the same control gets the focus when the dialog becomes active again.
        if (f && IsChild(dlg, f)) st->savedFocus = f;
      } else {
        HWND f = GetFocus();
        // A control that already has the focus keeps it.
        if (f && (f == dlg || IsChild(dlg, f))) return 0;
        // If the remembered control has gone or is disabled, the first tab stop takes the focus.
        HWND target = (st->savedFocus && IsChild(dlg, st->savedFocus) && IsWindowEnabled(st->savedFocus))
                          ? st->savedFocus
                          : GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (target) SetFocus(target);
      }
      return 0;
    }
    case WM_SETFOCUS: {
      DialogState* st = FindDialogState(dlg);
      // The dialog window does not keep the focus itself but hands it on to a control.
      HWND target = (st && st->savedFocus && IsChild(dlg, st->savedFocus)) ? st->savedFocus
                                                                         : GetNextDlgTabItem(dlg, nullptr, FALSE);
      if (target) SetDialogFocus(dlg, target);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // With a nonzero low word wp is the control itself; otherwise wp gives the direction,
      // nonzero for the previous tab stop.
      HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(dlg, GetFocus(), wp != 0);
      if (target) SetDialogFocus(dlg, target);
      return 0;
    }
    case DM_GETDEFID: {
      DialogState* st = FindDialogState(dlg);
      return st && st->defId ? MAKELONG(static_cast<WORD>(st->defId), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      DialogState* st = FindDialogState(dlg);
      if (!st) return FALSE;
      // The old button is found before defId changes, so it can lose the default look that the new
      // one receives.
      HWND old = GetDlgItem(dlg, st->defId);
      st->defId = static_cast<int>(wp);
      if (old) SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (HWND now = GetDlgItem(dlg, st->defId)) SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_SETFONT:
      if (DialogState* st = FindDialogState(dlg)) st->font = reinterpret_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT:
      if (DialogState* st = FindDialogState(dlg)) return reinterpret_cast<LRESULT>(st->font);
      return 0;
    case WM_NCDESTROY: {
      if (DialogState* st = FindDialogState(dlg)) {
        if (st->ownFont && st->font) DeleteObject(st->font);
        // From here on FindDialogState gives null for this window, and pointers to its state taken
        // earlier are dead.
        EraseDialogState(dlg);
      }
      return DefWindowProcA(dlg, msg, wp, lp);
    }
    default:
      return DefWindowProcA(dlg, msg, wp, lp);
  }
}
