// The card page writer: the chosen cards as a continuous list, one card per page, or one to
// six cards per page in equal slots, each under a shaded header with its name and "n of m".
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace print {

// Field name, ": " and the field's value on each line; the text's lines past the last name
// follow unchanged. No fixed cap on the result.
std::string CombineFieldNames(const std::string& names, const std::string& text);
// The page area of a column of the list layouts; 0 the card text, 1 the note.
int CardColumnRect(HDC reference, int column, RECT* out);
// The same in a slot of the per-page layouts; 2 when the column holds nothing.
int SlotColumnRect(HDC reference, int column, int slot, RECT* out);
void SetPreviewCharset(LOGFONTA& font);
// Draws the cards on `output` measuring on `reference`: a print job when `output` is the printer
// (started by the caller), else the page JobState().pageShown for the preview. Pages drawn.
int PrintCardPages(HDC output, HDC reference, bool printing);
// The preview's writer of card pages.
void RegisterCardPreviewWriter();

}  // namespace print
