// Services over a note's editors: the width of a printed page's lines, default formats,
// selection and the blank-page check.
#pragma once

#include "notes/NoteIndexOrder.h"
#include "platform/win/Windows.h"

namespace notes {

constexpr int kTwipsWithoutPrinter = 9360;  // 6.5 inches

// Text width in twips of a page `pageHundredths` wide with the two margins (hundredths of an
// inch): (page - left - right) x 14.4.
int PageTextWidthTwips(int pageHundredths, int leftMargin, int rightMargin);
// The text width of a printed page on the current printer; 9,360 without one.
int NotePageTextWidth();

// The default character format: `points` in size, bold when asked, automatic colour, no other
// effects, character set 0, variable-pitch Swiss face `face` (empty: the editor's own).
void SetDefaultNoteCharFormat(HWND editor, int points, bool bold, const char* face);
// Left aligned, no indents, no tab stops, no numbering.
void SetDefaultNoteParagraph(HWND editor);

void SetNoteSelection(HWND editor, LONG start, LONG end);
// The selection's start; 0 and 0 for a window that is not a rich edit.
LONG GetNoteSelection(HWND editor, LONG* start, LONG* end);
// Find flags: 0x20 whole words, 0x10 match case. The position found, or -1.
LONG FindTextInNote(HWND editor, const char* text, LONG start, LONG end, int flags);

// Sets the pending blank page when the current folder has no notes; never clears it.
void CheckEmptyFolderPage(NotesBook& book);

}  // namespace notes
