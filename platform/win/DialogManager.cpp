// The dialog manager's keyboard interface: Tab and arrow navigation, Enter and Esc, mnemonics
// and F1, for modal dialogs and for modeless ones through IsDialogMessage.
#include <QString>
#include <algorithm>
#include <vector>

#include "platform/win/ControlImpl.h"
#include "platform/win/DialogImpl.h"

namespace hv {
namespace {

// The control's own style counts, not its dialog's: a dialog still hidden has usable controls.
bool Usable(HWND h) {
  DWORD s = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// Both styles are needed: a top-level dialog may carry WS_EX_CONTROLPARENT too, but only a child
// window counts as a page here.
bool IsControlParent(HWND h) {
  return (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD);
}

// The controls of a dialog in tab order; child dialogs (pages) give their own controls.
void CollectControls(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsControlParent(c)) {
      // The page itself is never listed, and a hidden or disabled page takes all its controls out
      // of the order with it.
      if (Usable(c)) CollectControls(c, out);
    } else {
      // Hidden and disabled controls are listed as well, so that a search can start from their
      // place; callers test Usable themselves.
      out.push_back(c);
    }
  }
}

// The dialog's control that holds `h`: a control's own child windows (a drop-down box's edit)
// stand for the control in the tab and group order.
HWND ControlHolding(const std::vector<HWND>& all, HWND h) {
  // The climb ends at the first window without WS_CHILD, so it does not run on from a popup to its
  // owner.
  for (HWND c = h; c; c = (GetWindowLongA(c, GWL_STYLE) & WS_CHILD) ? GetParent(c) : nullptr) {
    if (std::find(all.begin(), all.end(), c) != all.end()) return c;
  }
  // With no holder found, `h` comes back unchanged; callers then fail to find it in the list and
  // treat it as having no place.
  return h;
}

std::string ClassOf(HWND h) {
  char buf[64] = {};
  GetClassNameA(h, buf, sizeof buf);
  // Window class names ignore case, so the lower-cased form lets callers compare with plain
  // literals.
  return QString::fromLatin1(buf).toLower().toStdString();
}

UINT ButtonType(HWND h) {
  // 0xFFFF lies outside BS_TYPEMASK, so a window that is no button matches none of the BS_ types.
  if (ClassOf(h) != "button") return 0xFFFF;
  return static_cast<UINT>(GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK);
}

// The character that follows the '&' of a control's text, lower-cased; 0 when none.
QChar MnemonicOf(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  QString text = QString::fromUtf8(buf);
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled '&' shows a literal one, so both are skipped: "A && &B" gives 'b'.
    if (text[i + 1] == '&') { ++i; continue; }
    return text[i + 1].toLower();
  }
  return QChar();
}

// Push buttons are reported to the dialog directly and the focus stays where it is. Check boxes,
// radio buttons and the other types take the focus and get BM_CLICK, so that the control changes
// its own state.
void PressButton(HWND dlg, HWND btn) {
  UINT type = ButtonType(btn);
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW || type == BS_USERBUTTON) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(btn)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(btn));
  } else {
    SetDialogFocus(dlg, btn);
    SendMessageA(btn, BM_CLICK, 0, 0);
  }
}

bool HandleMnemonic(HWND dlg, QChar ch) {
  // MnemonicOf gives a null character for a control without a mnemonic, so a null `ch` would match
  // the first of those.
  if (ch.isNull()) return false;
  ch = ch.toLower();
  std::vector<HWND> all;
  CollectControls(dlg, all);
  HWND focus = ControlHolding(all, GetFocus());
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    // The search starts behind the focus and wraps: with five controls and the focus on index 3 it
    // tries 4, 0, 1, 2, 3. Controls that share a letter thus take turns.
    if (all[i] == focus) start = i + 1;
  }
  for (size_t k = 0; k < all.size(); ++k) {
    HWND c = all[(start + k) % all.size()];
    // Only visibility is tested here, since a disabled label can still hand the focus on; buttons
    // get their enabled test further down.
    if (!(GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE)) continue;
    std::string cls = ClassOf(c);
    DWORD style = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
    // SS_NOPREFIX shows '&' as an ordinary character, so such a label has no mnemonic.
    if (cls == "static" && (style & SS_NOPREFIX)) continue;
    if (cls != "static" && cls != "button") continue;
    if (MnemonicOf(c) != ch) continue;
    if (cls == "static" || ButtonType(c) == BS_GROUPBOX) {
      // A label gives the focus to the control that follows it.
      HWND next = c;
      do {
        next = GetWindow(next, GW_HWNDNEXT);
      } while (next && (!Usable(next) || ClassOf(next) == "static" || ButtonType(next) == BS_GROUPBOX));
      if (next) SetDialogFocus(dlg, next);
      // The key counts as used even when no usable control follows the label.
      return true;
    }
    // A disabled button does not end the search; a later control with the same letter may still
    // answer.
    if (!IsWindowEnabled(c)) continue;
    PressButton(dlg, c);
    return true;
  }
  return false;
}

