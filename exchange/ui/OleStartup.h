// Drag and drop's start and end for the whole program, with the card file type's record.
#pragma once

#include <string>

namespace exch {

// Starts drag and drop and records the card file type (`installDir` with its separator); 1 when
// drag and drop started here (it fails only without a graphical application, where no window
// takes a drop anyway).
int InitOle(const std::string& installDir);
// Ends what InitOle started (nothing after a failed start).
void ShutdownOle();
bool IsOleStarted();

}  // namespace exch
