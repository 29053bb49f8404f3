// The font dialog: face, style and size lists, effects, a sample, the hook and
// WM_CHOOSEFONT_GETLOGFONT, with the control ids of the standard template.
#include <QFontDatabase>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/win/CommonDialogImpl.h"
#include "platform/win/WindowImpl.h"

namespace hv {
namespace {

// Runs the choice of a font as a modal dialog over the caller's CHOOSEFONTA. ChooseFontA checks
// the record, keeps a FontDialog on its stack and hands its address to FontDlgProc, which files it
// under the window handle on WM_INITDIALOG and looks it up there until WM_NCDESTROY. The controls
// themselves hold the choice: CurrentFont reads them afresh for the sample, for
// WM_CHOOSEFONT_GETLOGFONT and for Accept, which alone writes the result into the caller's record.
struct FontDialog {
  CHOOSEFONTA* cf = nullptr;
  HFONT sample = nullptr;
  UINT msgHelp = 0;
};

std::map<HWND, FontDialog*>& Dialogs() {
  static std::map<HWND, FontDialog*> dialogs;
  return dialogs;
}

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Gives 0 when the program set no hook, the same answer as a hook that leaves the message to the
// dialog, so FontDlgProc needs no separate case.
UINT_PTR CallHook(HWND dlg, FontDialog* fd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!(fd->cf->Flags & CF_ENABLEHOOK) || !fd->cf->lpfnHook) return 0;
  return fd->cf->lpfnHook(dlg, msg, wp, lp);
}

// Falls back to 96 without a device context or when it reports no usable resolution. Init turns a
// height into points and CurrentFont turns points into a height with this same value, so an
// untouched size survives the round trip.
int DeviceDpi(const CHOOSEFONTA* cf) {
  int dpi = cf->hDC ? GetDeviceCaps(cf->hDC, LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

// The field of a combo box: what was typed, or the chosen entry of a drop-down list.
std::string ComboText(HWND dlg, int id) {
  char buf[LF_FACESIZE + 16] = {};
  if (HWND c = GetDlgItem(dlg, id)) GetWindowTextA(c, buf, sizeof buf);
  return buf;
}

// The choice on the screen as a LOGFONT; false when the size is not a number.
bool CurrentFont(HWND dlg, FontDialog* fd, LOGFONTA* lf, int* tenths) {
  *lf = LOGFONTA{};
  std::string face = ComboText(dlg, cmb1);
  // At most 31 characters are copied; the terminator comes from the LOGFONT having been zeroed
  // above.
  std::strncpy(lf->lfFaceName, face.c_str(), LF_FACESIZE - 1);
  LRESULT style = SendDlgItemMessageA(dlg, cmb2, CB_GETCURSEL, 0, 0);
  // With nothing selected CB_GETCURSEL gives a negative value, which counts as index 0: neither
  // bold nor italic.
  if (style < 0) style = 0;
  // The index carries the style: 2 and 3 are bold, 1 and 3 italic. The order in which Init adds
  // the texts 65204 to 65207 must keep to this.
  lf->lfWeight = (style >= 2) ? FW_BOLD : FW_NORMAL;
  lf->lfItalic = (style == 1 || style == 3) ? 1 : 0;
  lf->lfUnderline = IsDlgButtonChecked(dlg, chx2) ? 1 : 0;
  lf->lfStrikeOut = IsDlgButtonChecked(dlg, chx1) ? 1 : 0;
  lf->lfCharSet = DEFAULT_CHARSET;
  std::string size = ComboText(dlg, cmb3);
  char* end = nullptr;
  double pt = std::strtod(size.c_str(), &end);
  // Text may follow the number only after a space: "12 pt" passes, "12pt" does not. On false the
  // other fields of the LOGFONT are already filled in, lfHeight is 0 and *tenths is untouched.
  if (size.empty() || (end && *end && *end != ' ') || pt <= 0 || pt > 1638) return false;
  *tenths = static_cast<int>(std::lround(pt * 10));
  // A negative height asks for the character height without internal leading: 12 points at 96 dpi
  // give -16.
  lf->lfHeight = -static_cast<LONG>(std::lround(pt * DeviceDpi(fd->cf) / 72.0));
  return true;
}

void UpdateSample(HWND dlg, FontDialog* fd) {
  LOGFONTA lf;
  int tenths = 0;
  // A half-typed size leaves the previous sample standing.
  if (!CurrentFont(dlg, fd, &lf, &tenths)) return;
  // The sample is drawn on the screen, so its height is worked out again at 96 dpi. With a 600 dpi
  // printer in hDC, 12 points would be -100 in CurrentFont but must be -16 here.
  lf.lfHeight = -static_cast<LONG>(std::lround(tenths / 10.0 * 96 / 72));
  HFONT f = CreateFontIndirectA(&lf);
  SendDlgItemMessageA(dlg, stc5, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  // WM_SETFONT does not hand over the font, so the dialog frees it, and only once the control has
  // the new one.
  if (fd->sample) DeleteObject(fd->sample);
  fd->sample = f;
}

// The reverse of the index rule in CurrentFont: a weight of 700 with italic gives 2 + 1 = 3.
// Weights from 600 up count as bold and come back as FW_BOLD.
void SelectStyle(HWND dlg, const LOGFONTA& lf) {
  int style = (lf.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0);
  SendDlgItemMessageA(dlg, cmb2, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
}

void Init(HWND dlg, FontDialog* fd) {
  CHOOSEFONTA* cf = fd->cf;
  HWND faces = GetDlgItem(dlg, cmb1);
  if (faces) {
    SendMessageA(faces, WM_SETREDRAW, FALSE, 0);
    for (const QString& family : QFontDatabase::families()) {
      if ((cf->Flags & CF_FIXEDPITCHONLY) && !QFontDatabase::isFixedPitch(family)) continue;
      SendMessageA(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FromQt(family).c_str()));
    }
    SendMessageA(faces, WM_SETREDRAW, TRUE, 0);
  }
  for (UINT id = 65204; id <= 65207; ++id) {
    SendDlgItemMessageA(dlg, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(CommonDialogText(id).c_str()));
  }
  for (int s : kSizes) {
    if ((cf->Flags & CF_LIMITSIZE) && (s < cf->nSizeMin || s > cf->nSizeMax)) continue;
    SendDlgItemMessageA(dlg, cmb3, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(s).c_str()));
  }
  if (!(cf->Flags & CF_EFFECTS)) {
    for (int id : {grp1, chx1, chx2, stc4, cmb4}) ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
  }
  if (!(cf->Flags & CF_APPLY)) ShowWindow(GetDlgItem(dlg, psh3), SW_HIDE);
  if (!(cf->Flags & CF_SHOWHELP)) ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
  LOGFONTA lf{};
  if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) {
    lf = *cf->lpLogFont;
  } else {
    std::strcpy(lf.lfFaceName, "Sans Serif");
    lf.lfHeight = -static_cast<LONG>(std::lround(10.0 * DeviceDpi(cf) / 72));
    lf.lfWeight = FW_NORMAL;
  }
  if (faces) {
    // The start index -1 searches the whole list. A face that is not in it is still shown as text,
    // and CurrentFont reads the text.
    LRESULT i = SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lf.lfFaceName));
    if (i >= 0) SendMessageA(faces, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    else SetWindowTextA(faces, lf.lfFaceName);
  }
  SelectStyle(dlg, lf);
  // The sign of the height is dropped, so -16 at 96 dpi gives 12 points; a height of 0 stands for
  // the default size and becomes 10.
  int pt = lf.lfHeight ? static_cast<int>(std::lround(std::abs(lf.lfHeight) * 72.0 / DeviceDpi(cf))) : 10;
  SetDlgItemTextA(dlg, cmb3, std::to_string(pt).c_str());
  // A size outside the list, such as 13, stays as the text set above; a listed one is also
  // selected.
  LRESULT si = SendDlgItemMessageA(dlg, cmb3, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(std::to_string(pt).c_str()));
  if (si >= 0) SendDlgItemMessageA(dlg, cmb3, CB_SETCURSEL, static_cast<WPARAM>(si), 0);
  // Set even when the effects are hidden, as CurrentFont still reads both boxes and so returns the
  // effects the caller passed in.
  CheckDlgButton(dlg, chx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, chx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  UpdateSample(dlg, fd);
}

// Makes all its checks before it touches the caller's record, so a refused choice leaves the
// record as it was and the dialog open.
bool Accept(HWND dlg, FontDialog* fd) {
  CHOOSEFONTA* cf = fd->cf;
  LOGFONTA lf;
  int tenths = 0;
  if (!CurrentFont(dlg, fd, &lf, &tenths)) {
    MessageBeep(MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, cmb3));
    return false;
  }
  // Compared in tenths so that fractions count: 10.5 points against a maximum of 10 is 105 > 100
  // and is refused.
  if ((cf->Flags & CF_LIMITSIZE) && (tenths < cf->nSizeMin * 10 || tenths > cf->nSizeMax * 10)) {
    MessageBeep(MB_ICONEXCLAMATION);
    return false;
  }
  if ((cf->Flags & CF_FORCEFONTEXIST) &&
      SendDlgItemMessageA(dlg, cmb1, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lf.lfFaceName)) < 0) {
    MessageBeep(MB_ICONEXCLAMATION);
    return false;
  }
  if (cf->lpLogFont) *cf->lpLogFont = lf;
  cf->iPointSize = tenths;
  // Regular is set only when neither bold nor italic is, and exactly one of the printer and screen
  // types is added.
  cf->nFontType = static_cast<WORD>(((lf.lfWeight >= FW_SEMIBOLD) ? BOLD_FONTTYPE : 0) |
                                    (lf.lfItalic ? ITALIC_FONTTYPE : 0) |
                                    ((lf.lfWeight < FW_SEMIBOLD && !lf.lfItalic) ? REGULAR_FONTTYPE : 0) |
                                    ((cf->Flags & CF_PRINTERFONTS) && cf->hDC ? PRINTER_FONTTYPE : SCREEN_FONTTYPE));
  if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) {
    std::string style = ComboText(dlg, cmb2);
    // The caller's buffer must hold LF_FACESIZE characters, because strncpy pads a short style
    // with zeros up to that length.
    std::strncpy(cf->lpszStyle, style.c_str(), LF_FACESIZE - 1);
    cf->lpszStyle[LF_FACESIZE - 1] = '\0';
  }
  return true;
}