HWND DefaultButton(HWND dlg) {
  LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
  // DC_HASDEFID in the high word marks the low word as a real id; without it the default is IDOK.
  // The result is null when the dialog has no control with that id.
  int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  return GetDlgItem(dlg, id);
}

}  // namespace
}  // namespace hv

using namespace hv;

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  std::vector<HWND> all;
  CollectControls(dlg, all);
  std::vector<HWND> stops;
  for (HWND c : all) {
    if (Usable(c) && (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP)) stops.push_back(c);
  }
  if (stops.empty()) return nullptr;
  ctl = ControlHolding(all, ctl);
  // Start from ctl's place among all controls, so that a control without a tab stop still works.
  ptrdiff_t at = -1;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == ctl) at = static_cast<ptrdiff_t>(i);
  }
  // A start outside the dialog's controls, such as a null focus, enters the order at its first
  // stop, or at its last when going back.
  if (at < 0) return previous ? stops.back() : stops.front();
  size_t n = all.size();
  for (size_t k = 1; k <= n; ++k) {
    // Adding n keeps the backward index from going below zero: with n = 5 and at = 0, the first
    // step back is (0 + 5 - 1) % 5 = 4. At k = n the search is back at ctl, so a lone tab stop
    // finds itself.
    size_t i = previous ? (at + n - k) % n : (at + k) % n;
    HWND c = all[i];
    if (Usable(c) && (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP)) return c;
  }
  return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  std::vector<HWND> all;
  CollectControls(dlg, all);
  ctl = ControlHolding(all, ctl);
  ptrdiff_t at = -1;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == ctl) at = static_cast<ptrdiff_t>(i);
  }
  if (at < 0) return nullptr;
  // The group runs from the last WS_GROUP control at or before ctl to before the next one.
  size_t first = static_cast<size_t>(at);
  while (first > 0 && !(GetWindowLongA(all[first], GWL_STYLE) & WS_GROUP)) --first;
  // The scan starts one past ctl, so that ctl's own WS_GROUP does not end its group.
  size_t last = static_cast<size_t>(at) + 1;
  while (last < all.size() && !(GetWindowLongA(all[last], GWL_STYLE) & WS_GROUP)) ++last;
  size_t n = last - first;
  size_t pos = static_cast<size_t>(at) - first;
  for (size_t k = 1; k <= n; ++k) {
    // Positions wrap inside the group only: for indexes 2 to 4, the step after 4 is 2 + (2 + 1) %
    // 3 = 2, and the step back from 2 is 4.
    size_t i = first + (previous ? (pos + n - k) % n : (pos + k) % n);
    if (Usable(all[i])) return all[i];
  }
  return ctl;
}

