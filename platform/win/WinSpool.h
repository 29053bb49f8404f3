// Printing: printer settings (DEVMODE, DEVNAMES), printers and their capabilities, print jobs on
// printer contexts, escapes, memory metafiles, the mapping modes the page writers use, and the
// print and page set-up dialogs.
#pragma once

#include "platform/sys/Memory.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"

HALVERN_DECLARE_HANDLE(HMETAFILE);

inline constexpr int CCHDEVICENAME = 32;
inline constexpr int CCHFORMNAME = 32;

// A printer's settings. A field counts only when its bit is set in dmFields.
struct DEVMODEA {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  char dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
};
using DEVMODE = DEVMODEA;
using LPDEVMODEA = DEVMODEA*;

enum : DWORD {
  DM_ORIENTATION = 0x00000001, DM_PAPERSIZE = 0x00000002, DM_PAPERLENGTH = 0x00000004,
  DM_PAPERWIDTH = 0x00000008, DM_SCALE = 0x00000010, DM_COPIES = 0x00000100,
  DM_DEFAULTSOURCE = 0x00000200, DM_PRINTQUALITY = 0x00000400, DM_YRESOLUTION = 0x00002000,
};
enum : short { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : short { DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A4 = 9, DMPAPER_A5 = 11,
               DMPAPER_ENV_10 = 20, DMPAPER_ENV_DL = 27, DMPAPER_ENV_C5 = 28, DMPAPER_ENV_C6 = 31 };
enum : short { DMBIN_UPPER = 1, DMBIN_LOWER = 2, DMBIN_MANUAL = 4, DMBIN_AUTO = 7 };
// DocumentPropertiesA modes.
enum : DWORD { DM_UPDATE = 1, DM_COPY = 2, DM_PROMPT = 4, DM_MODIFY = 8 };
inline constexpr DWORD DM_OUT_BUFFER = DM_COPY;
inline constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
// DeviceCapabilitiesA questions.
enum : WORD { DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_BINS = 6, DC_BINNAMES = 12, DC_ORIENTATION = 17, DC_COPIES = 18 };

// Driver, device and port names behind offsets (in characters from the block's start).
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
inline constexpr WORD DN_DEFAULTPRN = 0x0001;

BOOL OpenPrinterA(LPCSTR name, HANDLE* printer, void* defaults);
BOOL ClosePrinter(HANDLE printer);
// The size of the printer's DEVMODE (mode 0), or IDOK after filling `out` (DM_OUT_BUFFER),
// merging the fields of `in` that carry their bit (DM_IN_BUFFER); negative on failure.
LONG DocumentPropertiesA(HWND owner, HANDLE printer, LPCSTR device, DEVMODEA* out, const DEVMODEA* in, DWORD mode);
// The answer to one question about a printer; -1 when the printer is unknown.
int DeviceCapabilitiesA(LPCSTR device, LPCSTR port, WORD capability, LPSTR output, const DEVMODEA* mode);

// ---- print jobs ----
struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
using ABORTPROC = BOOL (*)(HDC dc, int code);

enum : int {
  SP_NOTREPORTED = 0x4000, SP_ERROR = -1, SP_APPABORT = -2, SP_USERABORT = -3, SP_OUTOFDISK = -4,
  SP_OUTOFMEMORY = -5,
};

int StartDocA(HDC dc, const DOCINFOA* info);  // the job's number, or SP_ERROR
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// Escapes a printer answers.
enum : int {
  NEWFRAME = 1, QUERYESCSUPPORT = 8, GETPHYSPAGESIZE = 12, GETPRINTINGOFFSET = 13, DRAWPATTERNRECT = 25,
};
struct DRAWPATRECT {
  POINT ptPosition;
  POINT ptSize;
  WORD wStyle;    // 0 black, 1 white, 2 grey scale
  WORD wPattern;  // grey in per cent for style 2
};
int Escape(HDC dc, int escape, int inSize, LPCSTR in, void* out);

// ---- mapping ----
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetWindowExtEx(HDC dc, SIZE* size);
BOOL GetViewportExtEx(HDC dc, SIZE* size);

// ---- memory metafiles ----
inline constexpr int DT_METAFILE = 5;
struct METARECORD {
  DWORD rdSize;
  WORD rdFunction;
  WORD rdParm[1];
};
struct HANDLETABLE {
  HGDIOBJ objectHandle[1];
};
using MFENUMPROC = int (*)(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data);
HDC CreateMetaFileA(LPCSTR file);  // null: in memory only
HMETAFILE CloseMetaFile(HDC dc);
BOOL PlayMetaFile(HDC dc, HMETAFILE mf);
BOOL EnumMetaFile(HDC dc, HMETAFILE mf, MFENUMPROC proc, LPARAM data);
BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, const METARECORD* record, UINT objects);
BOOL DeleteMetaFile(HMETAFILE mf);

// ---- DIB sections ----
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// ---- the print and page set-up dialogs ----
using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPPRINTHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using LPPRINTDLGA = PRINTDLGA*;
enum : DWORD {
  PD_ALLPAGES = 0x0, PD_PAGENUMS = 0x2, PD_NOPAGENUMS = 0x8, PD_PRINTSETUP = 0x40, PD_RETURNDC = 0x100,
  PD_RETURNIC = 0x200, PD_RETURNDEFAULT = 0x400, PD_SHOWHELP = 0x800,
};
enum : DWORD { PDERR_NODEFAULTPRN = 0x1008, PDERR_PRINTERNOTFOUND = 0x100B };
BOOL PrintDlgA(LPPRINTDLGA pd);

struct PAGESETUPDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;
  RECT rtMinMargin;
  RECT rtMargin;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPageSetupHook;
  LPPRINTHOOKPROC lpfnPagePaintHook;
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
using LPPAGESETUPDLGA = PAGESETUPDLGA*;
enum : DWORD {
  PSD_MINMARGINS = 0x1, PSD_MARGINS = 0x2, PSD_INTHOUSANDTHSOFINCHES = 0x4, PSD_INHUNDREDTHSOFMILLIMETERS = 0x8,
  PSD_RETURNDEFAULT = 0x400,
};
BOOL PageSetupDlgA(LPPAGESETUPDLGA psd);

#define PrintDlg PrintDlgA
#define PageSetupDlg PageSetupDlgA
#define StartDoc StartDocA
#define CreateMetaFile CreateMetaFileA
#define DocumentProperties DocumentPropertiesA
#define DeviceCapabilities DeviceCapabilitiesA
#define OpenPrinter OpenPrinterA
using DOCINFO = DOCINFOA;
using PRINTDLG = PRINTDLGA;
using PAGESETUPDLG = PAGESETUPDLGA;
