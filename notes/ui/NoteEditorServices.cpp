/*
 * Measures a printed line in twips and wraps the messages the page sends to its editors. A width
 * is worked out first in hundredths of an inch and then turned into twips, with a fixed fallback
 * when no printer answers. The editor functions keep no state: each fills a structure on the stack
 * and sends it.
 */
#include "notes/ui/NoteEditorServices.h"

#include "notes/ui/NotesPrintServices.h"
#include "platform/win/RichEdit.h"

#include <cstring>

namespace notes {

int PageTextWidthTwips(int pageHundredths, int leftMargin, int rightMargin) {
  // A hundredth of an inch is 14.4 twips, kept in whole numbers: 850 with margins of 100 and 100
  // leaves 650, and 650 * 144 / 10 = 9360.
  return (pageHundredths - leftMargin - rightMargin) * 144 / 10;
}

int NotePageTextWidth() {
  HDC printer = GetPrinterInfoDC();
  if (!printer) return kTwipsWithoutPrinter;
  const int dpi = GetDeviceCaps(printer, LOGPIXELSX);
  const int width = GetDeviceCaps(printer, HORZRES);
  if (dpi <= 0) return kTwipsWithoutPrinter;
  const int pageHundredths = (width * 100 + dpi * 100 / 2) / dpi;
  return PageTextWidthTwips(pageHundredths, 100, 100);
}

void SetDefaultNoteCharFormat(HWND editor, int points, bool bold, const char* face) {
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_SIZE | CFM_COLOR | CFM_OFFSET |
              CFM_CHARSET | (face && *face ? DWORD{CFM_FACE} : DWORD{0});
  cf.dwEffects = CFE_AUTOCOLOR | (bold ? DWORD{CFE_BOLD} : DWORD{0});
  // Heights are in twips, 20 to the point, so 10 points become 200.
  cf.yHeight = points * 20;
  cf.bCharSet = 0;
  cf.bPitchAndFamily = 34;
  // The structure starts zeroed and its last byte is never written, so an overlong name is cut but
  // still terminated.
  if (face) std::strncpy(cf.szFaceName, face, sizeof cf.szFaceName - 1);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

void SetDefaultNoteParagraph(HWND editor) {
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING;
  pf.wAlignment = PFA_LEFT;
  SendMessageA(editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

void SetNoteSelection(HWND editor, LONG start, LONG end) {
  CHARRANGE r{start, end};
  SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

LONG GetNoteSelection(HWND editor, LONG* start, LONG* end) {
  CHARRANGE r{0, 0};
  char cls[32] = {};
  GetClassNameA(editor, cls, sizeof cls);
  // Other window classes may give this message number another meaning, so they are not sent it and
  // the range stays 0, 0.
  if (std::strcmp(cls, RICHEDIT_CLASSA) == 0 || std::strcmp(cls, RICHEDIT_CLASS10A) == 0)
    SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  if (start) *start = r.cpMin;
  if (end) *end = r.cpMax;
  return r.cpMin;
}

LONG FindTextInNote(HWND editor, const char* text, LONG start, LONG end, int flags) {
  FINDTEXTA ft{{start, end}, text};
  WPARAM how = FR_DOWN | ((flags & 0x20) ? WPARAM{FR_WHOLEWORD} : WPARAM{0}) | ((flags & 0x10) ? WPARAM{FR_MATCHCASE} : WPARAM{0});
  return static_cast<LONG>(SendMessageA(editor, EM_FINDTEXT, how, reinterpret_cast<LPARAM>(&ft)));
}

void CheckEmptyFolderPage(NotesBook& book) {
  RecountNotes(book);
  if (book.rangeStart == book.rangeEnd) book.blankPagePending = true;
}

}  // namespace notes
