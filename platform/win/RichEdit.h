// The rich edit class: its messages, notifications, flags and structures, with the documented
// values, for the control over QTextEdit and the code that sends it messages.
#pragma once

#include "platform/win/Controls.h"
#include "platform/win/WinGdi.h"

#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS10A "RICHEDIT"
// Clipboard formats the control puts beside plain text.
#define CF_RTF "Rich Text Format"
#define CF_RETEXTOBJ "RichEdit Text and Objects"

enum : UINT {
  EM_CANPASTE = WM_USER + 50, EM_DISPLAYBAND = WM_USER + 51, EM_EXGETSEL = WM_USER + 52,
  EM_EXLIMITTEXT = WM_USER + 53, EM_EXLINEFROMCHAR = WM_USER + 54, EM_EXSETSEL = WM_USER + 55,
  EM_FINDTEXT = WM_USER + 56, EM_FORMATRANGE = WM_USER + 57, EM_GETCHARFORMAT = WM_USER + 58,
  EM_GETEVENTMASK = WM_USER + 59, EM_GETPARAFORMAT = WM_USER + 61, EM_GETSELTEXT = WM_USER + 62,
  EM_HIDESELECTION = WM_USER + 63, EM_REQUESTRESIZE = WM_USER + 65, EM_SELECTIONTYPE = WM_USER + 66,
  EM_SETBKGNDCOLOR = WM_USER + 67, EM_SETCHARFORMAT = WM_USER + 68, EM_SETEVENTMASK = WM_USER + 69,
  EM_SETPARAFORMAT = WM_USER + 71, EM_SETTARGETDEVICE = WM_USER + 72, EM_STREAMIN = WM_USER + 73,
  EM_STREAMOUT = WM_USER + 74, EM_GETTEXTRANGE = WM_USER + 75, EM_FINDWORDBREAK = WM_USER + 76,
  EM_SETOPTIONS = WM_USER + 77, EM_GETOPTIONS = WM_USER + 78, EM_FINDTEXTEX = WM_USER + 79,
};

// Rich edit styles beside the edit styles.
enum : DWORD { ES_SAVESEL = 0x00008000 };

// Notifications (WM_NOTIFY codes) and the event mask that enables them.
enum : UINT {
  EN_MSGFILTER = 0x0700, EN_REQUESTRESIZE = 0x0701, EN_SELCHANGE = 0x0702, EN_DROPFILES = 0x0703,
  EN_PROTECTED = 0x0704,
};
enum : DWORD {
  ENM_NONE = 0x00000000, ENM_CHANGE = 0x00000001, ENM_UPDATE = 0x00000002, ENM_SCROLL = 0x00000004,
  ENM_KEYEVENTS = 0x00010000, ENM_MOUSEEVENTS = 0x00020000, ENM_REQUESTRESIZE = 0x00040000,
  ENM_SELCHANGE = 0x00080000, ENM_DROPFILES = 0x00100000, ENM_PROTECTED = 0x00200000,
};

// Stream formats (the same values as the codec's).
enum : UINT { SF_TEXT = 0x0001, SF_RTF = 0x0002, SF_RTFNOOBJS = 0x0003, SFF_SELECTION = 0x8000 };

// Character formats.
enum : DWORD {
  CFM_BOLD = 0x00000001, CFM_ITALIC = 0x00000002, CFM_UNDERLINE = 0x00000004,
  CFM_STRIKEOUT = 0x00000008, CFM_PROTECTED = 0x00000010, CFM_CHARSET = 0x08000000,
  CFM_OFFSET = 0x10000000, CFM_FACE = 0x20000000, CFM_COLOR = 0x40000000, CFM_SIZE = 0x80000000,
  CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED,
  CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET,
  CFE_BOLD = 0x0001, CFE_ITALIC = 0x0002, CFE_UNDERLINE = 0x0004, CFE_STRIKEOUT = 0x0008,
  CFE_PROTECTED = 0x0010, CFE_AUTOCOLOR = 0x40000000,
};
// Which text EM_SETCHARFORMAT changes.
enum : WPARAM { SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001, SCF_WORD = 0x0002, SCF_ALL = 0x0004 };

// Paragraph formats.
constexpr int MAX_TAB_STOPS = 32;
enum : DWORD {
  PFM_STARTINDENT = 0x00000001, PFM_RIGHTINDENT = 0x00000002, PFM_OFFSET = 0x00000004,
  PFM_ALIGNMENT = 0x00000008, PFM_TABSTOPS = 0x00000010, PFM_NUMBERING = 0x00000020,
  PFM_OFFSETINDENT = 0x80000000,
  PFM_ALL = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING,
};
enum : WORD { PFN_BULLET = 0x0001, PFA_LEFT = 0x0001, PFA_RIGHT = 0x0002, PFA_CENTER = 0x0003 };

// Selection types (EN_SELCHANGE, EM_SELECTIONTYPE).
enum : WORD { SEL_EMPTY = 0x0000, SEL_TEXT = 0x0001, SEL_OBJECT = 0x0002, SEL_MULTICHAR = 0x0004,
              SEL_MULTIOBJECT = 0x0008 };

// Positions are characters; a paragraph break counts as one.
struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
struct EDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};

struct CHARFORMATA {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;  // twips, positive up
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  CHAR szFaceName[LF_FACESIZE];
};

struct PARAFORMAT {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wReserved;
  LONG dxStartIndent;  // twips, the first line
  LONG dxRightIndent;
  LONG dxOffset;       // the other lines, relative to the first
  WORD wAlignment;
  SHORT cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];
};

struct FINDTEXTA {
  CHARRANGE chrg;
  LPCSTR lpstrText;
};

// EM_FINDTEXT(EX) flags (wParam).
enum : WPARAM { FR_DOWN = 0x0001, FR_WHOLEWORD = 0x0002, FR_MATCHCASE = 0x0004 };

struct FINDTEXTEXA {
  CHARRANGE chrg;
  LPCSTR lpstrText;
  CHARRANGE chrgText;  // out: the match, or -1 -1
};

struct TEXTRANGEA {
  CHARRANGE chrg;
  LPSTR lpstrText;
};

struct FORMATRANGE {
  HDC hdc;
  HDC hdcTarget;
  RECT rc;      // twips
  RECT rcPage;  // twips
  CHARRANGE chrg;
};

struct REQRESIZE {
  NMHDR nmhdr;
  RECT rc;
};

// A point in client coordinates (EM_POSFROMCHAR, EM_CHARFROMPOS).
struct POINTL {
  LONG x;
  LONG y;
};

// EN_DROPFILES: the parent answers nonzero to let the drop in, 0 to refuse it.
struct ENDROPFILES {
  NMHDR nmhdr;
  HANDLE hDrop;  // the dropped files (DragQueryFileA)
  LONG cp;       // the character position of the drop
  BOOL fProtected;
};

struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
};
