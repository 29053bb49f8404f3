// Common dialogs: open and save with the hook, custom template and registered messages that
// program code relies on, the folder picker, the font dialog and the colour choice.
#pragma once

#include <functional>
#include <string>

#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and pattern, each ended by NUL, the list by a second NUL
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAMEA = OPENFILENAMEA*;
using LPOPENFILENAME = OPENFILENAMEA*;

enum : DWORD {
  OFN_READONLY = 0x00000001, OFN_OVERWRITEPROMPT = 0x00000002, OFN_HIDEREADONLY = 0x00000004,
  OFN_NOCHANGEDIR = 0x00000008, OFN_SHOWHELP = 0x00000010, OFN_ENABLEHOOK = 0x00000020,
  OFN_ENABLETEMPLATE = 0x00000040, OFN_ENABLETEMPLATEHANDLE = 0x00000080, OFN_NOVALIDATE = 0x00000100,
  OFN_ALLOWMULTISELECT = 0x00000200, OFN_EXTENSIONDIFFERENT = 0x00000400, OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000, OFN_CREATEPROMPT = 0x00002000, OFN_SHAREAWARE = 0x00004000,
  OFN_NOREADONLYRETURN = 0x00008000, OFN_NOTESTFILECREATE = 0x00010000, OFN_NONETWORKBUTTON = 0x00020000,
  OFN_NOLONGNAMES = 0x00040000, OFN_EXPLORER = 0x00080000, OFN_NODEREFERENCELINKS = 0x00100000,
  OFN_LONGNAMES = 0x00200000,
};

// Notices the file dialog sends its hook as WM_NOTIFY (lParam an OFNOTIFYA): Help pressed, and
// another file type chosen (the record's nFilterIndex already names it).
inline constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
inline constexpr UINT CDN_HELP = CDN_FIRST - 4;
inline constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;
struct OFNOTIFYA {
  NMHDR hdr;
  OPENFILENAMEA* lpOFN;
  LPSTR pszFile;
};

// Control ids of the standard dialogs' templates.
enum : int {
  psh1 = 0x0400, psh2 = 0x0401, psh3 = 0x0402, psh4 = 0x0403, psh15 = 0x040E, pshHelp = psh15,
  chx1 = 0x0410, chx2 = 0x0411, rad1 = 0x0420, rad2 = 0x0421, grp1 = 0x0430, grp2 = 0x0431,
  stc1 = 0x0440, stc2 = 0x0441, stc3 = 0x0442, stc4 = 0x0443, stc5 = 0x0444, stc6 = 0x0445,
  lst1 = 0x0460, lst2 = 0x0461, cmb1 = 0x0470, cmb2 = 0x0471, cmb3 = 0x0472, cmb4 = 0x0473,
  edt1 = 0x0480, edt2 = 0x0481, edt4 = 0x0483, edt5 = 0x0484, edt6 = 0x0485, edt7 = 0x0486,
};

#define LBSELCHSTRING "commdlg_LBSelChangedNotify"
#define SHAREVISTRING "commdlg_ShareViolation"
#define FILEOKSTRING "commdlg_FileNameOK"
#define COLOROKSTRING "commdlg_ColorOK"
#define SETRGBSTRING "commdlg_SetRGBColor"
#define HELPMSGSTRING "commdlg_help"

// The second word of a "commdlg_LBSelChangedNotify" message's lParam.
enum : WORD { CD_LBSELNOUSERINPUT = 0x0010, CD_LBSELCHANGE = 0x0000, CD_LBSELSUB = 0x0001, CD_LBSELADD = 0x0002 };

// Extended errors (CommDlgExtendedError).
enum : DWORD {
  CDERR_DIALOGFAILURE = 0xFFFF, CDERR_STRUCTSIZE = 0x0001, CDERR_INITIALIZATION = 0x0002,
  CDERR_NOTEMPLATE = 0x0003, CDERR_FINDRESFAILURE = 0x0006, CDERR_NOHOOK = 0x000B,
  FNERR_SUBCLASSFAILURE = 0x3001, FNERR_INVALIDFILENAME = 0x3002, FNERR_BUFFERTOOSMALL = 0x3003,
  CFERR_NOFONTS = 0x2001, CFERR_MAXLESSTHANMIN = 0x2002,
};

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
short GetFileTitleA(LPCSTR file, LPSTR title, WORD cch);
DWORD CommDlgExtendedError();
// A filter as the resource texts hold it ("Description|*.ext|...|") in the form lpstrFilter takes.
std::string FileFilterFromText(std::string text);
// The Open box for one existing file, with `filter` in the form lpstrFilter takes: the path
// chosen, or "" when the box was cancelled.
std::string AskFileToOpen(HWND owner, const char* filter, const char* defaultExtension = nullptr,
                          const char* title = nullptr);

