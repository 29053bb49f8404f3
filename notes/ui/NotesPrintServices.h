// What the notes take from printing: the current printer's information context, whose page
// gives the width of a note's lines. One seam; see NotesPrintServicesPlaceholder.cpp.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

// The printer's information context, or null when there is no printer.
HDC GetPrinterInfoDC();

}  // namespace notes
