// The colour dialog: basic and custom colours to pick, red, green and blue to type, a sample,
// the hook and "commdlg_ColorOK".
#include <map>
#include <string>

#include "platform/win/CommonDialogImpl.h"

namespace hv {
namespace {

// Runs the modal colour box and hands the choice back through the caller's record. ChooseColorA
// checks the record, copies the custom colours into a ColorDialog on its stack and passes that to
// ColorDlgProc, which keeps it in a map by window until WM_NCDESTROY. Swatches and number fields
// both lead to the one current colour, which the sample shows. Once the box is set up, the
// program's hook is asked before a command is acted on, and custom colours go back only after OK.
enum : int { kRed = 706, kGreen = 707, kBlue = 708, kSample = 709, kAdd = 712, kBasic = 720, kCustom = 736 };

constexpr COLORREF kBasicColors[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

struct ColorDialog {
  CHOOSECOLORA* cc = nullptr;
  COLORREF current = 0;
  COLORREF custom[16] = {};
  int nextCustom = 0;
  bool filling = false;
  UINT msgOk = 0, msgHelp = 0;
};

std::map<HWND, ColorDialog*>& Dialogs() {
  static std::map<HWND, ColorDialog*> dialogs;
  return dialogs;
}

UINT_PTR CallHook(HWND dlg, ColorDialog* cd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!(cd->cc->Flags & CC_ENABLEHOOK) || !cd->cc->lpfnHook) return 0;
  return cd->cc->lpfnHook(dlg, msg, wp, lp);
}

void ShowCurrent(HWND dlg, ColorDialog* cd) {
  // Each SetDlgItemInt raises EN_CHANGE, and without this flag ReadTyped would run halfway. Going
  // from black to RGB(128, 128, 0), it would read 128, 0, 0 after the red field, store that as
  // current, and green would then be written as 0.
  cd->filling = true;
  SetDlgItemInt(dlg, kRed, GetRValue(cd->current), FALSE);
  SetDlgItemInt(dlg, kGreen, GetGValue(cd->current), FALSE);
  SetDlgItemInt(dlg, kBlue, GetBValue(cd->current), FALSE);
  cd->filling = false;
  InvalidateRect(GetDlgItem(dlg, kSample), nullptr, FALSE);
}

void ReadTyped(HWND dlg, ColorDialog* cd) {
  auto part = [dlg](int id) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
    // A field that is empty or holds no number counts as 0, and 300 is cut to 255.
    return static_cast<BYTE>(ok ? std::min(v, 255u) : 0u);
  };
  cd->current = RGB(part(kRed), part(kGreen), part(kBlue));
  InvalidateRect(GetDlgItem(dlg, kSample), nullptr, FALSE);
}

COLORREF SwatchColor(ColorDialog* cd, int id) {
  // The control id is the index: 722 is kBasicColors[2], RGB(0, 128, 0), and 738 is custom[2]. Any
  // other id, here the sample, shows the current colour.
  if (id >= kBasic && id < kBasic + 16) return kBasicColors[id - kBasic];
  if (id >= kCustom && id < kCustom + 16) return cd->custom[id - kCustom];
  return cd->current;
}

INT_PTR CALLBACK ColorDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* cd = reinterpret_cast<ColorDialog*>(lp);
    Dialogs()[dlg] = cd;
    if (!(cd->cc->Flags & CC_SHOWHELP)) ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
    ShowCurrent(dlg, cd);
    if (cd->cc->Flags & CC_ENABLEHOOK) return static_cast<INT_PTR>(CallHook(dlg, cd, WM_INITDIALOG, wp, reinterpret_cast<LPARAM>(cd->cc)));
    return TRUE;
  }
  auto it = Dialogs().find(dlg);
  if (it == Dialogs().end()) return FALSE;
  ColorDialog* cd = it->second;
  if (msg == WM_NCDESTROY) {
    // The map must let go of the pointer here, since it leads to a local of ChooseColorA.
    Dialogs().erase(it);
    return FALSE;
  }
  if (UINT_PTR r = CallHook(dlg, cd, msg, wp, lp)) return static_cast<INT_PTR>(r);
  if (msg == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    HBRUSH b = CreateSolidBrush(SwatchColor(cd, static_cast<int>(d->CtlID)));
    FillRect(d->hDC, &d->rcItem, b);
    DeleteObject(b);
    if (d->itemState & ODS_FOCUS) DrawFocusRect(d->hDC, &d->rcItem);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wp);
  if ((id >= kBasic && id < kBasic + 16) || (id >= kCustom && id < kCustom + 16)) {
    cd->current = SwatchColor(cd, id);
    ShowCurrent(dlg, cd);
    return TRUE;
  }
  switch (id) {
    case kRed: case kGreen: case kBlue:
      if (HIWORD(wp) == EN_CHANGE && !cd->filling) ReadTyped(dlg, cd);
      return TRUE;
    case kAdd:
      cd->custom[cd->nextCustom] = cd->current;
      InvalidateRect(GetDlgItem(dlg, kCustom + cd->nextCustom), nullptr, FALSE);
      // The next slot wraps after 15, so a seventeenth colour replaces the first. Counting starts
      // at 0 in each run of the box.
      cd->nextCustom = (cd->nextCustom + 1) % 16;
      return TRUE;
    case IDOK:
      ReadTyped(dlg, cd);
      // Stored before the hook is asked, so that it can judge the colour; a nonzero answer keeps
      // the box open.
      cd->cc->rgbResult = cd->current;
      if (CallHook(dlg, cd, cd->msgOk, 0, reinterpret_cast<LPARAM>(cd->cc))) return TRUE;
      EndDialog(dlg, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    case pshHelp:
      if (IsWindow(cd->cc->hwndOwner)) {
        SendMessageA(cd->cc->hwndOwner, cd->msgHelp, reinterpret_cast<WPARAM>(dlg), reinterpret_cast<LPARAM>(cd->cc));
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace
}  // namespace hv

using namespace hv;

BOOL ChooseColorA(LPCHOOSECOLORA cc) {
  if (!CheckCommonDialogRecord(cc && cc->lStructSize == sizeof(CHOOSECOLORA), cc && (cc->Flags & CC_ENABLEHOOK) && !cc->lpfnHook)) {
    return FALSE;
  }
  auto tpl = CommonDialogTemplate(false, nullptr, nullptr, 65220);
  if (!tpl) {
    SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  ColorDialog cd;
  cd.cc = cc;
  // The mask keeps red, green and blue and drops the top byte.
  cd.current = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0xFFFFFF) : 0;
  if (cc->lpCustColors) {
    for (int i = 0; i < 16; ++i) cd.custom[i] = cc->lpCustColors[i];
  }
  cd.msgOk = RegisterWindowMessageA(COLOROKSTRING);
  cd.msgHelp = RegisterWindowMessageA(HELPMSGSTRING);
  bool ok = RunCommonDialog(cc->hwndOwner, *tpl, CommonDialogResources(), ColorDlgProc, reinterpret_cast<LPARAM>(&cd)) == IDOK;
  if (ok && cc->lpCustColors) {
    for (int i = 0; i < 16; ++i) cc->lpCustColors[i] = cd.custom[i];
  }
  return ok;
}
