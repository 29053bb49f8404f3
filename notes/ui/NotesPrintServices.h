// What the notes take from printing: the current printer's information context, whose page
// gives the width of a note's lines.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace notes {

// The printer's information context, or null when there is no printer. It is the print core's
// shared context: callers measure with it and never delete it.
HDC GetPrinterInfoDC();
// Where the context comes from (the print core's shared one); empty: no printer.
void SetPrinterInfoSource(std::function<HDC()> source);

}  // namespace notes