INT_PTR CALLBACK FontDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* fd = reinterpret_cast<FontDialog*>(lp);
    Dialogs()[dlg] = fd;
    Init(dlg, fd);
    // The hook sees this message after the controls are filled, so it can change them, and gets
    // the CHOOSEFONTA in place of the internal record.
    if (fd->cf->Flags & CF_ENABLEHOOK) return static_cast<INT_PTR>(CallHook(dlg, fd, WM_INITDIALOG, wp, reinterpret_cast<LPARAM>(fd->cf)));
    return TRUE;
  }
  auto it = Dialogs().find(dlg);
  if (it == Dialogs().end()) return FALSE;
  FontDialog* fd = it->second;
  // Handled before the hook is asked, so a hook cannot keep the sample font or the map entry
  // alive. The FontDialog itself belongs to ChooseFontA.
  if (msg == WM_NCDESTROY) {
    if (fd->sample) DeleteObject(fd->sample);
    fd->sample = nullptr;
    Dialogs().erase(it);
    return FALSE;
  }
  if (UINT_PTR r = CallHook(dlg, fd, msg, wp, lp)) return static_cast<INT_PTR>(r);
  if (msg == WM_CHOOSEFONT_GETLOGFONT) {
    int tenths = 0;
    if (lp) CurrentFont(dlg, fd, reinterpret_cast<LOGFONTA*>(lp), &tenths);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  WORD code = HIWORD(wp);
  switch (LOWORD(wp)) {
    case IDOK:
      if (code == BN_CLICKED && Accept(dlg, fd)) EndDialog(dlg, IDOK);
      return TRUE;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(dlg, IDCANCEL);
      return TRUE;
    case pshHelp:
      if (code == BN_CLICKED && IsWindow(fd->cf->hwndOwner)) {
        SendMessageA(fd->cf->hwndOwner, fd->msgHelp, reinterpret_cast<WPARAM>(dlg), reinterpret_cast<LPARAM>(fd->cf));
      }
      return TRUE;
    case cmb1: case cmb2: case cmb3:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
        if (code == CBN_SELCHANGE) {
          // The list's choice becomes the field's text before the sample is drawn.
          HWND c = GetDlgItem(dlg, LOWORD(wp));
          LRESULT i = SendMessageA(c, CB_GETCURSEL, 0, 0);
          char buf[64] = {};
          // The style box is left out because CurrentFont reads it by index, while face and size
          // are read as text.
          if (i >= 0 && SendMessageA(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf)) > 0 &&
              LOWORD(wp) != cmb2) {
            SetWindowTextA(c, buf);
          }
        }
        UpdateSample(dlg, fd);
      }
      return TRUE;
    case chx1: case chx2:
      UpdateSample(dlg, fd);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace
}  // namespace hv

using namespace hv;

BOOL ChooseFontA(LPCHOOSEFONTA cf) {
  if (!CheckCommonDialogRecord(cf && cf->lStructSize == sizeof(CHOOSEFONTA), cf && (cf->Flags & CF_ENABLEHOOK) && !cf->lpfnHook)) {
    return FALSE;
  }
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
    SetCommDlgError(CFERR_MAXLESSTHANMIN);
    return FALSE;
  }
  auto tpl = CommonDialogTemplate(cf->Flags & CF_ENABLETEMPLATE, cf->hInstance, cf->lpTemplateName, 65201);
  if (!tpl) {
    SetCommDlgError((cf->Flags & CF_ENABLETEMPLATE) ? CDERR_FINDRESFAILURE : CDERR_INITIALIZATION);
    return FALSE;
  }
  // May live on the stack because RunCommonDialog is modal and returns only after the dialog has
  // ended.
  FontDialog fd;
  fd.cf = cf;
  fd.msgHelp = RegisterWindowMessageA(HELPMSGSTRING);
  return RunCommonDialog(cf->hwndOwner, *tpl, cf->hInstance, FontDlgProc, reinterpret_cast<LPARAM>(&fd)) == IDOK;
}
