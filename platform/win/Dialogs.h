// Dialog boxes built from the resource library's templates: modal and modeless dialogs, the
// dialog manager's keyboard interface and the helpers that address a dialog's controls.
#pragma once

#include "platform/win/Controls.h"

#define WC_DIALOG "#32770"  // the standard dialog class

enum : DWORD {
  DS_ABSALIGN = 0x0001, DS_SYSMODAL = 0x0002, DS_3DLOOK = 0x0004, DS_FIXEDSYS = 0x0008,
  DS_NOFAILCREATE = 0x0010, DS_LOCALEDIT = 0x0020, DS_SETFONT = 0x0040, DS_MODALFRAME = 0x0080,
  DS_NOIDLEMSG = 0x0100, DS_SETFOREGROUND = 0x0200, DS_CONTROL = 0x0400, DS_CENTER = 0x0800,
  DS_CENTERMOUSE = 0x1000, DS_CONTEXTHELP = 0x2000, DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS,
};

// Window words of the dialog class.
enum : int {
  DWLP_MSGRESULT = 0, DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT)),
  DWLP_USER = static_cast<int>(sizeof(LRESULT) + sizeof(DLGPROC)),
  DWL_MSGRESULT = DWLP_MSGRESULT, DWL_DLGPROC = DWLP_DLGPROC, DWL_USER = DWLP_USER,
};
constexpr int DLGWINDOWEXTRA = 30;

enum : UINT {
  WM_NEXTDLGCTL = 0x0028,
  DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1, DM_REPOSITION = WM_USER + 2,
  DC_HASDEFID = 0x534B,
  HELPINFO_WINDOW = 0x0001, HELPINFO_MENUITEM = 0x0002,
};

struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBoxA(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParamA(inst, templateName, owner, proc, 0);
}
HWND CreateDialogParamA(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline HWND CreateDialogA(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParamA(inst, templateName, owner, proc, 0);
}
BOOL EndDialog(HWND dlg, INT_PTR result);
LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL IsDialogMessageA(HWND dlg, LPMSG msg);
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
BOOL MapDialogRect(HWND dlg, LPRECT rc);
LONG GetDialogBaseUnits();

#define DialogBoxParam DialogBoxParamA
#define DialogBox DialogBoxA
#define CreateDialogParam CreateDialogParamA
#define CreateDialog CreateDialogA
#define DefDlgProc DefDlgProcA
#define IsDialogMessage IsDialogMessageA

namespace hv {
// A dialog made from a template already in memory (property sheet pages, the file and font
// dialogs with their custom templates). A child dialog (DS_CONTROL or WS_CHILD) goes inside `owner`.
HWND CreateDialogFromTemplate(HINSTANCE inst, const sys::DialogTemplate& tpl, HWND owner, DLGPROC proc,
                              LPARAM param);
// Runs the modal loop of an already created dialog: disables the owner, shows the dialog,
// loops until EndDialog and returns its value. The dialog is destroyed afterwards.
INT_PTR RunModalLoop(HWND dlg, HWND owner);
}  // namespace hv
