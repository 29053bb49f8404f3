// Printing notes: each note's header (date, subject, a thick rule) and its rich text laid out by
// the rich-edit control itself, page after page, with page numbers at the bottom when asked;
// the preview's writer of note pages (job kind 2); and the notes' Page Setup.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/RichEdit.h"
#include "platform/win/Windows.h"

namespace print {

struct NotePrintRequest {
  std::vector<int> folders;
  int copies = 1;
  bool header = true;
  int scope = 0;  // 0 the current note; 1 folders; 2 their marked notes; 3 found notes; 4 marked notes
  bool newPagePerNote = false;
  bool pageNumbers = false;
  std::array<std::uint16_t, 4> margins{100, 100, 100, 100};  // left, right, top, bottom, 1/100 inch
};

// The request the notes' stored margins give (section 29010), scope 0.
NotePrintRequest CurrentNoteRequest();
// Lays out and draws the editor's whole text from the range's rectangle on, over as many pages
// as it needs; afterwards the rectangle's top is below the last band.
void FormatNoteBody(HWND editor, HDC output, FORMATRANGE& range, double topMargin, bool preview, bool pageNumbers);
void PrintNoteHeader(HWND subject, HDC output, FORMATRANGE& range, const RECT& page, const std::string& date,
                     double topMargin, bool preview, bool pageNumbers);
void PrintNotePageNumber(HDC dc, const FORMATRANGE& range, int number, bool shown);
// Pages begun in the current run.
int NotePageCounter();
// The editors the notes are printed from (hidden; made on first use).
HWND PrintSubjectEditor();
HWND PrintBodyEditor();
// The current note was changed: it is copied into the print editors again next time.
void ForgetCopiedNote();
void RegisterNotePreviewWriter();
// The notes' Page Setup: margins (section 29010) and the held printer.
void NotesPageSetup(HWND owner);

}  // namespace print