struct CHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LPLOGFONT lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  WORD reserved;
  INT nSizeMin;
  INT nSizeMax;
};
using CHOOSEFONT = CHOOSEFONTA;
using LPCHOOSEFONTA = CHOOSEFONTA*;
using LPCHOOSEFONT = CHOOSEFONTA*;

enum : DWORD {
  CF_SCREENFONTS = 0x00000001, CF_PRINTERFONTS = 0x00000002, CF_BOTH = 0x00000003,
  CF_SHOWHELP = 0x00000004, CF_ENABLEHOOK = 0x00000008, CF_ENABLETEMPLATE = 0x00000010,
  CF_ENABLETEMPLATEHANDLE = 0x00000020, CF_INITTOLOGFONTSTRUCT = 0x00000040, CF_USESTYLE = 0x00000080,
  CF_EFFECTS = 0x00000100, CF_APPLY = 0x00000200, CF_ANSIONLY = 0x00000400, CF_SCRIPTSONLY = 0x00000400,
  CF_NOVECTORFONTS = 0x00000800, CF_NOOEMFONTS = 0x00000800, CF_NOSIMULATIONS = 0x00001000,
  CF_LIMITSIZE = 0x00002000, CF_FIXEDPITCHONLY = 0x00004000, CF_WYSIWYG = 0x00008000,
  CF_FORCEFONTEXIST = 0x00010000, CF_SCALABLEONLY = 0x00020000, CF_TTONLY = 0x00040000,
  CF_NOFACESEL = 0x00080000, CF_NOSTYLESEL = 0x00100000, CF_NOSIZESEL = 0x00200000,
  CF_SELECTSCRIPT = 0x00400000, CF_NOSCRIPTSEL = 0x00800000, CF_NOVERTFONTS = 0x01000000,
};
enum : WORD {
  BOLD_FONTTYPE = 0x0100, ITALIC_FONTTYPE = 0x0200, REGULAR_FONTTYPE = 0x0400, SCREEN_FONTTYPE = 0x2000,
  PRINTER_FONTTYPE = 0x4000, SIMULATED_FONTTYPE = 0x8000,
};
enum : UINT { WM_CHOOSEFONT_GETLOGFONT = WM_USER + 1, WM_CHOOSEFONT_SETLOGFONT = WM_USER + 101 };

BOOL ChooseFontA(LPCHOOSEFONTA cf);

struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 entries
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using CHOOSECOLOR = CHOOSECOLORA;
using LPCHOOSECOLORA = CHOOSECOLORA*;
enum : DWORD {
  CC_RGBINIT = 0x0001, CC_FULLOPEN = 0x0002, CC_PREVENTFULLOPEN = 0x0004, CC_SHOWHELP = 0x0008,
  CC_ENABLEHOOK = 0x0010, CC_ENABLETEMPLATE = 0x0020, CC_SOLIDCOLOR = 0x0080, CC_ANYCOLOR = 0x0100,
};
BOOL ChooseColorA(LPCHOOSECOLORA cc);

// Called with true just before a common dialog (file, font, colour, printer) runs modally and with
// false once it ended: the program keeps its floating windows from taking input meanwhile. Empty:
// nothing is called.
void SetCommonDialogModalHook(std::function<void(bool running)> hook);

#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
#define GetFileTitle GetFileTitleA
#define ChooseFont ChooseFontA
#define ChooseColor ChooseColorA

// ---- folder picker ----
// A chosen folder: made by SHBrowseForFolderA, read with SHGetPathFromIDListA, freed with
// CoTaskMemFree.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND dlg, UINT msg, LPARAM lp, LPARAM data);
struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;  // null: the whole file system
  LPSTR pszDisplayName;    // MAX_PATH bytes: receives the chosen folder's name
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using BROWSEINFO = BROWSEINFOA;
using LPBROWSEINFOA = BROWSEINFOA*;
enum : UINT {
  BIF_RETURNONLYFSDIRS = 0x0001, BIF_DONTGOBELOWDOMAIN = 0x0002, BIF_STATUSTEXT = 0x0004,
  BIF_EDITBOX = 0x0010, BIF_VALIDATE = 0x0020, BIF_NEWDIALOGSTYLE = 0x0040,
  BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILEDA = 3,
  BFFM_SETSTATUSTEXTA = WM_USER + 100, BFFM_ENABLEOK = WM_USER + 101, BFFM_SETSELECTIONA = WM_USER + 102,
  BFFM_SETSTATUSTEXT = BFFM_SETSTATUSTEXTA, BFFM_SETSELECTION = BFFM_SETSELECTIONA,
  BFFM_VALIDATEFAILED = BFFM_VALIDATEFAILEDA,
};
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA bi);
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path);  // path: MAX_PATH bytes
// A folder as an item list (for pidlRoot and BFFM_SETSELECTION); null when it is no folder.
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path);
void CoTaskMemFree(void* p);
#define SHBrowseForFolder SHBrowseForFolderA
#define SHGetPathFromIDList SHGetPathFromIDListA
#define ILCreateFromPath ILCreateFromPathA