// TRUE means the message is used up, either acted on or dispatched here, so the caller must not
// dispatch it again. FALSE leaves it to the caller.
BOOL IsDialogMessageA(HWND dlg, LPMSG msg) {
  if (!msg || !IsWindow(dlg)) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  HWND target = msg->hwnd;
  bool keyish = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (keyish) {
    // The control gets the key and the message along with the question, so its answer can differ
    // from key to key.
    LRESULT code = SendMessageA(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    // The control's handler may have destroyed the dialog, and nothing below may then touch it.
    if (!IsWindow(dlg)) return TRUE;
    if (!(code & DLGC_WANTMESSAGE)) {
      if (msg->message == WM_KEYDOWN) {
        bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
        switch (msg->wParam) {
          case VK_TAB:
            // A `break` in this switch leads to the normal dispatch at the end, so the control
            // receives the key itself.
            if (code & DLGC_WANTTAB || ctrl) break;
            if (HWND next = GetNextDlgTabItem(dlg, GetFocus(), shift)) SetDialogFocus(dlg, next);
            return TRUE;
          case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dlg, GetFocus(), back);
            if (next && next != GetFocus()) {
              SetDialogFocus(dlg, next);
              // Arrows both move to an automatic radio button and select it; other controls only
              // get the focus.
              if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON &&
                  ButtonType(next) == BS_AUTORADIOBUTTON) {
                SendMessageA(next, BM_CLICK, 0, 0);
              }
            }
            return TRUE;
          }
          case VK_RETURN: {
            HWND focus = GetFocus();
            LRESULT fcode = focus ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
            // A focused push button answers Enter itself, whichever button is the default.
            HWND btn = (fcode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? focus : DefaultButton(dlg);
            // Without any button the dialog still gets IDOK, with a null control handle.
            int id = btn ? GetDlgCtrlID(btn) : IDOK;
            if (btn && !IsWindowEnabled(btn)) return TRUE;
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(btn));
            return TRUE;
          }
          case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) return TRUE;
            // IDCANCEL is sent even when the dialog has no such control, so Esc also reaches
            // dialogs without a Cancel button.
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
          }
          case VK_F1: {
            if (shift || ctrl) break;
            HWND focus = GetFocus();
            HWND about = (focus && IsChild(dlg, focus)) ? focus : dlg;
            HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(about), about, 0, msg->pt};
            SendMessageA(about, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
            return TRUE;
          }
          default:
            break;
        }
      } else if (msg->message == WM_SYSCHAR ||
                 (msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))) {
        unsigned char c = static_cast<unsigned char>(msg->wParam);
        // Space and control characters such as Enter and Tab are no mnemonics, and neither is
        // anything beyond ASCII. Plain characters get here only if the control wants none, while
        // Alt combinations skip that test.
        if (c > ' ' && c < 0x80 && HandleMnemonic(dlg, QChar(c))) return TRUE;
        if (msg->message == WM_SYSCHAR) {
          // Alt with a key no control answers: it still goes to the window, as a menu key would.
        }
      }
    }
  }
  // Keys acted on above have returned already, so no WM_CHAR is generated from them.
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
  // Failure also returns 0, so only this flag tells it from a real zero; it turns TRUE after the
  // last check.
  if (translated) *translated = FALSE;
  char buf[64] = {};
  if (!GetDlgItem(dlg, id)) return 0;
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p++ - '0');
    // Testing after each digit keeps `v` within 32 bits before the next multiplication, so the
    // 64-bit value cannot overflow.
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  // The negative range reaches one further: -2147483648 passes, 2147483648 does not.
  if (isSigned && (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  // A negative number travels as its two's complement: -5 returns 0xFFFFFFFB, which the caller
  // casts back to int.
  return static_cast<UINT>(s);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  // The same bits print differently: 0xFFFFFFFF gives "-1" when signed and "4294967295" otherwise.
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dlg, id, text.c_str());
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND b = GetDlgItem(dlg, id);
  if (!b) return FALSE;
  SendMessageA(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  // A missing control reads the same as an unchecked one.
  return b ? static_cast<UINT>(SendMessageA(b, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  if (first > last) return FALSE;
  for (int id = first; id <= last; ++id) {
    // Ids without a control are skipped, and a `check` outside the range clears every button in
    // it.
    if (HWND b = GetDlgItem(dlg, id)) SendMessageA(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

BOOL MapDialogRect(HWND dlg, LPRECT rc) {
  if (!rc || !IsWindow(dlg)) return FALSE;
  QSize bu = DialogBaseUnits(dlg);
  // Rounds to the nearest pixel, halves away from zero, with a 64-bit product. With base units 6
  // by 13, a left of 50 gives (300 + 2) / 4 = 75, a top of 14 gives (182 + 4) / 8 = 23, and a left
  // of -7 gives -11.
  auto conv = [](LONG v, int num, int den) {
    long long p = static_cast<long long>(v) * num;
    return static_cast<LONG>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
  };
  rc->left = conv(rc->left, bu.width(), 4);
  rc->right = conv(rc->right, bu.width(), 4);
  rc->top = conv(rc->top, bu.height(), 8);
  rc->bottom = conv(rc->bottom, bu.height(), 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  QSize bu = DialogBaseUnits(nullptr);
  // The width goes in the low word and the height in the high word.
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(bu.width()), static_cast<WORD>(bu.height())));
}
